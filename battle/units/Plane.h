#pragma once
// Plane: the aircraft of the hero's support-plane skill. The hero tank creates it at (0, 4, -50)
// and drives its frame step while the level runs: it flies along its forward direction, fires its
// guns until it has passed the exit door and is removed 10 units beyond it, after which the skill
// counts toward the next plane. A layout without a door has no such line: the plane then fires up
// to 20 units past the hero and goes 10 further. Once the level has ended (the hero no longer drives
// it) it flies on without firing on the physics steps, up to depth 1000, and ends with the scene.
#include "battle/units/BaseActor.h"

class Plane : public BaseActor
{
public:
    // Without a door, firing stops this far past the hero.
    static constexpr float kNoDoorReach = 20;
    // Removed this far past the end of its firing.
    static constexpr float kLeaveDistance = 10;
    // After the level's end it flies on up to this depth.
    static constexpr float kFlyAwayDepth = 1000;

    // The depth up to which the plane fires: the door's, else the hero's + kNoDoorReach.
    static float FireLimitZ();

    void OnUpdate() override;
    void FixedUpdate() override;

    template <class A> void Fields(A& a) { BaseActor::Fields(a); }
};
