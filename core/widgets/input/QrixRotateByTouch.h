#pragma once
// QrixRotateByTouch: turns a model about its own vertical axis while the player drags across the UI
// area this sits on (tank and drone showcases).
#include "engine/core/Component.h"
#include "engine/ui/EventData.h"

namespace engine
{
class Transform;
} // namespace engine

class QrixRotateByTouch : public engine::Behaviour, public engine::IDragHandler
{
public:
    engine::Ref<engine::Transform> rotateTarget;
    // Degrees per pixel of horizontal drag per second of frame time.
    float _rotateSpeed = 15;

    // A drag to the right turns the model to the left as seen from above.
    void OnDrag(engine::PointerEventData& eventData) override;

    template <class A> void Fields(A& a)
    {
        a("rotateTarget", rotateTarget);
        a("_rotateSpeed", _rotateSpeed);
    }
};
