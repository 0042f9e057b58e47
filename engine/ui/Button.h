#pragma once
// Selectable: the base of buttons and toggles. It tracks the pointer (inside, pressed) and tints its
// target graphic (the canvas renderer colour, so the graphic's own colour stays the owner's):
// normal, highlighted while the pointer is inside, pressed while held, disabled when not
// interactable (its own flag, or a canvas group above with interactable off).
// Button raises onClick on a left click while interactable. Toggle flips isOn on a click, shows its
// graphic while on and raises onValueChanged; toggles in a ToggleGroup are exclusive.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/ui/EventData.h"

namespace engine
{
class Graphic;
class ToggleGroup;

struct ColorBlock
{
    Color normalColor = Color::white();
    Color highlightedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
    Color pressedColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1};
    Color selectedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
    Color disabledColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 128 / 255.0f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;

    template <class A> void Fields(A& a)
    {
        a("normalColor", normalColor);
        a("highlightedColor", highlightedColor);
        a("pressedColor", pressedColor);
        a("selectedColor", selectedColor);
        a("disabledColor", disabledColor);
        a("colorMultiplier", colorMultiplier);
        a("fadeDuration", fadeDuration);
    }
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler
{
public:
    enum class Transition
    {
        None = 0,
        ColorTint = 1,
    };
    enum class SelectionState
    {
        Normal,
        Highlighted,
        Pressed,
        Disabled,
    };

    bool interactable() const { return interactable_; }
    void SetInteractable(bool v);
    // Its own flag and every canvas group above (up to one that ignores its parents).
    bool IsInteractable() const;
    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void SetTargetGraphic(Graphic* g);
    Transition transition() const { return transition_; }
    void SetTransition(Transition t) { transition_ = t; }
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& c) { colors_ = c; }
    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    // Follows interactability changes made from outside (its flag, canvas groups).
    void LateUpdate() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void UpdateTransition(bool instant);

    template <class A> void SelectableFields(A& a)
    {
        a("interactable", interactable_);
        a("transition", transition_);
        a("targetGraphic", targetGraphic_);
        a("colors", colors_);
    }

    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    Ref<Graphic> targetGraphic_;
    ColorBlock colors_;

private:
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    SelectionState shown_ = SelectionState::Normal;
    bool shownOnce_ = false;
};

class Button : public Selectable, public IPointerClickHandler
{
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& e) override;

    template <class A> void Fields(A& a) { SelectableFields(a); }
};

class Toggle : public Selectable, public IPointerClickHandler
{
public:
    bool isOn() const { return isOn_; }
    // Raises onValueChanged when it changes (and informs the group).
    void SetIsOn(bool v);
    void SetIsOnWithoutNotify(bool v);
    Graphic* graphic() const { return graphic_.get(); }
    void SetGraphic(Graphic* g);
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* g);

    Event<bool> onValueChanged;

    void OnPointerClick(PointerEventData& e) override;

    template <class A> void Fields(A& a)
    {
        SelectableFields(a);
        a("isOn", isOn_);
        a("graphic", graphic_);
        a("group", group_);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(bool v, bool notify);
    void ShowGraphic(bool instant);
    bool isOn_ = true;
    Ref<Graphic> graphic_;
    Ref<ToggleGroup> group_;
};

class ToggleGroup : public Behaviour
{
public:
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    // Turns the others off when t turned on.
    void NotifyToggleOn(Toggle* t);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff();

    template <class A> void Fields(A& a) { a("allowSwitchOff", allowSwitchOff); }

private:
    std::vector<Ref<Toggle>> toggles_;
};
} // namespace engine
