/*
 * Runs a battle unit from set-up to death: guns, driving, life bar, shadow, damage, slowing,
 * freezing and capture. On each update a living unit either works its guns, if active, or checks
 * for its capture. UpdateGuns picks a goal, FindPath asks the seeker for a route, and
 * OnPathComplete starts the coroutine that drives it. IsStopped links the two sides: the drive
 * clears it, while turning on the spot and patrol waits need it set. ReduceLife leads to PlayDead,
 * which stops all coroutines before it starts the death effects. Manager, HUD and pool may be
 * absent; what needs them is then skipped.
 */
#include "battle/units/BaseActor.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "battle/camera/CameraFollower.h"
#include "battle/hud/EnemyPosTip.h"
#include "battle/hud/LifeProgressBar.h"
#include "battle/hud/TankSceneUICtr.h"
#include "battle/manager/TankGameManager.h"
#include "battle/map/MapObs.h"
#include "battle/units/ActorAnimType.h"
#include "battle/units/Tank.h"
#include "battle/weapons/BaseGun.h"
#include "core/data/models/TaskModel.h"
#include "core/data/skills/SkillModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/audio/AudioManager.h"
#include "core/services/pool/VexelPoolManager.h"
#include "core/widgets/visual/PlarShadow.h"
#include "engine/anim/Animator.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/path/GridGraph.h"
#include "engine/path/GridNode.h"
#include "engine/path/PathFinding.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialTweens.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"

REGISTER_COMPONENT(BaseActor);

using namespace engine;

namespace
{
constexpr const char* kRimPower = "_RimPower";
constexpr const char* kOccupiedAudio = "Audio/occupied";
constexpr const char* kCaptureTipKey = "game_tip_zhanlincg";

// Without a manager the level counts as running, so damage, slowing and freezing still work.
bool LevelEnded()
{
    TankGameManager* m = TankGameManager::Instance();
    return m && m->IsCompleted();
}
} // namespace

// Aim and sight tests use this point. If no centre is set, or it has been destroyed, the unit's
// own position stands in.
Vector3 BaseActor::CenterPosition() const
{
    const Transform* c = center.get();
    return c ? c->position() : transform()->position();
}

bool BaseActor::IsLeader() const
{
    TankGameManager* m = TankGameManager::Instance();
    return m && m->leader.get() == this;
}

// ---------------------------------------------------------------------------------------------
// Creation and first frame

void BaseActor::Awake()
{
    // Gives later code a centre to read: CenterPosition uses its position, ShowTankTextTip its
    // local height.
    if (!center)
        center = Ref<Transform>(transform());
    // Keeps the shadow at least 0.01 up: a field left at 0 becomes 0.01, while 0.05 stays.
    if (_shadowOffsetY < 0.01f)
        _shadowOffsetY = 0.01f;

    CanBeSearch = beAttacked;
    RB = Ref<Rigidbody>(GetComponent<Rigidbody>());
    _seeker = Ref<Seeker>(GetComponent<Seeker>());
    _graphUpdate = Ref<GraphUpdateArea>(GetComponent<GraphUpdateArea>());
    // The blocker takes part in every full grid scan. SwitchOffAfterDeath depends on this when it
    // rescans to free the nodes.
    if (GraphUpdateArea* blocker = _graphUpdate.get())
        blocker->applyOnScan = true;

    // A list filled beforehand wins. Otherwise the children are searched, inactive ones included,
    // and a gun on the unit's own object is left out.
    if (guns.empty())
        for (BaseGun* g : GetComponentsInChildren<BaseGun>(true))
            if (g->gameObject() != gameObject())
                guns.emplace_back(g);
    // One gun cannot take turns. This also guarantees that Start and NextGun find at least two
    // entries when fireOneByOne is still set.
    if (guns.size() < 2)
        fireOneByOne = false;

    // LifeVal and DefendVal are the running values; _lifeVal stays the full amount that the bar
    // ratios divide by.
    LifeVal = _lifeVal;
    DefendVal = _defendVal;

    // A neutral unit waits for its capture: inactive, so OnUpdate runs SeizeCheck instead of its
    // guns, and kinematic, so contacts do not push it. The unit that may replace it gets the same
    // tag.
    if (actorType == ActorType::Neutral)
    {
        IsActorActived = false;
        if (Rigidbody* rb = RB.get())
            rb->SetIsKinematic(true);
        gameObject()->SetTag("Hero");
        if (BaseActor* other = occupationActiveActor.get())
            other->gameObject()->SetTag("Hero");
    }
}

void BaseActor::Start()
{
    if (actorType == ActorType::Neutral)
        if (MeshRenderer* zone = seizeZone.get())
        {
            // The scale is the diameter: a seizeRadius of 3 gives a disc scaled to 6, matching the
            // distance test in SeizeCheck if the mesh is one unit wide.
            zone->transform()->SetLocalScale(Vector3::one() * (seizeRadius * 2));
            Material* m = zone->material();
            // The disc fades to its centre, so it must blend.
            m->SetShader(Shader::Find("Unlit/Transparent"));
            // The tint is reset to white but the alpha set on the material is kept.
            Color c = m->color();
            m->SetColor(Color(1, 1, 1, c.a));
            m->SetFloat("_FadePower", 15);
        }
    if (!_seeker)
        searchRadius = 0;
    // The wait starts out full, so the first chase or patrol goal is asked for at once and not
    // after searchRoadRate seconds.
    _searchRoadTick = searchRoadRate;
    // One explosion is made ready in the pool now, so the first death need not build it in the
    // middle of the fight.
    if (GameObject* fx = deadExplodePrefab.get())
        if (VexelPoolManager* pool = VexelPoolManager::Instance())
            pool->Init(fx, 1);
    // The UI node lives on the HUD's life-bar layer; without a HUD the unit has none.
    if (TankSceneUICtr* hud = TankSceneUICtr::Instance())
        if (RectTransform* layer = hud->lifeBarCanvas.get())
        {
            GameObject* node = GameObject::CreateWith<RectTransform>("node", layer);
            auto* rt = static_cast<RectTransform*>(node->transform());
            rt->SetLocalScale(Vector3::one());
            rt->SetLocalPosition(Vector3::zero());
            _uiNode = Ref<RectTransform>(rt);
        }

    // Both values are multiplied in place, so this must run only once per unit; a second pass
    // would scale it again.
    transform()->SetLocalScale(transform()->localScale() * kUnitScale);
    moveSpeed *= kMoveScale;

    // Has to follow the creation of the UI node: without _uiNode, CreateLifeBar returns and makes
    // no bar.
    CreateLifeBar();
    if (actorType == ActorType::Emeny && beAttacked)
        CreatePosTip();

    // _currGuns holds the guns that act now: all of them, or just the first when they take turns.
    // NextGun replaces that single entry later.
    _currGuns.clear();
    if (!fireOneByOne)
        _currGuns = guns;
    else
    {
        _currGuns.push_back(guns[0]);
        if (hideOtherGun)
            for (size_t i = 1; i < guns.size(); ++i)
                if (BaseGun* g = guns[i].get())
                    g->gameObject()->SetActive(false);
    }
}

