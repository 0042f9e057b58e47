#pragma once
// SmallPopAnim: the open and close animation the small home popups share. A popup fills one in from
// its own template references and runs its routines (co_await them inside its own routine, or
// StartCoroutine them):
//
//   SmallPopAnim anim{block, mask, container};
//   anim.Prepare();                          // block on, mask clear, panel at scale 0
//   co_await SmallPopAnim::Open(anim);       // banner, mask to 0.7, panel pops, block off
//   ...
//   StartCoroutine(SmallPopAnim::Close(anim, Ref<GameObject>(gameObject())));
//
// Open: the banner is shown, the mask fades from clear to maskAlpha over maskFade seconds, then the
// panel pops (0 over 0.1 s, 1.05, 0.92, 1 over 0.15 s each) and the block goes off, after the pop
// (waitForPanel) or as soon as the pop starts. Close: block on, the panel shrinks to 0 over 0.4 s
// after 0.1 s (in-back), the mask fades to 0 over maskFade, the root is destroyed and the banner
// removed. Missing parts are skipped; a destroyed popup ends the routine quietly.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

struct SmallPopAnim
{
    engine::Ref<engine::GameObject> block;
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::RectTransform> container;

    // Popups whose own rules differ change these before opening.
    bool banner = true;
    bool waitForPanel = true;
    bool unscaled = false;
    float maskAlpha = 0.7f;
    float maskFade = 0.15f;

    static constexpr float kCloseDelay = 0.1f;
    static constexpr float kCloseDuration = 0.4f;

    // The opening's first frame: block on, mask fully transparent, panel at scale 0.
    void Prepare() const;
    // The panel's pop alone, started now (bound to the panel: dies with it).
    engine::Sequence PlayPanelPop() const;

    static engine::Routine Open(SmallPopAnim anim);
    static engine::Routine Close(SmallPopAnim anim, engine::Ref<engine::GameObject> root);
};
