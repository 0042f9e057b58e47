/*
 * Carries a UI item with the pointer, finds what it was dropped on, then sends it home or leaves
 * it there. OnBeginDrag saves the resting pose and parent and moves the item under the dragging
 * parent; OnDrag only updates the goal m_worldPos, and Update moves the item to it. OnEndDrag,
 * OnPointerUp and a loss of focus all end in Release, which reports drop targets before
 * BackPosition plays the chosen return. Actions and drop receivers may destroy the drag or its
 * item, so the release and return steps hold Refs and test them.
 */
#include "core/widgets/drag/QrixDrag.h"

#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Collider2D.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UITweens.h"

using namespace engine;

REGISTER_COMPONENT(QrixDrag);

namespace
{
constexpr float kPickUpSeconds = 0.4f;
constexpr float kPutDownSeconds = 0.25f;

// Offsets are given in hundredths of a world unit: (50, 100) becomes (0.5, 1, 0).
Vector3 XYOffset(const Vector2& dragOffset)
{
    return Vector3(dragOffset.x, dragOffset.y, 0) * 0.01f;
}
} // namespace

// Fills unset references, the target first because the trigger falls back to it. The pose taken
// here is the one the SetDefault methods restore; the pose a return uses is taken afresh at each
// pick-up.
void QrixDrag::Start()
{
    if (!dragTarget)
        dragTarget = Ref<RectTransform>(dynamic_cast<RectTransform*>(transform()));
    if (!triggerPos)
        triggerPos = Ref<Transform>(dragTarget.get());
    if (!rayCastCamera)
        rayCastCamera = Ref<Camera>(Camera::main());
    if (RectTransform* t = dragTarget.get())
    {
        m_defaultPosition = t->localPosition();
        m_defaultScale = t->localScale();
        m_defaultRotation = t->localEulerAngles();
        m_defaultIndex = t->GetSiblingIndex();
    }
}

void QrixDrag::OnEnable()
{
    m_isDown = m_isDragging = false;
}

void QrixDrag::OnDisable()
{
    m_isDown = m_isDragging = false;
}

void QrixDrag::SetCanDrag(bool value)
{
    m_canDrag = value;
    if (!value)
        m_isDown = m_isDragging = false;
}

Transform* QrixDrag::prevParent() const
{
    return m_parent.get();
}

Vector3 QrixDrag::orginToTriggerOffset() const
{
    Transform* t = dragTarget.get();
    Transform* trig = triggerPos ? triggerPos.get() : t;
    if (!t || !trig)
        return Vector3::zero();
    return t->position() - trig->position();
}

// An assigned node wins over the path. The path is looked up on each call, and on null the callers
// leave the item under its present parent.
Transform* QrixDrag::DraggingParent() const
{
    if (Transform* node = dragingParentNode.get())
        return node;
    if (dragingParent.empty())
        return nullptr;
    GameObject* go = GameObject::Find(dragingParent);
    return go ? go->transform() : nullptr;
}

bool QrixDrag::FingerWorldPoint(const Vector2& screen, Vector3& out) const
{
    return RectTransformUtility::ScreenPointToWorldPointInRectangle(dragTarget.get(), screen,
                                                                    rayCastCamera.get(), out);
}

void QrixDrag::SetOwnRaycast(bool on)
{
    if (Graphic* g = GetComponent<Graphic>())
        g->SetRaycastTarget(on);
}

void QrixDrag::OnPointerDown(PointerEventData& e)
{
    if (!dragOnPointerDown)
        return;
    if (DragValidCheckEvent && !DragValidCheckEvent(&e))
        return;
    OnBeginDrag(e);
    e.dragging = true;
    OnDrag(e);
}

