#pragma once
// CanvasGroup: alpha, interactability and touch blocking for a whole subtree. Alpha multiplies down
// the tree (a group with ignoreParentGroups starts afresh); interactable false makes every selectable
// below inert; blocksRaycasts false lets touches pass through every graphic below.
#include "engine/core/Component.h"

namespace engine
{
namespace ui_detail
{
void MarkHitsChanged(); // UISystem.h
}

class CanvasGroup : public Behaviour
{
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float a);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v);
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool v);
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool v);

    template <class A> void Fields(A& a)
    {
        // A visitor may write what decides which graphics take touches.
        ui_detail::MarkHitsChanged();
        a("alpha", alpha_);
        a("interactable", interactable_);
        a("blocksRaycasts", blocksRaycasts_);
        a("ignoreParentGroups", ignoreParentGroups_);
    }

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};
} // namespace engine
