/*
 * Builds a tank's fighting values, steers it, steps its timed skills and settles the hits and
 * heals it takes. InitHeroValByConfig sets the base values; Start then keeps the resulting speed
 * as the base that UpdateHeroSkillVal scales, and that refresh also sets the flags UpdateSkills
 * reads each frame. The shield timer and the drone's guard link the frame step to ReduceLife: the
 * step arms them and a hit consults them. Skill damage comes from SkillHurt, except for the
 * clearing blow, which uses the enemy's own life. Heals go through HeroRecoverLife, apart from the
 * drone's, which writes LifeVal itself.
 */
#include "battle/units/Tank.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/hud/LifeProgressBar.h"
#include "battle/manager/TankGameManager.h"
#include "battle/units/Drone.h"
#include "battle/weapons/BaseBullet.h"
#include "battle/weapons/BaseGun.h"
#include "battle/weapons/RocketBomb.h"
#include "core/data/GameConst.h"
#include "core/data/GameData.h"
#include "core/data/models/EquipModel.h"
#include "core/data/models/TankModel.h"
#include "core/data/skills/SkillModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/audio/AudioManager.h"
#include "core/services/pool/VexelPoolManager.h"
#include "core/widgets/input/JoystickController.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Tags.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

REGISTER_COMPONENT(Tank);

using namespace engine;

namespace
{
const Color kTipGreen(0, 1, 0, 1);

// values[lv - 1]; a level outside the list reads the nearest entry (0 for an empty list), logged.
float AtLevel(const std::vector<float>& values, int lv, int tankId, const char* what)
{
    // An empty list has to leave here, because the clamp below needs a highest index of at least
    // 0.
    if (values.empty())
    {
        Debug::LogWarning("Tank: tank " + std::to_string(tankId) + " has no " + what + " levels");
        return 0;
    }
    int i = lv - 1;
    if (i < 0 || i >= static_cast<int>(values.size()))
    {
        // With 3 entries, level 5 gives index 4, cut to 2, so level 3 is used and named in the
        // log; level 0 gives index -1 and reads level 1.
        int nearest = std::clamp(i, 0, static_cast<int>(values.size()) - 1);
        Debug::LogWarning("Tank: tank " + std::to_string(tankId) + " has no " + what + " at level " +
                          std::to_string(lv) + "; level " + std::to_string(nearest + 1) + " is used");
        i = nearest;
    }
    return values[static_cast<size_t>(i)];
}

// May be none; the callers test it before use.
TankGameManager* Manager() { return TankGameManager::Instance(); }
} // namespace

void Tank::ClearSkills()
{
    _shieldTickTime = 0;
    _planeTickTime = 0;
    _grenadeTickTime = 10;
    _missileTickTime = 0;
    _doubleMissileTickTime = 0;
    _autoLifeTickTime = 0;
    _circlegunTickTime = 0;
    _clearEnemyTickTime = 0;
    _droneSkill_AddLife_TimeTick = 0;
    _droneSkill_Protected_Timetick = 0;
}

// Worked out on each call, so a change of the skill's factor counts at once: a base of 100 with a
// factor of 1.2 gives 120.
float Tank::HeroLifeMax() const { return _lifeVal * SkillModel::GetInstance().LifeTopAdd(); }

// Looks at the clock alone, not at whether the skill is held, which is why UpdateHeroSkillVal
// zeroes the timer of a tank without a shield.
bool Tank::IsShield() { return _shieldTickTime >= SkillModel::GetInstance().ShieldSkill().cdTime; }

// ---------------------------------------------------------------------------------------------
// Fighting values