void QrixDrag::OnBeginDrag(PointerEventData& e)
{
    // m_isDown blocks a second pick-up, as when OnPointerDown has already started this drag and
    // the regular begin event follows.
    if (!isActiveAndEnabled() || m_isDown)
        return;
    if (DragValidCheckEvent && !DragValidCheckEvent(&e))
    {
        m_canDrag = false;
        return;
    }
    Ref<QrixDrag> self(this);
    OnPrevBeginDragAction.Invoke(this, &e);
    RectTransform* t = dragTarget.get();
    if (!self || !t)
        return;

    m_dragMoveDamp = 0.7f;
    m_isDown = true;
    m_canDrag = true;
    KillTweensOf(t);
    m_isDragging = true;
    // While carried, the drag's own graphic must not catch the pointer; Release turns it back on
    // after the end action.
    SetOwnRaycast(false);

    // Saved before the tweens, the depth shift and the change of parent, because the return needs
    // the resting pose in the old parent's local space.
    m_cachePosition = t->localPosition();
    m_cacheScale = t->localScale();
    m_cacheRotation = t->localEulerAngles();
    m_cacheIndex = t->GetSiblingIndex();

    // The factor multiplies the saved scale: 1.2 on (1, 1, 1) gives 1.2 on each axis. Zero means
    // no scaling, not a shrink to nothing.
    if (dragChangeScale != 0)
        TweenScale(t, m_cacheScale * dragChangeScale, kPickUpSeconds);
    if (dragChangeRotate != 0)
        TweenLocalRotate(t, m_cacheRotation + Vector3(0, 0, dragChangeRotate), kPickUpSeconds);

    t->SetPosition(t->position() + Vector3(0, 0, dragOffsetZ));

    m_worldPos = t->position();
    Vector3 finger = m_worldPos;
    FingerWorldPoint(e.position, finger);
    // Distance from finger to item, kept for the whole drag. An item at (5, 3) grabbed at (4, 2)
    // gives (1, 1); with the finger at (6, 2) and isDragOriginPoint off, OnDrag then aims for (7,
    // 3) before adding dragOffset.
    m_touchDownTargetOffset = m_worldPos - finger;
    if (!isDragOriginPoint)
        m_worldPos += m_touchDownTargetOffset;
    m_worldPos += XYOffset(dragOffset);

    m_parent = Ref<Transform>(t->parent());
    if (Transform* p = DraggingParent())
        t->SetParent(p, true);

    OnBeginDragAction.Invoke(this, &e);
}

void QrixDrag::OnDrag(PointerEventData& e)
{
    if (!isActiveAndEnabled() || !m_canDrag || !m_isDown)
        return;
    RectTransform* t = dragTarget.get();
    if (!t)
        return;
    if (Transform* node = dragingParentNode.get())
    {
        if (t->parent() != node)
            t->SetParent(node, true);
    }
    else if (!dragingParent.empty())
    {
        Transform* p = t->parent();
        if (!p || p->gameObject()->name != dragingParent)
            if (Transform* found = DraggingParent())
                t->SetParent(found, true);
    }
    if (e.dragging)
    {
        m_isDragging = true;
        Vector3 finger = t->position();
        if (FingerWorldPoint(e.position, finger))
        {
            m_worldPos = finger;
            if (!isDragOriginPoint)
                m_worldPos += m_touchDownTargetOffset;
            m_worldPos += XYOffset(dragOffset);
        }
    }
    OnDragAction.Invoke(this, &e);
}

// Moves the item on each frame of a drag, even when no drag event arrives, since OnDrag only sets
// the goal.
void QrixDrag::Update()
{
    if (!m_canDrag || !m_isDragging)
        return;
    Transform* t = dragTarget.get();
    if (!t)
        return;
    if (m_dragMoveDamp < 1)
        m_dragMoveDamp += 0.01f;
    t->SetPosition(Vector3::Lerp(t->position(), m_worldPos, Mathf::Clamp01(m_dragMoveDamp * 10)));
    const Vector3 p = t->position();
    if (Vector2(p.x - m_worldPos.x, p.y - m_worldPos.y).magnitude() > 0.001f)
        OnDragTargetMoveAction.Invoke(this);
}

void QrixDrag::OnEndDrag(PointerEventData& e)
{
    Release(&e);
}

void QrixDrag::OnPointerUp(PointerEventData& e)
{
    Release(&e);
}

// Ends the drag as a release without an event, so the end-drag listeners must accept a null event
// pointer.
void QrixDrag::OnApplicationFocus(bool focus)
{
    if (!focus && m_canDrag && m_isDragging)
        Release(nullptr);
}

void QrixDrag::Release(PointerEventData* e)
{
    // Pointer-up and end-drag can both arrive for one drag. The first clears m_isDown, so the
    // second stops here and nothing is reported twice.
    if (!isActiveAndEnabled() || !m_canDrag || !m_isDown)
        return;
    Ref<QrixDrag> self(this);
    m_isDown = m_isDragging = false;
    OnPrevEndDragAction.Invoke(this, e);
    if (!self)
        return;

    if (RectTransform* t = dragTarget.get())
    {
        // Stops an unfinished pick-up tween, which would pull against the put-down one. With
        // releaseAutoBack, BackPosition kills these tweens again unless its effect is Keep.
        KillTweensOf(t);
        if (dragChangeScale != 0)
            TweenScale(t, m_cacheScale, kPutDownSeconds);
        if (dragChangeRotate != 0)
            TweenLocalRotate(t, m_cacheRotation, kPutDownSeconds);
    }

    // Targets are searched before the item goes back, while the trigger is still over the drop
    // spot.
    if (sendHoverEvent)
        FindDropTargets();
    if (!self)
        return;

    if (releaseAutoBack)
        BackPosition();
    else if (RectTransform* t = dragTarget.get())
    {
        // The item stays at the drop spot with the depth shift taken off; only its parent and
        // sibling order go back.
        t->SetPosition(t->position() - Vector3(0, 0, dragOffsetZ));
        if (Transform* p = m_parent.get())
            t->SetParent(p, true);
        t->SetSiblingIndex(m_cacheIndex);
        m_canDrag = true;
    }
    if (!self)
        return;
    // Fires when the return has begun, not when it ends; OnTweenOverAction reports the end of a
    // tweened one.
    OnEndDragAction.Invoke(this, e);
    if (self)
        SetOwnRaycast(true);
}

