/*
 * Drives a ray-cast beam whose line being enabled is what marks a shot as live. Send shows the
 * line, resets the length and the damage clock, builds the layer mask and runs the first physics
 * step itself. Later FixedUpdate calls cast the ray, set the line's ends and deal damage, while
 * Update keeps the muzzle point and the sparks in place. A hit by the leader's beam can go on to
 * Refract, which casts with the same mask. Hide on the timer, or End from outside, closes the shot
 * through StopBeam.
 */
#include "battle/weapons/Laser.h"

#include <algorithm>

#include "battle/manager/TankGameManager.h"
#include "battle/map/BaseTrap.h"
#include "battle/map/MapObs.h"
#include "battle/units/BaseActor.h"
#include "battle/units/Tank.h"
#include "battle/weapons/BaseGun.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Tags.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

REGISTER_COMPONENT(Laser);

using namespace engine;

namespace
{
constexpr float kGrowSpeed = 50;
// Enemy beams run level and low, so they meet units rather than passing over them.
constexpr float kEnemyBeamHeight = 0.3f;
// The line is lifted off the ground so it is never buried in it.
constexpr float kLineMinHeight = 0.1f;
constexpr float kRefractRange = 0.6f;
constexpr float kRefractHurt = 0.75f;

void PlayEffect(ParticleSystem* ps)
{
    if (ps)
        ps->Play();
}
void StopEffect(ParticleSystem* ps)
{
    if (ps)
        ps->Stop();
}

// Compares objects, not unit types, so it is true for the leader alone and false for his
// followers. It is also false when there is no manager, leader or object.
bool IsLeaderObject(const GameObject* go)
{
    TankGameManager* m = TankGameManager::Instance();
    Tank* leader = m ? m->leader.get() : nullptr;
    return go && leader && leader->gameObject() == go;
}
} // namespace

void Laser::Awake()
{
    // The beam has no body and no pool: only the base scaling applies.
    BaseBullet::Awake();
    // A line set in the template wins; the component on this object is only the fallback.
    if (!lineRenderer)
        lineRenderer = Ref<LineRenderer>(GetComponent<LineRenderer>());
    if (LineRenderer* line = lineRenderer.get())
    {
        // FixedUpdate and Update do nothing while the line is off, so the beam stays idle until
        // Send turns it on.
        line->SetEnabled(false);
        line->SetPositionCount(2);
        line->SetStartWidth(lineWidth);
        line->SetEndWidth(lineWidth);
    }
}

bool Laser::Shown() const
{
    const LineRenderer* line = lineRenderer.get();
    return line && line->enabled();
}

void Laser::ShowLine(bool show)
{
    if (LineRenderer* line = lineRenderer.get())
        line->SetEnabled(show);
}

void Laser::Send(BaseActor* fightTarget, const Vector3& offset)
{
    _fightTarget = Ref<BaseActor>(fightTarget);
    if (fightTarget)
        _fightTargetPos = fightTarget->CenterPosition() + offset;
    // This override does not call the base Send, so it records the target and the launch point
    // itself.
    _pos = transform()->position();
    LineRenderer* line = lineRenderer.get();
    ShowLine(true);
    if (line)
        line->SetPosition(0, transform()->position());
    // The second spark is made once, on the leader's first shot; the _hitParticle2 test makes
    // later shots reuse it and the third line point.
    if (line && IsLeaderObject(OwnerActor.get()) && !_hitParticle2 && hitParticle)
    {
        line->SetPositionCount(3);
        GameObject* copy = Instantiate(hitParticle->gameObject(), hitParticle->transform()->parent(), false);
        _hitParticle2 = Ref<ParticleSystem>(copy ? copy->GetComponent<ParticleSystem>() : nullptr);
        line->SetPosition(2, transform()->position());
    }
    _sendDistance = 0;
    // The clock starts full, so the first contact hurts at once instead of after CheckHurtRate
    // seconds.
    _checkHurtTick = CheckHurtRate;
    if (BaseGun* gun = OwnerGun.get())
        PlayEffect(gun->fireParticle.get());
    if (TrapGun* trap = OwnerTrapGun.get())
        PlayEffect(trap->fireParticle.get());
    // A Hide still pending from the last shot would cut this one short, so it is cancelled before
    // a new one is set.
    CancelInvoke("Hide");
    Invoke("Hide", [this] { Hide(); }, OnceTime);
    _checkHurt = true;
    // The mask is rebuilt for every shot, because IsThrough and the gun's target may have changed
    // since the last one.
    _layerMask = LayerMask::GetMask({"Other", "Ground"});
    if (!IsThrough)
        _layerMask |= LayerMask::GetMask({"Obs"});
    if (BaseGun* gun = OwnerGun.get())
    {
        if (BaseActor* target = gun->FightTarget())
            _layerMask |= 1u << target->gameObject()->layer();
        if (!IsLeaderObject(OwnerActor.get()))
        {
            // A gun that is not the leader's stops here, so its beam reaches "Player" only if its
            // target is on that layer. Running the step now gives the line its end points at once
            // rather than at the next physics step.
            FixedUpdate();
            return;
        }
    }
    // The leader's beam (and a trap's without a gun) also reaches units on "Player".
    _layerMask |= LayerMask::GetMask({"Player"});
    FixedUpdate();
}

