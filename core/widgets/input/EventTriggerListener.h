#pragma once
// Per-object pointer callbacks, for code that wires a click or a press onto an object it made.
#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/EventData.h"

class EventTriggerListener : public engine::Behaviour,
                             public engine::IPointerClickHandler,
                             public engine::IPointerDownHandler,
                             public engine::IPointerEnterHandler,
                             public engine::IPointerExitHandler,
                             public engine::IPointerUpHandler,
                             public engine::IDragHandler
{
public:
    using VoidDelegate1 = std::function<void(engine::GameObject*, engine::PointerEventData&)>;

    VoidDelegate1 OnClick;
    VoidDelegate1 OnDown;
    VoidDelegate1 OnEnter;
    VoidDelegate1 OnExit;
    VoidDelegate1 OnUp;
    VoidDelegate1 OnDragging;

    // The object's listener, added when missing (null for a null object).
    static EventTriggerListener* Get(engine::GameObject* obj);

    void OnPointerClick(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
};
