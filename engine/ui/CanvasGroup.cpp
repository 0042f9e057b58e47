/*
 * Stores a group's settings and marks its tree's looks changed on every set, while hit data is
 * marked only when a touch flag really changes.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/math/Mathf.h"
#include "engine/ui/UISystem.h"

namespace engine
{
void CanvasGroup::SetAlpha(float a)
{
    alpha_ = Mathf::Clamp01(a);
    ui_detail::MarkTreeLooksChanged(*this);
}

void CanvasGroup::SetInteractable(bool v)
{
    interactable_ = v;
    ui_detail::MarkTreeLooksChanged(*this);
}

void CanvasGroup::SetBlocksRaycasts(bool v)
{
    // Must come before the assignment, which would hide the change.
    if (blocksRaycasts_ != v)
        ui_detail::MarkHitsChanged();
    blocksRaycasts_ = v;
    ui_detail::MarkTreeLooksChanged(*this);
}

void CanvasGroup::SetIgnoreParentGroups(bool v)
{
    if (ignoreParentGroups_ != v)
        ui_detail::MarkHitsChanged();
    ignoreParentGroups_ = v;
    ui_detail::MarkTreeLooksChanged(*this);
}
} // namespace engine
