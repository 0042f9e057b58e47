#pragma once
// Tank2JumpBullet: tank 2's hopping shell. Its first arc goes to the target; then it hops jumpCount
// more times along the launch direction, the first hop half the distance to the target unit and
// each next one half the one before, and bursts where the last hop ends. Any contact on the way
// ends it (the base rule).
#include "battle/weapons/RocketBomb.h"

class Tank2JumpBullet : public RocketBomb
{
public:
    int jumpCount = 0;

    using RocketBomb::Send;
    void Send(BaseActor* fightTarget, const engine::Vector3& offset) override;
    void FixedUpdate() override;
    // Starts the next hop from the floor under the shell.
    void ResetParabolaPath();
    int HopsLeft() const { return _jumpCount; }

    template <class A> void Fields(A& a)
    {
        RocketBomb::Fields(a);
        a("jumpCount", jumpCount);
    }

private:
    float _jumpDistance = 2;
    engine::Vector3 _startPos;
    int _jumpCount = 0;
    engine::Vector3 _at;
};
