#pragma once
// FlyBoss: a boss that never hops. On the ground its guns take turns; each time the turn comes
// back to the first gun it rises over its ground point or its next patrol point, fires its air gun
// for stayTime seconds and lands again, immune and untargetable for the whole air phase. Successive
// phases hover over successive patrol points, wrapping after the last.
#include "battle/units/FlyActor.h"

class FlyBoss : public FlyActor
{
public:
    // Fired only in the air phase; not one of the guns that take turns.
    engine::Ref<BaseGun> gunOnAir;
    float stayTime = 5;
    float delayFly = 0;
    bool _isBossFly = false;

    void NextGun() override;
    void OnUpdate() override;
    engine::Routine MoveByPath(std::vector<engine::Vector3> path) override;
    // One air phase.
    engine::Routine BossFlyFight();

    template <class A> void Fields(A& a)
    {
        FlyActor::Fields(a);
        a("gunOnAir", gunOnAir);
        a("stayTime", stayTime);
        a("delayFly", delayFly);
    }

private:
    bool _warnedNoAirGun = false;
};
