/*
 * Finds the UI object under each pointer and turns the frame's input into handler calls. Process
 * picks fingers or the mouse; either path refreshes a pointer's entry in pointers_, raycasts
 * through CollectHits, then runs press before move before drag, because the later steps read what
 * the earlier ones stored in the entry. That entry carries the press, drag and hover state from
 * frame to frame. Handlers may destroy objects, so targets are held in a Ref and read again after
 * a call.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <limits>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UISystem.h"

namespace engine
{
namespace
{
// A hit with the sort keys of its layer that RaycastResult has no room for; they serve the sort in
// CollectHits and are dropped when the results are copied out.
struct LayerHit
{
    RaycastResult hit;
    bool overlay = true;
    float cameraDepth = 0;
    float plane = 0;
    uint64_t sequence = 0;
};

// Tie-break key: the higher value counts as drawn later, so on top. An undrawn layer at index 3
// gets 2^40 + 3, which beats a drawn layer whose sequence is 500.
uint64_t LayerSequence(Canvas& c, size_t registryIndex)
{
    if (DrawLayer2D* l = c.layerSlot())
        return l->sequence();
    // Not drawn yet: after every drawn layer, in enable order.
    return (uint64_t(1) << 40) + registryIndex;
}

// Graphics under a screen point in every canvas layer; only graphics whose own canvas is `only` (when
// given) count.
void CollectHits(const Vector2& point, const Canvas* only, std::vector<LayerHit>& out)
{
    ui_detail::CanvasList drawn;
    ui_detail::DrawnLayers(*drawn);
    const std::vector<Canvas*>& layers = *drawn;
    for (size_t ci = 0; ci < layers.size(); ++ci)
    {
        Canvas* layer = layers[ci];
        Camera* cam = layer->eventCamera();
        // A null camera means an overlay layer, which skips this test and the next one.
        if (cam && !cam->isActiveAndEnabled())
            continue;
        // With cameras that cover part of the screen, a point outside this camera's rectangle
        // can't touch what it draws.
        if (cam && !cam->pixelRect().Contains(point))
            continue;
        const int sortingLayer = SortingLayer::GetLayerValueFromName(layer->sortingLayerName());
        const int sortingOrder = layer->sortingOrder();
        const uint64_t seq = LayerSequence(*layer, ci);
        // The layer's candidates in draw order, each checked as the walk would check it.
        const ui_detail::HitCandidates& candidates = ui_detail::HitCandidatesOf(*layer);
        for (const ui_detail::HitCandidates::Entry& e : candidates.entries)
        {
            Graphic& g = *e.graphic;
            Canvas& nearest = *e.nearest;
            // A nested canvas's graphics can be among this layer's candidates, so the filter
            // compares the graphic's nearest canvas, not the layer.
            if (only && &nearest != only)
                continue;
            if (!g.isActiveAndEnabled() || !g.raycastTarget())
                continue;
            // Without an enabled raycaster on the nearest canvas its graphics are dropped, not
            // treated as blockers, so the pointer reaches whatever lies behind them.
            GraphicRaycaster* module = nearest.GetComponent<GraphicRaycaster>();
            if (!module || !module->isActiveAndEnabled())
                continue;
            bool masked = false;
            // The half-open range indexes the layer's shared mask list: begin 2 and end 4 test
            // masks 2 and 3. One miss is enough to reject the graphic, and an empty range masks
            // nothing.
            for (uint32_t m = e.masksBegin; m < e.masksEnd && !masked; ++m)
                masked = !RectTransformUtility::RectangleContainsScreenPoint(candidates.masks[m], point, cam);
            if (masked || !g.Raycast(point, cam))
                continue;
            LayerHit h;
            h.hit.gameObject = Ref<GameObject>(g.gameObject());
            h.hit.module = Ref<GraphicRaycaster>(module);
            h.hit.depth = e.depth;
            h.hit.sortingLayer = sortingLayer;
            h.hit.sortingOrder = sortingOrder;
            h.hit.screenPosition = point;
            Vector3 world;
            // When no world point is found the hit still counts, with worldPosition and distance
            // left at their defaults. Distance also stays 0 on overlay layers, so it is no use for
            // ordering them.
            if (RectTransformUtility::ScreenPointToWorldPointInRectangle(g.rectTransform(), point, cam, world))
            {
                h.hit.worldPosition = world;
                if (cam)
                    h.hit.distance = (world - cam->transform()->position()).magnitude();
            }
            h.overlay = cam == nullptr;
            h.cameraDepth = cam ? cam->depth() : 0;
            h.plane = layer->layerPlaneDistance();
            h.sequence = seq;
            out.push_back(h);
        }
    }
    // Topmost first.
    std::stable_sort(out.begin(), out.end(),
                     [](const LayerHit& a, const LayerHit& b)
                     {
                         // Each key decides only when all those before it tie. From here on both
                         // hits are overlay or both belong to a camera.
                         if (a.overlay != b.overlay)
                             return a.overlay;
                         if (!a.overlay && a.cameraDepth != b.cameraDepth)
                             return a.cameraDepth > b.cameraDepth;
                         if (a.hit.sortingLayer != b.hit.sortingLayer)
                             return a.hit.sortingLayer > b.hit.sortingLayer;
                         if (a.hit.sortingOrder != b.hit.sortingOrder)
                             return a.hit.sortingOrder > b.hit.sortingOrder;
                         // The smaller plane distance is nearer the camera, so 5 sorts before 20;
                         // overlay layers skip this key.
                         if (!a.overlay && a.plane != b.plane)
                             return a.plane < b.plane;
                         if (a.sequence != b.sequence)
                             return a.sequence > b.sequence;
                         // Same layer: depth 7 was drawn over depth 3, so it comes first. Full
                         // ties keep the order of collection because the sort is stable.
                         return a.hit.depth > b.hit.depth;
                     });
}

// Compares squares to avoid a root. With threshold 10, a move of (6, 8) gives 100 >= 100 and
// starts the drag, while (6, 7) gives 85 and doesn't. Threshold 0 passes at any distance.
bool ShouldStartDrag(const Vector2& press, const Vector2& current, float threshold, bool useThreshold)
{
    return !useThreshold || (press - current).sqrMagnitude() >= threshold * threshold;
}

// Finds the nearest shared ancestor, counting the objects themselves: a parent and its child give
// the parent. Climbing from a in the outer loop makes the first match the deepest one. Null when
// either is null or they are in separate trees.
GameObject* CommonRoot(GameObject* a, GameObject* b)
{
    if (!a || !b)
        return nullptr;
    for (Transform* ta = a->transform(); ta; ta = ta->parent())
        for (Transform* tb = b->transform(); tb; tb = tb->parent())
            if (ta == tb)
                return ta->gameObject();
    return nullptr;
}
} // namespace

// Components that aren't behaviours have no enabled state, so an active object is all they need.
bool ExecuteEvents::Eligible(Component* c)
{
    if (auto* b = dynamic_cast<Behaviour*>(c))
        return b->isActiveAndEnabled();
    return c->gameObject()->activeInHierarchy();
}

// Null also when there was no hit or the raycaster is gone, so null alone doesn't prove an overlay
// canvas.
Camera* PointerEventData::enterEventCamera() const
{
    GraphicRaycaster* m = pointerCurrentRaycast.module.get();
    return m ? m->eventCamera() : nullptr;
}

// Uses the raycast copied at press time, so the camera stays the same while a drag crosses other
// canvases.
Camera* PointerEventData::pressEventCamera() const
{
    GraphicRaycaster* m = pointerPressRaycast.module.get();
    return m ? m->eventCamera() : nullptr;
}

// ---- GraphicRaycaster ----

Canvas* GraphicRaycaster::canvas() const
{
    return GetComponent<Canvas>();
}

Camera* GraphicRaycaster::eventCamera() const
{
    Canvas* c = canvas();
    return c ? c->eventCamera() : nullptr;
}

// Appends to results without clearing them, unlike RaycastAll, so a caller can gather several
// raycasters into one list.
void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results)
{
    Canvas* c = canvas();
    if (!c || !c->isActiveAndEnabled() || !isActiveAndEnabled())
        return;
    std::vector<LayerHit> hits;
    CollectHits(eventData.position, c, hits);
    for (auto& h : hits)
        results.push_back(h.hit);
}

void GraphicRaycaster::OnEnable()
{
    ui_detail::EnsureInstalled();
    ui_detail::Add(ui_detail::R().raycasters, this);
}

void GraphicRaycaster::OnDisable()
{
    ui_detail::Remove(ui_detail::R().raycasters, this);
}

// ---- EventSystem ----

EventSystem* EventSystem::current()
{
    for (EventSystem* e : ui_detail::R().eventSystems)
        if (e->isActiveAndEnabled())
            return e;
    return nullptr;
}

void EventSystem::OnEnable()
{
    ui_detail::EnsureInstalled();
    ui_detail::Add(ui_detail::R().eventSystems, this);
}

void EventSystem::OnDisable()
{
    ui_detail::Remove(ui_detail::R().eventSystems, this);
    // Drops the pointers without sending up, end drag or exit; after re-enabling, each pointer
    // starts from a fresh entry.
    pointers_.clear();
}

// Answers from the state left by the last Process. Mouse ids give false while fingers are down,
// since their entries are released then; pass the finger id instead.
bool EventSystem::IsPointerOverGameObject(int pointerId) const
{
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.pointerEnter.get() != nullptr;
}

// The result points into the map and is valid until that pointer's entry is erased, which for a
// finger is the frame it lifts. Don't keep it across frames.
const PointerEventData* EventSystem::GetPointerEventData(int pointerId) const
{
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results)
{
    results.clear();
    std::vector<LayerHit> hits;
    CollectHits(eventData.position, nullptr, hits);
    for (auto& h : hits)
        results.push_back(h.hit);
}

// Keeps the topmost hit, or an empty result when nothing is under the pointer. scratch_ is a
// member so its storage is reused between calls.
void EventSystem::UpdateRaycast(PointerEventData& data)
{
    RaycastAll(data, scratch_);
    data.pointerCurrentRaycast = scratch_.empty() ? RaycastResult() : scratch_.front();
}

void EventSystem::Process()
{
    if (!isActiveAndEnabled())
        return;
    const Vector2 mouse(Input::mousePosition());
    if (Input::touchCount() > 0)
    {
        // The mouse lets go first, so its hover exits are sent before any finger enters.
        ReleaseMousePointers();
        ProcessTouches();
        // Fingers move the mouse too: it must not hover where the last finger lifted.
        mouseParked_ = true;
        // Overwritten on every frame with touches, so it ends up as the mouse position of the last
        // such frame.
        parkedAt_ = mouse;
    }
    else
    {
        // These wake a mouse that hasn't moved. The left button isn't tested because it is
        // delivered as finger 0.
        const bool buttons = Input::GetMouseButton(1) || Input::GetMouseButton(2) ||
                             Input::GetMouseButtonUp(1) || Input::GetMouseButtonUp(2) ||
                             Input::mouseScrollDelta() != Vector2::zero();
        // If the last finger lifted at (200, 300), the mouse stays silent while it reads (200,
        // 300) and hovers again at (201, 300).
        if (mouseParked_ && mouse == parkedAt_ && !buttons)
            return;
        mouseParked_ = false;
        // Fingers that vanished without an end (input reset) leave no stale pointers.
        for (auto it = pointers_.begin(); it != pointers_.end();)
            it = it->first >= 0 ? pointers_.erase(it) : std::next(it);
        ProcessMouse();
    }
}

// Sends exits to whatever the mouse pointers hover, then forgets them; no up, click or end drag is
// sent.
void EventSystem::ReleaseMousePointers()
{
    for (int id :
         {PointerEventData::kMouseLeftId, PointerEventData::kMouseRightId, PointerEventData::kMouseMiddleId})
    {
        auto it = pointers_.find(id);
        if (it == pointers_.end())
            continue;
        HandlePointerExitAndEnter(it->second, nullptr);
        pointers_.erase(id);
    }
}

void EventSystem::ProcessTouches()
{
    std::vector<Touch> touches = Input::touches();
    std::vector<int> seen;
    for (const Touch& t : touches)
    {
        seen.push_back(t.fingerId);
        const bool pressed = t.phase == TouchPhase::Began;
        // Both phases end the pointer, so both run the release part of ProcessPress and lose their
        // entry.
        const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        auto [it, created] = pointers_.try_emplace(t.fingerId);
        PointerEventData& data = it->second;
        // A new entry or a new press has no earlier position to measure from; subtracting would
        // make a false jump. An entry can be created without Began, for a finger already down when
        // this system was enabled.
        if (created || pressed)
        {
            data.pointerId = t.fingerId;
            data.delta = Vector2::zero();
        }
        else
            data.delta = t.position - data.position;
        data.position = t.position;
        data.button = InputButton::Left;
        data.scrollDelta = Vector2::zero();
        data.Reset();
        // Must come before ProcessPress, which takes its target from the current raycast.
        UpdateRaycast(data);
        ProcessPress(data, pressed, released, true);
        // ProcessPress has already sent a lifted finger's exits; ProcessMove would enter the
        // object again.
        if (!released)
        {
            ProcessMove(data);
            ProcessDrag(data);
        }
        else
            pointers_.erase(t.fingerId);
    }
    // Forgets fingers missing from this frame's touches, without events. Continuing from erase's
    // return value keeps the loop valid.
    for (auto it = pointers_.begin(); it != pointers_.end();)
        it = it->first >= 0 && std::find(seen.begin(), seen.end(), it->first) == seen.end()
                 ? pointers_.erase(it)
                 : std::next(it);
}

void EventSystem::ProcessMouse()
{
    const Vector2 pos(Input::mousePosition());
    auto [lit, created] = pointers_.try_emplace(PointerEventData::kMouseLeftId);
    // Stays valid while the loop below adds or erases the other buttons' entries, because a map
    // doesn't move its elements.
    PointerEventData& left = lit->second;
    left.pointerId = PointerEventData::kMouseLeftId;
    left.delta = created ? Vector2::zero() : pos - left.position;
    left.position = pos;
    left.button = InputButton::Left;
    left.scrollDelta = Input::mouseScrollDelta();
    left.Reset();
    UpdateRaycast(left);

    const int ids[3] = {PointerEventData::kMouseLeftId, PointerEventData::kMouseRightId,
                        PointerEventData::kMouseMiddleId};
    for (int b = 0; b < 3; ++b)
    {
        const bool pressed = Input::GetMouseButtonDown(b);
        const bool released = Input::GetMouseButtonUp(b);
        // An idle right or middle button gets no entry, so it costs nothing and looks up as
        // absent.
        if (b > 0 && !pressed && !released && !Input::GetMouseButton(b) && !pointers_.count(ids[b]))
            continue;
        PointerEventData& data = pointers_[ids[b]];
        if (b > 0)
        {
            data.pointerId = ids[b];
            data.button = static_cast<InputButton>(b);
            // The other buttons share the left pointer's position and raycast, so the mouse is
            // raycast once a frame. Their scroll is zeroed so that it is delivered once.
            data.position = left.position;
            data.delta = left.delta;
            data.scrollDelta = Vector2::zero();
            data.pointerCurrentRaycast = left.pointerCurrentRaycast;
            data.Reset();
        }
        ProcessPress(data, pressed, released, false);
        if (b > 0 && released)
        {
            pointers_.erase(ids[b]);
            continue;
        }
        // The left button's drag waits until after ProcessMove below, so exits and enters come
        // before its drag events.
        if (b > 0)
            ProcessDrag(data);
    }
    PointerEventData& l = pointers_[PointerEventData::kMouseLeftId];
    ProcessMove(l);
    ProcessDrag(l);
    if (l.IsScrolling())
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(l.pointerCurrentRaycast.gameObject.get(), l,
                                                        &IScrollHandler::OnScroll);
}

// The press part runs before the release part, so a mouse button that goes down and up within one
// frame still gets down, up and, where it applies, click.
void EventSystem::ProcessPress(PointerEventData& data, bool pressed, bool released, bool isTouch)
{
    GameObject* over = data.pointerCurrentRaycast.gameObject.get();
    if (pressed)
    {
        data.eligibleForClick = true;
        // Zero movement makes ProcessDrag return early, so a drag can't begin on the press frame
        // itself.
        data.delta = Vector2::zero();
        // Reset before any handler runs, since down and initialize-potential-drag handlers may
        // change these two; a later reset would wipe their choice.
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        // A finger doesn't hover before it lands, so its enter has to be sent here, ahead of down.
        if (isTouch && data.pointerEnter.get() != over)
            HandlePointerExitAndEnter(data, over);
        over = data.pointerCurrentRaycast.gameObject.get(); // an enter handler may have destroyed it
        Ref<GameObject> overRef(over);
        GameObject* newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            over, data, &IPointerDownHandler::OnPointerDown);
        // Falling back to the click handler gives the release something to match when nobody
        // handles down.
        if (!newPressed)
            newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(overRef.get());
        const float now = Time::unscaledTime();
        // Counts up for the same object pressed less than 0.3 s after the previous press. In an
        // entry kept between presses, those at 1.0, 1.2 and 1.6 s count 1, 2, 1.
        if (newPressed && newPressed == data.lastPress.get())
            data.clickCount = now - data.clickTime < 0.3f ? data.clickCount + 1 : 1;
        else
            data.clickCount = 1;
        data.clickTime = now;
        data.pointerPress = Ref<GameObject>(newPressed);
        data.rawPointerPress = overRef;
        // Looked up separately from the press: for a button inside a scrolling list, the button
        // can take the press and the list the drag.
        data.pointerDrag = Ref<GameObject>(ExecuteEvents::GetEventHandler<IDragHandler>(overRef.get()));
        if (GameObject* drag = data.pointerDrag.get())
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(
                drag, data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
    if (released)
    {
        // Goes to the pressed object even if the pointer has left it. If a drag has taken over,
        // pointerPress is null and Execute does nothing.
        ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(), data,
                                                  &IPointerUpHandler::OnPointerUp);
        over = data.pointerCurrentRaycast.gameObject.get();
        GameObject* upHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        GameObject* press = data.pointerPress.get();
        // The pressed object must itself be the first click handler up from the release point. A
        // child that took down under a parent that handles click gives no click.
        if (press && press == upHandler && data.eligibleForClick)
            ExecuteEvents::Execute<IPointerClickHandler>(press, data, &IPointerClickHandler::OnPointerClick);
        else if (data.pointerDrag.get() && data.dragging)
            ExecuteEvents::ExecuteHierarchy<IDropHandler>(data.pointerCurrentRaycast.gameObject.get(), data,
                                                          &IDropHandler::OnDrop);
        data.eligibleForClick = false;
        // Saved before the reset so the next press can recognise a repeat. After a drag took over
        // it is null, and the count restarts at 1.
        data.lastPress = data.pointerPress;
        data.pointerPress.Reset();
        data.rawPointerPress.Reset();
        // Comes after drop, so the drop handler can still read pointerDrag and see dragging set.
        if (data.pointerDrag.get() && data.dragging)
            ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.get(), data,
                                                    &IEndDragHandler::OnEndDrag);
        data.dragging = false;
        data.pointerDrag.Reset();
        // A lifted finger is over nothing, while the mouse stays on screen and moves its hover to
        // whatever is under it now.
        if (isTouch)
            HandlePointerExitAndEnter(data, nullptr);
        else if (data.pointerCurrentRaycast.gameObject.get() != data.pointerEnter.get())
            HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.get());
    }
}

// Called even when the pointer is still, because the UI may have moved beneath it.
void EventSystem::ProcessMove(PointerEventData& data)
{
    HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.get());
}

void EventSystem::ProcessDrag(PointerEventData& data)
{
    if (!data.IsPointerMoving() || !data.pointerDrag.get())
        return;
    // If a handler set dragging at press, this block is skipped, and with it OnBeginDrag; drag
    // events then start with the first movement.
    if (!data.dragging && ShouldStartDrag(data.pressPosition, data.position,
                                          static_cast<float>(dragThreshold_), data.useDragThreshold))
    {
        ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag.get(), data,
                                                  &IBeginDragHandler::OnBeginDrag);
        data.dragging = true;
    }
    if (data.dragging)
    {
        // The drag takes the pointer from the pressed object. When one object holds both roles the
        // press is kept, so releasing over it can still click. On later moves pointerPress is null
        // and the up call does nothing.
        if (data.pointerPress.get() != data.pointerDrag.get())
        {
            ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(), data,
                                                      &IPointerUpHandler::OnPointerUp);
            data.eligibleForClick = false;
            data.pointerPress.Reset();
            data.rawPointerPress.Reset();
        }
        ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.get(), data, &IDragHandler::OnDrag);
    }
}

// Moves the hover to newEnter (null: nowhere), sending events just to objects whose state changes.
// From Panel/Button to Panel/Icon, Button exits and Icon enters while Panel hears nothing.
void EventSystem::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter)
{
    Ref<GameObject> enterRef(newEnter);
    // Leaving everything, or arriving with no old object, exits all that is still hovered. That
    // covers parents left behind when the hovered object was destroyed.
    if (!newEnter || !data.pointerEnter.get())
    {
        auto hovered = data.hovered;
        data.hovered.clear();
        for (auto& h : hovered)
            ExecuteEvents::Execute<IPointerExitHandler>(h.get(), data, &IPointerExitHandler::OnPointerExit);
        // Also true when an exit handler destroyed the new object.
        if (!enterRef.get())
        {
            data.pointerEnter.Reset();
            return;
        }
    }
    newEnter = enterRef.get();
    if (data.pointerEnter.get() == newEnter)
        return;
    GameObject* common = CommonRoot(data.pointerEnter.get(), newEnter);
    Ref<GameObject> commonRef(common);
    if (GameObject* old = data.pointerEnter.get())
    {
        // The chain is gathered before any call, since a handler may reparent or destroy objects
        // during the climb.
        std::vector<Ref<GameObject>> chain;
        for (Transform* t = old->transform(); t; t = t->parent())
        {
            // The common root and its parents stay hovered. Without a common root the climb runs
            // to the top.
            if (common && t == common->transform())
                break;
            chain.emplace_back(t->gameObject());
        }
        for (auto& g : chain)
        {
            ExecuteEvents::Execute<IPointerExitHandler>(g.get(), data, &IPointerExitHandler::OnPointerExit);
            auto& hv = data.hovered;
            hv.erase(std::remove_if(hv.begin(), hv.end(), [&](const Ref<GameObject>& r) { return r == g; }),
                     hv.end());
        }
    }
    // Set before the enter calls, so those handlers see the new object.
    data.pointerEnter = enterRef;
    if (!enterRef.get())
        return;
    std::vector<Ref<GameObject>> chain;
    for (Transform* t = enterRef->transform(); t; t = t->parent())
    {
        // Moving from a child to its parent stops here at once: the parent was hovered already and
        // gets no second enter.
        if (commonRef.get() && t == commonRef->transform())
            break;
        chain.emplace_back(t->gameObject());
    }
    for (auto& g : chain)
    {
        ExecuteEvents::Execute<IPointerEnterHandler>(g.get(), data, &IPointerEnterHandler::OnPointerEnter);
        // An object destroyed by its own enter handler isn't recorded, so no exit is owed to it.
        if (g.get())
            data.hovered.push_back(g);
    }
}
} // namespace engine