// Makes the HUD arrow that points at this enemy. LateUpdate drives it, PlayDead hides it and
// OnDestroy removes it. An instance without an EnemyPosTip could not be driven, so it is destroyed
// again.
void BaseActor::CreatePosTip()
{
    TankSceneUICtr* hud = TankSceneUICtr::Instance();
    GameObject* prefab = hud ? hud->posTipPrefab.get() : nullptr;
    RectTransform* layer = hud ? hud->posTipCanvas.get() : nullptr;
    if (!prefab || !layer)
        return;
    GameObject* tip = Instantiate(prefab, layer, false);
    if (auto* arrow = tip->GetComponent<EnemyPosTip>())
    {
        arrow->target = Ref<BaseActor>(this);
        _posTip = Ref<EnemyPosTip>(arrow);
    }
    else
        Destroy(tip);
}

void BaseActor::NextGun()
{
    if (!fireOneByOne || guns.empty())
        return;
    // Wraps around: with three guns the index runs 0, 1, 2 and back to 0.
    FireGunIdex = (FireGunIdex + 1) % static_cast<int>(guns.size());
    // The chase wait starts afresh for the new gun, whose range may differ from the last one's.
    if (!fireOnPointByTime)
        _searchRoadTick = 0;
    for (size_t i = 0; i < guns.size(); ++i)
        if (BaseGun* g = guns[i].get())
        {
            if (hideOtherGun)
                g->gameObject()->SetActive(static_cast<int>(i) == FireGunIdex);
            // Every gun is reset, not only the new one, so none comes back to its turn with state
            // from the last.
            g->Reset();
        }
    _currGuns.assign(1, guns[FireGunIdex]);
}

// Chooses the bar from the unit's state. A unit that is not neutral gets its life bar. A neutral
// one gets the tip on the first call, when _lifeBar is still empty, and the capture progress bar
// on the next. Calling it once too often for a neutral unit would therefore start the capture
// display early.
void BaseActor::CreateLifeBar()
{
    // Bars are made under the UI node from the unit's templates.
    RectTransform* node = _uiNode.get();
    if (!node)
        return;
    GameObject* prefab = nullptr;
    float ratio = 1, value = _lifeVal;
    if (actorType != ActorType::Neutral)
        prefab = lifeBarPrefab.get();
    else if (!_lifeBar)
        prefab = occupationTipBar.get();
    else
    {
        // The capture has begun: the tip gives way to the progress bar and the zone turns blue.
        if (MeshRenderer* zone = seizeZone.get())
        {
            Material* m = zone->material();
            m->SetColor(Color(0, 0.7f, 1, m->color().a));
        }
        prefab = occupationingBar.get();
        ratio = 0;
        value = 0;
    }
    // Returning before the old bar is destroyed keeps that bar on screen when no template is set.
    if (!prefab)
        return;
    if (GameObject* old = _lifeBar.get())
        Destroy(old);
    _lifeBar = {};
    GameObject* bar = Instantiate(prefab, node, false);
    // Only the template's x scale is read and used on all axes: 0.5 with a lifeBarScale of 1.2
    // gives 0.6 throughout.
    bar->transform()->SetLocalScale(Vector3::one() * (prefab->transform()->localScale().x * lifeBarScale));
    bar->transform()->SetLocalPosition(Vector3::zero());
    _lifeBar = Ref<GameObject>(bar);
    // A ratio of 0 marks the capture progress bar. The tip keeps ratio 1 and is not initialised,
    // since it shows no amount.
    if (actorType != ActorType::Neutral || ratio == 0)
        if (auto* progress = bar->GetComponent<LifeProgressBar>())
            progress->InitProgress(ratio, value);
    if (auto* rt = dynamic_cast<RectTransform*>(bar->transform()))
        rt->SetAnchoredPosition(Vector2(0, lifeBarOffsetY));
}

// Looks the component up on every call, which suits the capture code; the life updates go through
// the cached lookup in SetBar.
LifeProgressBar* BaseActor::LifeBar() const
{
    GameObject* bar = _lifeBar.get();
    return bar ? bar->GetComponent<LifeProgressBar>() : nullptr;
}

void BaseActor::SetBar(float ratio, float value)
{
    // None is made without the HUD's bar layer. Written every frame: the bar's component is looked
    // up again only when the bar object is another one or the component found last is gone.
    GameObject* bar = _lifeBar.get();
    if (!bar)
        return;
    LifeProgressBar* progress = _lifeProgress.get();
    if (!progress || _lifeProgressOf != bar)
    {
        progress = bar->GetComponent<LifeProgressBar>();
        _lifeProgress = Ref<LifeProgressBar>(progress);
        _lifeProgressOf = bar;
    }
    if (progress)
        progress->InitProgress(ratio, value);
}

// ---------------------------------------------------------------------------------------------
// Frame steps

void BaseActor::OnUpdate()
{
    // Death is final here: the shadow of a sinking wreck is refreshed by the tween in Sink, not by
    // this step.
    if (IsDead)
        return;
    bool hero = IsLeader();
    if (!hero)
        UpdateUINode();
    UpdateShader();
    // Captured flips this switch when the unit itself changes sides, after which the guns run and
    // SeizeCheck is no longer called.
    if (IsActorActived)
    {
        if (_lifeBar && !hero)
            SetBar(LifeVal / _lifeVal, LifeVal);
        UpdateGuns();
    }
    else
        SeizeCheck();
}

// Refreshes marker, shadow and bar without running guns or the capture check. Unlike OnUpdate it
// also writes the leader's bar and does not stop at a dead unit.
void BaseActor::UpdateLooks()
{
    if (!IsLeader())
        UpdateUINode();
    UpdateShader();
    if (_lifeBar)
        SetBar(LifeVal / _lifeVal, LifeVal);
}