void Tank::InitHeroValByConfig(int tankId, int lv)
{
    const TankBasicVO* row = TankModel::GetInstance().GetTankBasicVOById(tankId);
    if (!row)
        return;
    // The table's values are assigned first and the parts' bonuses added afterwards, so a second
    // call rebuilds these values instead of stacking the bonuses.
    moveSpeed = _initMoveSpeed = row->moveSpeed;
    DefendVal = _defendVal = row->defendVal;
    for (auto& g : guns)
        if (BaseGun* gun = g.get())
        {
            gun->SetAttackFar(row->attackFar);
            gun->criticalChance = row->criticalChance;
            gun->fireRate = row->fireRate;
            gun->bulletRandOffset = row->bulletRandOffset;
        }

    float life = 0, attack = 0, move = 0, accuracy = 0, crit = 0, far = 0, defend = 0, attackSpeed = 0;
    EquipModel& equips = EquipModel::GetInstance();
    for (const char* part : kPartNames)
        if (const EquipVO* e = equips.GetCurrentEquipVO(tankId, part))
        {
            life += e->life;
            attack += e->attack;
            move += e->move_speed;
            accuracy += e->accuracy;
            crit += e->crit;
            far += e->far;
            defend += e->defend;
            attackSpeed += e->attack_speed;
        }
    // Of the row's values used here, only life and attack depend on the level.
    life += AtLevel(row->life, lv, tankId, "life");
    attack += AtLevel(row->attack, lv, tankId, "attack");

    // _lifeVal stays the unscaled base for HeroLifeMax; LifeVal, the running life, starts equal to
    // it.
    _lifeVal = life;
    LifeVal = life;
    _defendVal += defend;
    DefendVal = _defendVal;
    moveSpeed += move;

    SkillModel& skills = SkillModel::GetInstance();
    for (auto& g : guns)
    {
        BaseGun* gun = g.get();
        if (!gun)
            continue;
        gun->attackVal = attack;
        // Each of these three skills takes effect for one tank id only, even if it is held while
        // another tank is in use.
        if (tankId == 3 && skills.IsHasBulletThroughSkill())
            gun->SetSkillThrough(true);
        if (tankId == 2 && skills.IsHasSonMotherBombSkill())
            gun->SetSkillSonMother(true);
        if (tankId == 1 && skills.IsHasShotGunSkill())
        {
            gun->gunType = GunType::Shotgun;
            gun->bulletCount = 3;
            gun->sendAngle = 30;
            // Changes the gun's own attack, so SkillHurt, which reads the first gun, carries this
            // factor too.
            gun->attackVal *= skills.ShotGunSkill().hurtChange;
        }
        gun->SetAttackFar(gun->AttackFar() + far);
        gun->criticalChance += crit;
        // attackSpeed is a percentage that lowers fireRate: 0.5 with 20 gives 0.5 x 0.8 = 0.4. The
        // floor of 0.1 keeps a total of 100 or more from bringing it to zero or below.
        gun->fireRate = std::max(0.1f, gun->fireRate * (1 - attackSpeed / 100));
        float o = gun->bulletRandOffset + accuracy;
        // The skill takes off a share of the distance to 1: an offset of 0.5 with 0.2 gives 0.5 -
        // 0.5 x 0.2 = 0.4. A smaller offset loses more, and the result stops at 0.
        gun->bulletRandOffset = std::max(0.0f, o - (1 - o) * skills.AccuracyAdd());
    }
}

void Tank::Start()
{
    BaseActor::Start();
    if (actorType != ActorType::Hero)
        return;
    canRotate = false;
    // Takes in the parts' speed, which InitHeroValByConfig adds to moveSpeed after setting
    // _initMoveSpeed. It has to come before the refresh, which scales this base.
    _initMoveSpeed = moveSpeed;
    UpdateHeroSkillVal();
}

void Tank::UpdateHeroSkillVal()
{
    if (!IsLeader())
        return;
    SkillModel& skills = SkillModel::GetInstance();
    // Only switched on here, so that a revive's shield outlasts a refresh; UpdateSkills settles
    // the flag again when the shield runs out.
    if (!_hasShield)
        _hasShield = skills.IsHasShield();
    _hasPlane = skills.IsHasPlane01();
    _hasGrenade = skills.IsHasGrenade();
    _hasMissile = skills.IsHasMissile();
    _hasDoubleMissile = skills.IsHasDoubleMissile();
    _hasLifeAutoRecover = skills.IsLifeAutoAdd();
    _hasCirclegunSkill = skills.IsHasCirclegun();
    _hasClearEnemy = skills.IsHasClearEnemy();
    // Starts from the stored base, so repeated refreshes do not compound: 4 with a factor of 1.5
    // gives 6 each time.
    moveSpeed = _initMoveSpeed * skills.MoveAdd();

    TankGameManager* m = Manager();
    if (_hasShield)
    {
        if (!(m && m->IsCompleted()))
            CreateShield();
    }
    else
        _shieldTickTime = 0;
    if (!_hasPlane)
        _planeTickTime = 0;
    if (!_hasMissile)
        _missileTickTime = 0;
    if (!_hasLifeAutoRecover)
        _autoLifeTickTime = 0;
    if (!_hasDoubleMissile)
        _doubleMissileTickTime = 0;
    if (!_hasCirclegunSkill)
        _circlegunTickTime = 0;
    if (!_hasClearEnemy)
        _clearEnemyTickTime = 0;
    // Has to follow the flag's assignment above: on a boss level the clearing blow stays off even
    // when the skill is held.
    if (m && m->IsBossLevel)
        _hasClearEnemy = false;
    // The template is loaded and handed to the pool at the first refresh with the skill; later
    // refreshes find the reference set and skip both.
    if (_hasGrenade && !_grenadePrefab)
        if (GameObject* prefab = Resources::Load<GameObject>(kGrenadePrefab))
        {
            _grenadePrefab = Ref<GameObject>(prefab);
            if (VexelPoolManager* pool = VexelPoolManager::Instance())
                pool->Init(prefab, 5);
        }
}

