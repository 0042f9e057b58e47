/*
 * Converts fractions to fill widths and applies them. Both the immediate InitProgress and the
 * tweened TweeenProgress go through FillWidth, so a bar set at once and a bar that slides aim for
 * the same width.
 */
#include "core/widgets/common/MyProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RegisterComponent.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"

REGISTER_COMPONENT(MyProgressBar);

using namespace engine;

float MyProgressBar::CalWidthByPro(float pro) const { return FillWidth(minWidth, maxWidth, pro); }

float MyProgressBar::FillWidth(float minWidth, float maxWidth, float pro)
{
    // With limits 20 and 220, 0.5 gives 120, and 1.5 gives 320, which is cut to 220 below.
    float w = minWidth + (maxWidth - minWidth) * pro;
    if (std::isnan(w))
        return minWidth;
    // Written out rather than std::clamp: a bar set up with maxWidth below minWidth must not be UB.
    return std::max(minWidth, std::min(w, maxWidth));
}

void MyProgressBar::SetWidth(RectTransform* fill, float pro) const
{
    if (!fill)
        return;
    fill->SetSizeDelta({CalWidthByPro(pro), fill->sizeDelta().y});
}

void MyProgressBar::TweenWidth(RectTransform* fill, float pro, std::function<void()> callBack) const
{
    // Without a fill nothing starts and callBack is not called, so callers must not wait for it on
    // an unset target.
    if (!fill)
        return;
    KillTweensOf(fill);
    Tween t = TweenSizeDelta(fill, {CalWidthByPro(pro), fill->sizeDelta().y}, tweenDuring);
    if (callBack)
        t.OnComplete(std::move(callBack));
}

void MyProgressBar::InitProgress(float pro) { SetWidth(target.get(), pro); }

void MyProgressBar::InitProgress(float pro, float pro2)
{
    SetWidth(target.get(), pro);
    SetWidth(target2.get(), pro2);
}

void MyProgressBar::TweeenProgress(float pro, std::function<void()> callBack)
{
    TweenWidth(target.get(), pro, std::move(callBack));
}

void MyProgressBar::TweeenProgress(float pro, float pro2, std::function<void()> callBack)
{
    TweenWidth(target.get(), pro, std::move(callBack));
    // callBack rides on the first fill alone, so it cannot fire twice; both tweens last
    // tweenDuring.
    TweenWidth(target2.get(), pro2, nullptr);
}
