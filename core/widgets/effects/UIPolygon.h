#pragma once
// An image that takes touches only inside the 2D polygon collider on its object (an odd-shaped
// button). Without a collider, or with it disabled, it takes none.
#include "engine/core/Object.h"
#include "engine/ui/Collider2D.h"
#include "engine/ui/Image.h"

class UIPolygon : public engine::Image
{
public:
    engine::PolygonCollider2D* polygon();
    bool IsRaycastLocationValid(const engine::Vector2& screenPoint, engine::Camera* eventCamera) override;

    template <class A> void Fields(A& a) { Image::Fields(a); }

private:
    engine::Ref<engine::PolygonCollider2D> _polygon;
    bool warned_ = false;
};