GameObject* Tank::MakeEffect(const char* path)
{
    GameObject* prefab = Resources::Load<GameObject>(path);
    if (!prefab)
    {
        Debug::LogWarning(std::string("Tank: no effect at ") + path);
        return nullptr;
    }
    GameObject* copy = Instantiate(prefab);
    copy->transform()->SetParent(transform(), false);
    copy->transform()->SetLocalPosition(Vector3::zero());
    copy->transform()->SetLocalScale(prefab->transform()->localScale() * GameConst::MAP_SCALE);
    // UpdateSkills or UpdateDroneSkills switches it on when its time comes.
    copy->SetActive(false);
    return copy;
}

void Tank::CreateShield()
{
    if (!_shieldParticle)
        _shieldParticle = Ref<GameObject>(MakeEffect(kShieldPrefab));
}

void Tank::CreateDroneProtected()
{
    if (!_droneProtected)
        _droneProtected = Ref<GameObject>(MakeEffect(kProtectedPrefab));
}

// ---------------------------------------------------------------------------------------------
// Steering

void Tank::UpdateByJoystick(const Vector2& anchor)
{
    if (IsDead)
        return;
    // Makes OnUpdate scroll the tracks by moveSpeed instead of the body's velocity.
    IsStopped = false;
    Rigidbody* rb = RB.get();
    if (!rb)
        return;
    float dt = Time::deltaTime();
    Vector3 d(anchor.x, 0, anchor.y);
    Quaternion rotation = rb->rotation();
    // A zero direction gives no facing to turn to, so the tank then keeps its rotation.
    if (d.magnitude() > 0)
    {
        rotation = Quaternion::Lerp(rotation, Quaternion::LookRotation(d, Vector3::up()), rotateSpeed * dt);
        rb->MoveRotation(rotation);
    }
    float k = 0;
    TankGameManager* m = Manager();
    JoystickController* stick = m ? m->joystick.get() : nullptr;
    // Control type 2 drives in proportion to the stick, but at no less than 0.2; the other types
    // drive at full speed. An unmoved stick leaves k at 0, so the tank does not advance.
    if (stick && stick->IsMoved())
        k = (m->controlType == 2) ? std::max(0.2f, stick->MoveValue()) : 1.0f;
    // Moves along the tank's own new facing, not the stick's direction, so a turn is driven as a
    // curve. Speed 5, a step of 0.02 s and k 0.5 give 0.05 units.
    rb->MovePosition(rb->position() + (rotation * Vector3::forward()) * (moveSpeed * dt * k));
}

void Tank::OnJoystickEnd()
{
    TankGameManager* m = Manager();
    JoystickController* stick = m ? m->joystick.get() : nullptr;
    Rigidbody* rb = RB.get();
    if (!m || !m->stopAcc || !rb)
        return;
    // The roll goes straight ahead, scaled by the stick's value; without a stick the velocity is
    // set to zero.
    rb->SetVelocity(transform()->forward() * (moveSpeed * (stick ? stick->MoveValue() : 0)));
}

void Tank::RotateToTarget()
{
    if (_currGuns.empty())
        return;
    BaseGun* first = _currGuns.front().get();
    if (first && !first->followGunRotate)
        BaseActor::RotateToTarget();
}

// ---------------------------------------------------------------------------------------------
// Frame step

