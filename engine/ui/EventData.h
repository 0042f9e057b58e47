#pragma once
// Pointer events: the data each handler receives and the handler interfaces a component implements.
//
// Pointer ids: touches use their finger id (0, 1, ...); the mouse, when no finger is down, is -1
// (left button), -2 (right) and -3 (middle). The left mouse button also acts as touch 0, so a mouse
// press is delivered as finger 0, as on the phone.
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine
{
class Camera;
class GameObject;
class GraphicRaycaster;

struct RaycastResult
{
    Ref<GameObject> gameObject;
    Ref<GraphicRaycaster> module;
    float distance = 0;
    int depth = 0;        // draw order within the hit's canvas layer
    int sortingLayer = 0; // the layer's sorting layer value
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector2 screenPosition;
    bool isValid() const { return gameObject.get() != nullptr; }
    void Clear() { *this = RaycastResult(); }
};

enum class InputButton
{
    Left = 0,
    Right = 1,
    Middle = 2,
};

class PointerEventData
{
public:
    static constexpr int kMouseLeftId = -1;
    static constexpr int kMouseRightId = -2;
    static constexpr int kMouseMiddleId = -3;

    int pointerId = kMouseLeftId;
    Vector2 position;      // screen pixels, origin bottom-left
    Vector2 delta;         // since the last frame
    Vector2 pressPosition; // where the press began
    Vector2 scrollDelta;
    InputButton button = InputButton::Left;
    float clickTime = 0; // unscaled time of the last press
    int clickCount = 0;

    Ref<GameObject> pointerEnter;    // the object the pointer is over
    Ref<GameObject> pointerPress;    // the object that took the press (its down or click handler)
    Ref<GameObject> rawPointerPress; // the object under the press, handler or not
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag; // the object receiving drag events
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered; // everything entered, innermost first

    bool eligibleForClick = false;
    bool useDragThreshold = true; // an initialize-potential-drag handler may turn it off
    bool dragging = false;        // a drag handler may set it at press to start dragging at once
    bool used = false;

    // The camera of the canvas under the pointer (entering) and at the press: null for overlay canvases.
    Camera* enterEventCamera() const;
    Camera* pressEventCamera() const;
    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
    bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0; }
    void Use() { used = true; }
    void Reset() { used = false; }
};

// Handler interfaces: components implement the ones they need; the event system calls the first
// object up the hierarchy (from the object hit) that has an active, enabled handler of the kind.
class IEventSystemHandler
{
public:
    virtual ~IEventSystemHandler() = default;
};
class IPointerEnterHandler : public virtual IEventSystemHandler
{
public:
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler
{
public:
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler
{
public:
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler
{
public:
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler
{
public:
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler
{
public:
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler
{
public:
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler
{
public:
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler
{
public:
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IDropHandler : public virtual IEventSystemHandler
{
public:
    virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler
{
public:
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
} // namespace engine
