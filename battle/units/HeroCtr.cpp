/*
 * Polls the pointer every frame and starts a random attack fade only when the animator rests in
 * its idle state.
 */
#include "battle/units/HeroCtr.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

REGISTER_COMPONENT(HeroCtr);

using namespace engine;

void HeroCtr::Start() { _animator = Ref<Animator>(GetComponent<Animator>()); }

void HeroCtr::Update()
{
    if (!Input::GetMouseButtonDown(0))
        return;
    Animator* anim = _animator.get();
    if (!anim)
        return;
    // During a fade the current state can still be "Idle", so the state test alone would let a
    // second press through.
    AnimatorTransitionInfo fade = anim->GetAnimatorTransitionInfo(0);
    if (fade.IsName("Idle -> Attack1") || fade.IsName("Idle -> Attack2") ||
        !anim->GetCurrentAnimatorStateInfo(0).IsName(kIdle))
        return;
    // The upper bound is excluded, so this draws 1 or 2.
    int n = Random::Range(1, 3);
    anim->CrossFade("Attack" + std::to_string(n), kFade);
}
