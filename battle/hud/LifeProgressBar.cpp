/*
 * Turns a ratio into a fill width and moves the fill there in one of two ways. The tweening calls
 * replace any running tween, so a single call is enough, while the two-argument InitProgress takes
 * one step and relies on being called again. Only that stepping path reuses its last formatted
 * label.
 */
#include "battle/hud/LifeProgressBar.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/data/tables/CompositeFormat.h"
#include "core/widgets/common/MyProgressBar.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UITweens.h"

REGISTER_COMPONENT(LifeProgressBar);

using namespace engine;

float LifeProgressBar::Width(float pro) const { return MyProgressBar::FillWidth(minWidth, maxWidth, pro); }

float LifeProgressBar::CalWidthByPro(float pro) const { return Width(pro); }

std::string LifeProgressBar::Number(float value)
{
    std::string out;
    // If the formatter refuses the value, the label falls back to the rounded number without
    // separators.
    if (!FormatValue(FormatArg(value), "N0", out))
        out = std::to_string(static_cast<long long>(std::lround(value)));
    return out;
}

void LifeProgressBar::SetLabel(const std::string& label)
{
    if (Text* t = text.get())
        t->SetText(label);
}

void LifeProgressBar::TweenWidth(RectTransform* fill, float width) const
{
    KillTweensOf(fill);
    TweenSizeDelta(fill, {width, fill->sizeDelta().y}, tweenDuring);
}

void LifeProgressBar::EaseWidth(RectTransform* fill, float width)
{
    Vector2 s = fill->sizeDelta();
    // A frame of 0.016 s covers 16% of the remaining way; the clamp stops frames longer than 0.1 s
    // from overshooting.
    float k = std::clamp(Time::deltaTime() * 10, 0.0f, 1.0f);
    fill->SetSizeDelta({s.x + (width - s.x) * k, s.y});
}

void LifeProgressBar::TweeenProgress(float pro, float value)
{
    RectTransform* fill = target.get();
    if (!fill)
        return;
    TweenWidth(fill, CalWidthByPro(pro));
    SetLabel(Number(value));
}

void LifeProgressBar::InitProgress(float pro, float value)
{
    RectTransform* fill = target.get();
    if (!fill)
        return;
    EaseWidth(fill, CalWidthByPro(pro));
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if (!_labelSet || bits != _labelBits)
    {
        _label = Number(value);
        _labelBits = bits;
        _labelSet = true;
    }
    SetLabel(_label);
}

void LifeProgressBar::InitProgress(float pro, float value, float maxValue)
{
    if (!target)
        return;
    TweeenProgress(pro, value);
    // TweeenProgress has just written the value alone, so the combined label must come after it.
    SetLabel(Number(value) + "/" + Number(maxValue));
}
