#pragma once
// Drone: the hero's companion drone. It hovers at flyHeight over a point near the hero, picks a new
// wander offset around the hero every 3 s, fires its own guns at the hero's enemies and cannot be
// hurt: hits, splash and contacts do nothing, and with beAttacked off no enemy ever picks it as a
// target (nor does it count for the loss test). Its combat values come from its drone's level row
// (InitValByConfig); the row's helps for the hero (heal, guard) are applied by the hero tank.
//
// It follows on the physics steps, so it stands still while the pause popup exists, also when the
// game clock runs on. Without a target for 2 s it turns to face where it flies; its guns aim on
// their own. The battle manager creates it beside the hero and points FollowTarget at the current
// hero tank (again after a revive).
#include <optional>

#include "battle/units/BaseActor.h"
#include "core/data/tables/TankRows.h"

class Drone : public BaseActor
{
public:
    // Height of the hover point (absolute).
    float flyHeight = 2;
    // Radius of the wander offset around the hero.
    float followRadius = 1;

    BaseActor* FollowTarget() const { return _followTarget.get(); }
    void SetFollowTarget(BaseActor* target) { _followTarget = engine::Ref<BaseActor>(target); }
    // The drone's level row, or none when InitValByConfig found none.
    const DroneLevelVO* CurrLevel() const { return _currLevel ? &*_currLevel : nullptr; }
    void SetCurrLevel(const DroneLevelVO* row);

    // Writes the level row of the drone into every gun (before the guns' first frame, which scales
    // them as every gun). No row: the guns keep their template values.
    void InitValByConfig(int droneId, int lv);

    // Seconds without any gun target (turning after 2).
    float NoTargetTime() const { return _tempTick; }
    const engine::Vector3& HoverPoint() const { return _endPos; }

    void Start() override;
    void OnUpdate() override;
    void UpdateGuns() override;
    void ReduceLife(BaseBullet* bullet, float reduceLife, bool isCrit) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void FixedUpdate() override;

    template <class A> void Fields(A& a)
    {
        BaseActor::Fields(a);
        a("flyHeight", flyHeight);
        a("followRadius", followRadius);
    }

    static constexpr float kWanderPeriod = 3;
    static constexpr float kTurnAfter = 2;

private:
    engine::Ref<BaseActor> _followTarget;
    std::optional<DroneLevelVO> _currLevel;
    float _changePosTimeTick = 0;
    engine::Vector3 _ranOffset;
    float _tempTick = 0;
};
