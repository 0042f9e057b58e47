/*
 * Decides whether a screen point may hit content under two kinds of mask: an active mask accepts
 * only points inside its own rectangle. Mask also needs a Graphic on its object to take effect,
 * while RectMask2D needs only to be active and enabled.
 */
#include "engine/ui/Mask.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UISystem.h"

namespace engine
{
void Mask::SetShowMaskGraphic(bool v)
{
    showMaskGraphic_ = v;
    ui_detail::MarkTreeLooksChanged(*this);
}

Graphic* Mask::graphic() const
{
    return GetComponent<Graphic>();
}
RectTransform* Mask::rectTransform() const
{
    return dynamic_cast<RectTransform*>(transform());
}

bool Mask::MaskEnabled() const
{
    return isActiveAndEnabled() && graphic() != nullptr;
}

bool Mask::IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const
{
    // A mask that is not in effect restricts nothing, so every point passes.
    if (!MaskEnabled())
        return true;
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, eventCamera);
}

RectTransform* RectMask2D::rectTransform() const
{
    return dynamic_cast<RectTransform*>(transform());
}

bool RectMask2D::IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const
{
    // Same rule as Mask, without the test for a Graphic.
    if (!isActiveAndEnabled())
        return true;
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, eventCamera);
}
} // namespace engine
