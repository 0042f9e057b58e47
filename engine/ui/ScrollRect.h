#pragma once
// ScrollRect: drags its content within its viewport (itself when none is set). The content follows
// the finger while dragged; past its edges it stretches with a rubber band (Elastic), stops there
// (Clamped) or goes anywhere (Unrestricted). Released, it keeps its speed and slows down by
// decelerationRate per second (inertia) and springs back inside over about `elasticity` seconds.
// It runs on unscaled time. Clipping comes from a RectMask2D (or Mask) on the viewport.
// The drag handlers are virtual, so views built on it (pages, carousels) can wrap them.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventData.h"

namespace engine
{
class RectTransform;

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler
{
public:
    enum class MovementType
    {
        Unrestricted = 0,
        Elastic = 1,
        Clamped = 2,
    };

    RectTransform* content() const { return content_.get(); }
    void SetContent(RectTransform* rt);
    RectTransform* viewport() const { return viewport_.get(); }
    void SetViewport(RectTransform* rt);
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;

    // Raised with the normalized position whenever the content or the bounds moved.
    Event<Vector2> onValueChanged;

    const Vector2& velocity() const { return velocity_; }
    void SetVelocity(const Vector2& v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vector2::zero(); }
    bool IsDragging() const { return dragging_; }

    // 0 = left / bottom edge of the content at the viewport's, 1 = right / top.
    Vector2 normalizedPosition();
    void SetNormalizedPosition(const Vector2& v);
    float horizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 0); }
    float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 1); }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void LateUpdate() override;

    template <class A> void Fields(A& a)
    {
        a("content", content_);
        a("viewport", viewport_);
        a("horizontal", horizontal);
        a("vertical", vertical);
        a("movementType", movementType);
        a("elasticity", elasticity);
        a("inertia", inertia);
        a("decelerationRate", decelerationRate);
        a("scrollSensitivity", scrollSensitivity);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

    RectTransform* viewRect() const;
    void UpdateBounds();
    Vector2 CalculateOffset(const Vector2& delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalizedPositionAxis(float value, int axis);
    static float RubberDelta(float overStretching, float viewSize);

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    Bounds viewBounds_, contentBounds_, prevViewBounds_, prevContentBounds_;
    Vector2 velocity_;
    Vector2 prevPosition_;
    Vector2 pointerStartLocalCursor_;
    Vector2 contentStartPosition_;
    bool dragging_ = false;
    bool scrolling_ = false;
    bool hasPrev_ = false;
};
} // namespace engine