// Deliberately empty: it replaces the base contact rule, so damage comes from the ray and not from
// touching a collider.
void Laser::OnTriggerEnter(Collider& /*other*/) {}

void Laser::Hide()
{
    if (OnceTime > 0)
        StopBeam();
    StopEffect(hitParticle.get());
    StopEffect(_hitParticle2.get());
}

void Laser::End()
{
    // Without this the timer could still fire later and hide a shot sent in the meantime.
    CancelInvoke("Hide");
    StopBeam();
    StopEffect(hitParticle.get());
    StopEffect(_hitParticle2.get());
}

void Laser::StopBeam()
{
    ShowLine(false);
    _checkHurt = false;
    if (BaseGun* gun = OwnerGun.get())
        StopEffect(gun->fireParticle.get());
    if (TrapGun* trap = OwnerTrapGun.get())
        StopEffect(trap->fireParticle.get());
}

// Unlike IsLeaderObject this also accepts followers. It decides the aim in FixedUpdate: these
// beams keep their true direction, all others are levelled. A beam with no owner counts as not a
// hero's.
bool Laser::IsHerosLaser() const
{
    const GameObject* owner = OwnerActor.get();
    const BaseActor* actor = owner ? owner->GetComponent<BaseActor>() : nullptr;
    return actor && (actor->actorType == ActorType::Hero || actor->actorType == ActorType::HeroFollower);
}

void Laser::Update()
{
    LineRenderer* line = lineRenderer.get();
    if (!line || !line->enabled())
        return;
    // The muzzle can move between physics steps, so the start point is refreshed here; the other
    // points wait for the next ray.
    line->SetPosition(0, transform()->position());
    for (int i = 0; i < line->positionCount(); ++i)
    {
        Vector3 p = line->GetPosition(i);
        if (p.y < kLineMinHeight)
            line->SetPosition(i, Vector3(p.x, kLineMinHeight, p.z));
    }
    // Done after the lift above, so the sparks sit on the corrected end and not in the ground.
    if (ParticleSystem* ps = hitParticle.get())
        ps->transform()->SetPosition(line->GetPosition(1));
    if (ParticleSystem* ps = _hitParticle2.get(); ps && line->positionCount() > 2)
        ps->transform()->SetPosition(line->GetPosition(2));
}

void Laser::SetEnds(const Vector3& end)
{
    LineRenderer* line = lineRenderer.get();
    if (!line)
        return;
    // The third point is laid on the second, which gives the refracted part no length until
    // Refract finds a neighbour.
    line->SetPosition(1, end);
    if (line->positionCount() > 2)
        line->SetPosition(2, end);
}

void Laser::Hurt(BaseActor* unit, float damage)
{
    if (IsCritical(CriticalChance))
        unit->ReduceLife(this, 2 * damage, true);
    else
        unit->ReduceLife(this, damage, false);
}

