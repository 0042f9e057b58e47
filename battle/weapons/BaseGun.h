#pragma once
// BaseGun: a weapon of a battle unit, on a child object of the unit and listed in its guns. The
// unit drives its current guns once per frame; the hero tank writes its fighting values into them
// from the tables before their first frame.
//
// A gun finds its own target, turns toward it when it can, counts down its fire period, shows an
// enemy's warning zone before the shot and schedules its shots as routines of its own (so the pause,
// time scale 0, holds them and the unit's death drops them). Child guns fire with their parent.
// A laser gun owns one beam (Laser) made at its first frame under the muzzle; while a shot runs the
// gun holds its aim (a fixed beam, one fire period) or sweeps the beam (with laserRoateTarget).
#include <cstdint>
#include <string>
#include <vector>

#include "core/data/Types.h"
#include "engine/core/Component.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Routine.h"
#include "engine/math/Quaternion.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace engine
{
struct Collision;
} // namespace engine
class BaseActor;
class BaseBullet;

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
    bool IsFire() const { return _isLaserShoting; }
    // Time counted toward the next shot.
    float FireTickTime() const { return _fireTickTime; }
    // Only enemies warn: with a zone that shows just for the warning.
    bool HasWarningFire(const BaseActor* owner) const;

    // Whether the gun needs a clear line of sight: not when its shots pierce, never for homing
    // missiles and mortars; a main gun only when every existing child gun does.
    bool SearchBlock() const;

    // --- Overridable steps ---
    void Awake() override;
    void Start() override;
    virtual void UpdateWarningSize(BaseActor* owner);
    virtual void OnUpdate(BaseActor* owner);
    virtual void OnBaseActorCol(const engine::Collision& collision, BaseActor* owner);
    // The gun points at its live target well enough to fire.
    virtual bool IsRotateToTarget();
    // Decides a shot now and schedules it (also a parent gun's call for its children).
    virtual void Fire(BaseActor* owner, bool checkRotate);
    virtual engine::Routine DelayFire(BaseActor* owner, float delay, bool isLast);
    virtual void BaseGunFire(BaseActor* owner);
    virtual void LightingGunFire(BaseActor* owner);
    virtual void ShotGunFire(BaseActor* owner);
    virtual void PlayDead();
    virtual void Stand();

    // --- Shots ---
    // Fires one shot of the gun's pattern now; nothing without a target or a projectile template.
    void InstantFire(BaseActor* owner);
    // The hero's focused volley: four parallel bullets in a 0.3 x 0.3 square.
    void MachineGunSkill(BaseActor* owner);
    // A projectile from the pool at the muzzle, turned to rotation, loaded with the launch values.
    BaseBullet* CreateBullet(BaseActor* owner, const engine::Quaternion& rotation);
    void CopyValueToBullet(BaseActor* owner, BaseBullet* bullet);
    // Spreads the projectile's facing; returns the aim offset for Send.
    engine::Vector3 BulletRandOffset(BaseBullet* bullet, float damp);
    // The running laser's frame step; true while it still occupies the gun.
    bool UpdateLaserShoting();
    // The gun's own beam object (laser guns): ended by PlayDead and LeaderDead.
    BaseBullet* LaserBullet() const;
    void SetLaserBullet(BaseBullet* beam);
    engine::Routine BulletDelaySend(BaseActor* owner, engine::Quaternion rotation, float delay);

    void Active();
    void LeaderDead();
    // Clears the fire timer, the warning and the laser state.
    void Reset();
    // Makes the gun fire at its next update.
    void SetFireTickMax();
    // The shotgun's zones, one per pellet (empty for other guns).
    const std::vector<engine::Ref<engine::MeshRenderer>>& ShotGunWarnZones() const { return _shotGunWarnZones; }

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

protected:
    void SearchTarget(BaseActor* owner);
    void CreateLaserBullet();
    void UpdateRotate(BaseActor* target);
    void ShowWarning(bool show);
    void SizeZone(engine::MeshRenderer* zone, BaseActor* owner);
    // What a zone was last turned from and the local rotation written then: the turn is a pure
    // function of these, so equal inputs (bit for bit) write the kept rotation without the
    // Euler round trip. A zone at rest under a still gun turns from the same values every frame.
    struct ZoneTurn
    {
        const engine::Transform* zone = nullptr;
        bool underParent = false;
        engine::Quaternion parent, local, written;
        float yaw = 0;
    };
    // Turns zones to world yaws, keeping their pitch and roll.
    class ZoneTurner
    {
    public:
        explicit ZoneTurner(std::vector<ZoneTurn>& kept) : _kept(kept) {}
        void Turn(engine::MeshRenderer* zone, float yaw);

    private:
        std::vector<ZoneTurn>& _kept;
        const engine::Transform* _parent = nullptr;
        engine::Quaternion _parentRotation;
    };
    void TurnZoneToYaw(engine::MeshRenderer* zone, float yaw);
    // What this gun last wrote to a zone's material (its inner radius, its colour's alpha) and the
    // material's revision right after: while the revision stands, the material holds those values,
    // and writing an equal one again is skipped. Both writers share the record, so each keeps the
    // other's knowledge valid.
    struct ZoneWrite
    {
        const engine::MeshRenderer* zone = nullptr;
        uint64_t revision = 0;
        bool radiusKnown = false, alphaKnown = false;
        float radiusIn = 0, alpha = 0;
    };
    ZoneWrite& ZoneWriteFor(const engine::MeshRenderer* zone);
    void UpdateShotGunWarningRotate();
    void WarningBling();
    // The spread rule: enemies and followers always, the hero only while it drives.
    bool SpreadRuleHolds(const BaseActor* owner) const;
    float Yaw() const;

    engine::Ref<BaseActor> _fightTarget;
    engine::Ref<BaseActor> _ownerActor;
    int _searchTick = 3;
    float _fireTickTime = 0;
    engine::Quaternion _defaultRotate = engine::Quaternion::identity();
    engine::Vector3 _warningScale;
    engine::Quaternion _fireRotation = engine::Quaternion::identity();
    engine::Vector3 _firePosition;
    engine::Ref<engine::AudioSource> _fireAudio;
    engine::Ref<BaseBullet> _laserBullet;
    float _recoverDirAfterFireTime = 0;
    bool _isLaserShoting = false;
    float _laserSendTime = 0;
    engine::Vector3 _lasertShotingEndForward;
    engine::Quaternion _prevRotation = engine::Quaternion::identity();
    std::vector<engine::Ref<engine::MeshRenderer>> _shotGunWarnZones;
    std::vector<ZoneTurn> _zoneTurns;
    std::vector<ZoneWrite> _zoneWrites;
    // The yaw last read and the rotation it was read from (read up to three times a frame).
    mutable engine::Quaternion _yawFrom;
    mutable float _yaw = 0;
    mutable bool _yawRead = false;
    float _realAttackFar = 8;
    bool _skillThrough = false;
    bool _skillSonMother = false;
    bool _isChildGun = false;
    bool _isWarning = false;
    bool _isWarningFire = false;
};