void BaseActor::UpdateGuns()
{
    // A frozen unit neither aims, fires, chases nor turns, and its path wait does not count on.
    if (IsFrozen())
        return;
    bool warning = IsWarning();
    bool warnFire = false;
    bool decided = false;
    bool keepFacing = false;
    bool ranToEnd = true;
    // Only followers and enemies choose their own way; for other types the loop just updates the
    // guns.
    bool decides = actorType == ActorType::HeroFollower || actorType == ActorType::Emeny;
    // A copy: a gun's shot may move the unit on to its next gun. Its storage is reused from frame
    // to frame (a nested call finds it taken and makes its own).
    std::vector<Ref<BaseGun>> current = std::move(_gunsWalk);
    current.assign(_currGuns.begin(), _currGuns.end());
    for (auto& g : current)
    {
        BaseGun* gun = g.get();
        if (!gun || !gun->enabled())
            continue;
        gun->OnUpdate(this);
        // A shot ends the walk for this frame: later guns are not updated, no path is asked for,
        // and the unit holds its facing.
        if (gun->IsFire())
        {
            keepFacing = true;
            ranToEnd = false;
            break;
        }
        if (gun->IsWarningFire())
            warnFire = true;
        // No new goal while a warned shot is being fired, or while any current gun warns and this
        // gun forbids moving during it.
        if (!decides || warnFire || (warning && !gun->warningCanMoveOrRotate))
            continue;
        // With fireOnPointByTime set, the chase is skipped even when there is a target, so the
        // patrol branch decides instead.
        BaseActor* target = gun->FightTarget();
        if (!fireOnPointByTime && canMove && !decided && target && !target->IsDead)
        {
            // Chase: out of range or out of sight asks for a path every searchRoadRate seconds.
            // The sight ray is the dearest test, so it runs only where its answer counts: in range,
            // and when a blocked view would count the wait or ask for the path now (a unit driving
            // its patrol path does neither).
            const Vector3 from = CenterPosition(), to = target->CenterPosition();
            float d = Vector3::Distance(from, to);
            TankGameManager* m = TankGameManager::Instance();
            bool sightCounts = !pathCollect || IsStopped || _searchRoadTick > searchRoadRate;
            if (d > gun->RealAttackFar() ||
                (sightCounts && gun->SearchBlock() && m && m->CheckBlock(from, to)))
            {
                // A unit without a patrol path counts while it drives too, so a chase is aimed
                // anew at a moving target; a patrolling one counts only while it stands.
                if (!pathCollect || IsStopped)
                    _searchRoadTick += Time::deltaTime();
                if (_searchRoadTick > searchRoadRate)
                {
                    MoveToPosition(target->transform()->position());
                    _searchRoadTick = 0;
                    keepFacing = false;
                    ranToEnd = false;
                    break;
                }
            }
            // One movement decision a frame. Once a gun has looked at its target or the wait,
            // later guns cannot add to the tick a second time.
            decided = true;
        }
        else if (pathCollect && canMove && !decided)
        {
            // Patrol: the next point after standing still searchRoadRate seconds.
            if (IsStopped)
                _searchRoadTick += Time::deltaTime();
            if (_searchRoadTick >= searchRoadRate)
            {
                // The argument matters only if the patrol path has no points; otherwise
                // MoveToPosition replaces it with a patrol point.
                MoveToPosition(transform()->position());
                _searchRoadTick = 0;
                keepFacing = false;
                ranToEnd = false;
                break;
            }
            decided = true;
        }
    }
    // Emptied but handed back, so the next frame reuses the allocated storage.
    current.clear();
    _gunsWalk = std::move(current);
    // If no gun fired and no path was asked for, only a warned shot keeps the unit from turning.
    if (ranToEnd)
        keepFacing = warnFire;
    // Turning here is for standing units only. While driving, MoveStep turns the unit along its
    // way, and two writers would pull against each other.
    if (!IsDead && canRotate && actorType != ActorType::Hero && IsStopped && !keepFacing)
        RotateToTarget();
}

bool BaseActor::IsWarning() const
{
    for (const auto& g : _currGuns)
        if (const BaseGun* gun = g.get(); gun && gun->enabled() && gun->IsWarning())
            return true;
    return false;
}

// Answers for the first enabled gun whose target is alive and in range. If that gun needs a clear
// view and it is blocked, the answer is false at once and the other guns are not asked. A
// patrolling unit that stops for enemies also drops that target.
bool BaseActor::HasEnemyInAttackVal()
{
    for (auto& g : _currGuns)
    {
        BaseGun* gun = g.get();
        if (!gun || !gun->enabled())
            continue;
        BaseActor* target = gun->FightTarget();
        if (!target || target->IsDead ||
            Vector3::Distance(CenterPosition(), target->CenterPosition()) > gun->RealAttackFar())
            continue;
        TankGameManager* m = TankGameManager::Instance();
        if (gun->SearchBlock() && m && m->CheckBlock(gun->transform()->position(), target->CenterPosition()))
        {
            if (pathCollect && fireInAttackVal)
                gun->SetFightTarget(nullptr);
            return false;
        }
        return true;
    }
    return false;
}

// The first enabled gun with a living target that is not in its warning phase. A warning gun is
// passed over so that the turn does not drag its announced aim along.
BaseGun* BaseActor::FacingGun() const
{
    for (const auto& g : _currGuns)
        if (BaseGun* gun = g.get(); gun && gun->enabled() && gun->FightTarget() && !gun->FightTarget()->IsDead &&
                                    !gun->IsWarning())
            return gun;
    return nullptr;
}

void BaseActor::TurnTowards(const Vector3& targetPos)
{
    // Height is dropped so the unit turns on the ground plane only. If the target is straight
    // above, below or at the same spot there is no direction to look in, and the rotation stays.
    Vector3 dir = targetPos - transform()->position();
    dir.y = 0;
    if (dir.sqrMagnitude() <= 0)
        return;
    Quaternion to = Quaternion::LookRotation(dir.normalized());
    // Covers a share of the remaining angle: rotateSpeed 5 at 0.02 s gives 0.1, so a 90 degree gap
    // shrinks by about 9 degrees, then by less each time.
    Quaternion q = Quaternion::Lerp(transform()->rotation(), to, rotateSpeed * Time::deltaTime());
    if (Rigidbody* rb = RB.get())
        rb->MoveRotation(q);
    else
        transform()->SetRotation(q);
}

void BaseActor::RotateToTarget()
{
    if (BaseGun* gun = FacingGun())
        TurnTowards(gun->FightTarget()->transform()->position());
}

