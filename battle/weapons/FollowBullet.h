#pragma once
// FollowBullet: a homing shot. For followTime seconds it turns toward its target's centre (at its
// own turn rate, rotateSpeed plus a random share of rotateSpeedVar), then flies straight on and
// sinks; it never flies below height 0.5. When its target dies it bursts at once where it is, with
// its splash. It has no range: the base contact rule ends it, and a miss that meets nothing is
// taken back (no explosion) once it is kMaxFlight from its launch point, far outside any map.
#include "battle/weapons/BaseBullet.h"

class FollowBullet : public BaseBullet
{
public:
    static constexpr float kMinHeight = 0.5f;
    static constexpr float kMaxFlight = 200;

    float followTime = 5;
    float rotateSpeed = 3;
    float rotateSpeedVar = 0;

    void Send(BaseActor* fightTarget, const engine::Vector3& offset) override;
    void FixedUpdate() override;
    float TurnRate() const { return _rotateSpeed; }

    template <class A> void Fields(A& a)
    {
        BaseBullet::Fields(a);
        a("followTime", followTime);
        a("rotateSpeed", rotateSpeed);
        a("rotateSpeedVar", rotateSpeedVar);
    }

private:
    float _followTime = 0;
    float _rotateSpeed = 0;
};