void QrixDrag::FindDropTargets()
{
    Transform* trig = triggerPos ? triggerPos.get() : static_cast<Transform*>(dragTarget.get());
    if (!trig)
        return;
    const Vector3 wp = trig->position();
    const Vector2 p(wp.x, wp.y);
    std::vector<Collider2D*> found;
    switch (triggerType)
    {
    case TriggerType::Point:
        found = Physics2D::OverlapPointAll(p, rayCastMask, -raycastDepth, raycastDepth);
        break;
    case TriggerType::Circle:
        found = Physics2D::OverlapCircleAll(p, triggerRadius, rayCastMask, -raycastDepth, raycastDepth);
        break;
    case TriggerType::Range:
        // triggerRange is a half size: (1, 2) asks for a box of (2, 4), turned with the trigger.
        found = Physics2D::OverlapBoxAll(p, triggerRange * 2, trig->eulerAngles().z, rayCastMask, -raycastDepth,
                                         raycastDepth);
        break;
    }
    if (found.empty())
        return;
    if (!OnDropColliderAction.Empty())
    {
        OnDropColliderAction.Invoke(this, found);
        return;
    }

    // Receivers may destroy things: hold references, not pointers, across the calls.
    std::vector<Ref<Collider2D>> hits(found.begin(), found.end());
    Ref<GameObject> own(gameObject());
    Ref<GameObject> carried(dragTarget ? dragTarget->gameObject() : nullptr);
    auto send = [](GameObject* to, const QrixDropMessage& msg)
    {
        // Collected first, so that a receiver which adds or removes components does not disturb
        // the loop over them.
        std::vector<Ref<Component>> receivers;
        for (auto& c : to->components())
            if (dynamic_cast<IQrixDropReceiver*>(c.get()))
                receivers.emplace_back(c.get());
        for (auto& r : receivers)
            if (auto* rec = dynamic_cast<IQrixDropReceiver*>(r.get()))
                rec->OnQrixDropMessage(msg);
    };
    // The object of each hit collider is sent the carried item, so one with two colliders hears
    // twice. The drag's own object is left out and gets the list of surviving hits below.
    for (auto& hit : hits)
        if (Collider2D* c = hit.get(); c && c->gameObject() != own.get())
            send(c->gameObject(), QrixDropMessage{onDropMethodName, carried.get(), {}});
    if (GameObject* go = own.get())
    {
        QrixDropMessage toSelf{onDropMethodName, nullptr, {}};
        for (auto& hit : hits)
            if (Collider2D* c = hit.get())
                toSelf.colliders.push_back(c);
        send(go, toSelf);
    }
}

void QrixDrag::BackPosition(DragBackEffect effect)
{
    const DragBackEffect keep = backEffect;
    backEffect = effect;
    BackPosition();
    backEffect = keep;
}

// Removes the Canvas that BackKeepTop may have added. One with a GraphicRaycaster beside it stays.
void QrixDrag::DropKeptCanvas()
{
    RectTransform* t = dragTarget.get();
    if (!t || t->GetComponent<GraphicRaycaster>())
        return;
    if (Canvas* c = t->GetComponent<Canvas>())
        Destroy(c);
}

// Enables the drag again before the action is raised, so listeners find the item ready to be
// picked up.
void QrixDrag::FinishTweenBack()
{
    DropKeptCanvas();
    SetEnabled(true);
    m_canDrag = true;
    if (RectTransform* t = dragTarget.get())
        t->SetSiblingIndex(m_cacheIndex);
    OnTweenOverAction.Invoke(this);
}