// Sets a new goal and asks for a route. Any running drive is stopped first, so two coroutines
// never push the same body. With a patrol path that has points, p is ignored and the next patrol
// point is used.
void BaseActor::MoveToPosition(const Vector3& p)
{
    if (IsDead)
        return;
    if (_moveCor)
        StopCoroutine(_moveCor);
    _moveCor = {};
    _endPos = Vector3(p.x, 0, p.z);
    if (PathCollect* patrol = pathCollect.get())
    {
        // The patrol points are read once and kept; moving the path afterwards has no effect on
        // this unit.
        if (_pathRoads.empty())
            _pathRoads = patrol->worldPath();
        int n = static_cast<int>(_pathRoads.size());
        if (n > 0)
        {
            // The n > 1 test is vital: with a single point the loop below could never find a
            // different index and would not end.
            if (isRandomPoint && n > 1)
            {
                // A random patrol never stays on its current point.
                int next = _pathRoadsIndex;
                while (next == _pathRoadsIndex)
                    next = Random::Range(0, n);
                _pathRoadsIndex = next;
            }
            else
            {
                Vector3 at = _pathRoads[std::clamp(_pathRoadsIndex, 0, n - 1)];
                Vector3 here = transform()->position();
                // Moves on only when within 1 unit of the current point, so a drive that was cut
                // short heads for the same point again. With four points, index 3 is followed by
                // 0.
                if (Vector3::Distance(Vector3(here.x, 0, here.z), Vector3(at.x, 0, at.z)) < 1)
                    _pathRoadsIndex = (_pathRoadsIndex + 1) % n;
            }
            Vector3 point = _pathRoads[_pathRoadsIndex];
            _endPos = Vector3(point.x, 0, point.z);
            FindPath(_endPos);
            return;
        }
    }
    FindPath(_endPos);
}

std::vector<Vector3> BaseActor::PathGoals(const Vector3& toPos)
{
    std::vector<Vector3> goals;
    // A unit at height 0.2 or more gets no goals, which makes FindPath give up without touching
    // the seeker.
    if (transform()->position().y >= 0.2f)
        return goals;
    // A chaser takes points around its target so that it does not drive into it; a patrolling unit
    // needs its exact point.
    if (!pathCollect)
        SearchCirclePoints(goals, toPos);
    else
        goals.push_back(toPos);
    return goals;
}

void BaseActor::FindPath(const Vector3& toPos)
{
    std::vector<Vector3> candidates = PathGoals(toPos);
    if (candidates.empty())
        return;
    Vector3 to = candidates[Random::Range(0, static_cast<int>(candidates.size()))];
    Seeker* seeker = _seeker.get();
    if (!seeker)
        return;
    // Drops the request still under way, so an answer for an old goal cannot replace the new one.
    seeker->CancelCurrentPathRequest();
    // The answer can arrive after the unit is gone, so the callback holds a Ref and checks it.
    Ref<BaseActor> self(this);
    seeker->StartPath(transform()->position(), to, [self](const Path& path) {
        if (BaseActor* a = self.get())
            a->OnPathComplete(path);
    });
}

// Collects walkable spots on a circle round the target, at a random radius between 1 and half the
// first gun's range: a range of 10 gives 1 to 5. Samples whose nearest node is not walkable are
// dropped, so the list can stay empty.
void BaseActor::SearchCirclePoints(std::vector<Vector3>& roads, const Vector3& centerPos)
{
    TankGameManager* m = TankGameManager::Instance();
    GridGraph* grid = m ? m->Grid() : nullptr;
    if (!grid)
        return;
    float r = 0.5f;
    if (!_currGuns.empty())
        if (BaseGun* g = _currGuns.front().get())
            r = g->RealAttackFar() / 2;
    float radius = Random::Range(1.0f, r);
    // Twelve samples over eleven directions: the angle steps in single precision, so the twelfth
    // lands on the first one's direction.
    float angle = -6;
    const float step = 360.0f / 11.0f;
    for (int k = 0; k < 12; ++k)
    {
        float a = angle * Mathf::Deg2Rad;
        Vector3 p = centerPos + Vector3(std::sin(a), 0, std::cos(a)) * radius;
        // The goal is a random point on the node and not the sample itself, which spreads out
        // units that hit the same node.
        NNInfo info = grid->GetNearest(p);
        if (info.node && info.node->Walkable())
            roads.push_back(info.node->RandomPointOnSurface());
        angle += step;
    }
}

void BaseActor::OnPathComplete(const Path& path)
{
    if (path.error)
    {
        if (_moveCor)
            StopCoroutine(_moveCor);
        _moveCor = {};
        return;
    }
    // An empty route is ignored and a drive under way carries on.
    if (path.vectorPath.empty())
        return;
    if (_moveCor)
        StopCoroutine(_moveCor);
    _moveCor = StartCoroutine(MoveByPath(path.vectorPath));
}

// Takes the path by value, because the coroutine lives on after the seeker's callback has
// returned. It drives from point to point and sets IsStopped at the end.
Routine BaseActor::MoveByPath(std::vector<Vector3> path)
{
    if (IsDead)
        co_return;
    if (!path.empty())
    {
        IsStopped = false;
        if (Animator* anim = animCtr.get())
            anim->Play(ActorAnimType::MOVE);
        for (Vector3 point : path)
        {
            if (IsStopped || IsDead)
                co_return;
            // A freeze between two points is waited out here; one during a leg is handled inside
            // MoveToPoint.
            while (IsFrozen())
                co_await NextFrame();
            co_await MoveToPoint(point);
        }
        if (Animator* anim = animCtr.get())
            anim->Play(ActorAnimType::IDLE);
    }
    if (fireOnPointByTime)
    {
        // IsStopped is still false during this turn, so UpdateGuns neither turns the unit as well
        // nor counts the patrol wait yet. Only after the turn are the guns told to fill their fire
        // tick.
        co_await _RotateToTarget();
        for (auto& g : guns)
            if (BaseGun* gun = g.get())
                gun->SetFireTickMax();
    }
    IsStopped = true;
}

// How near to _endPos a drive ends. By default it is 85% of the longest range among the enabled
// current guns, so a range of 10 stops the unit at 8.5, inside its reach. A patrol goes to within
// 0.2 of its point.
float BaseActor::StopDistance() const
{
    float s = 0;
    for (const auto& g : _currGuns)
        if (const BaseGun* gun = g.get(); gun && gun->enabled())
            s = std::max(s, gun->RealAttackFar() * 0.85f);
    if (pathCollect)
        s = 0.2f;
    TankGameManager* m = TankGameManager::Instance();
    bool needSight = false;
    for (const auto& g : _currGuns)
        if (const BaseGun* gun = g.get(); gun && gun->SearchBlock())
            needSight = true;
    if (needSight && m)
    {
        // Both ends of the ray are raised to 0.2, so it runs just above the ground.
        Vector3 here = transform()->position();
        // A blocked destination is walked up to, not stopped short of at range.
        if (m->CheckBlock(Vector3(here.x, 0.2f, here.z), _endPos + Vector3(0, 0.2f, 0)))
            s = 0.2f;
    }
    return s;
}

