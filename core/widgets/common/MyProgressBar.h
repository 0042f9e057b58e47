#pragma once
// MyProgressBar: a fill whose width shows a fraction, set at once or tweened on game time, with an
// optional second fill for the two-fraction forms. Width = clamp(minWidth + (maxWidth - minWidth)
// * fraction, minWidth, maxWidth); the fill's height is left alone.
//
// A new tween stops the running one of the same fill without calling its completion, so only the
// last caller hears back.
#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class MyProgressBar : public engine::Behaviour
{
public:
    float minWidth = 0;
    float maxWidth = 0;
    engine::Ref<engine::RectTransform> target;
    engine::Ref<engine::RectTransform> target2;
    float tweenDuring = 0.2f;
    engine::Ref<engine::Text> text;

    void InitProgress(float pro);
    void InitProgress(float pro, float pro2);
    void TweeenProgress(float pro, std::function<void()> callBack);
    void TweeenProgress(float pro, float pro2, std::function<void()> callBack);
    float CalWidthByPro(float pro) const;
    // The width rule above for any bar's limits (the battle's life bars keep it too); a NaN
    // fraction reads as minWidth.
    static float FillWidth(float minWidth, float maxWidth, float pro);

    template <class A> void Fields(A& a)
    {
        a("minWidth", minWidth);
        a("maxWidth", maxWidth);
        a("target", target);
        a("target2", target2);
        a("tweenDuring", tweenDuring);
        a("text", text);
    }

private:
    void SetWidth(engine::RectTransform* fill, float pro) const;
    void TweenWidth(engine::RectTransform* fill, float pro, std::function<void()> callBack) const;
};