void QrixDrag::BackPosition()
{
    if (backEffect == DragBackEffect::Keep)
        return;
    RectTransform* t = dragTarget.get();
    if (!t)
        return;
    Ref<QrixDrag> self(this);
    Ref<RectTransform> target(t);
    KillTweensOf(t);
    OnTweenStartAction.Invoke(this);
    if (!self || !target)
        return;
    // The item goes with its tween; the drag may already be gone by then.
    auto destroyWhenDone = [self, target]
    {
        if (RectTransform* rt = target.get())
            Destroy(rt->gameObject());
        if (QrixDrag* d = self.get())
            d->OnTweenOverAction.Invoke(d);
    };

    switch (backEffect)
    {
    case DragBackEffect::Keep:
        break;
    case DragBackEffect::None:
    case DragBackEffect::Immediately:
        if (Transform* p = m_parent.get())
            t->SetParent(p, true);
        t->SetLocalPosition(m_cachePosition);
        t->SetLocalScale(m_cacheScale);
        t->SetLocalEulerAngles(m_cacheRotation);
        t->SetSiblingIndex(m_cacheIndex);
        m_canDrag = true;
        m_isDown = m_isDragging = false;
        DropKeptCanvas();
        break;
    case DragBackEffect::TweenPosition:
    case DragBackEffect::TweenScale:
    {
        // Disabled until FinishTweenBack, so OnBeginDrag refuses a new pick-up on the way back.
        SetEnabled(false);
        m_canDrag = false;
        // The saved pose is local to the old parent, so the parent must come back before the pose
        // is applied or tweened to.
        if (Transform* p = m_parent.get())
            t->SetParent(p, true);
        Tween last;
        if (backEffect == DragBackEffect::TweenPosition)
        {
            TweenLocalRotate(t, m_cacheRotation, backDuring).Ease(tweenEase);
            TweenScale(t, m_cacheScale, backDuring).Ease(tweenEase);
            last = TweenLocalMove(t, m_cachePosition, backDuring).Ease(tweenEase);
        }
        else
        {
            t->SetLocalPosition(m_cachePosition);
            t->SetLocalEulerAngles(m_cacheRotation);
            t->SetLocalScale(Vector3::zero());
            last = TweenScale(t, m_cacheScale, backDuring).Ease(tweenEase);
        }
        BackKeepTop();
        last.OnComplete(
            [self]
            {
                if (QrixDrag* d = self.get())
                    d->FinishTweenBack();
            });
        break;
    }
    // The drag stays disabled here: the item is destroyed when the tween ends, without going back
    // to its old parent.
    case DragBackEffect::ScaleDestroy:
        SetEnabled(false);
        m_canDrag = false;
        TweenScale(t, Vector3::zero(), backDuring).Ease(tweenEase).OnComplete(destroyWhenDone);
        break;
    case DragBackEffect::FadeOutDestroy:
    {
        SetEnabled(false);
        m_canDrag = false;
        CanvasGroup* group = t->gameObject()->AddComponent<CanvasGroup>();
        group->SetBlocksRaycasts(false);
        TweenAlpha(group, 0, backDuring).Ease(tweenEase).OnComplete(destroyWhenDone);
        break;
    }
    case DragBackEffect::Destroy:
        Destroy(t->gameObject());
        break;
    }
}

Canvas* QrixDrag::BackKeepTop()
{
    if (!backKeepTop)
        return nullptr;
    RectTransform* t = dragTarget.get();
    if (!t)
        return nullptr;
    Canvas* c = t->GetComponent<Canvas>();
    if (!c)
        c = t->gameObject()->AddComponent<Canvas>();
    c->SetOverrideSorting(true);
    Canvas* root = c->rootCanvas();
    // Lifts the item just above the root canvas: with the root at order 3 it gets 4 on the same
    // layer. An item whose canvas is itself the root keeps its order.
    if (root && root != c)
    {
        c->SetSortingLayerName(root->sortingLayerName());
        c->SetSortingOrder(root->sortingOrder() + 1);
    }
    return c;
}

// The default pose is local to the parent the item had in Start, so this and the methods below
// give the starting look only under that parent.
void QrixDrag::SetDefaultPosition()
{
    if (Transform* t = dragTarget.get())
        t->SetLocalPosition(m_defaultPosition);
}

void QrixDrag::SetDefaultRotation()
{
    if (Transform* t = dragTarget.get())
        t->SetLocalEulerAngles(m_defaultRotation);
}

void QrixDrag::SetDefaultScale()
{
    if (Transform* t = dragTarget.get())
        t->SetLocalScale(m_defaultScale);
}

void QrixDrag::SetDefaultIndex()
{
    if (Transform* t = dragTarget.get())
        t->SetSiblingIndex(m_defaultIndex);
}
