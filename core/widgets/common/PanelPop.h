#pragma once
// PanelPop: the bounce a popup's panel opens with, and the first frame it starts from, the same for
// the home's small popups, the battle's popups and the alert dialog, so they all feel alike: from
// nothing (scale 0 over 0.1 s) up to 1.05, back to 0.92 and to 1 (0.15 s each), 0.55 s in all.
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

class PanelPop
{
public:
    PanelPop() = delete;

    // Starts the bounce on panel now and returns it (nothing for no panel). It is bound to the panel
    // (KillTweensOf(panel) stops it, and it dies with the panel); unscaled runs it on the real clock,
    // for popups that open while the game is paused.
    static engine::Sequence Play(engine::RectTransform* panel, bool unscaled = false);
    // The opening's first frame, before the mask fades in and the panel bounces: the block (which
    // keeps taps off the popup while it moves) on, the mask fully clear, the panel at scale 0.
    // Each may be null, for a popup without it.
    static void Prepare(engine::GameObject* block, engine::Image* mask, engine::RectTransform* panel);
};
