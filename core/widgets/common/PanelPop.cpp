/*
 * Chains four scale tweens into one sequence for the bounce; Prepare sets the hidden state that
 * comes before it.
 */
#include "core/widgets/common/PanelPop.h"

#include "engine/tween/TransformTweens.h"

using namespace engine;

Sequence PanelPop::Play(RectTransform* panel, bool unscaled)
{
    if (!panel)
        return {};
    Sequence pop = Sequence::Create();
    // After Prepare the panel is already at 0, so this step is just a 0.1 s pause.
    pop.Append(TweenScale(panel, 0.0f, 0.1f));
    pop.Append(TweenScale(panel, 1.05f, 0.15f));
    pop.Append(TweenScale(panel, 0.92f, 0.15f));
    pop.Append(TweenScale(panel, 1.0f, 0.15f));
    pop.SetTarget(panel);
    pop.Unscaled(unscaled);
    return pop;
}

void PanelPop::Prepare(GameObject* block, Image* mask, RectTransform* panel)
{
    if (block)
        block->SetActive(true);
    if (mask)
        mask->SetColor(Color{0, 0, 0, 0});
    if (panel)
        panel->SetLocalScale({0, 0, 0});
}