void BaseActor::MoveStep(const Vector3& point, float t)
{
    Vector3 pos = transform()->position();
    Vector3 d = point - pos;
    d.y = 0;
    Vector3 dir = d.sqrMagnitude() > 0 ? d.normalized() : Vector3::zero();
    // Keep as tuned: the body goes t x 8 of the way to one step's reach, so speeds follow the
    // physics step (pinned at 0.02 s).
    Vector3 reach = pos + dir * (t * moveSpeed * _slowSpeedDamp);
    // With t 0.02 and moveSpeed 100 the reach is 2 units, and the factor 0.02 x 8 = 0.16 moves the
    // body 0.32 in this step. Slowed to 0.5, it moves 0.16.
    Vector3 next = Vector3::Lerp(pos, reach, t * 8);
    if (Rigidbody* rb = RB.get())
        rb->MovePosition(next);
    else
        transform()->SetPosition(next);
    if (dir.sqrMagnitude() > 0)
    {
        Quaternion q = Quaternion::Lerp(transform()->localRotation(), Quaternion::LookRotation(dir), rotateSpeed * 3 * t);
        // Only the yaw is kept, so the unit stays level whatever the blend yields on the other
        // axes.
        transform()->SetLocalRotation(Quaternion::Euler(0, q.eulerAngles().y, 0));
    }
}

// Driving compares positions without height, so a unit slightly above or below the path still
// counts as arrived.
static Vector3 Ground(const Vector3& p) { return Vector3(p.x, 0, p.z); }

Routine BaseActor::MoveToPoint(Vector3 point)
{
    // Worked out once per leg, not per step, since it may cast a sight ray. If the unit is already
    // close enough to the final goal, each remaining leg ends right here.
    float s = StopDistance();
    if (Vector3::Distance(Ground(transform()->position()), _endPos) < s)
        co_return;
    float moveTime = 0;
    // Skips a path point that is practically underfoot, such as the first one of a route that
    // starts at the unit.
    if (Vector3::Distance(Ground(point), Ground(transform()->position())) <= 0.1f || IsStopped || IsDead)
        co_return;
    while (true)
    {
        while (IsFrozen())
            co_await NextFrame();
        float t = Time::fixedDeltaTime();
        moveTime += t;
        MoveStep(point, t);
        // The distance is measured after the physics step, when the body's requested move has
        // taken effect.
        co_await NextFixedStep();
        Vector3 g = Ground(transform()->position());
        // A patrolling unit with fireInAttackVal breaks off the leg as soon as a target can be
        // hit.
        if (fireInAttackVal && pathCollect && HasEnemyInAttackVal())
            co_return;
        // A chaser first drives 2 s on this leg, about 100 steps of 0.02 s, before a target in
        // reach may end it. The clock starts again with every path point.
        if (!pathCollect && moveTime > 2 && HasEnemyInAttackVal())
            co_return;
        if (Vector3::Distance(g, _endPos) < s || IsStopped || IsDead ||
            Vector3::Distance(g, Ground(point)) < 0.1f)
            co_return;
    }
}

// Drives straight at the point without asking the seeker, so obstacles are not avoided. It shares
// _moveCor with the path drive; starting one ends the other.
void BaseActor::SimpleMoveToPoint(const Vector3& point)
{
    if (_moveCor)
        StopCoroutine(_moveCor);
    _moveCor = StartCoroutine(_SimpleMoveToPoint(point));
}

Routine BaseActor::_SimpleMoveToPoint(Vector3 point)
{
    const float s = 0.12f;
    _endPos = point;
    if (Vector3::Distance(Ground(transform()->position()), Ground(point)) <= s)
        co_return;
    IsStopped = false;
    if (Animator* anim = animCtr.get())
        anim->CrossFade(ActorAnimType::MOVE, 0.2f);
    while (true)
    {
        while (IsFrozen())
            co_await NextFrame();
        MoveStep(point, Time::fixedDeltaTime());
        co_await NextFixedStep();
        Vector3 g = Ground(transform()->position());
        // IsStopped is tested every step, so Stand can end this drive from outside; the idle
        // animation then follows from here.
        if (Vector3::Distance(g, Ground(_endPos)) < s || IsStopped || IsDead || Vector3::Distance(g, Ground(point)) < 0.1f)
        {
            if (Animator* anim = animCtr.get())
                anim->CrossFade(ActorAnimType::IDLE, 0.2f);
            IsStopped = true;
            co_return;
        }
    }
}

// Ends the drive at once by stopping its coroutine, and so must set the animation and IsStopped
// itself, as the coroutine can no longer do it.
void BaseActor::StopMove()
{
    if (_moveCor)
        StopCoroutine(_moveCor);
    _moveCor = {};
    if (Animator* anim = animCtr.get())
        anim->Play(ActorAnimType::IDLE);
    IsStopped = true;
}

Routine BaseActor::_RotateToTarget()
{
    // The gun is chosen once, so the turn does not swing between targets; its target is read anew
    // every frame and the turn ends when there is none.
    Ref<BaseGun> gun(FacingGun());
    if (!gun)
        co_return;
    while (true)
    {
        while (IsFrozen())
            co_await NextFrame();
        BaseGun* g = gun.get();
        BaseActor* target = g ? g->FightTarget() : nullptr;
        if (!target)
            co_return;
        TurnTowards(target->transform()->position());
        Vector3 dir = target->transform()->position() - transform()->position();
        dir.y = 0;
        // A dot product above 0.97 means within about 14 degrees. The turn slows as it nears its
        // goal, so waiting for an exact match could take very long.
        if (dir.sqrMagnitude() <= 0 || Vector3::Dot(dir.normalized(), transform()->forward()) > 0.97f)
            co_return;
        co_await NextFrame();
    }
}


void BaseActor::OnDestroy()
{
    // The node and the arrow live on the HUD's layers: they go with the unit.
    if (RectTransform* node = _uiNode.get())
        Destroy(node->gameObject());
    if (EnemyPosTip* tip = _posTip.get())
        Destroy(tip->gameObject());
}

void BaseActor::LateUpdate()
{
    // Runs after the frame's updates, so arrow and UI node follow the position the unit has
    // reached.
    if (EnemyPosTip* tip = _posTip.get())
        tip->_Update();
    UpdateUINode();
}

void BaseActor::UpdateUINode()
{
    RectTransform* node = _uiNode.get();
    TankSceneUICtr* hud = TankSceneUICtr::Instance();
    if (!node || !hud)
        return;
    RectTransform* layer = hud->lifeBarCanvas.get();
    if (!layer)
        return;
    Vector2 to = hud->WorldPosToUIPos(layer, CenterPosition(), _uiPosMemo);
    // The smooth case covers deltaTime x 30 of the gap: at 60 frames a second that is half of it
    // each call.
    Vector2 at = node->anchoredPosition();
    // Far moves (a new level, a teleport) jump; small ones follow smoothly.
    if (Vector2::Distance(at, to) > 50)
        node->SetAnchoredPosition(to);
    else
        node->SetAnchoredPosition(Vector2::Lerp(at, to, Time::deltaTime() * 30));
}

