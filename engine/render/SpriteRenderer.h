#pragma once
// SpriteRenderer: a sprite as a quad in the object's xy plane (facing -z), sized by its pixels per
// unit around its pivot, tinted by color.
#include <memory>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine
{
class SpriteRenderer : public Renderer
{
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    bool flipX() const { return flipX_; }
    void SetFlipX(bool v) { flipX_ = v; }
    bool flipY() const { return flipY_; }
    void SetFlipY(bool v) { flipY_ = v; }

    void CollectDraws(const RenderView& view, DrawList& out) override;
    bool GetWorldBounds(Bounds& out) const override;

    template <class A> void Fields(A& a)
    {
        RendererFields(a);
        a("sprite", sprite_);
        a("color", color_);
        a("flipX", flipX_);
        a("flipY", flipY_);
    }

protected:
    const std::shared_ptr<Material>& DefaultMaterial() const override;

private:
    // Local corners: bottom-left, top-left, top-right, bottom-right.
    void Corners(Vector3 (&c)[4]) const;
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::white();
    bool flipX_ = false;
    bool flipY_ = false;
};
} // namespace engine