void Tank::OnUpdate()
{
    BaseActor::OnUpdate();
    if (IsDead || IsFrozen())
        return;
    if (IsLeader())
    {
        if (_lifeBar)
            SetBar(LifeVal / HeroLifeMax(), LifeVal);
        SkillModel& skills = SkillModel::GetInstance();
        // Counterpart of the last step of ReduceLife: that one raises the bonus below 0.2 of the
        // maximum, this one takes it back at 0.2 or above, however the life came back.
        if (skills.IsHasLifeToAttack() && _lifeToAttackVal <= LifeVal / HeroLifeMax())
            skills.ResetValue(SkillModel::LIFE_TO_ATTACK_POS);
        UpdateSkills();
        UpdateDroneSkills();
        TankGameManager* m = Manager();
        JoystickController* stick = m ? m->joystick.get() : nullptr;
        // With the stick at rest the leader's tracks stand still; its skills have already had
        // their step above.
        if (!stick || !stick->IsMoved())
            return;
    }
    Rigidbody* rb = RB.get();
    if (scrollTyre.empty() || !rb)
        return;
    // A stopped tank may still be rolling, so its tracks follow the body's real speed.
    float s = IsStopped ? rb->velocity().magnitude() : moveSpeed;
    float dx = Time::deltaTime() * s * scrollSpeed;
    for (auto& r : scrollTyre)
        if (Renderer* renderer = r.get())
        {
            Material* mat = renderer->material();
            Vector2 o = mat->mainTextureOffset();
            mat->SetMainTextureOffset(Vector2(o.x + dx, o.y));
        }
}

float Tank::SkillHurt(const SkillBaseVO& row) const
{
    // Reads the first of all guns, whereas the reach comes from the first current gun. Without a
    // gun the damage is 0. Attack 10, a skill factor of 1.5 and hurtChange 2 give 30.
    const BaseGun* gun = guns.empty() ? nullptr : guns[0].get();
    return (gun ? gun->attackVal : 0) * SkillModel::GetInstance().AttackAdd() * row.hurtChange;
}

namespace
{
// The range of the tank's first current gun: where missiles and the clearing blow reach.
float FirstGunReach(const std::vector<Ref<BaseGun>>& current)
{
    const BaseGun* gun = current.empty() ? nullptr : current.front().get();
    return gun ? gun->RealAttackFar() : 0;
}

bool Alive(const BaseActor* a) { return a && !a->IsDead; }
} // namespace

