/*
 * Moves one shared tip to a tapped icon and animates it. Show places the tip from the target's
 * local position, starts the pop and the delayed shrink, then uses ScreenWidth and ClampX to pull
 * it back inside the screen. IndexFromName is a separate step: the caller turns the icon's name
 * into a text and passes that to Show.
 */
#include "home/garage/StatTip.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "home/shell/HomeUICtr.h"

using namespace engine;

namespace stattip
{
int IndexFromName(const std::string& iconName)
{
    size_t underscore = iconName.find('_');
    if (underscore == std::string::npos)
        return -1;
    size_t begin = underscore + 1;
    size_t end = iconName.find('_', begin);
    if (end == std::string::npos)
        end = iconName.size();
    int index = -1;
    const char* first = iconName.data() + begin;
    const char* last = iconName.data() + end;
    auto [ptr, ec] = std::from_chars(first, last, index);
    // The whole span must parse as a number: "icon_3_b" gives 3, while "icon_3b" and a name ending
    // in its first "_" give -1.
    if (ec != std::errc() || ptr != last || first == last)
        return -1;
    return index;
}

float ClampX(float x, float w, float px, float W)
{
    // Edges are compared in screen space, so px is added for the test and taken off the result.
    // With w 200, px 100 and W 720, x 250 puts the right edge at 450, past 360, and becomes 160.
    if (x - w / 2 + px < -W / 2)
        return (w / 2 - W / 2) - px;
    if (x + w / 2 + px > W / 2)
        return (W / 2 - w / 2) - px;
    return x;
}

float ScreenWidth(const RectTransform* tip)
{
    if (HomeUICtr* home = HomeUICtr::Instance())
        if (auto* rect = dynamic_cast<RectTransform*>(home->transform()))
            return rect->rect().width;
    const RectTransform* root = tip;
    for (Transform* t = tip ? tip->parent() : nullptr; t; t = t->parent())
        if (auto* rect = dynamic_cast<RectTransform*>(t))
            root = rect;
    return root ? root->rect().width : 0;
}

void Show(RectTransform* tip, Transform* target, float lift, const std::string& text)
{
    if (!tip || !target)
        return;
    // Ends the previous run first, otherwise its delayed shrink could hide the tip just after it
    // moved.
    KillTweensOf(tip);
    Vector3 pos = target->localPosition();
    if (target->childCount() > 0)
        pos = pos + target->GetChild(0)->localPosition();
    pos.y += lift;
    tip->SetLocalPosition(pos);

    Ref<RectTransform> tipRef(tip);
    TweenScale(tip, 1.0f, kPopTime).Ease(Ease::OutCubic).OnComplete([tipRef] {
        if (RectTransform* t = tipRef.get())
            TweenScale(t, 0.0f, kPopTime).Delay(kShowTime);
    });

    if (tip->childCount() > 0)
        if (auto* label = tip->GetChild(0)->gameObject()->GetComponent<Text>())
            label->SetText(text);

    float px = tip->parent() ? tip->parent()->localPosition().x : 0;
    Vector2 anchored = tip->anchoredPosition();
    float x = ClampX(anchored.x, tip->rect().width, px, ScreenWidth(tip));
    if (x != anchored.x)
        tip->SetAnchoredPosition({x, anchored.y});
}
} // namespace stattip
