/*
 * Turns the leader's contact with a plate into timed bursts from guns. The plate checks that the
 * collider belongs to the leader, sinks, and calls StartFire on its traps; each passes the call to
 * its gun, where a coroutine picked by gunType waits, shoots and ends in StopFire. Awake has to
 * link gun and trap and settle the muzzle before Start builds a beam or fills the pool. The leader
 * is looked up again for each shot, so a missing one costs that shot and not the burst's timing.
 */
#include "battle/map/BaseTrap.h"

#include "battle/manager/TankGameManager.h"
#include "battle/units/Tank.h"
#include "battle/weapons/BaseBullet.h"
#include "battle/weapons/GunSteps.h"
#include "battle/weapons/Laser.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TransformTweens.h"

REGISTER_COMPONENT(BaseTrap);
REGISTER_COMPONENT(TrapGun);
REGISTER_COMPONENT(ZoneTrapTrigger);

using namespace engine;

namespace
{
TankGameManager* Manager() { return TankGameManager::Instance(); }

Tank* Leader()
{
    TankGameManager* m = Manager();
    return m ? m->leader.get() : nullptr;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// BaseTrap

void BaseTrap::Awake()
{
    // The gun needs this link to name the trap's object as owner of what it fires; unlinked, it
    // names its own object.
    if (TrapGun* g = gun.get())
        g->SetTrap(this);
}

void BaseTrap::StartFire()
{
    if (TrapGun* g = gun.get())
        g->StartFire();
}

void BaseTrap::StopFire()
{
    if (TrapGun* g = gun.get())
        g->StopFire();
}

// ---------------------------------------------------------------------------------------------
// TrapGun

void TrapGun::Awake()
{
    _fireAudio = Ref<AudioSource>(GunSteps::TakeFireAudio(this));
    if (!firePos)
        firePos = Ref<Transform>(transform());
}

void TrapGun::Start()
{
    GunSteps::QuietFlash(fireParticle.get());
    GameObject* prefab = bulletPrefab.get();
    // Without a prefab neither beam nor pool is prepared, and StartFire turns down every call on
    // the same condition.
    if (!prefab)
        return;
    // The muzzle is the trap gun's own object unless the layout names another (Awake).
    if (gunType == GunType::Laser)
        _laserBullet =
            Ref<BaseBullet>(GunSteps::MakeBeam(prefab, firePos.get(), "TrapGun", gameObject()->name));
    else
        GunSteps::FillPool(prefab);
}

void TrapGun::StartFire()
{
    TankGameManager* m = Manager();
    if (!m || !m->IsPlaying || m->IsCompleted() || !bulletPrefab)
        return;
    if (gunType == GunType::Shotgun)
        StartCoroutine(ShotGunFire());
    else if (gunType == GunType::Laser)
        StartCoroutine(LightingGunFire());
    else
        StartCoroutine(BaseGunFire());
}

void TrapGun::StopFire()
{
    StopAllCoroutines();
    // Only a laser gun ever fills _laserBullet, so for the other types the cast gives null and
    // stopping the coroutines is all that happens.
    if (auto* laser = dynamic_cast<Laser*>(_laserBullet.get()))
        laser->Hide();
}

void TrapGun::PlayFireEffect()
{
    if (AudioSource* audio = _fireAudio.get(); audio && audio->clip())
        audio->Play();
    if (ParticleSystem* ps = fireParticle.get())
        ps->Play();
}

void TrapGun::CopyValueToBullet(BaseBullet* b)
{
    if (!b)
        return;
    // Copied for each shot rather than once per projectile, since a pooled object may still hold
    // another shooter's values; a changed field therefore counts from the next shot on.
    b->HurtValue = attackVal;
    b->MaxDistance = attackFar;
    b->CriticalChance = criticalChance;
    b->Impulse = impulse;
    b->HurtRaidus = hurtRadius;
    b->MoveSpeed = bulletSpeed;
    b->ExcludeTag = kExcludeTag;
    GameObject* owner = _trap ? _trap->gameObject() : gameObject();
    b->OwnerActor = Ref<GameObject>(owner);
    b->OwnerTrapGun = Ref<TrapGun>(this);
    // A pooled copy last fired by a unit must not carry that unit's gun or the hero's burn.
    b->OwnerGun = {};
    b->HasContinueFire = false;
}

Vector3 TrapGun::BulletRandOffset(BaseBullet* b)
{
    return GunSteps::Spread(b, bulletRandOffset);
}

BaseBullet* TrapGun::CreateBullet(const Quaternion& rotation)
{
    Vector3 muzzle = firePos ? firePos->position() : transform()->position();
    BaseBullet* b = GunSteps::PooledBullet(bulletPrefab.get(), muzzle, rotation);
    if (b)
        CopyValueToBullet(b);
    return b;
}

void TrapGun::PlayFireAnim()
{
    if (Animator* anim = gunFireAnimator.get())
        anim->Play(fireAnimName);
}

void TrapGun::FireOneShot()
{
    Tank* leader = Leader();
    if (!leader)
        return;
    // The shot faces along the gun's own transform, while firePos gives only the place it starts
    // from.
    BaseBullet* b = CreateBullet(transform()->rotation());
    if (!b)
        return;
    Vector3 offset = bulletRandOffset > 0 ? BulletRandOffset(b) : Vector3::zero();
    GunSteps::FlattenArc(b, gunType, firePos ? firePos->position().y : transform()->position().y);
    b->Send(leader, offset);
    PlayFireEffect();
}

Routine TrapGun::BaseGunFire()
{
    PlayFireAnim();
    co_await Seconds(delayLaunch);
    // With delayLaunch 0.5, continuousFire 3 and continuousTime 0.1 the shots come at about 0.5,
    // 0.6 and 0.7 s. The wait also follows the last shot, so StopFire comes at about 0.8 s.
    for (int k = 0; k < continuousFire; ++k)
    {
        FireOneShot();
        co_await Seconds(continuousTime);
    }
    StopFire();
}

Routine TrapGun::ShotGunFire()
{
    PlayFireAnim();
    co_await Seconds(delayLaunch);
    for (int k = 0; k < continuousFire; ++k)
    {
        Tank* leader = Leader();
        if (leader && bulletCount > 0)
        {
            // Read once per volley, so the whole fan shares one centre even if the gun turns
            // between volleys. Only the yaw is used; the gun's pitch and roll don't enter the
            // shot's rotation.
            float yaw = transform()->eulerAngles().y;
            Vector3 up = firePos ? firePos->up() : transform()->up();
            for (int i = 0; i < bulletCount; ++i)
            {
                BaseBullet* b =
                    CreateBullet(Quaternion::AngleAxis(GunSteps::FanYaw(yaw, sendAngle, bulletCount, i), up));
                // Once no projectile can be had, the rest of this fan is dropped; the effect still
                // plays and later volleys try again.
                if (!b)
                    break;
                // Only the turned facing matters here: the returned aim offset is left aside and
                // each projectile is sent with a zero one.
                if (bulletRandOffset > 0)
                    BulletRandOffset(b);
                b->Send(leader, Vector3::zero());
            }
            PlayFireEffect();
        }
        co_await Seconds(continuousTime);
    }
    StopFire();
}

Routine TrapGun::LightingGunFire()
{
    PlayFireAnim();
    co_await Seconds(delayLaunch);
    // A laser merges the burst into one beam: continuousTime 0.1 and continuousFire 5 give 0.5 s
    // of light instead of five shots.
    float lasts = continuousTime * continuousFire;
    BaseBullet* beam = _laserBullet.get();
    Tank* leader = Leader();
    // Without its beam the shot is skipped: the template itself must never be placed and sent.
    if (beam && leader)
    {
        beam->transform()->SetPosition(firePos ? firePos->position() : transform()->position());
        beam->transform()->SetForward(transform()->forward());
        CopyValueToBullet(beam);
        if (bulletRandOffset > 0)
            BulletRandOffset(beam);
        if (auto* laser = dynamic_cast<Laser*>(beam))
        {
            // Must follow CopyValueToBullet, which has just set ExcludeTag to "FX"; the beam takes
            // its owner's tag instead.
            GameObject* owner = _trap ? _trap->gameObject() : gameObject();
            laser->ExcludeTag = owner->tag();
            laser->OwnerActor = Ref<GameObject>(owner);
            laser->CheckHurtRate = laserCheckHurtRate;
            laser->OnceTime = lasts;
        }
        beam->Send(leader, Vector3::zero());
        PlayFireEffect();
    }
    // Waited out even when no beam was sent, so the routine takes the same time either way;
    // StopFire then hides the beam.
    co_await Seconds(lasts);
    StopFire();
}

// ---------------------------------------------------------------------------------------------
// ZoneTrapTrigger

void ZoneTrapTrigger::Awake()
{
    _initPos = transform()->localPosition();
    if (auto* audio = GetComponent<AudioSource>())
    {
        audio->SetPlayOnAwake(false);
        audio->SetLoop(false);
        audio->Stop();
        _as = Ref<AudioSource>(audio);
    }
}

bool ZoneTrapTrigger::IsLeader(Collider& other)
{
    Tank* leader = Leader();
    if (!leader)
        return false;
    GameObject* go = other.gameObject();
    Rigidbody* body = other.attachedRigidbody();
    // The leader's collider may sit on a child object, so the body it is attached to counts as
    // well as its own object.
    return go == leader->gameObject() || (body && body->gameObject() == leader->gameObject());
}

void ZoneTrapTrigger::MoveTo(const Vector3& local)
{
    // Ends a move still under way, so that quick stepping on and off never leaves two tweens
    // pulling at the same position.
    _move.Kill();
    _move = TweenLocalMove(transform(), local, kMoveTime);
}

void ZoneTrapTrigger::OnTriggerEnter(Collider& other)
{
    TankGameManager* m = Manager();
    if (!m || m->IsCompleted() || !IsLeader(other))
        return;
    _down = true;
    // Measured from the rest position, not the current one, so repeated entries can't sink the
    // plate further. The move is subtracted: rest y 0.05 with standDownMove y 0.1 ends at -0.05.
    MoveTo(_initPos - standDownMove);
    if (AudioSource* audio = _as.get(); audio && audio->clip())
        audio->Play();
    for (auto& t : traps)
        if (BaseTrap* trap = t.get())
            trap->StartFire();
}

void ZoneTrapTrigger::OnTriggerExit(Collider& other)
{
    if (!IsLeader(other))
        return;
    _down = false;
    MoveTo(_initPos);
}