void Tank::UpdateSkills()
{
    TankGameManager* m = Manager();
    // The timers stand still once the level is completed and keep their values, since they belong
    // to the class.
    if (!m || m->IsCompleted())
        return;
    SkillModel& skills = SkillModel::GetInstance();
    float dt = Time::deltaTime();
    Vector3 here = transform()->position();
    float reach = FirstGunReach(_currGuns);
    auto& enemies = m->Enemy();

    if (_hasGrenade)
    {
        _grenadeTickTime += dt;
        if (_grenadeTickTime >= skills.GrenadeSkill().cdTime)
            for (auto& e : enemies)
            {
                BaseActor* a = e.get();
                // One live enemy within reach is enough to set off the throw; the grenades go to
                // fixed points, not to that enemy.
                if (!Alive(a) || Vector3::Distance(here, a->transform()->position()) >= kGrenadeReach)
                    continue;
                _grenadeTickTime = 0;
                ThrowGrenades();
                break;
            }
    }

    bool missileSent = false;
    if (_hasMissile)
    {
        _missileTickTime += dt;
        if (_missileTickTime >= skills.MissileSkill().cdTime)
            for (auto& e : enemies)
            {
                BaseActor* a = e.get();
                // Unlike the grenades, the missile needs a target that may be searched for, and
                // its range is that of the gun in use.
                if (!Alive(a) || !a->CanBeSearch || Vector3::Distance(here, a->transform()->position()) >= reach)
                    continue;
                _missileTickTime = 0;
                SendSkillRocket(a, SkillHurt(skills.MissileSkill()), 0);
                missileSent = true;
                break;
            }
    }

    if (_hasDoubleMissile)
    {
        _doubleMissileTickTime += dt;
        if (_doubleMissileTickTime >= skills.DoubleMissileSkill().cdTime)
        {
            // Candidates are gathered first because the pair is split over the first two in list
            // order, which need not be the nearest.
            std::vector<BaseActor*> inReach;
            for (auto& e : enemies)
                if (BaseActor* a = e.get();
                    Alive(a) && a->CanBeSearch && Vector3::Distance(here, a->transform()->position()) < reach)
                    inReach.push_back(a);
            // After a single missile of the same frame the pair waits its turn.
            float d0 = missileSent ? 0.2f : 0;
            if (!inReach.empty())
            {
                _doubleMissileTickTime = 0;
                float hurt = SkillHurt(skills.DoubleMissileSkill());
                // One enemy in reach takes both.
                BaseActor* second = inReach.size() >= 2 ? inReach[1] : inReach[0];
                // Alone, the pair leaves after 0 and 0.2 s; behind a single missile, after 0.2 and
                // 0.4 s, so no two appear together.
                SendSkillRocket(inReach[0], hurt, d0);
                SendSkillRocket(second, hurt, d0 + 0.2f);
            }
        }
    }

    if (_hasPlane)
    {
        // The timer below runs only while there is no plane, so the cool-down counts from the end
        // of the last flight, not from its start.
        if (BaseActor* plane = _plane.get())
            plane->OnUpdate();
        else
        {
            _planeTickTime += dt;
            if (_planeTickTime >= skills.Plane01Skill().cdTime)
            {
                // Reset before the load, so a template that cannot be found is reported once per
                // cool-down instead of every frame.
                _planeTickTime = 0;
                if (GameObject* prefab = Resources::Load<GameObject>(kPlanePrefab))
                {
                    GameObject* copy = Instantiate(prefab);
                    copy->transform()->SetLocalPosition(Vector3(0, 4, -50));
                    if (BaseActor* p = copy->GetComponent<BaseActor>())
                    {
                        _plane = Ref<BaseActor>(p);
                        // Worked out once, when the plane appears, and given to each of the guns
                        // found on it.
                        float hurt = SkillHurt(skills.Plane01Skill());
                        for (BaseGun* g : copy->GetComponentsInChildren<BaseGun>(true))
                            g->attackVal = hurt;
                    }
                }
                else
                    Debug::LogWarning(std::string("Tank: no support plane at ") + kPlanePrefab);
            }
        }
    }

    if (_hasShield)
    {
        _shieldTickTime += dt;
        float cd = skills.ShieldSkill().cdTime;
        GameObject* fx = _shieldParticle.get();
        // The timer outlives a level, so a new tank may start inside the shield's window. Testing
        // the effect's state, not the moment the timer crosses cd, shows it in that case too.
        if (_shieldTickTime >= cd && fx && !fx->activeSelf())
            fx->SetActive(true);
        // With a cool-down of 20 s and a duration of 5, the shield covers 20 to 25 s and the count
        // restarts. IsShield reads the same timer, so the reset also ends the protection.
        if (_shieldTickTime >= cd + _shieldCountinue)
        {
            _shieldTickTime = 0;
            if (fx)
                fx->SetActive(false);
            // A revive's shield ends here unless the skill is held.
            _hasShield = skills.IsHasShield();
        }
    }

    if (_hasCirclegunSkill)
    {
        _circlegunTickTime += dt;
        if (_circlegunTickTime >= skills.CircleGunSkill().cdTime)
        {
            _circlegunTickTime = 0;
            SendSkillCircleBullet();
        }
    }

    if (_hasClearEnemy)
    {
        _clearEnemyTickTime += dt;
        if (_clearEnemyTickTime >= skills.ClearEnemySkill().cdTime)
        {
            _clearEnemyTickTime = 0;
            ClearEnemySkills();
        }
    }

    if (_hasLifeAutoRecover)
    {
        _autoLifeTickTime += dt;
        if (_autoLifeTickTime >= skills.LifeAutoAddSkill().cdTime)
        {
            _autoLifeTickTime = 0;
            // A fifth of the current life, not of the maximum: 50 becomes 60, and the lower the
            // life, the smaller the heal.
            HeroRecoverLife(0.2f, RecoverLifeType::CurrLife, 0);
        }
    }
}

void Tank::ThrowGrenades()
{
    GameObject* prefab = _grenadePrefab.get();
    VexelPoolManager* pool = VexelPoolManager::Instance();
    if (!prefab || !pool)
        return;
    float hurt = SkillHurt(SkillModel::GetInstance().GrenadeSkill());
    Vector3 forward = transform()->forward();
    // Four, a quarter turn apart from the tank's facing.
    for (int k = 0; k < 4; ++k)
    {
        Vector3 dir = Quaternion::Euler(0, 90.0f * k, 0) * forward;
        Transform* t = pool->Get(prefab, 5);
        auto* grenade = t ? t->gameObject()->GetComponent<RocketBomb>() : nullptr;
        if (!grenade)
        {
            // An object without the bomb component goes back to the pool, and the remaining
            // directions are still thrown.
            if (t)
                pool->BackToPool(t);
            continue;
        }
        t->SetParent(nullptr);
        t->SetLocalScale(prefab->transform()->localScale());
        t->SetPosition(CenterPosition());
        grenade->HurtValue = hurt;
        grenade->HurtRaidus = kGrenadeRadius;
        grenade->ExcludeTag = gameObject()->tag();
        grenade->MoveSpeed = moveSpeed;
        grenade->SetRandRotate(true);
        // Comes after the damage, radius and excluded tag are set, so the grenade starts with this
        // throw's values and not those of an earlier use.
        grenade->Send(t->position() + dir * kGrenadeReach, true);
    }
}

