/*
 * Moves a content rectangle under a view in response to drags, wheel input and leftover speed. The
 * pointer handlers place the content at once through SetContentAnchoredPosition, while LateUpdate
 * adds the motion that needs time: spring, coasting and measuring speed during a drag. All of them
 * share viewBounds_ and contentBounds_, both in the view's local space, so UpdateBounds has to run
 * before CalculateOffset or any size is read. LateUpdate finally compares position and bounds with
 * the stored previous ones and raises onValueChanged when they differ.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine
{
namespace
{
// Compares exactly, and leaves out z because scrolling works in the view's plane.
bool SameBounds(const Bounds& a, const Bounds& b)
{
    return a.center.x == b.center.x && a.center.y == b.center.y && a.extents.x == b.extents.x &&
           a.extents.y == b.extents.y;
}
} // namespace

void ScrollRect::SetContent(RectTransform* rt)
{
    content_ = Ref<RectTransform>(rt);
}
void ScrollRect::SetViewport(RectTransform* rt)
{
    viewport_ = Ref<RectTransform>(rt);
}

// Falls back to the object's own rectangle; the result is null when that transform is not a
// RectTransform.
RectTransform* ScrollRect::viewRect() const
{
    if (RectTransform* v = viewport_.get())
        return v;
    return dynamic_cast<RectTransform*>(transform());
}

void ScrollRect::OnEnable()
{
    // Makes the next LateUpdate record a fresh baseline instead of reporting a change.
    hasPrev_ = false;
}

void ScrollRect::OnDisable()
{
    dragging_ = false;
    scrolling_ = false;
    velocity_ = Vector2::zero();
}

// Measures view and content in the view's local space. Without a view both bounds keep their old
// values; without content its bounds are reset.
void ScrollRect::UpdateBounds()
{
    RectTransform* view = viewRect();
    RectTransform* c = content_.get();
    if (!view)
        return;
    Rect vr = view->rect();
    viewBounds_ = Bounds(Vector3(vr.center().x, vr.center().y, 0), Vector3(vr.width, vr.height, 0));
    if (!c)
    {
        contentBounds_ = Bounds();
        return;
    }
    contentBounds_ = RectTransformUtility::CalculateRelativeRectTransformBounds(view, c);
    // Content smaller than the view stays where its pivot puts it.
    Vector3 size = contentBounds_.size(), pos = contentBounds_.center;
    Vector2 pivot = c->pivot();
    Vector3 excess = viewBounds_.size() - size;
    // Pads small content to the view's size, growing it away from its pivot. With a 100 wide view
    // and 60 wide content at -50..10, pivot 0 moves the centre from -20 to 0, giving -50..50, so
    // no correction pulls on it.
    if (excess.x > 0)
    {
        pos.x -= excess.x * (pivot.x - 0.5f);
        size.x = viewBounds_.size().x;
    }
    if (excess.y > 0)
    {
        pos.y -= excess.y * (pivot.y - 0.5f);
        size.y = viewBounds_.size().y;
    }
    contentBounds_ = Bounds(pos, size);
}

// Returns what must be added, after moving by delta, to close a gap between content and view edge.
// With the view at -50..50 and content at -150..50, a delta of -30 leaves the right edge at 20, so
// the offset is +30. Gaps within 0.001 are ignored, and a switched-off axis yields 0.
Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const
{
    Vector2 offset;
    if (movementType == MovementType::Unrestricted)
        return offset;
    Vector2 mn(contentBounds_.min()), mx(contentBounds_.max());
    Vector2 vmn(viewBounds_.min()), vmx(viewBounds_.max());
    if (horizontal)
    {
        mn.x += delta.x;
        mx.x += delta.x;
        float maxOffset = vmx.x - mx.x, minOffset = vmn.x - mn.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical)
    {
        mn.y += delta.y;
        mx.y += delta.y;
        float maxOffset = vmx.y - mx.y, minOffset = vmn.y - mn.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// Turns overshoot into a damped stretch that approaches viewSize without reaching it: 100 over a
// view of 100 gives about 35.5. The sign follows the overshoot.
float ScrollRect::RubberDelta(float overStretching, float viewSize)
{
    if (viewSize <= 0)
        return 0;
    return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize *
           Mathf::Sign(overStretching);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position)
{
    RectTransform* c = content_.get();
    if (!c)
        return;
    // A switched-off axis keeps its current coordinate, whatever the caller computed.
    if (!horizontal)
        position.x = c->anchoredPosition().x;
    if (!vertical)
        position.y = c->anchoredPosition().y;
    if (position.x != c->anchoredPosition().x || position.y != c->anchoredPosition().y)
    {
        c->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e)
{
    if (e.button != InputButton::Left)
        return;
    // A press stops coasting content even if no drag follows.
    velocity_ = Vector2::zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& e)
{
    if (e.button != InputButton::Left || !isActiveAndEnabled() || !content_.get())
        return;
    UpdateBounds();
    // The cursor and content positions saved here are the fixed origin for OnDrag, which works
    // from the total movement, so rounding and edge corrections do not build up.
    pointerStartLocalCursor_ = Vector2::zero();
    RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(),
                                                             pointerStartLocalCursor_);
    contentStartPosition_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnEndDrag(PointerEventData& e)
{
    if (e.button != InputButton::Left)
        return;
    // velocity_ is kept, so LateUpdate can carry the movement on.
    dragging_ = false;
}

void ScrollRect::OnDrag(PointerEventData& e)
{
    if (!dragging_ || e.button != InputButton::Left || !isActiveAndEnabled() || !content_.get())
        return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position,
                                                                  e.pressEventCamera(), local))
        return;
    UpdateBounds();
    Vector2 position = contentStartPosition_ + (local - pointerStartLocalCursor_);
    Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
    // Adding the offset puts the content exactly at the edge. Elastic then gives back the damped
    // part: pulled 100 too far right in a 100 wide view, the offset is -100 and the content ends
    // about 35.5 past the edge.
    position += offset;
    if (movementType == MovementType::Elastic)
    {
        if (offset.x != 0)
            position.x -= RubberDelta(offset.x, viewBounds_.size().x);
        if (offset.y != 0)
            position.y -= RubberDelta(offset.y, viewBounds_.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& e)
{
    if (!isActiveAndEnabled() || !content_.get())
        return;
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    // A positive wheel delta lowers the content's y.
    delta.y *= -1;
    // With one axis enabled, the stronger of the two deltas drives it, so a sideways wheel still
    // scrolls a vertical list.
    if (vertical && !horizontal)
    {
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical)
    {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0;
    }
    if (e.IsScrolling())
        scrolling_ = true;
    Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity;
    if (movementType == MovementType::Clamped)
        position += CalculateOffset(position - content_->anchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

// Runs after the handlers have placed the content. Speed must be measured before prevPosition_ is
// overwritten below.
void ScrollRect::LateUpdate()
{
    RectTransform* c = content_.get();
    if (!c)
        return;
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset(Vector2::zero());
    if (dt > 0 && !dragging_ && (offset != Vector2::zero() || velocity_ != Vector2::zero()))
    {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis)
        {
            if (movementType == MovementType::Elastic && offset[axis] != 0)
            {
                float speed = velocity_[axis];
                // Wheel input this frame makes the spring three times slower, so it resists
                // scrolling less.
                float smooth = scrolling_ ? elasticity * 3 : elasticity;
                position[axis] =
                    Mathf::SmoothDamp(c->anchoredPosition()[axis], c->anchoredPosition()[axis] + offset[axis],
                                      speed, smooth, Mathf::Infinity, dt);
                if (std::fabs(speed) < 1)
                    speed = 0;
                velocity_[axis] = speed;
            }
            else if (inertia)
            {
                // Raising the rate to dt makes the decay independent of frame rate: at 0.135, a
                // speed of 1000 falls to 135 after one second. Decay alone would not reach zero,
                // hence the cut below 1.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity_[axis]) < 1)
                    velocity_[axis] = 0;
                position[axis] += velocity_[axis] * dt;
            }
            else
                velocity_[axis] = 0;
        }
        if (movementType == MovementType::Clamped)
            position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0)
    {
        Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
        // Blends towards the measured speed, by about a sixth per frame at 60 fps, so one jerky
        // frame does not decide the release speed.
        velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10);
    }
    if (!hasPrev_ || !SameBounds(viewBounds_, prevViewBounds_) ||
        !SameBounds(contentBounds_, prevContentBounds_) || c->anchoredPosition() != prevPosition_)
    {
        // The baseline is stored after the event, so a handler that calls SetNormalizedPosition
        // does not trigger another event next frame.
        if (hasPrev_)
            onValueChanged.Invoke(normalizedPosition());
        prevPosition_ = c->anchoredPosition();
        prevViewBounds_ = viewBounds_;
        prevContentBounds_ = contentBounds_;
        hasPrev_ = true;
    }
    scrolling_ = false;
}

float ScrollRect::horizontalNormalizedPosition()
{
    UpdateBounds();
    float cs = contentBounds_.size().x, vs = viewBounds_.size().x;
    // Nothing is hidden, so the division is skipped and the answer is just 0 or 1.
    if (cs <= vs || std::fabs(cs - vs) < 1e-4f)
        return viewBounds_.min().x > contentBounds_.min().x ? 1.0f : 0.0f;
    // With the view's left edge at -50, the content's at -100 and 200 hidden, this gives 0.25.
    // Overstretched content gives values outside 0..1.
    return (viewBounds_.min().x - contentBounds_.min().x) / (cs - vs);
}

float ScrollRect::verticalNormalizedPosition()
{
    UpdateBounds();
    float cs = contentBounds_.size().y, vs = viewBounds_.size().y;
    if (cs <= vs || std::fabs(cs - vs) < 1e-4f)
        return viewBounds_.min().y > contentBounds_.min().y ? 1.0f : 0.0f;
    return (viewBounds_.min().y - contentBounds_.min().y) / (cs - vs);
}

Vector2 ScrollRect::normalizedPosition()
{
    return Vector2(horizontalNormalizedPosition(), verticalNormalizedPosition());
}

void ScrollRect::SetNormalizedPosition(const Vector2& v)
{
    SetNormalizedPositionAxis(v.x, 0);
    SetNormalizedPositionAxis(v.y, 1);
}

// Inverts the normalized getters: value 0.25 with 200 hidden puts the content's minimum 50 below
// the view's. The value is not clamped, and the horizontal and vertical switches are not
// consulted.
void ScrollRect::SetNormalizedPositionAxis(float value, int axis)
{
    RectTransform* c = content_.get();
    if (!c)
        return;
    UpdateBounds();
    float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    float contentMin = viewBounds_.min()[axis] - value * hidden;
    // Shifts the anchored position by the distance the content's minimum has to travel.
    float target = c->anchoredPosition()[axis] + contentMin - contentBounds_.min()[axis];
    Vector2 p = c->anchoredPosition();
    if (std::fabs(p[axis] - target) > 0.01f)
    {
        p[axis] = target;
        c->SetAnchoredPosition(p);
        // Stops leftover speed on this axis from carrying the content off the new position.
        velocity_[axis] = 0;
        UpdateBounds();
    }
}
} // namespace engine
