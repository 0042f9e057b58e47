#pragma once
// BaseBullet: base of every projectile, a pooled object with a kinematic body and a trigger volume.
// The launcher takes it from the pool, places it at the muzzle, writes the launch values and calls
// Send; from then on it flies straight along its facing on the physics steps, ends on its first
// contact with anything not of the firing side's tag nor tagged "Ignore" (a direct hit or a splash,
// an explosion), and goes back to the pool. Past MaxDistance it sinks (or vanishes at once with
// InstantDestroy) and returns below height -2 without an explosion. While the pause popup exists no
// projectile moves.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"

namespace engine
{
class Collider;
} // namespace engine
class BaseActor;
class BaseGun;
class TrapGun;

class BaseBullet : public engine::Behaviour
{
public:
    // --- Set on the template ---
    engine::Ref<engine::GameObject> followSmokeEffectPrefab;
    engine::Ref<engine::Transform> followSmokeTarget;
    float followSmokeDestroyDelay = 3;
    engine::Ref<engine::GameObject> explodeEffectPrefab;
    float explodeDestroyDelay = 3;
    float explodeCameraShake = 0;
    bool InstantDestroy = false;

    // --- Launch values, written by the launcher before Send ---
    // The firing unit's object (a trap's object for a trap gun).
    engine::Ref<engine::GameObject> OwnerActor;
    engine::Ref<BaseGun> OwnerGun;
    // The firing trap gun, none for a unit's shot.
    engine::Ref<TrapGun> OwnerTrapGun;
    float MoveSpeed = 0;
    float CriticalChance = 0;
    float HurtValue = 0;
    // Splash radius; 0 = direct hit only.
    float HurtRaidus = 0;
    // Range of the straight flight from the launch point.
    float MaxDistance = 0;
    float Impulse = 0;
    // The firing side's tag: ignored on contact, spared by the splash.
    std::string ExcludeTag;
    bool HasContinueFire = false;

    void Awake() override;
    // Launch: toward fightTarget's centre plus offset (the aim point of the kinds that steer).
    virtual void Send(BaseActor* fightTarget, const engine::Vector3& offset);
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // The splash at the projectile's position: full within 1 unit, falling as 1/d, never below 30 %.
    virtual void CalRadiusHurt();
    void OnDisbale();

    void CreateExpodeEffect();
    void CreateFollowSmoke();
    void BackToPool();
    // Leaves or renews a burn on the unit of a hit object.
    void ShowContinueFire(engine::GameObject* target);

    // Whether a random draw r in [0, 1] makes a hit critical: r <= chance (so chance 0 only on 0).
    static bool IsCritical(float chance);
    // The splash damage at distance d.
    static float SplashDamage(float hurtValue, float d);

    template <class A> void Fields(A& a)
    {
        a("followSmokeEffectPrefab", followSmokeEffectPrefab);
        a("followSmokeTarget", followSmokeTarget);
        a("followSmokeDestroyDelay", followSmokeDestroyDelay);
        a("explodeEffectPrefab", explodeEffectPrefab);
        a("explodeDestroyDelay", explodeDestroyDelay);
        a("explodeCameraShake", explodeCameraShake);
        a("InstantDestroy", InstantDestroy);
    }

protected:
    // True while the pause popup exists: physics steps do nothing.
    static bool Paused();
    // Ends the flight on contact (every kind that uses the base contact rule).
    void HitObject(engine::GameObject* other);
    // When go is a map obstacle with life (and no unit), it takes HurtValue; false for anything else.
    bool HurtMapObs(engine::GameObject* go);
    // One physics step of the flight: the body moved to next (through the rigidbody when there is one,
    // so contacts are seen on the way).
    void MoveBody(const engine::Vector3& next);
    // MoveBody, and a shot that sank below -2 goes back to the pool (it hit nothing and never will).
    void FlyTo(const engine::Vector3& next);

    engine::Ref<engine::Rigidbody> _rb;
    engine::Vector3 _pos;
    engine::Ref<engine::Transform> _smoke;
    engine::Ref<BaseActor> _fightTarget;
    engine::Vector3 _fightTargetPos;
    // Set from Send until the copy goes back, so one flight ends once.
    bool _flying = false;
};
