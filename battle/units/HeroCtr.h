#pragma once
// HeroCtr: tries out a character's attacks in a scene. A press of the primary pointer cross-fades
// its animator from "Idle" into "Attack1" or "Attack2" (drawn at random); a press while an attack
// plays, or while the fade into one runs, changes nothing. Nothing in the game refers to it.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

class HeroCtr : public engine::Behaviour
{
public:
    static constexpr const char* kIdle = "Idle";
    static constexpr float kFade = 0.25f;

    engine::Ref<engine::Animator> _animator;

    void Start() override;
    void Update() override;

    template <class A> void Fields(A& /*a*/) {}
};
