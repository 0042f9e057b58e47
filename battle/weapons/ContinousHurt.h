#pragma once
// ContinousHurt: the burn a burning projectile leaves on the unit it hits. It rides on the unit and
// ticks hurtCount times, _hurtInterval apart, each tick 0.75 of the last (never critical). A second
// burning hit renews it rather than adding a second burn: fresh ticks from the decayed value, on the
// old schedule. The unit points at its live burn through ContinueFire; the burn clears that itself.
#include "battle/weapons/BaseBullet.h"

class ContinousHurt : public BaseBullet
{
public:
    int hurtCount = 3;
    float _hurtInterval = 0.5f;

    void Send(BaseActor* fightTarget, const engine::Vector3& offset) override;
    void FixedUpdate() override;
    // Renews a live burn: three more ticks, the time since the last tick kept.
    void Reset(BaseActor* fightTarget, const engine::Vector3& offset);
    int TicksLeft() const { return _count; }

    template <class A> void Fields(A& a)
    {
        BaseBullet::Fields(a);
        a("hurtCount", hurtCount);
        a("_hurtInterval", _hurtInterval);
    }

private:
    void Forget(BaseActor* unit);

    int _count = 0;
    float _time = 0;
};
