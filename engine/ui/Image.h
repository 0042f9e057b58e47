#pragma once
// Image: a sprite (or a plain colour) over the rectangle. Types:
// - Simple: the sprite stretched over the rectangle (preserveAspect fits it inside, about the pivot);
// - Sliced: nine-slice by the sprite's border (pixels, scaled by pixelsPerUnit), centre optional;
// - Tiled: drawn as Sliced;
// - Filled: part of the sprite by fillAmount (0..1): Horizontal and Vertical trim from the origin
//   edge; Radial90/180/360 sweep a wedge around a corner, an edge's middle or the centre, measured in
//   the rectangle's normalized space (0.125 of Radial360 reaches a corner exactly).
// SetNativeSize sizes the rectangle to the sprite's pixels over pixelsPerUnit (sprite pixels per unit
// over the canvas's reference pixels per unit).
#include <memory>

#include "engine/ui/Graphic.h"

namespace engine
{
class Sprite;

class Image : public MaskableGraphic
{
public:
    enum class Type
    {
        Simple = 0,
        Sliced = 1,
        Tiled = 2,
        Filled = 3,
    };
    enum class FillMethod
    {
        Horizontal = 0,
        Vertical = 1,
        Radial90 = 2,
        Radial180 = 3,
        Radial360 = 4,
    };
    // fillOrigin values per method.
    enum OriginHorizontal
    {
        OriginLeft = 0,
        OriginRight = 1,
    };
    enum OriginVertical
    {
        OriginBottom = 0,
        OriginTop = 1,
    };
    enum Origin90
    {
        BottomLeft = 0,
        TopLeft = 1,
        TopRight = 2,
        BottomRight = 3,
    };
    enum Origin180
    {
        Origin180Bottom = 0,
        Origin180Left = 1,
        Origin180Top = 2,
        Origin180Right = 3,
    };
    enum Origin360
    {
        Origin360Bottom = 0,
        Origin360Right = 1,
        Origin360Top = 2,
        Origin360Left = 3,
    };

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> s);
    Type type() const { return type_; }
    void SetType(Type t);
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool v);
    bool fillCenter() const { return fillCenter_; }
    void SetFillCenter(bool v);
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m);
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v); // clamped to 0..1
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool v);
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int v);

    // Sprite pixels per canvas unit.
    float pixelsPerUnit() const;
    virtual void SetNativeSize();

    std::shared_ptr<Texture2D> mainTexture() const override;
    float preferredWidth() override;
    float preferredHeight() override;

    template <class A> void Fields(A& a)
    {
        MaskableFields(a);
        a("sprite", sprite_);
        a("imageType", type_); // "type" names the component in files
        a("preserveAspect", preserveAspect_);
        a("fillCenter", fillCenter_);
        a("fillMethod", fillMethod_);
        a("fillAmount", fillAmount_);
        a("fillClockwise", fillClockwise_);
        a("fillOrigin", fillOrigin_);
    }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Rect DrawingRect(bool shouldPreserveAspect) const;
    void Simple(VertexHelper& vh);
    void Sliced(VertexHelper& vh);
    void Filled(VertexHelper& vh);

    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::Simple;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1;
    bool fillClockwise_ = true;
    int fillOrigin_ = 0;
};

// RawImage: a texture (any, not a sprite) over the rectangle with a uv rectangle.
class RawImage : public MaskableGraphic
{
public:
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture2D> t);
    const Rect& uvRect() const { return uvRect_; }
    void SetUVRect(const Rect& r);
    void SetNativeSize();

    std::shared_ptr<Texture2D> mainTexture() const override { return texture_; }

    template <class A> void Fields(A& a)
    {
        MaskableFields(a);
        a("texture", texture_);
        a("uvRectX", uvRect_.x);
        a("uvRectY", uvRect_.y);
        a("uvRectWidth", uvRect_.width);
        a("uvRectHeight", uvRect_.height);
    }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Texture2D> texture_;
    Rect uvRect_{0, 0, 1, 1};
};
} // namespace engine
