#pragma once
// PathTest: shows a patrol path in a scene by sending its object once along the PathCollect on the
// same object (3 s, straight segments, facing ahead along the path). It does not loop. Nothing in
// the game refers to it.
#include "engine/core/Component.h"

class PathTest : public engine::Behaviour
{
public:
    static constexpr float kDuration = 3;
    static constexpr float kLookAhead = 0.2f;

    void Start() override;

    template <class A> void Fields(A& /*a*/) {}
};
