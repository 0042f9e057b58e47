#pragma once
// Traps of a level layout: fixed guns in the scenery that fire at the hero when it steps on a
// pressure plate. A trap (BaseTrap) has one TrapGun; a plate (ZoneTrapTrigger) lists the traps it
// sets off.
//
// A trap gun is not a unit and not a BaseGun: it has its own copy of the gun values, takes
// projectiles of any kind from the pool and fires a burst by the routine of its gun type (single
// shots, a fan, its own laser beam), always at the leader. The steps it takes as a unit's gun does
// (pool, beam, spread, flat arcs, fan) are GunSteps. Its projectiles spare only objects
// tagged "FX" (the traps' own bodies), so the hero, enemies and obstacles in the way are all hit;
// a beam goes by its layer mask instead.
#include <string>
#include <vector>

#include "core/data/Types.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"

class BaseBullet;
class TrapGun;

class BaseTrap : public engine::Behaviour
{
public:
    engine::Ref<TrapGun> gun;

    void Awake() override;
    void StartFire();
    void StopFire();

    template <class A> void Fields(A& a) { a("gun", gun); }
};

class TrapGun : public engine::Behaviour
{
public:
    // The tag a trap's projectiles spare.
    static constexpr const char* kExcludeTag = "FX";

    GunType gunType = GunType::Rifle;
    engine::Ref<engine::Transform> firePos;
    engine::Ref<engine::Animator> gunFireAnimator;
    std::string fireAnimName = "fire";
    engine::Ref<engine::ParticleSystem> fireParticle;
    engine::Ref<engine::GameObject> bulletPrefab;
    float attackVal = 10;
    float attackFar = 10;
    float criticalChance = 0.2f;
    float hurtRadius = 0;
    float bulletSpeed = 20;
    float impulse = 0;
    float bulletRandOffset = 0;
    float delayLaunch = 0;
    int continuousFire = 1;
    float continuousTime = 0.1f;
    int bulletCount = 5;
    float sendAngle = 60;
    // Kept with the other gun values; trap fans fire all their projectiles at once.
    float sendDelay = 0;
    float laserCheckHurtRate = 0.25f;

    BaseTrap* Trap() const { return _trap.get(); }
    void SetTrap(BaseTrap* trap) { _trap = engine::Ref<BaseTrap>(trap); }
    // The trap's own beam (laser traps), made at the first frame.
    BaseBullet* LaserBullet() const { return _laserBullet.get(); }

    void Awake() override;
    void Start() override;
    // A new burst by the gun type's routine, while the battle plays and the level is open; one
    // burst per call, also over a running one.
    void StartFire();
    // Ends every burst and hides the beam.
    void StopFire();
    void PlayFireEffect();
    void CopyValueToBullet(BaseBullet* bullet);
    // Spreads the projectile's facing; returns the aim offset.
    engine::Vector3 BulletRandOffset(BaseBullet* bullet);
    // A projectile from the pool at the muzzle, turned to rotation, loaded with the values.
    BaseBullet* CreateBullet(const engine::Quaternion& rotation);
    engine::Routine BaseGunFire();
    engine::Routine ShotGunFire();
    engine::Routine LightingGunFire();

    template <class A> void Fields(A& a)
    {
        a("gunType", gunType);
        a("firePos", firePos);
        a("gunFireAnimator", gunFireAnimator);
        a("fireAnimName", fireAnimName);
        a("fireParticle", fireParticle);
        a("bulletPrefab", bulletPrefab);
        a("attackVal", attackVal);
        a("attackFar", attackFar);
        a("criticalChance", criticalChance);
        a("hurtRadius", hurtRadius);
        a("bulletSpeed", bulletSpeed);
        a("impulse", impulse);
        a("bulletRandOffset", bulletRandOffset);
        a("delayLaunch", delayLaunch);
        a("continuousFire", continuousFire);
        a("continuousTime", continuousTime);
        a("bulletCount", bulletCount);
        a("sendAngle", sendAngle);
        a("sendDelay", sendDelay);
        a("laserCheckHurtRate", laserCheckHurtRate);
    }

private:
    void PlayFireAnim();
    void FireOneShot();

    engine::Ref<BaseTrap> _trap;
    engine::Ref<BaseBullet> _laserBullet;
    engine::Ref<engine::AudioSource> _fireAudio;
};

// The pressure plate: the leader driving onto its trigger sinks it by standDownMove in 0.2 s,
// clicks and starts a burst of every listed trap; driving off raises it again (the bursts run on).
// Once the level is decided it sets nothing off, but still rises.
class ZoneTrapTrigger : public engine::Behaviour
{
public:
    static constexpr float kMoveTime = 0.2f;

    engine::Vector3 standDownMove;
    std::vector<engine::Ref<BaseTrap>> traps;

    bool Down() const { return _down; }

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    template <class A> void Fields(A& a)
    {
        a("standDownMove", standDownMove);
        a("traps", traps);
    }

private:
    static bool IsLeader(engine::Collider& other);
    void MoveTo(const engine::Vector3& local);

    engine::Vector3 _initPos;
    engine::Ref<engine::AudioSource> _as;
    engine::Tween _move;
    bool _down = false;
};
