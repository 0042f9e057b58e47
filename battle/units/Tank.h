#pragma once
// Tank: the player's tank in battle. The player steers it with the floating stick; its guns aim
// and fire by themselves. Its fighting values come from the tank table at its merge level, the
// five parts in use and the battle skills (InitHeroValByConfig, before its first frame). An
// incoming hit meets, in order, the shield, the drone's guard and the dodge skill before the unit
// core's damage, then strikes back with thorns and may raise the life-to-attack bonus.
//
// One leader per level (the battle manager's `leader`); any other Tank in a scene is a plain unit
// with scrolling tracks. The skill cool-downs are class-wide: they run on into the next level of a
// run and are reset with the run (ClearSkills); the grenade's starts at 10 s so its first throw
// comes early.
//
// The eight timed skills (grenades, missile, double missile, support plane, shield, circle gun,
// clearing blow, automatic heal) and the drone's helps (heal, guard) act from the leader's frame
// step while the level runs: each adds the frame time to its timer and acts once the timer reaches
// its row's cdTime and its condition holds (a skill that cannot act keeps its timer and acts on
// the first frame it can). Weapon skills hit for the first gun's attack x the attack skill x the
// row's hurtChange, read when they fire.
#include "battle/units/BaseActor.h"
#include "core/data/skills/SkillHero.h"
#include "core/data/tables/SkillRows.h"
#include "engine/math/Vector2.h"

namespace engine
{
class Collider;
}

class Tank : public BaseActor, public ISkillHero
{
public:
    static constexpr const char* kHealAudio = "Audio/heal";
    static constexpr const char* kRespawnAudio = "Audio/respawn";
    static constexpr const char* kGrenadePrefab = "Skill/Grenade";
    static constexpr const char* kMissilePrefab = "Skill/MissileSkill";
    // Pooled skill missiles wait under this name.
    static constexpr const char* kMissilePoolName = "MissileSkill";
    static constexpr const char* kPlanePrefab = "Skill/Plane01";
    static constexpr const char* kShieldPrefab = "Effect/eff_shield";
    static constexpr const char* kProtectedPrefab = "Effect/eff_protected";
    static constexpr const char* kDroneHealTipKey = "game_tip_wrjzl";
    // The drone's heal comes every this many seconds.
    static constexpr float kDroneHealPeriod = 20;
    // Grenades fly when an enemy comes closer than this, to points this far out.
    static constexpr float kGrenadeReach = 3;
    static constexpr float kGrenadeRadius = 1.5f;
    // The circle gun: ten bullets from -180 degrees in steps of 40 (the first and last fly alike).
    static constexpr int kCircleBullets = 10;
    static constexpr float kCircleStep = 40;
    static constexpr float kCircleBulletSpeed = 10;
    // The five parts, in the order their values are added.
    static constexpr const char* kPartNames[5] = {"炮弹", "装甲", "炮台", "瞄准镜", "引擎"};

    // Track renderers whose material's main texture scrolls while the tank drives. Files have no
    // material assets, so the template names the renderers that carry the track material.
    std::vector<engine::Ref<engine::Renderer>> scrollTyre;
    float scrollSpeed = -0.5f;

    // Class-wide skill timers, seconds.
    static inline float _shieldTickTime = 0;
    static inline float _planeTickTime = 0;
    static inline float _grenadeTickTime = 10;
    static inline float _missileTickTime = 0;
    static inline float _doubleMissileTickTime = 0;
    static inline float _autoLifeTickTime = 0;
    static inline float _circlegunTickTime = 0;
    static inline float _clearEnemyTickTime = 0;
    static inline float _droneSkill_AddLife_TimeTick = 0;
    static inline float _droneSkill_Protected_Timetick = 0;
    // A new run: every timer 0, the grenade's 10.
    static void ClearSkills();

    // Builds the fighting values from the tables. No row for the id: the template's values stay. A
    // level outside the row's life or attack list takes the nearest entry (logged).
    void InitHeroValByConfig(int tankId, int lv);
    // Refreshes the skill flags, timers and move speed (the leader only).
    void UpdateHeroSkillVal() override;
    // Steers along the stick's coordinates.
    void UpdateByJoystick(const engine::Vector2& anchor);
    // The stick was released: with the manager's stopAcc the tank rolls on.
    void OnJoystickEnd();
    void HeroRecoverLife(float change, RecoverLifeType coverType, float delayTip) override;
    // A health pickup's heal: 0.1 of the maximum, 0.2 with the extra-heal skill.
    void HeroRecoverHp(float delay);
    // The revive's shield, at once, and its sound.
    void Revive();
    // Shows the hero's life on another bar (value / maximum).
    void UpdateLifeBar(engine::GameObject* pro);

    // _lifeVal x the max-life skill.
    float HeroLifeMax() const;
    // The shield timer has reached the shield skill's cool-down.
    static bool IsShield();

    // The timed skills' steps, from OnUpdate (the leader, neither dead nor frozen).
    void UpdateSkills();
    void UpdateDroneSkills();
    // The damage of a weapon skill: the first gun's attack x the attack skill x hurtChange.
    float SkillHurt(const SkillBaseVO& row) const;
    // One skill missile from the tank's centre at enemy, shown after delay seconds.
    void SendSkillRocket(BaseActor* enemy, float hurtVal, float delay);
    void SendSkillCircleBullet();
    // Every live, attackable enemy within the first gun's reach is left its defence's worth of life.
    void ClearEnemySkills();
    // The guard effect, made once (off).
    void CreateDroneProtected();
    // The support plane while it flies, or none.
    BaseActor* SupportPlane() const { return _plane.get(); }

    // The guard effect (made by the drone's help); absorbs one hit while on.
    engine::Ref<engine::GameObject> _droneProtected;
    engine::Ref<engine::GameObject> _shieldParticle;
    bool HasShieldSkill() const { return _hasShield; }

    void Start() override;
    void CreateLifeBar() override;
    void OnUpdate() override;
    void RotateToTarget() override;
    void ReduceLife(BaseBullet* bullet, float reduceLife, bool isCrit) override;
    void PlayDead() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnDisable() override;

    template <class A> void Fields(A& a)
    {
        BaseActor::Fields(a);
        a("scrollTyre", scrollTyre);
        a("scrollSpeed", scrollSpeed);
    }

    void CreateShield();

private:
    engine::Routine _EnableMissle(engine::Ref<engine::GameObject> missle, float delay);
    void ThrowGrenades();
    // A copy of the effect template under the tank at its origin, scaled 0.8, off.
    engine::GameObject* MakeEffect(const char* path);
    void HealthPickup(engine::GameObject& pickup);
    float _initMoveSpeed = 0;
    engine::Ref<engine::GameObject> _grenadePrefab;
    bool _hasShield = false;
    float _shieldCountinue = 5;
    bool _hasPlane = false;
    engine::Ref<BaseActor> _plane;
    bool _hasGrenade = false;
    bool _hasMissile = false;
    bool _hasDoubleMissile = false;
    bool _hasLifeAutoRecover = false;
    bool _hasCirclegunSkill = false;
    bool _hasClearEnemy = false;
    float _lifeToAttackVal = 0.2f;
};
