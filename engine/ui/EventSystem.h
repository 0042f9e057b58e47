#pragma once
// EventSystem: turns the frame's pointer input into UI events, once a frame in step 3 (after Start,
// before Update, so IsPointerOverGameObject in an Update sees this frame's pointer).
//
// Fingers are processed while any is down (the left mouse button is finger 0); otherwise the mouse
// (ids -1, -2, -3), which also hovers, from the moment it moves away from where the last finger
// lifted (fingers drive the mouse position). Per pointer, in this order:
//   press: enter (touches enter on press), down (first handler up from the object hit; the object
//          that took it, or else the first click handler, becomes pointerPress), initialize-potential-
//          drag on the first drag handler up from the hit;
//   move:  exit/enter as the object under the pointer changes; begin drag once the pointer has moved
//          pixelDragThreshold pixels from the press (at once when a handler turned useDragThreshold
//          off or set dragging at press), then drag on every move; a drag that starts sends up to a
//          pressed object that is not the dragged one and cancels its click;
//   release: up on pointerPress; click when the pointer is released over the same click handler it
//          pressed and no drag started, else drop on the object under the pointer when dragging;
//          then end drag on the dragged object; touches then exit.
// Hits come from GraphicRaycaster (the graphics the ray meets, topmost first: see RaycastAll).
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventData.h"

namespace engine
{
class Canvas;

// Delivers events to handler components: active, enabled behaviours (and any other component).
class ExecuteEvents
{
public:
    template <class H> using Function = void (H::*)(PointerEventData&);

    // Calls fn on every handler of kind H on target; false when it has none.
    template <class H> static bool Execute(GameObject* target, PointerEventData& data, Function<H> fn);
    // The first object from root upward with a handler of kind H (null: none).
    template <class H> static GameObject* GetEventHandler(GameObject* root);
    // Execute on GetEventHandler(root); returns the object that handled it.
    template <class H>
    static GameObject* ExecuteHierarchy(GameObject* root, PointerEventData& data, Function<H> fn);
    template <class H> static bool CanHandleEvent(GameObject* go);

private:
    static bool Eligible(Component* c);
};

class GraphicRaycaster : public Behaviour
{
public:
    enum class BlockingObjects
    {
        None = 0,
    };

    bool ignoreReversedGraphics = true;
    BlockingObjects blockingObjects = BlockingObjects::None;

    Canvas* canvas() const;
    // The camera of its canvas (null: overlay).
    Camera* eventCamera() const;
    // Hits on graphics of this raycaster's canvas (not of nested canvases), topmost first.
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results);

    template <class A> void Fields(A& a)
    {
        a("ignoreReversedGraphics", ignoreReversedGraphics);
        a("blockingObjects", blockingObjects);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class EventSystem : public Behaviour
{
public:
    // The first enabled event system (null: no UI events at all).
    static EventSystem* current();

    int pixelDragThreshold() const { return dragThreshold_; }
    void SetPixelDragThreshold(int pixels) { dragThreshold_ = pixels < 0 ? 0 : pixels; }
    bool sendNavigationEvents = true;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go) { selected_ = Ref<GameObject>(go); }

    // Whether the pointer is over a UI object (a graphic that takes touches) this frame.
    bool IsPointerOverGameObject(int pointerId = PointerEventData::kMouseLeftId) const;
    // Every graphic under the event's position, topmost first: overlay canvases above camera ones;
    // camera canvases by camera depth; then sorting layer, sorting order, nearer plane, later layer;
    // within a layer, later in draw order (children over parents, later siblings over earlier).
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results);
    // The live data of a pointer (null when it has none now).
    const PointerEventData* GetPointerEventData(int pointerId) const;

    // Engine-internal: one frame of pointer input.
    void Process();

    template <class A> void Fields(A& a)
    {
        a("pixelDragThreshold", dragThreshold_);
        a("sendNavigationEvents", sendNavigationEvents);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ProcessTouches();
    void ProcessMouse();
    void UpdateRaycast(PointerEventData& data);
    void ProcessPress(PointerEventData& data, bool pressed, bool released, bool isTouch);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);
    void ReleaseMousePointers();

    int dragThreshold_ = 10;
    Ref<GameObject> selected_;
    std::map<int, PointerEventData> pointers_;
    std::vector<RaycastResult> scratch_;
    bool mouseParked_ = false;
    Vector2 parkedAt_;
};

// ---- templates ----

template <class H> bool ExecuteEvents::Execute(GameObject* target, PointerEventData& data, Function<H> fn)
{
    if (!target)
        return false;
    std::vector<Ref<Component>> handlers;
    for (auto& c : target->components())
        if (dynamic_cast<H*>(c.get()) && Eligible(c.get()))
            handlers.emplace_back(c.get());
    for (auto& r : handlers)
        if (Component* c = r.get())
            if (H* h = dynamic_cast<H*>(c))
                (h->*fn)(data);
    return !handlers.empty();
}

template <class H> bool ExecuteEvents::CanHandleEvent(GameObject* go)
{
    if (!go)
        return false;
    for (auto& c : go->components())
        if (dynamic_cast<H*>(c.get()) && Eligible(c.get()))
            return true;
    return false;
}

template <class H> GameObject* ExecuteEvents::GetEventHandler(GameObject* root)
{
    for (Transform* t = root ? root->transform() : nullptr; t; t = t->parent())
        if (CanHandleEvent<H>(t->gameObject()))
            return t->gameObject();
    return nullptr;
}

template <class H>
GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* root, PointerEventData& data, Function<H> fn)
{
    Ref<GameObject> handler(GetEventHandler<H>(root));
    if (handler)
        Execute<H>(handler.get(), data, fn);
    return handler.get(); // null when the handler destroyed its own object
}
} // namespace engine
