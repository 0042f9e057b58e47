#pragma once
// JoystickController: the on-screen stick. Its owner (the battle manager) places the stick, moves the
// handle to the finger through UpdateHandler each frame and reads the deflection; the stick itself
// only clamps the handle to a circle and turns its offset into Coordinates / MoveValue.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventData.h"

namespace engine
{
class Camera;
class RectTransform;
} // namespace engine

class JoystickController : public engine::Behaviour,
                           public engine::IPointerDownHandler,
                           public engine::IDragHandler,
                           public engine::IPointerUpHandler
{
public:
    using MoveEvent = engine::Event<JoystickController*, engine::Vector2>;
    using EndEvent = engine::Event<JoystickController*>;

    // The knob; re-parented under the stick's base at the first frame.
    engine::Ref<engine::RectTransform> handle;
    // Kept with the stick's look; nothing reads them.
    float autoReturnSpeed = 30;
    engine::Color pressedColor = engine::Color::white();
    float pressedScale = 1;
    // Dead zone on the length of Coordinates.
    float minMoveValue = 0;
    // Furthest the handle may stray from the centre, in the base's local units.
    float radius = 50;

    // Declared for listeners; the stick never raises these two.
    MoveEvent OnStartJoystickMovement;
    EndEvent OnEndJoystickMovement;
    // Raised by UpdateHandler with Coordinates once they pass the dead zone.
    MoveEvent OnJoystickMovement;

    // Handle offset over radius, capped at unit length.
    engine::Vector2 Coordinates() const;
    float MoveValue() const;
    bool IsMoved() const;
    bool IsDragging() const { return _isDragging; }
    bool returnHandle() const { return _returnHandle; }

    // Moves the handle to the screen point (x, y used) on the base's plane, clamps it to radius and
    // reports the movement; returns the handle's anchored position. rayCamera: the UI's camera (null
    // for an overlay canvas).
    engine::Vector2 UpdateHandler(const engine::Vector3& screenPos, const engine::Camera* rayCamera);
    engine::Vector2 GetJoystickOffset(const engine::PointerEventData& eventData);
    // Back to the idle look.
    void Reset();

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    template <class A> void Fields(A& a)
    {
        a("handle", handle);
        a("autoReturnSpeed", autoReturnSpeed);
        a("pressedColor", pressedColor);
        a("pressedScale", pressedScale);
        a("minMoveValue", minMoveValue);
        a("radius", radius);
    }

protected:
    void Start() override;

private:
    engine::RectTransform* baseRect() const;

    bool _returnHandle = false;
    bool _isDragging = false;
};
