/*
 * Runs the pointer-driven tint of selectables, the clicks of buttons and toggles, and the
 * exclusivity of toggle groups. Pointer events, enabling and a check in every LateUpdate all lead
 * to UpdateTransition, which derives the state afresh and fades the target graphic only when it
 * differs from the one last shown, unless told to be instant. Toggle changes go through Set, which
 * calls the group, and the group calls back into Set on the other toggles, so the order of steps
 * there matters.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine
{
// ---- Selectable ----

void Selectable::SetInteractable(bool v)
{
    if (v == interactable_)
        return;
    interactable_ = v;
    UpdateTransition(false);
}

bool Selectable::IsInteractable() const
{
    if (!interactable_)
        return false;
    // Starts at this object's own transform, so a group beside the selectable counts too. Disabled
    // groups are skipped.
    for (Transform* t = transform(); t; t = t->parent())
    {
        bool stop = false;
        for (auto& c : t->gameObject()->components())
        {
            auto* g = dynamic_cast<CanvasGroup*>(c.get());
            if (!g || !g->enabled())
                continue;
            if (!g->interactable())
                return false;
            // The walk stops only after all components of this object are checked, so another
            // group here can still block.
            stop = stop || g->ignoreParentGroups();
        }
        if (stop)
            break;
    }
    return true;
}

void Selectable::SetTargetGraphic(Graphic* g)
{
    targetGraphic_ = Ref<Graphic>(g);
    UpdateTransition(true);
}

// Disabled wins over the pointer flags. Dragging out while held shows Normal, as pointerDown_
// stays set, and coming back in shows Pressed again.
Selectable::SelectionState Selectable::currentSelectionState() const
{
    if (!IsInteractable())
        return SelectionState::Disabled;
    if (pointerDown_ && pointerInside_)
        return SelectionState::Pressed;
    if (pointerInside_)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::UpdateTransition(bool instant)
{
    SelectionState s = currentSelectionState();
    // LateUpdate comes here every frame, so without this test the fade would be started again each
    // time.
    if (!instant && shownOnce_ && s == shown_)
        return;
    // Recorded even when no tint is drawn, so the state stays current for other transitions and
    // missing graphics.
    shown_ = s;
    shownOnce_ = true;
    if (transition_ != Transition::ColorTint)
        return;
    Graphic* g = targetGraphic_.get();
    if (!g)
        return;
    Color c = colors_.normalColor;
    switch (s)
    {
    case SelectionState::Highlighted:
        c = colors_.highlightedColor;
        break;
    case SelectionState::Pressed:
        c = colors_.pressedColor;
        break;
    case SelectionState::Disabled:
        c = colors_.disabledColor;
        break;
    default:
        break;
    }
    g->CrossFadeColor(c * colors_.colorMultiplier, instant ? 0 : colors_.fadeDuration, true, true);
}

void Selectable::OnPointerDown(PointerEventData& e)
{
    if (e.button != InputButton::Left)
        return;
    pointerDown_ = true;
    UpdateTransition(false);
}

void Selectable::OnPointerUp(PointerEventData& e)
{
    if (e.button != InputButton::Left)
        return;
    pointerDown_ = false;
    UpdateTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData&)
{
    pointerInside_ = true;
    UpdateTransition(false);
}

void Selectable::OnPointerExit(PointerEventData&)
{
    pointerInside_ = false;
    UpdateTransition(false);
}

void Selectable::LateUpdate()
{
    UpdateTransition(false);
}

void Selectable::Awake()
{
    // Falls back to a graphic on the same object only if none was ever assigned.
    if (!targetGraphic_.WasAssigned())
        targetGraphic_ = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEnable()
{
    UpdateTransition(true);
}

void Selectable::OnDisable()
{
    // Forgets the pointer so that enabling again does not start out highlighted or pressed.
    pointerInside_ = pointerDown_ = false;
    if (transition_ == Transition::ColorTint)
        if (Graphic* g = targetGraphic_.get())
            g->CrossFadeColor(colors_.normalColor * colors_.colorMultiplier, 0, true, true);
    // Makes the next UpdateTransition apply its state even if it equals the old one.
    shownOnce_ = false;
}

// ---- Button ----

void Button::OnPointerClick(PointerEventData& e)
{
    if (e.button != InputButton::Left || !isActiveAndEnabled() || !IsInteractable())
        return;
    onClick.Invoke();
}

// ---- Toggle ----

void Toggle::SetIsOn(bool v)
{
    Set(v, true);
}
void Toggle::SetIsOnWithoutNotify(bool v)
{
    Set(v, false);
}

void Toggle::SetGraphic(Graphic* g)
{
    graphic_ = Ref<Graphic>(g);
    ShowGraphic(true);
}

void Toggle::SetGroup(ToggleGroup* g)
{
    if (ToggleGroup* old = group_.get())
        old->UnregisterToggle(this);
    group_ = Ref<ToggleGroup>(g);
    // A disabled toggle only stores the group; OnEnable registers it later.
    if (g && isActiveAndEnabled())
    {
        g->RegisterToggle(this);
        if (isOn_)
            g->NotifyToggleOn(this);
    }
}

// In an active group, turning on switches the others off, and turning off the last one is undone
// unless allowSwitchOff is set.
void Toggle::Set(bool v, bool notify)
{
    if (v == isOn_)
        return;
    // Must be stored before the group is told. When B replaces A, A's own Set(false) then finds B
    // on through AnyTogglesOn and stays off; otherwise A would switch itself back on.
    isOn_ = v;
    ToggleGroup* g = group_.get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled())
    {
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff))
        {
            isOn_ = true;
            g->NotifyToggleOn(this);
        }
    }
    ShowGraphic(false);
    if (notify)
        onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic(bool instant)
{
    if (Graphic* g = graphic_.get())
        g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::OnPointerClick(PointerEventData& e)
{
    if (e.button != InputButton::Left || !isActiveAndEnabled() || !IsInteractable())
        return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.get())
    {
        // Registers first so that toggles switched off by the notification can see this one as on.
        // If several start on, the last one enabled stays on.
        g->RegisterToggle(this);
        if (isOn_)
            g->NotifyToggleOn(this);
    }
    ShowGraphic(true);
}

void Toggle::OnDisable()
{
    // Leaving the group means a disabled toggle no longer counts in AnyTogglesOn and is not
    // switched off by the others.
    if (ToggleGroup* g = group_.get())
        g->UnregisterToggle(this);
    Selectable::OnDisable();
}

// ---- ToggleGroup ----

void ToggleGroup::RegisterToggle(Toggle* t)
{
    // SetGroup and OnEnable can both register the same toggle, so duplicates are ignored.
    for (auto& r : toggles_)
        if (r.get() == t)
            return;
    toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t)
{
    // Also drops entries whose toggle is gone.
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                  [&](const Ref<Toggle>& r) { return !r.get() || r.get() == t; }),
                   toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* t)
{
    // Iterates over a copy because SetIsOn raises onValueChanged, and a listener may enable,
    // disable or regroup toggles and so change toggles_.
    auto copy = toggles_;
    for (auto& r : copy)
        if (Toggle* o = r.get(); o && o != t)
            o->SetIsOn(false);
}

bool ToggleGroup::AnyTogglesOn() const
{
    for (auto& r : toggles_)
        if (Toggle* t = r.get(); t && t->isOn())
            return true;
    return false;
}

// Returns raw pointers in registration order, a snapshot that does not follow later changes.
std::vector<Toggle*> ToggleGroup::ActiveToggles() const
{
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (Toggle* t = r.get(); t && t->isOn())
            out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff()
{
    bool old = allowSwitchOff;
    // Without this, Set would turn the last toggle back on. The previous setting is restored after
    // the loop, so listeners called meanwhile see true.
    allowSwitchOff = true;
    auto copy = toggles_;
    for (auto& r : copy)
        if (Toggle* t = r.get())
            t->SetIsOn(false);
    allowSwitchOff = old;
}
} // namespace engine
