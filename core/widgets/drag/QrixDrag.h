#pragma once
// QrixDrag: picks a UI element (or its drag target) up with a finger, carries it above the rest of
// the UI, and on release reports the 2D colliders under its trigger point (the drop targets), then
// leaves it there or sends it back with one of the return effects. The merge board's cells use it.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/ui/EventData.h"

namespace engine
{
class Camera;
class Canvas;
class Collider2D;
class RectTransform;
class Transform;
} // namespace engine

// The drop message sent by name when nobody listens to OnDropColliderAction: drop targets get it with
// the carried object, the dragged element itself with every collider found.
struct QrixDropMessage
{
    std::string method;
    engine::GameObject* dragged = nullptr;
    std::vector<engine::Collider2D*> colliders;
};

// Components that want the drop message implement this; an object without one simply ignores it.
class IQrixDropReceiver
{
public:
    virtual ~IQrixDropReceiver() = default;
    virtual void OnQrixDropMessage(const QrixDropMessage& message) = 0;
};

class QrixDrag : public engine::Behaviour,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler
{
public:
    enum class TriggerType
    {
        Point = 0,
        Circle = 1,
        Range = 2,
    };
    enum class DragBackEffect
    {
        None = 0,
        Immediately = 1,
        TweenPosition = 2,
        TweenScale = 3,
        ScaleDestroy = 4,
        FadeOutDestroy = 5,
        Destroy = 6,
        Keep = 7,
    };
    // Per touch: may this drag start? (null pointer data never reaches it.)
    using DragValidCheck = std::function<bool(engine::PointerEventData*)>;
    using PointerAction = engine::Event<QrixDrag*, engine::PointerEventData*>;
    using SelfAction = engine::Event<QrixDrag*>;
    using ColliderAction = engine::Event<QrixDrag*, const std::vector<engine::Collider2D*>&>;

    // ---- configuration (scene values) ----
    engine::Ref<engine::RectTransform> dragTarget; // own rectangle when unset
    engine::Ref<engine::Camera> rayCastCamera;     // main camera when unset
    int rayCastMask = 0; // layers of the drop targets: none until the scene names them
    float raycastDepth = 100;
    bool isDragOriginPoint = false;
    engine::Vector2 dragOffset;
    float dragOffsetZ = 0;
    float dragChangeScale = 1;
    float dragChangeRotate = 0;
    engine::Ref<engine::Transform> dragingParentNode;
    std::string dragingParent = "Canvas";
    bool dragOnPointerDown = true;
    engine::Ref<engine::Transform> triggerPos; // the drag target when unset
    TriggerType triggerType = TriggerType::Point;
    float triggerRadius = 1;
    engine::Vector2 triggerRange{1, 1};
    bool sendHoverEvent = false;
    std::string onDropMethodName = "OnDrop";
    std::string onHoverMethodName = "OnHover";
    std::string onHoverOutMethodName = "OnHoverOut";
    bool releaseAutoBack = false;
    DragBackEffect backEffect = DragBackEffect::None;
    float backDuring = 0.5f;
    engine::Ease tweenEase = engine::Ease::Linear;
    bool backKeepTop = true;

    // ---- events ----
    PointerAction OnPrevBeginDragAction;
    PointerAction OnBeginDragAction;
    PointerAction OnDragAction;
    SelfAction OnDragTargetMoveAction;
    PointerAction OnPrevEndDragAction;
    PointerAction OnEndDragAction;
    SelfAction OnTweenStartAction;
    SelfAction OnTweenOverAction;
    ColliderAction OnDropColliderAction;
    ColliderAction OnHoverColliderAction;    // for listeners; never raised
    ColliderAction OnHoverColliderOutAction; // for listeners; never raised
    DragValidCheck DragValidCheckEvent;

    // ---- state ----
    bool isDragging() const { return m_isDown && m_isDragging; }
    bool canDrag() const { return m_canDrag; }
    void SetCanDrag(bool value);
    const engine::Vector3& dragTargetWorldPos() const { return m_worldPos; }
    void SetDragTargetWorldPos(const engine::Vector3& p) { m_worldPos = p; }
    engine::Transform* prevParent() const;
    // The target's world position minus the trigger point's.
    engine::Vector3 orginToTriggerOffset() const;

    // ---- handlers (the engine's pointer events) ----
    virtual void OnBeginDrag(engine::PointerEventData& e) override;
    virtual void OnEndDrag(engine::PointerEventData& e) override;
    virtual void OnDrag(engine::PointerEventData& e) override;
    virtual void OnPointerDown(engine::PointerEventData& e) override;
    virtual void OnPointerUp(engine::PointerEventData& e) override;

    // ---- return and defaults ----
    void BackPosition();
    void BackPosition(DragBackEffect effect);
    // Keeps the target drawn above the rest while it returns; null when backKeepTop is off.
    engine::Canvas* BackKeepTop();
    void SetDefaultPosition();
    void SetDefaultRotation();
    void SetDefaultScale();
    void SetDefaultIndex();

    template <class A> void Fields(A& a)
    {
        a("dragTarget", dragTarget);
        a("rayCastCamera", rayCastCamera);
        a("rayCastMask", rayCastMask);
        a("raycastDepth", raycastDepth);
        a("isDragOriginPoint", isDragOriginPoint);
        a("dragOffset", dragOffset);
        a("dragOffsetZ", dragOffsetZ);
        a("dragChangeScale", dragChangeScale);
        a("dragChangeRotate", dragChangeRotate);
        a("dragingParentNode", dragingParentNode);
        a("dragingParent", dragingParent);
        a("dragOnPointerDown", dragOnPointerDown);
        a("triggerPos", triggerPos);
        a("triggerType", triggerType);
        a("triggerRadius", triggerRadius);
        a("triggerRange", triggerRange);
        a("sendHoverEvent", sendHoverEvent);
        a("onDropMethodName", onDropMethodName);
        a("onHoverMethodName", onHoverMethodName);
        a("onHoverOutMethodName", onHoverOutMethodName);
        a("releaseAutoBack", releaseAutoBack);
        a("backEffect", backEffect);
        a("backDuring", backDuring);
        a("tweenEase", tweenEase);
        a("backKeepTop", backKeepTop);
    }

    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool focus) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

    // The release: the end-drag and pointer-up handlers, and focus loss (no pointer data).
    void Release(engine::PointerEventData* e);
    void FindDropTargets();
    engine::Transform* DraggingParent() const;
    bool FingerWorldPoint(const engine::Vector2& screen, engine::Vector3& out) const;
    void SetOwnRaycast(bool on);
    void DropKeptCanvas();
    void FinishTweenBack();

    engine::Vector3 m_defaultPosition, m_defaultScale{1, 1, 1}, m_defaultRotation;
    int m_defaultIndex = 0;
    engine::Vector3 m_cachePosition, m_cacheScale{1, 1, 1}, m_cacheRotation;
    int m_cacheIndex = 0;
    engine::Ref<engine::Transform> m_parent;
    bool m_isDown = false;
    bool m_isDragging = false;
    bool m_canDrag = true;
    engine::Vector3 m_worldPos;
    engine::Vector3 m_touchDownTargetOffset;
    float m_dragMoveDamp = 0.7f;
};