// Hands position, light direction, shadow plane and height to the material of each listed
// renderer. _shadowWrites remembers by index what was last written, so a unit at rest writes
// nothing.
void BaseActor::UpdateShader()
{
    // Stays in use when there is no manager or no light.
    Vector4 projDir = PlarShadow::kDefaultProjDir;
    TankGameManager* m = TankGameManager::Instance();
    if (Transform* light = m ? m->dirLight.get() : nullptr)
    {
        Vector3 f = light->forward();
        projDir = Vector4(f.x, f.y, f.z, 0);
    }
    Vector4 plane = IsDead ? Vector4(0, 0, 0, 0) : Vector4(0, 1, 0, 0);
    // Written every frame for every listed renderer: by property id, not by name.
    static const int worldPos = Shader::PropertyToID("_WorldPos");
    static const int shadowProjDir = Shader::PropertyToID("_ShadowProjDir");
    static const int shadowPlane = Shader::PropertyToID("_ShadowPlane");
    static const int shadowFadeParams = Shader::PropertyToID("_ShadowFadeParams");
    static const int shadowFalloff = Shader::PropertyToID("_ShadowFalloff");
    static const int shadowY = Shader::PropertyToID("_ShadowY");
    // Compares the raw bytes, so even the smallest change is written; at worst 0 against -0 costs
    // one needless write.
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
    _shadowWrites.resize(_mRendererList.size());
    for (size_t i = 0; i < _mRendererList.size(); ++i)
        if (Renderer* renderer = _mRendererList[i].get())
        {
            Material* mat = renderer->material();
            Vector3 p = renderer->transform()->position();
            const Vector4 at(p.x, p.y, p.z, 1);
            // Nothing written to the material since the last time: what it holds is what was
            // written then, so an unchanged value needs no write.
            ShadowWrite& last = _shadowWrites[i];
            const bool kept = mat->revision() == last.revision;
            if (!kept || !same(last.worldPos, at))
                mat->SetVector(worldPos, at);
            if (!kept || !same(last.projDir, projDir))
                mat->SetVector(shadowProjDir, projDir);
            if (!kept || !same(last.plane, plane))
                mat->SetVector(shadowPlane, plane);
            // These two values are constant, so they are written only when the material's revision
            // shows that something else has changed it.
            if (!kept)
            {
                mat->SetVector(shadowFadeParams, Vector4(0, 1.5f, 0.7f, 0));
                mat->SetFloat(shadowFalloff, 1.35f);
            }
            if (!kept || !same(last.shadowY, _shadowOffsetY))
                mat->SetFloat(shadowY, _shadowOffsetY);
            // The revision is read after the writes above. Read before them, these very writes
            // would look like a foreign change on the next call and nothing would ever be skipped.
            last = ShadowWrite{mat->revision(), at, projDir, plane, _shadowOffsetY};
        }
}

// ---------------------------------------------------------------------------------------------
// Damage, slowing, freezing

void BaseActor::TweenRim(float value, float duration, float delay)
{
    for (auto& r : _mRendererList)
        if (Renderer* renderer = r.get())
        {
            // Only one tween at a time may drive the rim; an older one would fight over the same
            // value.
            KillTweensOf(renderer);
            TweenMaterialFloat(renderer, kRimPower, value, duration).Delay(delay);
        }
}

void BaseActor::ReduceLife(BaseBullet* /*bullet*/, float reduceLife, bool isCrit)
{
    if (LevelEnded() || !IsActorActived || IsDead)
        return;
    // Defence is subtracted, but a hit costs at least 1, and fractions are cut: 12.7 against 3
    // gives 9, while 2 against 3 gives 1.
    float damage = std::floor(std::max(1.0f, reduceLife - DefendVal));
    if (actorType != ActorType::MapObj)
    {
        std::string text = "-" + std::to_string(static_cast<long long>(damage));
        if (isCrit)
            ShowTankTextTip(text, Color(1, 0, 0, 1), 1.5f, 0, 30, 0);
        else
            ShowTankTextTip(text, Color::white(), 1, 0, 30, 0);
    }
    LifeVal -= damage;
    if (_lifeBar)
        SetBar(LifeVal / _lifeVal, LifeVal);
    // LifeVal can be below zero at this point; PlayDead sets it to 0.
    if (LifeVal <= 0)
        PlayDead();

    // A frozen unit keeps its freeze glow and does not flash when hit.
    if (IsFrozen())
        return;
    Ref<BaseActor> self(this);
    for (auto& r : _mRendererList)
        if (Renderer* renderer = r.get())
        {
            KillTweensOf(renderer);
            Ref<Renderer> rr(renderer);
            // The flash rises to 3 in 0.15 s, holds 0.15 s and fades in 0.3 s, 0.6 s in all. The
            // fade is left out if the unit was frozen meanwhile, so that it does not wipe out the
            // freeze glow.
            TweenMaterialFloat(renderer, kRimPower, 3, 0.15f).OnComplete([self, rr] {
                BaseActor* a = self.get();
                if (a && !a->IsFrozen() && rr)
                    TweenMaterialFloat(rr.get(), kRimPower, 0, 0.3f).Delay(0.15f);
            });
        }
}