void Laser::FixedUpdate()
{
    TankGameManager* m = TankGameManager::Instance();
    if (Paused() || !Shown() || !m || !m->IsPlaying)
        return;
    MoveSpeed = kGrowSpeed;
    float dt = Time::fixedDeltaTime();
    // With a step of 0.02 s a timed beam grows 1 unit per step, so a MaxDistance of 10 takes 0.2 s
    // to reach.
    if (OnceTime > 0)
        _sendDistance = std::min(_sendDistance + kGrowSpeed * dt, MaxDistance);
    else
        _sendDistance = MaxDistance;
    Vector3 origin = transform()->position();
    Vector3 dir = transform()->forward();
    if (!IsHerosLaser())
    {
        // Dropping the vertical part shortens the vector, so it is normalized again to keep
        // distances along it true.
        dir = Vector3(dir.x, 0, dir.z).normalized();
        origin.y = std::min(origin.y, kEnemyBeamHeight);
    }
    RaycastHit hit;
    // The ray looks half a unit past the drawn length, so a growing beam meets a surface slightly
    // before its line gets there.
    if (!Physics::Raycast(origin, dir, hit, _sendDistance + 0.5f, _layerMask))
    {
        SetEnds(transform()->position() + dir * _sendDistance);
        PlayEffect(hitParticle.get());
        return;
    }
    // The length is cut to the contact, so when the obstacle goes away a timed beam grows again
    // from here rather than jumping ahead. It is measured from the muzzle, not from the lowered
    // origin of the ray.
    _sendDistance = Vector3::Distance(hit.point(), transform()->position());
    SetEnds(transform()->position() + dir * _sendDistance);
    if (!_checkHurt)
        return;
    // Time counts only while the ray meets something, since a miss returns earlier.
    _checkHurtTick += dt;
    if (_checkHurtTick >= CheckHurtRate)
    {
        GameObject* go = hit.collider() ? hit.collider()->gameObject() : nullptr;
        BaseActor* unit = go ? go->GetComponent<BaseActor>() : nullptr;
        if (unit && !unit->IsDead)
        {
            // The clock restarts only on a living unit or a map obstacle. After striking the
            // ground or a dead unit it stays full, so the next valid contact is hurt without a
            // wait.
            _checkHurtTick = 0;
            Hurt(unit, HurtValue);
            if (IsLeaderObject(OwnerActor.get()))
            {
                if (HasContinueFire)
                    ShowContinueFire(go);
                if (_hitParticle2)
                    Refract(unit);
            }
        }
        else if (!unit && go && go->GetComponent<MapObs>())
        {
            _checkHurtTick = 0;
            // Obstacles take the plain value, with no critical roll.
            go->GetComponent<MapObs>()->ReduceLife(HurtValue);
        }
        PlayEffect(hitParticle.get());
        // A short shot makes at most one damage check.
        if (OnceTime > 0 && OnceTime < 1)
            _checkHurt = false;
    }
}

void Laser::Refract(BaseActor* excludeActor)
{
    LineRenderer* line = lineRenderer.get();
    if (!excludeActor || !line || line->positionCount() < 3)
        return;
    // The search reaches 0.6 of the beam's range: 6 units for a MaxDistance of 10.
    float radius = MaxDistance * kRefractRange;
    float best = MaxDistance;
    Vector3 from = excludeActor->CenterPosition();
    Vector3 struckPos = excludeActor->transform()->position();
    BaseActor* chosen = nullptr;
    // Neighbours are sought only on the struck unit's own layer, so the beam passes between units
    // of one side.
    uint32_t ownLayer = 1u << excludeActor->gameObject()->layer();
    for (Collider* c : Physics::OverlapSphere(from, radius, ownLayer, QueryTriggerInteraction::Ignore))
    {
        BaseActor* unit = c->gameObject()->GetComponent<BaseActor>();
        if (!unit || unit == excludeActor || unit->IsDead || !unit->CanBeSearch)
            continue;
        // The nearest is judged by unit positions, while the search sphere and the ray below use
        // centres.
        float d = Vector3::Distance(unit->transform()->position(), struckPos);
        if (d < best)
        {
            best = d;
            chosen = unit;
        }
    }
    // Being near is not enough: the ray must strike the chosen unit first, so anything on the mask
    // standing between them blocks the refraction.
    RaycastHit hit;
    if (chosen && Physics::Raycast(from, (chosen->CenterPosition() - from).normalized(), hit, radius, _layerMask) &&
        hit.collider() && hit.collider()->gameObject()->GetComponent<BaseActor>() == chosen)
    {
        line->SetPosition(2, hit.point());
        PlayEffect(_hitParticle2.get());
        // The second hit makes its own critical roll: a HurtValue of 100 deals 75, or 150 when
        // critical.
        Hurt(chosen, kRefractHurt * HurtValue);
        return;
    }
    // No neighbour was reached, so the third point folds back onto the second and no extra segment
    // shows.
    line->SetPosition(2, line->GetPosition(1));
}
