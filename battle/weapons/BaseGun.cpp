/*
 * Runs a gun from target search to launched shots. OnUpdate looks for a target, turns toward it
 * and counts _fireTickTime; when the period is over it either shows a warning zone or calls Fire.
 * Fire schedules DelayFire coroutines, and these reach InstantFire, which picks the shot kind by
 * gunType, fills in the projectile's values and sends it. _isWarning, _isWarningFire and
 * _isLaserShoting hold the gun in its intermediate stages, and the end of a burst or beam passes
 * the turn on through the owner's NextGun. Zone drawing remembers what it last wrote to avoid
 * needless work.
 */
#include "battle/weapons/BaseGun.h"

#include <cmath>
#include <cstring>

#include "battle/manager/TankGameManager.h"
#include "battle/units/BaseActor.h"
#include "battle/weapons/BaseBullet.h"
#include "battle/weapons/GunSteps.h"
#include "battle/weapons/Laser.h"
#include "battle/weapons/RocketBomb.h"
#include "battle/weapons/SonMotherBomb.h"
#include "core/data/skills/SkillModel.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"

REGISTER_COMPONENT(BaseGun);

using namespace engine;

namespace
{
TankGameManager* Manager() { return TankGameManager::Instance(); }

bool IsHero(const BaseActor* owner)
{
    TankGameManager* m = Manager();
    return m && owner && m->leader.get() == owner;
}

bool Alive(const BaseActor* a) { return a && !a->IsDead; }

// Compares bytes, so NaN equals itself and 0 differs from -0. A false difference just repeats some
// work, while a match means the stored result still fits.
template <class T> bool SameBits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

// Height is left out: points (0, 0, 0) and (3, 10, 4) are 5 apart.
float GroundDistance(const Vector3& a, const Vector3& b)
{
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

void SetShown(MeshRenderer* zone, bool shown)
{
    if (zone)
        zone->gameObject()->SetActive(shown);
}

bool Shown(const MeshRenderer* zone) { return zone && zone->gameObject()->activeSelf(); }
} // namespace

// ---------------------------------------------------------------------------------------------
// Creation and first frame

void BaseGun::Awake()
{
    _realAttackFar = _attackFar;
    _fireAudio = Ref<AudioSource>(GunSteps::TakeFireAudio(this));
    if (!firePos)
        firePos = Ref<Transform>(transform());
    _defaultRotate = transform()->localRotation();
    // OnUpdate returns to this rotation when there is no target, so it needs a real value before
    // the first aim.
    _prevRotation = transform()->rotation();
}

// Scales the settings in place, so it must run once: a near limit of 10 becomes 8, and a second
// run would make it 6.4. The timer is filled in advance; with fireRate 2, groupDelayLaunch 0.5 and
// firstDelayLaunch 1 it starts at 1.5 and passes the threshold of 2.5 after one second with a
// target.
void BaseGun::Start()
{
    hurtRadius *= 0.8f;
    bulletSpeed *= 0.8f;
    impulse *= 0.8f;
    attackNear *= 0.8f;
    _attackFar *= 0.8f;
    if (isAimlessShot)
        canRotate = false;
    // The first shot comes firstDelayLaunch seconds after the gun starts counting.
    _fireTickTime += fireRate + groupDelayLaunch - firstDelayLaunch;
    for (auto& c : childGuns)
        if (BaseGun* child = c.get())
        {
            // DelayFire skips NextGun for a child, so the turn is passed on once, by the gun that
            // holds it.
            child->SetIsChildGun(true);
            child->SetSkillThrough(_skillThrough);
        }
    GunSteps::QuietFlash(fireParticle.get());
    _searchTick = Random::Range(3, 6);
    if (gunType == GunType::Laser && bulletPrefab)
        CreateLaserBullet();
    else
        GunSteps::FillPool(bulletPrefab.get());
    _realAttackFar = _attackFar;

    if (MeshRenderer* zone = warningZone.get())
    {
        Vector3 s = zone->transform()->localScale();
        // The zone's height stays at least 0.05, so the ring never flattens away.
        if (s.y < 0.05f)
            zone->transform()->SetLocalScale(Vector3(s.x, 0.05f, s.z));
        if (warningAutoHide)
            SetShown(zone, false);
        if (gunType == GunType::Shotgun)
        {
            Transform* parent = zone->transform()->parent();
            for (int i = 0; i < bulletCount; ++i)
            {
                GameObject* copy = Instantiate(zone->gameObject(), parent, false);
                copy->transform()->SetLocalPosition(zone->transform()->localPosition());
                copy->transform()->SetLocalRotation(zone->transform()->localRotation());
                copy->transform()->SetLocalScale(zone->transform()->localScale());
                copy->SetActive(!warningAutoHide);
                _shotGunWarnZones.emplace_back(copy->GetComponent<MeshRenderer>());
            }
            UpdateShotGunWarningRotate();
            // Just the renderer is switched off: warningZone must stay set, since HasWarningFire,
            // UpdateWarningSize and WarningBling read it to learn whether the gun has a zone.
            zone->SetEnabled(false);
        }
    }
}

void BaseGun::SetFightTarget(BaseActor* target) { _fightTarget = Ref<BaseActor>(target); }

// Tells whether obstacles between gun and target count. DelayFire asks after the last shot of a
// burst and drops a target that CheckBlock reports as blocked. A main gun says no as soon as one
// of its child guns can shoot past obstacles.
bool BaseGun::SearchBlock() const
{
    if (_skillThrough)
        return false;
    if (gunType == GunType::HomingMissile || gunType == GunType::Mortar)
        return false;
    if (gunType == GunType::MainGun)
        for (const auto& child : childGuns)
            if (const BaseGun* g = child.get(); g && !g->SearchBlock())
                return false;
    return true;
}

bool BaseGun::HasWarningFire(const BaseActor* owner) const
{
    // A zone that does not hide by itself is a lasting range mark and puts no warning before the
    // shot.
    return owner && owner->actorType == ActorType::Emeny && warningAutoHide && warningZone;
}

float BaseGun::Yaw() const
{
    // As transform()->eulerAngles().y, kept while the rotation stays the same bit for bit.
    const Quaternion r = transform()->rotation();
    if (!_yawRead || !SameBits(_yawFrom, r))
    {
        _yawFrom = r;
        _yaw = r.eulerAngles().y;
        _yawRead = true;
    }
    return _yaw;
}

// ---------------------------------------------------------------------------------------------
// Frame step

void BaseGun::OnUpdate(BaseActor* owner)
{
    _ownerActor = Ref<BaseActor>(owner);
    if (!owner || !owner->IsActorActived || owner->IsDead)
        return;
    if (Transform* top = followGunRotate.get())
    {
        // The turret top rides on the gun: placed under it every frame, its own height kept.
        if (top->parent() != transform())
            top->SetParent(transform(), false);
        Vector3 lp = top->localPosition();
        top->SetLocalPosition(Vector3(0, lp.y, 0));
        top->SetLocalRotation(Quaternion::identity());
    }
    // A running beam takes over the frame: no search, turn or timer. The step that completes a
    // sweep returns false, and the normal frame goes on at once.
    if (_isLaserShoting && UpdateLaserShoting())
        return;
    // Worked out from _attackFar anew in each frame; multiplying _realAttackFar itself would make
    // the bonus grow without end.
    if (IsHero(owner))
        _realAttackFar = _attackFar * SkillModel::GetInstance().FireRangeAdd();
    // Runs before the timer branch because a moving owner may cancel _isWarning in there.
    UpdateWarningSize(owner);
    // Between the end of a warning and its shot the gun neither searches, turns nor counts;
    // DelayFire clears the flag once the shot has left.
    if (_isWarningFire)
        return;
    SearchTarget(owner);

    float dt = Time::deltaTime();
    BaseActor* target = _fightTarget.get();
    // Without a living target the timer stands still but keeps its value, so a new target is fired
    // at after the rest of the period, not after a whole one.
    if (!Alive(target))
    {
        _isWarning = false;
        if (HasWarningFire(owner))
            ShowWarning(false);
        if (canRotate)
        {
            // DelayFire zeroes this counter, so the gun holds its last aim for 0.3 seconds after a
            // shot and then eases back to its rest rotation.
            _recoverDirAfterFireTime += dt;
            if (_recoverDirAfterFireTime > 0.3f)
                transform()->SetLocalRotation(
                    Quaternion::Lerp(transform()->localRotation(), _defaultRotate, dt * 5));
            else
                transform()->SetRotation(_prevRotation);
        }
    }
    else
    {
        _fireTickTime += dt;
        if (_isWarning)
        {
            // The timer was zeroed when the warning began and is not zeroed again here, so the
            // warning counts toward the next period. With a period of 2 and a warning of 0.5, the
            // next warning starts about 1.5 counted seconds after this one ends.
            if (_fireTickTime > warningTime)
            {
                _isWarning = false;
                _isWarningFire = true;
                for (auto& c : childGuns)
                    if (BaseGun* child = c.get())
                    {
                        child->SetFightTarget(target);
                        child->Fire(owner, false);
                    }
                Fire(owner, false);
                if (HasWarningFire(owner))
                    ShowWarning(false);
            }
            else if (HasWarningFire(owner))
                ShowWarning(true);
        }
        else
        {
            // Turning is left to this branch, so during a warning the gun stops tracking its
            // target, which gives the target time to step out of the marked zone.
            UpdateRotate(target);
            float period = fireRate;
            if (IsHero(owner))
                period /= SkillModel::GetInstance().FireSpeedAdd();
            if (_fireTickTime > period + groupDelayLaunch)
            {
                // Restarted before Fire is tried, so a shot that Fire refuses costs a whole period
                // as well.
                _fireTickTime = 0;
                if (HasWarningFire(owner) && warningTime > 0)
                {
                    _isWarning = true;
                    ShowWarning(true);
                }
                // A due shot of a gun that may not fire while moving is dropped: the period
                // starts again.
                else if (canMoveAttack || owner->IsStopped)
                    Fire(owner, true);
            }
        }
    }
    WarningBling();
}

// On a search frame a missing or dead target is replaced; on the frames between, the current one
// is merely checked for death and range. With attackNearAlways a living target is replaced at each
// search too. An aimless gun of an enemy or map object skips this and takes the leader at whatever
// distance.
void BaseGun::SearchTarget(BaseActor* owner)
{
    TankGameManager* m = Manager();
    if (isAimlessShot && (owner->actorType == ActorType::Emeny || owner->actorType == ActorType::MapObj))
    {
        SetFightTarget(m ? m->leader.get() : nullptr);
        return;
    }
    BaseActor* target = _fightTarget.get();
    if (Time::frameCount() % _searchTick == 0)
    {
        _searchTick = Random::Range(3, 6);
        if (attackNearAlways || !Alive(target))
            SetFightTarget(m ? m->SearchNearEnemy(owner, this) : nullptr);
    }
    else if (target)
    {
        if (target->IsDead)
            SetFightTarget(nullptr);
        else
        {
            float d = GroundDistance(transform()->position(), target->CenterPosition());
            // A chasing enemy keeps its quarry within its search radius.
            bool chasing = owner->canMove && owner->actorType == ActorType::Emeny && d <= owner->searchRadius;
            if ((d < attackNear || d > _realAttackFar) && !chasing)
                SetFightTarget(nullptr);
        }
    }
    if (!_fightTarget)
    {
        if (Animator* anim = gunFireAnimator.get())
        {
            AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(0);
            if (!info.IsName("idle") && !info.IsName("stand") && owner->IsStopped)
                anim->Play("idle");
        }
        if (ParticleSystem* ps = fireParticle.get())
            ps->Stop();
    }
}

// Stores the full aim in _prevRotation and turns a part of the way toward it, dt times
// rotateSpeed. The stored aim is what OnUpdate and a held beam go back to.
void BaseGun::UpdateRotate(BaseActor* target)
{
    if (!canRotate || !target->CanBeSearch)
        return;
    Vector3 v = target->CenterPosition() - transform()->position();
    if (!can360Rotate)
        v.y = 0;
    if (v.sqrMagnitude() <= 0)
        return;
    _prevRotation = Quaternion::LookRotation(v.normalized());
    transform()->SetRotation(Quaternion::Lerp(transform()->rotation(), _prevRotation, Time::deltaTime() * rotateSpeed));
}

// Guns that can turn pass without an angle test, as UpdateRotate is already bringing them round. A
// fixed gun needs its target within about 26 degrees of its facing, the angle whose cosine is 0.9.
bool BaseGun::IsRotateToTarget()
{
    BaseActor* target = _fightTarget.get();
    if (!Alive(target))
        return false;
    if (canRotate)
        return true;
    Vector3 v = target->CenterPosition() - transform()->position();
    if (v.sqrMagnitude() <= 0)
        return true;
    return Vector3::Dot(transform()->forward(), v.normalized()) > 0.9f;
}

// ---------------------------------------------------------------------------------------------
// Deciding and scheduling shots

void BaseGun::Fire(BaseActor* owner, bool checkRotate)
{
    TankGameManager* m = Manager();
    if (!m || !m->IsPlaying || m->IsCompleted() || !owner || owner->IsDead)
        return;
    if (!isAimlessShot && checkRotate && !IsRotateToTarget())
    {
        _isWarningFire = false;
        return;
    }
    // Taken at the moment of decision: a warned shot uses this rotation and muzzle point after its
    // delay, so it keeps its line even if the gun has moved.
    _fireRotation = transform()->rotation();
    _firePosition = firePos ? firePos->position() : transform()->position();
    if (BaseActor* target = _fightTarget.get(); !isAimlessShot && target)
    {
        // Measured in space from the owner's centre, while SearchTarget measures on the ground
        // from the gun, so a target on higher ground can be kept and still be refused here.
        float d = Vector3::Distance(target->CenterPosition(), owner->CenterPosition());
        if (d < attackNear || d > _realAttackFar)
            return;
    }
    if (Animator* anim = gunFireAnimator.get())
        anim->Play(fireAnimName);
    if (Animator* anim = owner->animCtr.get(); anim && anim != gunFireAnimator.get())
        anim->Play("fire");

    // One coroutine is started per shot and just the last carries isLast, which ends the turn. A
    // burst of 3 with delayLaunch 0.2 and continuousTime 0.1 fires at 0.2, 0.3 and 0.4 seconds.
    // The leader ignores continuousFire and fires once, or twice with the skill.
    bool hero = IsHero(owner);
    if (hero && SkillModel::GetInstance().IsFireTwice())
    {
        StartCoroutine(DelayFire(owner, delayLaunch, false));
        StartCoroutine(DelayFire(owner, delayLaunch + continuousTime, true));
    }
    else if (hero || continuousFire < 2)
        StartCoroutine(DelayFire(owner, delayLaunch, true));
    else
        for (int k = 0; k < continuousFire; ++k)
            StartCoroutine(DelayFire(owner, delayLaunch + continuousTime * k, k == continuousFire - 1));
}

Routine BaseGun::DelayFire(BaseActor* ownerPtr, float delay, bool isLast)
{
    // Held as a Ref across the wait: the unit may be destroyed meanwhile, and the raw pointer
    // would not show it.
    Ref<BaseActor> owner(ownerPtr);
    _recoverDirAfterFireTime = 0;
    if (IsHero(ownerPtr))
        delay /= SkillModel::GetInstance().FireSpeedAdd();
    co_await Seconds(delay);
    _recoverDirAfterFireTime = 0;
    BaseActor* o = owner.get();
    if (!o || o->IsDead)
        co_return;
    // If the target was dropped during the wait, the children, sound and flash are left out, and
    // InstantFire returns without a shot as well.
    if (BaseActor* target = _fightTarget.get())
    {
        for (auto& c : childGuns)
            if (BaseGun* child = c.get())
            {
                child->SetFightTarget(target);
                child->InstantFire(o);
            }
        if (AudioSource* audio = _fireAudio.get(); audio && audio->clip())
            audio->Play();
        if (ParticleSystem* ps = fireParticle.get())
        {
            ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
            ps->Play();
        }
    }
    InstantFire(o);
    _isWarningFire = false;
    if (isLast && _fightTarget && SearchBlock())
        if (TankGameManager* m = Manager(); m && m->CheckBlock(o->CenterPosition(), _fightTarget->CenterPosition()))
            SetFightTarget(nullptr);
    // A beam has its own length: UpdateLaserShoting passes the turn on when it ends, so doing it
    // here as well would advance twice.
    if (!_isChildGun && isLast && !_isLaserShoting)
        o->NextGun();
}

// ---------------------------------------------------------------------------------------------
// Shots

void BaseGun::InstantFire(BaseActor* owner)
{
    if (!_fightTarget || !bulletPrefab || !owner)
        return;
    if (gunType == GunType::Shotgun)
        ShotGunFire(owner);
    else if (gunType == GunType::MachineGun && IsHero(owner) && SkillModel::GetInstance().IsHasBulletFocusSkill())
        MachineGunSkill(owner);
    else if (gunType == GunType::Laser)
        LightingGunFire(owner);
    else
        BaseGunFire(owner);
}

BaseBullet* BaseGun::CreateBullet(BaseActor* owner, const Quaternion& rotation)
{
    // A warned shot leaves from where the muzzle was when it was decided.
    Vector3 muzzle = firePos ? firePos->position() : transform()->position();
    BaseBullet* b =
        GunSteps::PooledBullet(bulletPrefab.get(), HasWarningFire(owner) ? _firePosition : muzzle, rotation);
    if (b)
        CopyValueToBullet(owner, b);
    return b;
}

// A pooled copy still holds the values of its last flight, so the launch values are written
// afresh. HasContinueFire is not among them: the caller must set it before Send.
void BaseGun::CopyValueToBullet(BaseActor* owner, BaseBullet* b)
{
    if (!b || !owner)
        return;
    SkillModel& skills = SkillModel::GetInstance();
    bool hero = IsHero(owner);
    // With an attack of 100, the fire-twice skill and an attack bonus of 1.2, a shot carries 100 *
    // 0.7 * 1.2 = 84, or 168 for the pair.
    b->HurtValue = attackVal;
    if (hero && skills.IsFireTwice())
        b->HurtValue *= 0.7f;
    b->MaxDistance = _realAttackFar;
    b->CriticalChance = criticalChance;
    b->Impulse = impulse;
    if (hero)
    {
        b->HurtValue *= skills.AttackAdd();
        b->CriticalChance += skills.CritAdd();
        b->Impulse *= skills.BulletImplusAdd();
    }
    b->HurtRaidus = hurtRadius;
    b->MoveSpeed = bulletSpeed;
    b->ExcludeTag = owner->gameObject()->tag();
    b->OwnerActor = Ref<GameObject>(owner->gameObject());
    b->OwnerGun = Ref<BaseGun>(this);
    b->OwnerTrapGun = {};
}

Vector3 BaseGun::BulletRandOffset(BaseBullet* b, float damp)
{
    return GunSteps::Spread(b, bulletRandOffset * damp);
}

bool BaseGun::SpreadRuleHolds(const BaseActor* owner) const
{
    return bulletRandOffset > 0 &&
           (owner->actorType == ActorType::HeroFollower || owner->actorType == ActorType::Emeny || !owner->IsStopped);
}

void BaseGun::BaseGunFire(BaseActor* owner)
{
    Quaternion rotation = HasWarningFire(owner) ? _fireRotation : transform()->rotation();
    BaseBullet* b = CreateBullet(owner, rotation);
    if (!b)
        return;
    if (auto* son = dynamic_cast<SonMotherBomb*>(b); son && IsHero(owner))
        son->SetHasSonBomb(_skillSonMother);
    Vector3 offset = Vector3::zero();
    bool machineGun = gunType == GunType::MachineGun;
    if (bulletRandOffset > 0 && (machineGun || SpreadRuleHolds(owner)))
    {
        // Machine guns spread even when their unit stands, a little less then.
        float damp = (owner->actorType != ActorType::Emeny && machineGun && owner->IsStopped) ? 0.75f : 1.0f;
        offset = BulletRandOffset(b, damp);
    }
    GunSteps::FlattenArc(b, gunType, firePos ? firePos->position().y : transform()->position().y);
    b->HasContinueFire = IsHero(owner) && SkillModel::GetInstance().IsHasBulletFire();
    b->Send(_fightTarget.get(), offset);
}

// Sends four parallel shots from a small square. The first one takes the random spread if the unit
// is moving; its facing and offset are then reused for the other three, so the group stays
// together. For the leader, damage is scaled by the skill's hurtChange per shot.
void BaseGun::MachineGunSkill(BaseActor* owner)
{
    static const Vector3 kSquare[4] = {{-0.15f, 0.15f, 0}, {0.15f, 0.15f, 0}, {-0.15f, -0.15f, 0}, {0.15f, -0.15f, 0}};
    SkillModel& skills = SkillModel::GetInstance();
    bool hero = IsHero(owner);
    Quaternion r = transform()->rotation();
    Vector3 f = transform()->forward();
    Vector3 offset = Vector3::zero();
    for (int i = 0; i < 4; ++i)
    {
        BaseBullet* b = CreateBullet(owner, r);
        if (!b)
            return;
        if (i == 0 && bulletRandOffset > 0 && !owner->IsStopped)
        {
            offset = BulletRandOffset(b, 1);
            f = b->transform()->forward();
        }
        else
            b->transform()->SetForward(f);
        b->transform()->SetPosition(b->transform()->position() + kSquare[i]);
        b->HasContinueFire = false;
        if (hero)
        {
            b->HurtValue *= skills.BulletFocusSkill().hurtChange;
            b->HasContinueFire = skills.IsHasBulletFire();
        }
        b->Send(_fightTarget.get(), offset);
    }
}

void BaseGun::CreateLaserBullet()
{
    Transform* muzzle = firePos ? firePos.get() : transform();
    _laserBullet =
        Ref<BaseBullet>(GunSteps::MakeBeam(bulletPrefab.get(), muzzle, "BaseGun", gameObject()->name));
}

void BaseGun::LightingGunFire(BaseActor* owner)
{
    BaseBullet* beam = _laserBullet.get();
    if (!beam || !owner)
        return;
    bool hero = IsHero(owner);
    SkillModel& skills = SkillModel::GetInstance();
    Transform* muzzle = firePos ? firePos.get() : transform();
    beam->transform()->SetPosition(muzzle->position());
    beam->transform()->SetForward(transform()->forward());
    CopyValueToBullet(owner, beam);
    if (SpreadRuleHolds(owner))
        BulletRandOffset(beam, 1);
    if (auto* laser = dynamic_cast<Laser*>(beam))
    {
        laser->IsThrough = _skillThrough;
        // Fire-twice doubles the beam's damage rate instead of its shots.
        laser->CheckHurtRate = laserCheckHurtRate * (hero && skills.IsFireTwice() ? 0.5f : 1.0f);
        laser->OnceTime = laserOnceTime;
    }
    // Set before control returns to DelayFire, which reads it to leave NextGun to the beam.
    _isLaserShoting = true;
    if (Transform* sweep = laserRoateTarget.get())
    {
        // A sweep runs from -angle/2 to +angle/2 about the sweep point's up axis; the next one back.
        Vector3 up = sweep->up();
        Vector3 f = sweep->forward();
        _lasertShotingEndForward = Quaternion::AngleAxis(laserLaunchAngle / 2, up) * f;
        sweep->SetRotation(Quaternion::LookRotation(Quaternion::AngleAxis(-laserLaunchAngle / 2, up) * f, up));
        laserLaunchAngle = -laserLaunchAngle;
    }
    else
        _laserSendTime = fireRate;
    beam->HasContinueFire = hero && skills.IsHasBulletFire();
    beam->Send(_fightTarget.get(), Vector3::zero());
}

BaseBullet* BaseGun::LaserBullet() const { return _laserBullet.get(); }

void BaseGun::SetLaserBullet(BaseBullet* beam) { _laserBullet = Ref<BaseBullet>(beam); }

// True means the beam still holds the gun for this frame. A sweep ends when its direction is
// within about 11.5 degrees of the end (dot above 0.98), because the Lerp closes in by a fraction
// per frame and might not reach it exactly.
bool BaseGun::UpdateLaserShoting()
{
    BaseActor* owner = _ownerActor.get();
    float dt = Time::deltaTime();
    if (Transform* sweep = laserRoateTarget.get())
    {
        Vector3 f = Vector3::Lerp(sweep->forward(), _lasertShotingEndForward, dt * laserRoateSpeed);
        if (f.sqrMagnitude() > 0)
            sweep->SetRotation(Quaternion::LookRotation(f.normalized(), sweep->up()));
        if (Vector3::Dot(sweep->forward(), _lasertShotingEndForward) <= 0.98f)
            return true;
        _isLaserShoting = false;
        if (auto* laser = dynamic_cast<Laser*>(_laserBullet.get()))
            laser->Hide();
        if (Animator* anim = gunFireAnimator.get())
            anim->Play("idle");
        if (owner)
            owner->NextGun();
        return false;
    }
    // A fixed beam holds the gun (and its aim) for one fire period; the beam ends by its own time.
    _laserSendTime -= dt;
    if (_laserSendTime <= 0)
    {
        _isLaserShoting = false;
        if (owner)
            owner->NextGun();
    }
    transform()->SetRotation(_prevRotation);
    return true;
}

void BaseGun::ShotGunFire(BaseActor* owner)
{
    if (bulletCount < 1)
        return;
    float yaw0 = HasWarningFire(owner) ? _fireRotation.eulerAngles().y : Yaw();
    Vector3 up = firePos ? firePos->up() : transform()->up();
    bool hero = IsHero(owner);
    for (int i = 0; i < bulletCount; ++i)
    {
        Quaternion q = Quaternion::AngleAxis(GunSteps::FanYaw(yaw0, sendAngle, bulletCount, i), up);
        if (sendDelay > 0)
        {
            // The direction is fixed now and the pellet waits its turn: with sendDelay 0.1 three
            // pellets leave at 0, 0.1 and 0.2 seconds.
            StartCoroutine(BulletDelaySend(owner, q, sendDelay * i));
            continue;
        }
        BaseBullet* b = CreateBullet(owner, q);
        if (!b)
            return;
        b->HasContinueFire = hero && SkillModel::GetInstance().IsHasBulletFire();
        if (SpreadRuleHolds(owner))
            BulletRandOffset(b, 1);
        // A rocket shell goes to the ground point at full range straight ahead.
        if (auto* shell = dynamic_cast<RocketBomb*>(b))
            shell->Send(b->transform()->position() + b->transform()->forward() * _realAttackFar, true);
        else
            b->Send(_fightTarget.get(), Vector3::zero());
    }
}

Routine BaseGun::BulletDelaySend(BaseActor* ownerPtr, Quaternion rotation, float delay)
{
    Ref<BaseActor> owner(ownerPtr);
    co_await Seconds(delay);
    // Both ends are looked up again after the wait, as either may have died or been destroyed in
    // between.
    BaseActor* o = owner.get();
    BaseActor* target = _fightTarget.get();
    // A delayed pellet whose target or owner died meanwhile is not fired.
    if (!Alive(o) || !Alive(target))
        co_return;
    BaseBullet* b = CreateBullet(o, rotation);
    if (!b)
        co_return;
    b->HasContinueFire = IsHero(o) && SkillModel::GetInstance().IsHasBulletFire();
    b->Send(target, Vector3::zero());
}

// ---------------------------------------------------------------------------------------------
// Warning zones

void BaseGun::SizeZone(MeshRenderer* w, BaseActor* owner)
{
    Transform* t = w->transform();
    float ownerScale = owner->transform()->localScale().x;
    // The zone spans the range on both sides, and dividing by the owner's scale undoes the scale
    // that a zone placed under that unit takes over: range 8 on a unit of scale 2 gives 8, which
    // shows as 16.
    Vector3 s = Vector3::one() * (_realAttackFar * 2 / (ownerScale != 0 ? ownerScale : 1));
    Material* m = w->material();
    // A strip ("Rect...") keeps its width (at least 1.8) and its height; a disc takes the range.
    if (m && m->name.rfind("Rect", 0) == 0)
    {
        s.x = std::max(1.8f, t->localScale().x);
        s.y = t->localScale().y;
    }
    // An equal scale changes nothing but the tree's revision (a zone at rest is sized the same
    // every frame).
    if (!SameBits(t->localScale(), s))
        t->SetLocalScale(s);
    _warningScale = s;
    if (!m)
        return;
    // The inner radius is the near limit as a share of the zone's scale: a limit of 2 on a scale
    // of 16 gives 2.01 / 16, about 0.126. It is not let below 0.03.
    const float radiusIn = std::max(0.03f, (attackNear + 0.01f) / t->localScale().x);
    ZoneWrite& w0 = ZoneWriteFor(w);
    if (w0.radiusKnown && w0.revision == m->revision() && SameBits(w0.radiusIn, radiusIn))
        return;
    if (w0.revision != m->revision())
        w0.alphaKnown = false;
    m->SetFloat(ShaderProps::RadiusIn(), radiusIn);
    w0.revision = m->revision();
    w0.radiusKnown = true;
    w0.radiusIn = radiusIn;
}

// SizeZone and WarningBling share one record per zone. Each stores the revision after its own
// write, so the other's remembered value stays valid and just a foreign change voids it.
BaseGun::ZoneWrite& BaseGun::ZoneWriteFor(const MeshRenderer* zone)
{
    for (ZoneWrite& w : _zoneWrites)
        if (w.zone == zone)
            return w;
    return _zoneWrites.emplace_back(ZoneWrite{zone});
}

// Gives the zone a world yaw while keeping its world pitch and roll. A record of the last turn
// saves the angle maths: if parent rotation, local rotation and yaw match bit for bit, the stored
// result is written again.
void BaseGun::ZoneTurner::Turn(MeshRenderer* zone, float yaw)
{
    // The world rotation read and written as Transform::eulerAngles and SetRotation do, with the
    // parent's rotation taken once for all the zones under it (turning a zone never moves its
    // parent).
    Transform* t = zone->transform();
    Transform* p = t->parent();
    // This cache holds just as long as the parent stands still, so a turner is made for one pass
    // and not kept across frames.
    if (p && p != _parent)
    {
        _parent = p;
        _parentRotation = p->rotation();
    }
    const Quaternion local = t->localRotation();
    ZoneTurn* kept = nullptr;
    for (ZoneTurn& k : _kept)
        if (k.zone == t)
            kept = &k;
    if (!kept)
        kept = &_kept.emplace_back(ZoneTurn{t});
    else if (kept->underParent == (p != nullptr) && (!p || SameBits(kept->parent, _parentRotation)) &&
             SameBits(kept->local, local) && SameBits(kept->yaw, yaw))
    {
        t->SetLocalRotation(kept->written);
        return;
    }
    Vector3 e = (p ? _parentRotation * local : local).eulerAngles();
    Quaternion q = Quaternion::Euler(e.x, yaw, e.z);
    // Taken back under the parent: with a flat parent at yaw 90 and a wanted yaw of 120, the local
    // yaw becomes 30.
    const Quaternion written = p ? Quaternion::Inverse(_parentRotation) * q : q;
    *kept = ZoneTurn{t, p != nullptr, p ? _parentRotation : Quaternion(), local, written, yaw};
    t->SetLocalRotation(written);
}

void BaseGun::TurnZoneToYaw(MeshRenderer* zone, float yaw) { ZoneTurner(_zoneTurns).Turn(zone, yaw); }

void BaseGun::UpdateWarningSize(BaseActor* owner)
{
    MeshRenderer* zone = warningZone.get();
    if (!zone || !owner)
        return;
    if (gunType == GunType::Shotgun)
    {
        // The gun's yaw once for all its zones, and only when one shows.
        bool haveYaw = false;
        float yaw = 0;
        ZoneTurner turner(_zoneTurns);
        for (size_t i = 0; i < _shotGunWarnZones.size(); ++i)
            if (MeshRenderer* w = _shotGunWarnZones[i].get())
            {
                SizeZone(w, owner);
                if (!owner->IsStopped && warningAutoHide)
                {
                    _isWarning = false;
                    SetShown(w, false);
                }
                if (Shown(w))
                {
                    if (!haveYaw)
                    {
                        yaw = Yaw();
                        haveYaw = true;
                    }
                    // Each zone lies where its pellet flies.
                    turner.Turn(w, GunSteps::FanYaw(yaw, sendAngle, bulletCount, static_cast<int>(i)));
                }
            }
        return;
    }
    SizeZone(zone, owner);
    // A unit that starts moving cancels the warning.
    if (!owner->IsStopped && warningAutoHide)
    {
        _isWarning = false;
        SetShown(zone, false);
    }
    if (Shown(zone))
        TurnZoneToYaw(zone, Yaw());
}

void BaseGun::UpdateShotGunWarningRotate()
{
    float yaw = Yaw();
    ZoneTurner turner(_zoneTurns);
    // Each zone lies where its pellet flies.
    for (size_t i = 0; i < _shotGunWarnZones.size(); ++i)
        if (MeshRenderer* w = _shotGunWarnZones[i].get())
            turner.Turn(w, GunSteps::FanYaw(yaw, sendAngle, bulletCount, static_cast<int>(i)));
}

void BaseGun::ShowWarning(bool show)
{
    if (gunType == GunType::Shotgun)
    {
        for (auto& z : _shotGunWarnZones)
            SetShown(z.get(), show);
        // Hidden zones are not turned by UpdateWarningSize, so their yaw may be old and must be
        // set as they appear.
        if (show)
            UpdateShotGunWarningRotate();
        return;
    }
    MeshRenderer* zone = warningZone.get();
    SetShown(zone, show);
    if (show && zone)
        TurnZoneToYaw(zone, Yaw());
}

void BaseGun::WarningBling()
{
    if (!warningZone || warngBlingTime <= 0)
        return;
    // Blinks through the last warngBlingTime seconds of a warning.
    bool blink = warningAutoHide && _isWarning && warngBlingTime > warningTime - _fireTickTime;
    // Outside the blink the alpha is set back to 1. With a warningTime of 2 and a warngBlingTime
    // of 0.5 the blink starts once the timer passes 1.5, and the sine of the frame count makes it
    // flicker from frame to frame.
    float alpha = blink ? std::sin(static_cast<float>(Time::frameCount())) : 1.0f;
    auto apply = [this, alpha](MeshRenderer* z) {
        if (!z)
            return;
        // As color() and SetColor(), by id rather than by name (every zone, every frame).
        Material* m = z->material();
        ZoneWrite& w = ZoneWriteFor(z);
        if (w.alphaKnown && w.revision == m->revision() && SameBits(w.alpha, alpha))
            return;
        if (w.revision != m->revision())
            w.radiusKnown = false;
        const int color = ShaderProps::Color();
        Color c = m->GetVector(color, Vector4(1, 1, 1, 1));
        c.a = alpha;
        m->SetVector(color, c);
        w.revision = m->revision();
        w.alphaKnown = true;
        w.alpha = alpha;
    };
    if (gunType == GunType::Shotgun)
        for (auto& z : _shotGunWarnZones)
            apply(z.get());
    else
        apply(warningZone.get());
}

void BaseGun::Active()
{
    if (warningAutoHide || !warningZone)
        return;
    if (gunType == GunType::Shotgun)
    {
        for (auto& z : _shotGunWarnZones)
            SetShown(z.get(), true);
        UpdateShotGunWarningRotate();
    }
    else
    {
        SetShown(warningZone.get(), true);
        TurnZoneToYaw(warningZone.get(), Yaw());
    }
}

// ---------------------------------------------------------------------------------------------
// End and rest

void BaseGun::OnBaseActorCol(const Collision& /*collision*/, BaseActor* /*owner*/) {}

void BaseGun::PlayDead()
{
    // Stopped first, so shots and pellets still waiting out their delay do not leave a dead gun.
    StopAllCoroutines();
    if (Animator* anim = gunFireAnimator.get())
        anim->Play("dead");
    if (gunType == GunType::Shotgun)
        for (auto& z : _shotGunWarnZones)
            SetShown(z.get(), false);
    else
        SetShown(warningZone.get(), false);
    // A beam ends with its gun, continuous ones too: a sinking unit's beam must not keep hurting.
    if (auto* laser = dynamic_cast<Laser*>(_laserBullet.get()))
        laser->End();
}

void BaseGun::Stand()
{
    if (Animator* anim = gunFireAnimator.get())
        anim->Play("idle");
}

void BaseGun::LeaderDead()
{
    if (auto* laser = dynamic_cast<Laser*>(_laserBullet.get()))
        laser->End();
}

// Returns the gun to the start of a period with no warning or beam stage pending. The target
// stays, and coroutines already waiting are not stopped.
void BaseGun::Reset()
{
    _fireTickTime = 0;
    _isWarning = false;
    _isWarningFire = false;
    _isLaserShoting = false;
    _laserSendTime = 0;
}

// The timer then equals the threshold without a speed bonus, and since OnUpdate asks for more than
// that, the gun is due in its next counted frame with a target.
void BaseGun::SetFireTickMax() { _fireTickTime = fireRate + groupDelayLaunch; }
