#pragma once
// Shadow and Outline: mesh effects that draw copies of a graphic's mesh, offset and in effectColor,
// beneath it. The copies come first in the mesh (drawn first), the original vertices last.
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"

namespace engine
{
class Shadow : public BaseMeshEffect
{
public:
    const Color& effectColor() const { return effectColor_; }
    void SetEffectColor(const Color& c);
    const Vector2& effectDistance() const { return effectDistance_; }
    void SetEffectDistance(const Vector2& d);
    // The copies' alpha is multiplied by the original vertex's alpha.
    bool useGraphicAlpha() const { return useGraphicAlpha_; }
    void SetUseGraphicAlpha(bool v);

    void ModifyMesh(VertexHelper& vh) override;

    template <class A> void Fields(A& a)
    {
        a("effectColor", effectColor_);
        a("effectDistance", effectDistance_);
        a("useGraphicAlpha", useGraphicAlpha_);
    }

protected:
    // Turns stream[start, end) into the shadow and appends the originals after the stream.
    void ApplyShadow(std::vector<UIVertex>& stream, int start, int end, float x, float y) const;

    Color effectColor_{0, 0, 0, 0.5f};
    Vector2 effectDistance_{1, -1};
    bool useGraphicAlpha_ = true;
};

// Four shadows: at (+x, +y), (+x, -y), (-x, +y), (-x, -y).
class Outline : public Shadow
{
public:
    void ModifyMesh(VertexHelper& vh) override;
    template <class A> void Fields(A& a) { Shadow::Fields(a); }
};
} // namespace engine
