#pragma once
// Missile: climbs toward a point flyHeight above the middle of its way, its collision shape off (it
// can neither be hit nor end on contact there), then dives at its target, tracking it for
// followTime seconds; afterwards, or once the target is gone or dead, it falls to the ground point
// under the last tracked position. It bursts with its splash on reaching that point or on its first
// contact while diving. A ground marker shows where it falls during the dive.
#include "battle/weapons/BaseBullet.h"

class Missile : public BaseBullet
{
public:
    float followTime = 1;
    float flyHeight = 6;
    engine::Ref<engine::GameObject> fallPosWarnPrefab;

    void Send(BaseActor* fightTarget, const engine::Vector3& offset) override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDisable() override;
    bool IsClimbing() const { return _isFlyup; }
    const engine::Vector3& AimPoint() const { return _fightTargetPos; }
    engine::Transform* Marker() const { return _warning.get(); }

    template <class A> void Fields(A& a)
    {
        BaseBullet::Fields(a);
        a("followTime", followTime);
        a("flyHeight", flyHeight);
        a("fallPosWarnPrefab", fallPosWarnPrefab);
    }

private:
    void SetShape(bool on);

    bool _isFlyup = false;
    float _followTime = 0;
    engine::Ref<engine::Transform> _warning;
};
