/*
 * Draws a sprite as a single textured quad. Corners lays the rectangle out in local units around
 * the pivot; GetWorldBounds sends those points through the transform, while CollectDraws keeps
 * them local and gives the draw item the matrix. Flipping swaps uv edges only, so the quad and its
 * bounds stay where they are.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"

namespace engine
{
REGISTER_COMPONENT(SpriteRenderer);

const std::shared_ptr<Material>& SpriteRenderer::DefaultMaterial() const
{
    return detail::DefaultSpriteMaterial();
}

void SpriteRenderer::Corners(Vector3 (&c)[4]) const
{
    Vector2 size = sprite_->size();
    Vector2 pivot = sprite_->normalizedPivot();
    // The pivot lands on the local origin: 200x100 pixels at 100 pixels per unit with pivot (0.5,
    // 0) give x from -1 to 1 and y from 0 to 1.
    float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
    float x1 = x0 + size.x, y1 = y0 + size.y;
    c[0] = {x0, y0, 0};
    c[1] = {x0, y1, 0};
    c[2] = {x1, y1, 0};
    c[3] = {x1, y0, 0};
}

bool SpriteRenderer::GetWorldBounds(Bounds& out) const
{
    if (!sprite_)
        return false;
    Vector3 c[4];
    Corners(c);
    const Transform* t = transform();
    Vector3 lo = t->TransformPoint(c[0]), hi = lo;
    for (auto& p : c)
    {
        Vector3 w = t->TransformPoint(p);
        lo = Vector3::Min(lo, w);
        hi = Vector3::Max(hi, w);
    }
    out.SetMinMax(lo, hi);
    return true;
}

void SpriteRenderer::CollectDraws(const RenderView& view, DrawList& out)
{
    if (!sprite_ || !sprite_->texture())
        return;
    Vector3 c[4];
    Corners(c);
    Rect uv = sprite_->uvRect();
    float u0 = uv.xMin(), u1 = uv.xMax(), v0 = uv.yMin(), v1 = uv.yMax();
    if (flipX_)
        std::swap(u0, u1);
    if (flipY_)
        std::swap(v0, v1);
    DrawItem& d = out.BeginGeometry();
    d.model = transform()->localToWorldMatrix();
    Describe(d, view, transform()->position());
    d.texture = sprite_->texture().get();
    Color32 col(color_);
    Vector3 n = Vector3::back();
    // Counted from the item's first vertex, not from the start of the shared array, and taken
    // before the four pushes move the end.
    uint32_t base = static_cast<uint32_t>(out.vertices.size()) - d.firstVertex;
    out.vertices.push_back({c[0], n, {u0, v0}, col});
    out.vertices.push_back({c[1], n, {u0, v1}, col});
    out.vertices.push_back({c[2], n, {u1, v1}, col});
    out.vertices.push_back({c[3], n, {u1, v0}, col});
    out.QuadIndices(base);
    out.EndGeometry(d);
}
} // namespace engine
