#pragma once
// BaseGun: a weapon of a battle unit, on a child object of the unit and listed in its guns. The
// unit drives its current guns once per frame; the hero tank writes its fighting values into them
// from the tables before their first frame.
//
// This holds the gun's data and the calls units make into it. Searching, aiming and firing are not
// in the game yet: the unit steps below only record that they were reached (TankGameManager's
// hand-overs), so the battle runs with guns that never shoot.
#include <vector>

#include "core/data/Types.h"
#include "engine/core/Component.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace engine
{
struct Collision;
} // namespace engine
class BaseActor;

class BaseGun : public engine::Behaviour
{
public:
    // Ranges, radii and speeds are in unscaled world units (the gun scales them by 0.8 itself).
    GunType gunType = GunType::Rifle;
    std::vector<engine::Ref<BaseGun>> childGuns;
    bool canMoveAttack = false;
    engine::Ref<engine::MeshRenderer> warningZone;
    float warngBlingTime = 0;
    bool warningAutoHide = true;
    float warningTime = 1;
    bool warningCanMoveOrRotate = false;
    bool isAimlessShot = false;
    bool canRotate = true;
    bool can360Rotate = false;
    float rotateSpeed = 10;
    engine::Ref<engine::Transform> followGunRotate;
    float attackNear = 0;
    float _attackFar = 8;
    bool attackNearAlways = false;
    float bulletRandOffset = 0;
    float delayLaunch = 0;
    float firstDelayLaunch = 0.25f;
    float groupDelayLaunch = 0;
    float fireRate = 1;
    float attackVal = 1;
    float criticalChance = 0.2f;
    float hurtRadius = 0;
    float bulletSpeed = 20;
    float impulse = 0;
    engine::Ref<engine::Transform> firePos;
    engine::Ref<engine::Animator> gunFireAnimator;
    std::string fireAnimName = "fire";
    engine::Ref<engine::ParticleSystem> fireParticle;
    engine::Ref<engine::GameObject> bulletPrefab;
    int continuousFire = 1;
    float continuousTime = 0.1f;
    int bulletCount = 5;
    float sendAngle = 60;
    float sendDelay = 0;
    float laserOnceTime = 0.3f;
    float laserCheckHurtRate = 0.25f;
    engine::Ref<engine::Transform> laserRoateTarget;
    float laserRoateSpeed = 2;
    float laserLaunchAngle = 60;

    float AttackFar() const { return _attackFar; }
    void SetAttackFar(float v) { _attackFar = v; }
    // The range searches use: AttackFar, widened by the range skill for the leader.
    float RealAttackFar() const { return _realAttackFar; }
    void SetRealAttackFar(float v) { _realAttackFar = v; }
    BaseActor* FightTarget() const { return _fightTarget.get(); }
    void SetFightTarget(BaseActor* target);
    bool SkillThrough() const { return _skillThrough; }
    void SetSkillThrough(bool v) { _skillThrough = v; }
    bool SkillSonMother() const { return _skillSonMother; }
    void SetSkillSonMother(bool v) { _skillSonMother = v; }
    bool IsChildGun() const { return _isChildGun; }
    void SetIsChildGun(bool v) { _isChildGun = v; }
    bool IsWarning() const { return _isWarning; }
    bool IsWarningFire() const { return _isWarningFire; }
    void SetIsWarningFire(bool v) { _isWarningFire = v; }

    // Whether the gun needs a clear line of sight: not when its shots pierce, never for homing
    // missiles and mortars; a main gun only when every existing child gun does.
    bool SearchBlock() const;

    // --- What units call (recorded hand-overs until the guns' own steps exist) ---
    virtual void OnUpdate(BaseActor* owner);
    virtual void OnBaseActorCol(const engine::Collision& collision, BaseActor* owner);
    virtual void PlayDead();
    virtual void Stand();
    void Active();
    void LeaderDead();

    void Awake() override;

    template <class A> void Fields(A& a)
    {
        a("gunType", gunType);
        a("childGuns", childGuns);
        a("canMoveAttack", canMoveAttack);
        a("warningZone", warningZone);
        a("warngBlingTime", warngBlingTime);
        a("warningAutoHide", warningAutoHide);
        a("warningTime", warningTime);
        a("warningCanMoveOrRotate", warningCanMoveOrRotate);
        a("isAimlessShot", isAimlessShot);
        a("canRotate", canRotate);
        a("can360Rotate", can360Rotate);
        a("rotateSpeed", rotateSpeed);
        a("followGunRotate", followGunRotate);
        a("attackNear", attackNear);
        a("_attackFar", _attackFar);
        a("attackNearAlways", attackNearAlways);
        a("bulletRandOffset", bulletRandOffset);
        a("delayLaunch", delayLaunch);
        a("firstDelayLaunch", firstDelayLaunch);
        a("groupDelayLaunch", groupDelayLaunch);
        a("fireRate", fireRate);
        a("attackVal", attackVal);
        a("criticalChance", criticalChance);
        a("hurtRadius", hurtRadius);
        a("bulletSpeed", bulletSpeed);
        a("impulse", impulse);
        a("firePos", firePos);
        a("gunFireAnimator", gunFireAnimator);
        a("fireAnimName", fireAnimName);
        a("fireParticle", fireParticle);
        a("bulletPrefab", bulletPrefab);
        a("continuousFire", continuousFire);
        a("continuousTime", continuousTime);
        a("bulletCount", bulletCount);
        a("sendAngle", sendAngle);
        a("sendDelay", sendDelay);
        a("laserOnceTime", laserOnceTime);
        a("laserCheckHurtRate", laserCheckHurtRate);
        a("laserRoateTarget", laserRoateTarget);
        a("laserRoateSpeed", laserRoateSpeed);
        a("laserLaunchAngle", laserLaunchAngle);
    }

private:
    engine::Ref<BaseActor> _fightTarget;
    float _realAttackFar = 8;
    bool _skillThrough = false;
    bool _skillSonMother = false;
    bool _isChildGun = false;
    bool _isWarning = false;
    bool _isWarningFire = false;
    bool _updateRecorded = false;
};
