#pragma once
// LifeProgressBar: a fill rectangle whose width shows a ratio, with an optional number label. Units
// carry one over their heads, the hero's shows its life against its maximum, a neutral's capture
// shows its progress on one. Width = clamp(minWidth + (maxWidth - minWidth) x ratio, minWidth,
// maxWidth); the fill's height is left alone. Labels are whole numbers with group separators
// ("N0": 1,235). Without a fill the bar does nothing.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class LifeProgressBar : public engine::Behaviour
{
public:
    float minWidth = 0;
    float maxWidth = 0;
    engine::Ref<engine::Text> text;
    // An extra label the unit shows and hides during a capture.
    engine::Ref<engine::Text> txtInfo;
    engine::Ref<engine::RectTransform> target;
    float tweenDuring = 0.1f;

    // Tweens the fill to the ratio over tweenDuring; label = value.
    virtual void TweeenProgress(float pro, float value);
    // Eases the fill toward the ratio by frame time x 10 (callers call it every frame); label = value.
    virtual void InitProgress(float pro, float value);
    // Tweens to the ratio; label = value "/" maxValue.
    virtual void InitProgress(float pro, float value, float maxValue);
    float CalWidthByPro(float pro) const;

    // A number as the labels write it: rounded to a whole number, with group separators.
    static std::string Number(float value);

    template <class A> void Fields(A& a)
    {
        a("minWidth", minWidth);
        a("maxWidth", maxWidth);
        a("text", text);
        a("txtInfo", txtInfo);
        a("target", target);
        a("tweenDuring", tweenDuring);
    }

protected:
    // Clamped to [minWidth, maxWidth]; a bar whose maxWidth lies below minWidth stays at minWidth.
    float Width(float pro) const;
    void SetLabel(const std::string& label);
    // Kills the fill's running tweens and tweens its width.
    void TweenWidth(engine::RectTransform* fill, float width) const;
    // Blends the fill's width toward width by frame time x 10.
    static void EaseWidth(engine::RectTransform* fill, float width);

private:
    // The label InitProgress last wrote and the value it shows (bit for bit): a unit's bar is set
    // every frame and formatting the number is most of its cost.
    std::string _label;
    uint32_t _labelBits = 0;
    bool _labelSet = false;
};
