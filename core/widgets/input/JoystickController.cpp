/*
 * Converts a screen point into a clamped handle position and a deflection of at most unit length.
 * UpdateHandler moves the handle, clamps it, then reports Coordinates, which are derived from the
 * handle's anchored position rather than stored. The pointer callbacks move nothing; pressing only
 * clears the return flag, which Start and Reset set.
 */
#include "core/widgets/input/JoystickController.h"

#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

using namespace engine;

REGISTER_COMPONENT(JoystickController);

RectTransform* JoystickController::baseRect() const
{
    // Null when the object's transform is not a RectTransform.
    return dynamic_cast<RectTransform*>(transform());
}

Vector2 JoystickController::Coordinates() const
{
    RectTransform* h = handle.get();
    if (!h)
        return Vector2::zero();
    Vector2 offset = h->anchoredPosition();
    // An offset of 25 with radius 50 gives length 0.5. The strict comparison also keeps a zero or
    // negative radius out of the division, since no length is below it.
    if (offset.magnitude() < radius)
        return offset / radius;
    return offset.normalized();
}

float JoystickController::MoveValue() const
{
    return Coordinates().magnitude();
}

bool JoystickController::IsMoved() const
{
    // The threshold is inclusive: at minMoveValue 0 even a centred handle counts as moved.
    return MoveValue() >= minMoveValue;
}

Vector2 JoystickController::UpdateHandler(const Vector3& screenPos, const Camera* rayCamera)
{
    RectTransform* h = handle.get();
    if (!h)
        return Vector2::zero();
    Vector3 world;
    // If the projection fails the handle stays put, but the clamp and the report below still run
    // on its present position.
    if (RectTransformUtility::ScreenPointToWorldPointInRectangle(
            baseRect(), Vector2(screenPos.x, screenPos.y), rayCamera, world))
        h->SetPosition(world);
    // A negative radius would flip the handle through the centre.
    float limit = radius > 0 ? radius : 0;
    Vector2 offset = h->anchoredPosition();
    // Clamping comes before Coordinates are read, so listeners see the position actually shown.
    // With radius 50, an offset of (60, 80) becomes (30, 40).
    if (offset.magnitude() > limit)
        h->SetAnchoredPosition(offset.normalized() * limit);
    Vector2 c = Coordinates();
    if (c.magnitude() >= minMoveValue && !OnJoystickMovement.Empty())
        OnJoystickMovement.Invoke(this, c);
    return h->anchoredPosition();
}

Vector2 JoystickController::GetJoystickOffset(const PointerEventData& eventData)
{
    return UpdateHandler(Vector3(eventData.position.x, eventData.position.y, 0),
                         eventData.pressEventCamera());
}

void JoystickController::Reset()
{
    if (RectTransform* h = handle.get())
    {
        if (auto* image = h->GetComponent<Image>())
            image->SetColor(Color::white());
        // z stays 1: a flat scale would make the handle's matrix singular for point conversions.
        h->SetLocalScale(Vector3(1, 1, 1));
    }
    // The handle's position is not changed here; the flag is what returnHandle() exposes.
    _returnHandle = true;
    _isDragging = false;
}

void JoystickController::OnPointerDown(PointerEventData&)
{
    _returnHandle = false;
}

// The owner drives the stick through UpdateHandler; these only make the stick take the gesture.
void JoystickController::OnDrag(PointerEventData&) {}

void JoystickController::OnPointerUp(PointerEventData&) {}

void JoystickController::Start()
{
    _returnHandle = true;
    // A centred pivot makes the base's local origin its middle.
    if (RectTransform* base = baseRect())
        base->SetPivot(Vector2(0.5f, 0.5f));
    // Under the base, the handle's anchored position is measured within the base, as the clamp and
    // Coordinates need.
    if (RectTransform* h = handle.get())
        h->SetParent(transform(), true);
}