void Tank::SendSkillRocket(BaseActor* enemy, float hurtVal, float delay)
{
    VexelPoolManager* pool = VexelPoolManager::Instance();
    // A missile waiting in the pool is taken first; a new copy is made only when none is handed
    // out.
    Transform* t = pool ? pool->Get(kMissilePoolName) : nullptr;
    if (!t)
    {
        GameObject* prefab = Resources::Load<GameObject>(kMissilePrefab);
        if (!prefab)
        {
            Debug::LogWarning(std::string("Tank: no skill missile at ") + kMissilePrefab);
            return;
        }
        GameObject* copy = Instantiate(prefab);
        // Named so that it goes back to the pool under the name it is taken by.
        copy->name = kMissilePoolName;
        t = copy->transform();
    }
    auto* missile = t->gameObject()->GetComponent<BaseBullet>();
    if (!missile)
    {
        Debug::LogWarning(std::string("Tank: the skill missile has no projectile"));
        return;
    }
    t->SetParent(nullptr);
    t->SetPosition(CenterPosition());
    // Nose up: it climbs before it dives.
    t->SetLocalEulerAngles(Vector3(-90, 0, 0));
    missile->HurtValue = hurtVal;
    missile->ExcludeTag = gameObject()->tag();
    const BaseGun* gun = guns.empty() ? nullptr : guns[0].get();
    // Three quarters of the first gun's bullet speed: 12 gives 9. Without a gun it is 0.
    missile->MoveSpeed = (gun ? gun->bulletSpeed : 0) * 0.75f;
    missile->Send(enemy, Vector3::zero());
    // The target and damage are fixed now, before the wait; the missile is then hidden until
    // _EnableMissle shows it.
    t->gameObject()->SetActive(false);
    StartCoroutine(_EnableMissle(Ref<GameObject>(t->gameObject()), delay));
}

Routine Tank::_EnableMissle(Ref<GameObject> missle, float delay)
{
    if (delay > 0)
        co_await Seconds(delay);
    // The missile may be gone by the end of the wait, so the reference is read only now.
    if (GameObject* go = missle.get())
    {
        // The tank may have moved during the delay, so the missile starts from its present centre,
        // not from where it was prepared.
        go->transform()->SetPosition(CenterPosition());
        go->SetActive(true);
    }
}

void Tank::SendSkillCircleBullet()
{
    TankGameManager* m = Manager();
    GameObject* prefab = m ? m->circleGunBulletPrefab.get() : nullptr;
    VexelPoolManager* pool = VexelPoolManager::Instance();
    BaseGun* gun = _currGuns.empty() ? nullptr : _currGuns.front().get();
    if (!prefab || !pool)
        return;
    float hurt = SkillHurt(SkillModel::GetInstance().CircleGunSkill());
    for (int k = 0; k < kCircleBullets; ++k)
    {
        Transform* t = pool->Get(prefab, 5);
        auto* b = t ? t->gameObject()->GetComponent<BaseBullet>() : nullptr;
        if (!b)
            continue;
        t->SetParent(nullptr);
        t->SetLocalScale(prefab->transform()->localScale());
        t->SetPosition(CenterPosition());
        t->SetRotation(Quaternion::Euler(0, -180 + kCircleStep * k, 0));
        // The gun's values go in first and the skill's own speed and damage replace theirs below;
        // the other way round, the gun's could overwrite them.
        if (gun)
            gun->CopyValueToBullet(this, b);
        b->MoveSpeed = kCircleBulletSpeed;
        b->HurtValue = hurt;
        b->Send(nullptr, Vector3::zero());
    }
}