void BaseActor::ShowTankTextTip(const std::string& info, const Color& color, float sc, float showDelay,
                                float randX, float hideDelay)
{
    // A pooled text on the UI node pops up, rises and fades, then goes back to the pool. Without a
    // HUD (no UI node, no template) nothing shows.
    RectTransform* node = _uiNode.get();
    TankSceneUICtr* hud = TankSceneUICtr::Instance();
    GameObject* prefab = hud ? hud->tankTextTipPrefab.get() : nullptr;
    VexelPoolManager* pool = VexelPoolManager::Instance();
    if (!node || !prefab || !pool)
        return;
    Transform* t = pool->Get(prefab, 5);
    auto* rt = dynamic_cast<RectTransform*>(t);
    Text* text = t ? t->gameObject()->GetComponent<Text>() : nullptr;
    // An instance that cannot be used goes straight back, or the pool would lose it.
    if (!rt || !text)
    {
        if (t)
            pool->BackToPool(t);
        return;
    }
    t->SetParent(node, false);
    // A pooled text may still carry tweens from its last use, which would move or fade the new
    // message.
    KillTweensOf(t);
    KillTweensOf(text);
    // The spread and the rise are looks only: they draw from a generator of their own, so a seeded
    // battle plays the same fight whether or not its texts show.
    static std::minstd_rand looks(20);
    std::uniform_real_distribution<float> spread(-randX, randX), rise(20, 70);
    t->SetLocalScale(Vector3::zero());
    t->SetLocalPosition(Vector3(randX > 0 ? spread(looks) : 0, 0, 0));
    // Also restores the alpha, which the previous use faded to 0.
    text->SetColor(color);
    text->SetText(info);
    TweenScale(t, sc, 0.15f).Delay(showDelay).Ease(Ease::OutBack);
    const Transform* c = center.get();
    // The rise is 70 to 120 plus the centre's local height: a fixed 50 and a random 20 to 70.
    float up = rise(looks) + (c ? c->localPosition().y : 0) + 50;
    TweenAnchorPosY(rt, rt->anchoredPosition().y + up, 0.8f).Delay(showDelay).Ease(Ease::OutQuart);
    // With no delays the fade runs from 0.7 s to 0.9 s, starting just before the 0.8 s rise ends.
    // The text returns to the pool when the fade is done.
    const float hide = showDelay + 0.7f + hideDelay;
    Ref<Transform> tip(t);
    TweenAlpha(text, 0, 0.2f).Delay(hide).OnComplete([tip] {
        if (VexelPoolManager* p = VexelPoolManager::Instance(); p && tip)
            p->BackToPool(tip.get());
    });
    TweenScale(t, sc * 0.5f, 0.2f).Delay(hide);
}

// Halves the speed used in MoveStep. A repeat does not add up: it restarts the timer, so a 3 s
// slow that lands during a 5 s one ends 3 s after the second hit. The rim is lit only by the
// first.
void BaseActor::Slow(float during)
{
    if (LevelEnded() || IsDead || !IsActorActived)
        return;
    _slowSpeedDamp = 0.5f;
    if (_slowlyCor)
        StopCoroutine(_slowlyCor);
    else
        TweenRim(2, 0.15f);
    _slowlyCor = StartCoroutine(_slowlyEffect(during));
}

Routine BaseActor::_slowlyEffect(float during)
{
    co_await Seconds(during);
    // The handle is cleared because Slow reads it as "still running"; left set, the next slow
    // would not light the rim.
    _slowlyCor = {};
    _slowSpeedDamp = 1;
    TweenRim(0, 0.15f);
}

// Switches the animator off and lights the rim on the first freeze; a further one only restarts
// the timer, even if it is shorter than what was left.
void BaseActor::Frozen(float during)
{
    if (LevelEnded() || IsDead || !IsActorActived)
        return;
    if (_forzonCor)
        StopCoroutine(_forzonCor);
    else
    {
        if (Animator* anim = animCtr.get())
            anim->SetEnabled(false);
        TweenRim(6, 0.15f);
    }
    _forzonCor = StartCoroutine(_FrozonEffect(during));
}

Routine BaseActor::_FrozonEffect(float during)
{
    co_await Seconds(during);
    _forzonCor = {};
    if (Animator* anim = animCtr.get())
        anim->SetEnabled(true);
    TweenRim(0, 0.15f);
}

// ---------------------------------------------------------------------------------------------
// Capture of a neutral unit

void BaseActor::SeizeCheck()
{
    TankGameManager* m = TankGameManager::Instance();
    Tank* hero = m ? m->leader.get() : nullptr;
    if (!hero)
        return;
    float d = Vector3::Distance(hero->transform()->position(), transform()->position());
    if (d < seizeRadius)
    {
        // First frame inside the radius: this second call to CreateLifeBar swaps the tip for the
        // progress bar. It must come before _seizeTime grows, as 0 is the only mark of a capture
        // not yet begun.
        if (_seizeTime == 0)
            CreateLifeBar();
        if (LifeProgressBar* bar = LifeBar(); bar && bar->txtInfo)
            bar->txtInfo->gameObject()->SetActive(true);
        _seizeTime += Time::deltaTime();
        // 1.5 s out of a seizeTime of 3 shows half a bar. A seizeTime of 0 shows a full bar and
        // avoids the division.
        SetBar(seizeTime > 0 ? _seizeTime / seizeTime : 1, 1);
        if (_seizeTime > seizeTime)
            Captured();
    }
    else if (_seizeTime == 0)
    {
        // Before the capture begins the tip bar bobs over the unit.
        if (auto* rt = _lifeBar ? dynamic_cast<RectTransform*>(_lifeBar->transform()) : nullptr)
            rt->SetAnchoredPosition(
                Vector2(0, lifeBarOffsetY + 5 * std::sin(static_cast<float>(Time::frameCount()) * 0.1f)));
    }
    // Outside the radius the progress stays.
    else if (LifeProgressBar* bar = LifeBar(); bar && bar->txtInfo)
        bar->txtInfo->gameObject()->SetActive(false);
}

// Hands the unit to the hero's side in one of two ways: occupationActiveActor takes its place, or,
// without one, the unit itself becomes a follower.
void BaseActor::Captured()
{
    TankGameManager* m = TankGameManager::Instance();
    Tank* hero = m ? m->leader.get() : nullptr;
    int heroLayer = hero ? hero->gameObject()->layer() : gameObject()->layer();
    if (BaseActor* other = occupationActiveActor.get())
    {
        gameObject()->SetActive(false);
        if (GameObject* node = _uiNode ? _uiNode->gameObject() : nullptr)
            Destroy(node);
        other->gameObject()->SetLayer(heroLayer);
        // Layer and type change before SetActive, so any set-up that runs on activation already
        // sees a follower and not a neutral unit.
        other->actorType = ActorType::HeroFollower;
        other->gameObject()->SetActive(true);
        if (m)
            m->AddHero(other);
        other->Occupied();
    }
    else
    {
        IsActorActived = true;
        gameObject()->SetLayer(heroLayer);
        actorType = ActorType::HeroFollower;
        // A unit that cannot move stays kinematic after its capture, like a fixed turret.
        if (canMove)
            if (Rigidbody* rb = RB.get())
                rb->SetIsKinematic(false);
        for (auto& g : _currGuns)
            if (BaseGun* gun = g.get(); gun && gun->enabled())
                gun->Active();
        if (m)
            m->AddHero(this);
        if (MeshRenderer* zone = seizeZone.get())
            zone->gameObject()->SetActive(false);
        // Comes after the change of actorType, so CreateLifeBar picks the normal life bar and
        // destroys the progress bar.
        CreateLifeBar();
    }
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlaySoundEffect(kOccupiedAudio);
}

void BaseActor::Occupied() { StartCoroutine(_occupiedEffect()); }

