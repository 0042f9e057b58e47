/*
 * Spreads one ratio over the stacked fills: LayerRatio gives each layer its share, Width turns
 * that into a width, and LayerShown hides a layer whose share is gone. The layer count is worked
 * out from the assigned targets on each call. Without target the progress calls do nothing, even
 * if the other fills are set.
 */
#include "battle/hud/MultiLifeProgressBar.h"

#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"

REGISTER_COMPONENT(MultiLifeProgressBar);

using namespace engine;

int MultiLifeProgressBar::Layers() const { return target3 ? 3 : target2 ? 2 : 1; }

RectTransform* MultiLifeProgressBar::Fill(int layer) const
{
    return (layer == 0 ? target : layer == 1 ? target2 : target3).get();
}

// A result may exceed 1 and relies on Width to clamp it. With three layers at 0.8, the top gets
// 0.402, the middle 1.401 (a full fill) and the bottom 1.
float MultiLifeProgressBar::LayerRatio(int layer, float pro) const
{
    switch (Layers())
    {
    case 3:
        if (layer == 0)
            return pro >= 0.666f ? (pro - 0.666f) * 3 : 0;
        if (layer == 1)
            return pro >= 0.333f ? (pro - 0.333f) * 3 : 0;
        return pro >= 0.333f ? 1 : pro * 3;
    case 2:
        if (layer == 0)
            return pro >= 0.5f ? (pro - 0.5f) * 2 : 0;
        return pro >= 0.5f ? 1 : pro * 2;
    default:
        return pro;
    }
}

bool MultiLifeProgressBar::LayerShown(int layer, float pro) const
{
    int layers = Layers();
    // The bottom layer stays on even at 0, where its fill rests at minWidth.
    if (layer == layers - 1)
        return true;
    if (layers == 3)
        return layer == 0 ? pro >= 0.666f : pro >= 0.333f;
    return pro >= 0.5f;
}

float MultiLifeProgressBar::CalWidthByPro(int layer, float pro) const { return Width(LayerRatio(layer, pro)); }

void MultiLifeProgressBar::Show(int layer, float pro)
{
    // Callers have already checked that this layer's fill exists.
    RectTransform* fill = Fill(layer);
    bool shown = LayerShown(layer, pro);
    if (fill->gameObject()->activeSelf() != shown)
        fill->gameObject()->SetActive(shown);
}

void MultiLifeProgressBar::TweeenProgress(float pro, float value)
{
    if (!target)
        return;
    for (int i = 0; i < Layers(); ++i)
        if (RectTransform* fill = Fill(i))
        {
            Show(i, pro);
            TweenWidth(fill, CalWidthByPro(i, pro));
        }
    SetLabel(Number(value));
}

void MultiLifeProgressBar::InitProgress(float pro, float value)
{
    if (!target)
        return;
    for (int i = 0; i < Layers(); ++i)
        if (RectTransform* fill = Fill(i))
        {
            Show(i, pro);
            EaseWidth(fill, CalWidthByPro(i, pro));
        }
    SetLabel(Number(value));
}

void MultiLifeProgressBar::InitProgress(float pro, float value, float maxValue)
{
    if (!target)
        return;
    TweeenProgress(pro, value);
    SetLabel(Number(value) + "/" + Number(maxValue));
}