void Tank::ClearEnemySkills()
{
    TankGameManager* m = Manager();
    if (!m)
        return;
    // Read once, so that the blow and the size of its effect use the same distance.
    float reach = FirstGunReach(_currGuns);
    Vector3 here = transform()->position();
    // A copy: a death may change the list.
    std::vector<Ref<BaseActor>> enemies = m->Enemy();
    for (auto& e : enemies)
    {
        BaseActor* a = e.get();
        if (!Alive(a) || !a->gameObject()->activeInHierarchy() || !a->beAttacked ||
            Vector3::Distance(here, a->transform()->position()) >= reach)
            continue;
        // Its current life as one hit: the defence still applies, so some life is left.
        a->ReduceLife(nullptr, a->LifeVal, false);
    }
    // The effect comes after the damage, so without its template or the pool the blow has still
    // been dealt.
    GameObject* prefab = m->clearEnemyParticlePrefab.get();
    VexelPoolManager* pool = VexelPoolManager::Instance();
    if (!prefab || !pool)
        return;
    if (Transform* fx = pool->Get(prefab, 5))
    {
        fx->SetPosition(here);
        // The scale is the reach itself: a gun that reaches 8 units gives a scale of 8.
        fx->SetLocalScale(Vector3::one() * reach);
        pool->BackToPool(fx, 1.5f);
        if (auto* ps = fx->gameObject()->GetComponent<ParticleSystem>())
            ps->Play();
    }
}