Routine BaseActor::_occupiedEffect()
{
    // The unit may have been activated only just now. A frame's wait lets its Start make the UI
    // node, without which the text would not show.
    co_await NextFrame();
    ShowTankTextTip(LocalizationModel::GetInstance().GetValue(kCaptureTipKey), Color::white(), 1, 0, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Death

void BaseActor::PlayDead()
{
    // Several hits can land in one frame; this keeps drops, kill count and effects to one per
    // unit.
    if (IsDead)
        return;
    if (EnemyPosTip* tip = _posTip.get())
        tip->gameObject()->SetActive(false);
    // Old tweens and coroutines end before Sink puts its own tween on the same transform; run
    // later, this line would kill the sinking too.
    KillTweensOf(transform());
    StopAllCoroutines();

    IsDead = true;
    IsStopped = true;
    LifeVal = 0;
    if (Rigidbody* rb = RB.get())
    {
        // The wreck no longer reacts to physics, and with its collider off it stops neither shots
        // nor units.
        rb->SetIsKinematic(true);
        rb->SetVelocity(Vector3::zero());
    }
    if (Collider* col = GetComponent<Collider>())
        col->SetEnabled(false);
    if (Animator* anim = animCtr.get())
    {
        // A freeze may have switched the animator off, and the coroutine that would switch it on
        // again has just been stopped.
        anim->SetEnabled(true);
        anim->Play(ActorAnimType::DEAD);
    }
    // Goes through all guns, not only the current ones, as those waiting for their turn need to
    // shut down as well.
    for (auto& g : guns)
        if (BaseGun* gun = g.get(); gun && gun->enabled())
            gun->PlayDead();

    if (deadExplodePrefab)
        Explode();
    // Without an explosion the unit sinks. With one it does both, unless explodeInstantDisappear
    // is set: then Explode has already switched it off and there is nothing left to sink.
    if (!deadExplodePrefab || !explodeInstantDisappear)
        Sink();

    if (dieAudio)
        if (AudioManager* audio = AudioManager::Instance())
            audio->PlaySoundEffect(dieAudio, 1);

    TankGameManager* m = TankGameManager::Instance();
    if (actorType == ActorType::Emeny && SkillModel::GetInstance().IsRecoverLifeWhenKillEnemy())
        if (Tank* hero = m ? m->leader.get() : nullptr)
            hero->HeroRecoverLife(0.02f, RecoverLifeType::InitLife, 0);

    // Only the bar goes now. The UI node stays until the unit is destroyed, so the last damage
    // number can finish.
    if (GameObject* bar = _lifeBar.get())
        Destroy(bar);
    _lifeBar = {};
    if (m)
    {
        m->ShowMapDiamond(this);
        m->ShowMapCoin(this);
        m->ShowMapHp(this);
        m->ShowMapBox(this);
    }
    if (actorType == ActorType::Emeny)
        TaskModel::GetInstance().AddTaskCount(TaskType::Kill, 1);
}

void BaseActor::Explode()
{
    GameObject* prefab = deadExplodePrefab.get();
    VexelPoolManager* pool = VexelPoolManager::Instance();
    if (prefab && pool)
        if (Transform* fx = pool->Get(prefab, 5))
        {
            fx->SetPosition(transform()->position());
            // Pooled effects are reused, so scale and rotation are taken from the template again.
            fx->SetLocalScale(prefab->transform()->localScale());
            fx->SetLocalRotation(prefab->transform()->localRotation());
            if (auto* ps = fx->gameObject()->GetComponent<ParticleSystem>())
                ps->Play();
            Vector3 sunk = fx->localPosition();
            sunk.y = -2;
            // The effect sinks shortly before its return: with explodeDestroyTime 3 it starts at
            // 2.2 s and is down at 2.9 s, 0.1 s before it goes back. Times under 0.8 start sinking
            // at once.
            TweenLocalMove(fx, sunk, 0.7f).Delay(std::max(0.0f, explodeDestroyTime - 0.8f));
            pool->BackToPool(fx, explodeDestroyTime);
        }
    if (explodeInstantDisappear)
        SwitchOffAfterDeath();
    if (CameraFollower* cam = CameraFollower::Instance())
        cam->Shake(0.2f);
}

// Leaves the wreck in place for 2 s, lowers it to y -1.5 within 1 s and then switches it off.
// OnUpdate skips dead units, so the tween itself keeps the shadow values up to date.
void BaseActor::Sink()
{
    Vector3 to = transform()->position();
    to.y = -1.5f;
    Ref<BaseActor> self(this);
    TweenMove(transform(), to, 1)
        .Delay(2)
        .OnUpdate([self] {
            if (BaseActor* a = self.get())
                a->UpdateShader();
        })
        .OnComplete([self] {
            if (BaseActor* a = self.get())
                a->SwitchOffAfterDeath();
        });
}

void BaseActor::SwitchOffAfterDeath()
{
    gameObject()->SetActive(false);
    // A unit that blocks the path grid frees its nodes once it is gone (its blocker went off with it).
    if (_graphUpdate)
        if (PathFinding* finding = PathFinding::active())
            finding->Scan();
}

// Removes the unit quietly: no death animation, explosion, drops or kill count, unlike PlayDead.
// Destroying the UI node takes the life bar under it along.
void BaseActor::Hide()
{
    StopAllCoroutines();
    LifeVal = 0;
    IsDead = true;
    IsStopped = true;
    if (GameObject* node = _uiNode ? _uiNode->gameObject() : nullptr)
        Destroy(node);
    _uiNode = {};
    gameObject()->SetActive(false);
}

// Passes the news to every listed gun, disabled ones included.
void BaseActor::LeaderDead()
{
    for (auto& g : guns)
        if (BaseGun* gun = g.get())
            gun->LeaderDead();
}

// Ends a drive gently: setting IsStopped makes the running coroutine leave at its next check
// instead of being stopped here. A unit already standing is left alone, so its guns' Stand is not
// repeated.
void BaseActor::Stand()
{
    if (IsStopped)
        return;
    if (animCtr && !IsDead)
        for (auto& g : guns)
            if (BaseGun* gun = g.get(); gun && gun->enabled())
                gun->Stand();
    IsStopped = true;
}

void BaseActor::OnCollisionEnter(const Collision& collision)
{
    // The guns get every contact, whichever unit this is; breaking obstacles below is for the
    // leader alone.
    for (auto& g : _currGuns)
        if (BaseGun* gun = g.get(); gun && gun->enabled())
            gun->OnBaseActorCol(collision, this);
    // The hero breaks the obstacles made for it by driving into them, one life a contact.
    if (IsLeader())
        if (GameObject* other = collision.gameObject())
            if (MapObs* obs = other->GetComponent<MapObs>(); obs && obs->canTankHitDestroy)
                obs->ReduceLife(1);
}
