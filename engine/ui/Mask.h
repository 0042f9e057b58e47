#pragma once
// Masks clip what lies below them to their rectangle (the 2D batch's scissor: the screen-aligned box
// around the rectangle) and keep touches outside it from reaching what they clip.
// Mask: needs a graphic on the same object, which is drawn unless showMaskGraphic is off (it still
// takes touches then). RectMask2D: needs no graphic; it clips its own object's graphic too.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine
{
class Camera;
class Graphic;
class RectTransform;

class Mask : public Behaviour
{
public:
    bool showMaskGraphic() const { return showMaskGraphic_; }
    void SetShowMaskGraphic(bool v);
    Graphic* graphic() const;
    RectTransform* rectTransform() const;
    // Active, enabled and with a graphic to mask with.
    bool MaskEnabled() const;
    bool IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const;

    template <class A> void Fields(A& a) { a("showMaskGraphic", showMaskGraphic_); }

private:
    bool showMaskGraphic_ = true;
};

class RectMask2D : public Behaviour
{
public:
    RectTransform* rectTransform() const;
    bool IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const;

    template <class A> void Fields(A&) {}
};
} // namespace engine