void Tank::UpdateDroneSkills()
{
    TankGameManager* m = Manager();
    if (!m || m->IsCompleted())
        return;
    // With no drone, or a follower of another kind, the cast gives none; no help is given and both
    // timers stand still.
    auto* drone = dynamic_cast<Drone*>(m->FollowDrone());
    const DroneLevelVO* row = drone ? drone->CurrLevel() : nullptr;
    if (!row)
        return;
    float dt = Time::deltaTime();
    // A drone level gives one help at a time: with addLife above 0 the guard's branch is not
    // reached, even if the row has an interval.
    if (row->addLife > 0)
    {
        _droneSkill_AddLife_TimeTick += dt;
        if (_droneSkill_AddLife_TimeTick >= kDroneHealPeriod)
        {
            _droneSkill_AddLife_TimeTick = 0;
            // The cap keeps life at the maximum, while the tip below shows the row's full amount.
            LifeVal = std::min(LifeVal + row->addLife, HeroLifeMax());
            char amount[32];
            // %g leaves out trailing zeros: 5 prints as 5 and 2.5 as 2.5.
            std::snprintf(amount, sizeof amount, "%g", row->addLife);
            ShowTankTextTip(LocalizationModel::GetInstance().GetValue(kDroneHealTipKey) + "+" + amount, kTipGreen,
                            0.8f, 0, 0, 0.5f);
        }
    }
    else if (row->protectedInterval > 0)
    {
        _droneSkill_Protected_Timetick += dt;
        // The timer is not reset here, so the guard stays on until a hit spends it; ReduceLife
        // then restarts the count. With an interval of 30 s, a guard raised at 30 and spent at 47
        // returns at 77.
        if (_droneSkill_Protected_Timetick >= row->protectedInterval)
        {
            CreateDroneProtected();
            if (GameObject* guard = _droneProtected.get())
                guard->SetActive(true);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Damage and healing

void Tank::ReduceLife(BaseBullet* bullet, float reduceLife, bool isCrit)
{
    if (!IsLeader())
    {
        BaseActor::ReduceLife(bullet, reduceLife, isCrit);
        return;
    }
    SkillModel& skills = SkillModel::GetInstance();
    // A running shield swallows the hit without a tip and leaves the drone's guard unspent.
    if (!IsShield())
    {
        if (GameObject* guard = _droneProtected.get(); guard && guard->activeSelf())
        {
            guard->SetActive(false);
            _droneSkill_Protected_Timetick = 0;
            ShowTankTextTip(LocalizationModel::GetInstance().GetValue("game_tip_wrjgd"), kTipGreen, 0.8f, 0, 30, 0.5f);
            return;
        }
        // Rolled only when neither shield nor guard took the hit; about 15 hits in 100 are
        // avoided.
        if (skills.IsHasDodge() && Random::value() < 0.15f)
        {
            ShowTankTextTip(LocalizationModel::GetInstance().GetValue("game_tip_shanbi"), kTipGreen, 1, 0, 30, 0.5f);
            return;
        }
        BaseActor::ReduceLife(bullet, reduceLife, isCrit);
        // Strikes back with a tenth of the incoming value, taken before the defence and rounded
        // up: 25 gives 3. It passes no bullet, so it cannot set off thorns in return.
        if (skills.IsHasInjury() && reduceLife > 0 && bullet)
            if (GameObject* owner = bullet->OwnerActor.get())
                if (BaseActor* attacker = owner->GetComponent<BaseActor>();
                    attacker && !attacker->IsDead && attacker->beAttacked)
                    attacker->ReduceLife(nullptr, std::ceil(reduceLife * 0.1f), false);
    }
    // Runs after shielded and ordinary hits alike; a hit taken by the guard or dodged has already
    // returned.
    if (skills.IsHasLifeToAttack() && LifeVal / HeroLifeMax() < _lifeToAttackVal)
        skills.AddTimeAndValue(SkillModel::LIFE_TO_ATTACK_POS);
}

void Tank::HeroRecoverLife(float change, RecoverLifeType coverType, float delayTip)
{
    // Kept so that the tip shows what was really gained after the cap.
    float old = LifeVal;
    switch (coverType)
    {
    case RecoverLifeType::CurrLife:
        LifeVal += change * LifeVal;
        break;
    case RecoverLifeType::InitLife:
        LifeVal += change * _lifeVal;
        break;
    case RecoverLifeType::MaxLife:
        LifeVal += change * HeroLifeMax();
        break;
    }
    // Life 110 of 120 with a heal of 24 comes to 134 and is cut to 120; the gain is 10 and the tip
    // reads +10.
    if (LifeVal > HeroLifeMax())
        LifeVal = HeroLifeMax();
    float gain = LifeVal - old;
    if (gain > 0)
    {
        // A gain below 1 would read +0, so it shows no tip, yet the new life is still stored.
        if (gain >= 1)
            ShowTankTextTip("+" + std::to_string(static_cast<long long>(std::floor(gain))), kTipGreen, 1.3f,
                            delayTip, 30, 0);
        GameData::SetLifeValue(LifeVal);
    }
    if (_lifeBar)
        SetBar(LifeVal / HeroLifeMax(), LifeVal);
}

void Tank::HeroRecoverHp(float delay)
{
    float change = SkillModel::GetInstance().IsHasHpAdd() ? 0.2f : 0.1f;
    HeroRecoverLife(change, RecoverLifeType::MaxLife, delay);
}

void Tank::Revive()
{
    // Puts the timer at the start of the shield's window, so IsShield holds at once and
    // UpdateSkills counts off the duration. The flag below is needed for a tank without the skill:
    // UpdateSkills advances and ends the shield only while it is set.
    _shieldTickTime = SkillModel::GetInstance().ShieldSkill().cdTime;
    _hasShield = true;
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlaySoundEffect(kRespawnAudio, 1, 0, true);
}

void Tank::CreateLifeBar()
{
    BaseActor::CreateLifeBar();
    if (IsLeader() && _lifeBar)
        SetBar(LifeVal / HeroLifeMax(), LifeVal);
}

void Tank::UpdateLifeBar(GameObject* pro)
{
    if (auto* bar = pro ? pro->GetComponent<LifeProgressBar>() : nullptr)
        bar->InitProgress(LifeVal / HeroLifeMax(), LifeVal, HeroLifeMax());
}

void Tank::PlayDead()
{
    BaseActor::PlayDead();
    if (IsLeader())
    {
        if (GameObject* node = _uiNode ? _uiNode->gameObject() : nullptr)
            Destroy(node);
        // Cleared with the node, so that later code finds no interface node instead of one already
        // given up for destruction.
        _uiNode = {};
    }
}

// ---------------------------------------------------------------------------------------------
// Contacts

void Tank::HealthPickup(GameObject& pickup)
{
    HeroRecoverHp(0);
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlaySoundEffect(kHealAudio, 1, 0);
    Destroy(&pickup);
}

void Tank::OnCollisionEnter(const Collision& collision)
{
    // Only the leader takes pickups, and the heal comes before the base class handles the contact.
    if (IsLeader())
        if (GameObject* other = collision.gameObject();
            other && other->layer() == LayerMask::NameToLayer("Hp"))
            HealthPickup(*other);
    BaseActor::OnCollisionEnter(collision);
}

void Tank::OnTriggerStay(Collider& other)
{
    TankGameManager* m = Manager();
    if (!m || !m->IsCompleted() || !m->IsPlaying)
        return;
    Transform* parent = other.transform()->parent();
    // The tag is looked for on the collider's parent. Testing during the stay, not on entry, lets
    // a tank already in the doorway pass as soon as the level is completed.
    if (parent && parent->gameObject()->CompareTag("Door"))
        m->NextLv();
}

void Tank::OnDisable()
{
    // Undoes the scrolling of OnUpdate, so the track materials are not left at a shifted offset.
    for (auto& r : scrollTyre)
        if (Renderer* renderer = r.get())
            renderer->material()->SetMainTextureOffset(Vector2(0, 0));
}
