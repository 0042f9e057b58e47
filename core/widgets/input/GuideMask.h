#pragma once
// GuideMask: a full-screen tutorial image that takes every touch except those strictly inside one
// highlighted rectangle, which reach whatever lies below. The tutorial moves the rectangle per step.
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

namespace engine
{
class RectTransform;
} // namespace engine

class GuideMask : public engine::Image
{
public:
    // The hole.
    engine::Ref<engine::RectTransform> touchZone;

    // Whether the hole lets touches through; off, the mask takes them all.
    bool EnableTouch() const { return enableTouch_; }
    void SetEnableTouch(bool v) { enableTouch_ = v; }

    bool IsRaycastLocationValid(const engine::Vector2& screenPoint, engine::Camera* eventCamera) override;

    template <class A> void Fields(A& a)
    {
        Image::Fields(a);
        a("EnableTouch", enableTouch_);
        a("touchZone", touchZone);
    }

private:
    bool enableTouch_ = true;
};
