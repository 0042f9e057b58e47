#pragma once
// Soldier: a foot unit holding a fixed formation offset to its leader tank (taken at its first
// frame). Away from its formation point it walks there with the leader's move and turn speeds;
// within 0.3 of it the soldier stands and turns toward its target. A soldier without a leader (one
// sent to a post by its factory) only fights.
#include "battle/units/BaseActor.h"

class Tank;

class Soldier : public BaseActor
{
public:
    // How close to its formation point a soldier stands still.
    static constexpr float kFormationReach = 0.3f;

    engine::Ref<Tank> leader;

    // The formation offset to the leader (height 0).
    const engine::Vector3& RelativePos() const { return _relativePos; }
    // The factory that made it sent it to a post: it needs no leader.
    void MarkPosted() { _posted = true; }

    void Start() override;
    void OnUpdate() override;
    void RotateToTarget() override;

    template <class A> void Fields(A& a)
    {
        BaseActor::Fields(a);
        a("leader", leader);
    }

private:
    engine::Vector3 _relativePos;
    bool _posted = false;
    // The last body move and turn asked for, and whether one was asked since the soldier stood.
    engine::Vector3 _moveTo;
    engine::Quaternion _turnTo;
    bool _moving = false;
};
