#pragma once
// FrozenBullet: a frost shot. A direct hit only (no splash, push or burn): the unit it strikes and
// that survives is slowed for FrozenTime, or frozen when it is the leader and the freezing skill is
// owned; a shot that kills does neither. Ice is left on the ground where the shot ends.
#include "battle/weapons/BaseBullet.h"

class FrozenBullet : public BaseBullet
{
public:
    engine::Ref<engine::GameObject> iceParticle;
    float FrozenTime = 2;

    void OnTriggerEnter(engine::Collider& other) override;

    template <class A> void Fields(A& a)
    {
        BaseBullet::Fields(a);
        a("iceParticle", iceParticle);
        a("FrozenTime", FrozenTime);
    }

private:
    void ShowIce(bool full);
};
