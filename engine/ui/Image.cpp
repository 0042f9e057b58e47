/*
 * Builds the meshes of sprite images and raw textures as quads or triangle fans, with positions in
 * the local rectangle and matching uvs. Image::OnPopulateMesh picks a builder by type_; the sliced
 * one cuts up to nine quads, and the filled one trims a quad or asks RadialPolygon for a wedge in
 * 0..1 space that is then mapped to position and uv together. Setters only store a value and mark
 * the vertices dirty, so the work happens at the next Rebuild, which sets builtRect() before the
 * builders read it.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine
{
namespace
{
UIVertex V(float x, float y, Color32 c, float u, float v)
{
    return UIVertex::Make(Vector3(x, y, 0), c, Vector2(u, v));
}

void AddQuad(VertexHelper& vh, const Rect& pos, const Rect& uv, Color32 c)
{
    UIVertex q[4] = {V(pos.xMin(), pos.yMax(), c, uv.xMin(), uv.yMax()),
                     V(pos.xMax(), pos.yMax(), c, uv.xMax(), uv.yMax()),
                     V(pos.xMax(), pos.yMin(), c, uv.xMax(), uv.yMin()),
                     V(pos.xMin(), pos.yMin(), c, uv.xMin(), uv.yMin())};
    vh.AddUIVertexQuad(q);
}

// The point where a ray from c at angle deg leaves the unit square.
Vector2 SquareExit(const Vector2& c, float deg)
{
    float rad = deg * Mathf::Deg2Rad;
    Vector2 d(std::cos(rad), std::sin(rad));
    float t = INFINITY;
    // Components under 1e-6 count as zero. The cosine of 90 degrees comes out as a tiny nonzero
    // number in floats, and from a centre at x = 0 that could give a distance of 0 and collapse
    // the ray onto its start.
    if (d.x > 1e-6f)
        t = std::min(t, (1 - c.x) / d.x);
    else if (d.x < -1e-6f)
        t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f)
        t = std::min(t, (1 - c.y) / d.y);
    else if (d.y < -1e-6f)
        t = std::min(t, -c.y / d.y);
    if (!std::isfinite(t))
        t = 0;
    Vector2 p = c + d * t;
    return Vector2(Mathf::Clamp01(p.x), Mathf::Clamp01(p.y));
}

float Wrap360(float a)
{
    // fmod keeps the sign of its input, so -90 stays -90 and needs the extra turn to become 270.
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

// The filled wedge as a fan in normalized space: centre first, then the rim in sweep order.
std::vector<Vector2> RadialPolygon(Image::FillMethod method, int origin, bool clockwise, float amount)
{
    Vector2 c;
    float start = 0, range = 360;
    // Angles grow counter-clockwise from the +x axis, so a clockwise sweep subtracts.
    const float dir = clockwise ? -1.0f : 1.0f;
    origin = std::clamp(origin, 0, 3);
    if (method == Image::FillMethod::Radial90)
    {
        static const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        c = corners[origin];
        range = 90;
        // The start is the square's edge from which the sweep turns inward. At the bottom left
        // corner (origin 0) clockwise runs from 90, straight up, to 0; counter-clockwise runs from
        // 0 to 90.
        start = clockwise ? 90.0f - 90.0f * origin : -90.0f * origin;
    }
    else if (method == Image::FillMethod::Radial180)
    {
        static const Vector2 mids[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        // Directions pointing out of the square at each edge's middle. A quarter turn from them
        // lies along the edge: the bottom origin, clockwise, starts at -180 (left) and sweeps over
        // the top to the right.
        static const float dirs[4] = {-90, 180, 90, 0};
        c = mids[origin];
        range = 180;
        start = clockwise ? dirs[origin] - 90 : dirs[origin] + 90;
    }
    else
    {
        static const float dirs[4] = {-90, 0, 90, 180};
        c = Vector2(0.5f, 0.5f);
        start = dirs[origin];
    }
    const float sweep = Mathf::Clamp01(amount) * range;
    std::vector<Vector2> poly;
    if (sweep <= 0)
        return poly;
    poly.push_back(c);
    // The rim opens where the starting ray leaves the square; the corners the sweep passes and the
    // closing ray's exit follow.
    poly.push_back(SquareExit(c, start));
    struct Corner
    {
        float rel;
        Vector2 p;
    };
    std::vector<Corner> inside;
    for (Vector2 k : {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)})
    {
        Vector2 d = k - c;
        // For Radial90 the centre is itself a corner, which has no direction from the centre and
        // is already in the fan.
        if (d.sqrMagnitude() < 1e-10f)
            continue;
        float ang = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        // Degrees swept before this corner is reached. For Radial360 from the bottom, clockwise,
        // amount 0.25, start is -90 and sweep 90: corner (0,0) lies at -135, so rel is 45 and it
        // is kept; (0,1) gives 135 and is left out. The fan becomes (0.5,0.5), (0.5,0), (0,0),
        // (0,0.5).
        float rel = Wrap360((ang - start) * dir);
        // The margins drop a corner that coincides with the first or last ray, since SquareExit
        // already yields that point. At amount 0.125 the closing ray itself ends on the corner.
        if (rel > 1e-4f && rel < sweep - 1e-4f)
            inside.push_back({rel, k});
    }
    // Corners were visited in a fixed order, but the fan needs them in sweep order or its
    // triangles would overlap.
    std::sort(inside.begin(), inside.end(), [](const Corner& a, const Corner& b) { return a.rel < b.rel; });
    for (auto& k : inside)
        poly.push_back(k.p);
    poly.push_back(SquareExit(c, start + dir * sweep));
    return poly;
}
} // namespace

void Image::SetSprite(std::shared_ptr<Sprite> s)
{
    if (s == sprite_)
        return;
    sprite_ = std::move(s);
    SetVerticesDirty();
}

void Image::SetType(Type t)
{
    type_ = t;
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool v)
{
    preserveAspect_ = v;
    SetVerticesDirty();
}

void Image::SetFillCenter(bool v)
{
    fillCenter_ = v;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod m)
{
    fillMethod_ = m;
    SetVerticesDirty();
}

void Image::SetFillAmount(float v)
{
    // Clamped before the comparison, so setting 1.5 on a full image costs no rebuild.
    v = Mathf::Clamp01(v);
    if (v == fillAmount_)
        return;
    fillAmount_ = v;
    SetVerticesDirty();
}

void Image::SetFillClockwise(bool v)
{
    fillClockwise_ = v;
    SetVerticesDirty();
}

void Image::SetFillOrigin(int v)
{
    fillOrigin_ = v;
    SetVerticesDirty();
}

float Image::pixelsPerUnit() const
{
    float spritePpu = sprite_ ? sprite_->pixelsPerUnit() : 100.0f;
    Canvas* c = canvas();
    float ref = c ? c->referencePixelsPerUnit() : 100.0f;
    // A sprite of 200 pixels per unit on a canvas with a reference of 100 gives 2, so 64 sprite
    // pixels cover 32 canvas units.
    return ref > 0 ? spritePpu / ref : 1.0f;
}

void Image::SetNativeSize()
{
    RectTransform* rt = rectTransform();
    if (!sprite_ || !rt)
        return;
    float ppu = pixelsPerUnit();
    if (ppu <= 0)
        return;
    // Both anchors are brought together first, so that the size delta is the whole size and the
    // parent's size adds nothing.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(Vector2(sprite_->rect().width / ppu, sprite_->rect().height / ppu));
    SetAllDirty();
}

std::shared_ptr<Texture2D> Image::mainTexture() const
{
    return sprite_ ? sprite_->texture() : nullptr;
}

float Image::preferredWidth()
{
    if (!sprite_)
        return 0;
    // Only the borders need room here, since the middle can stretch or shrink to nothing.
    if (type_ == Type::Sliced || type_ == Type::Tiled)
        return (sprite_->border().x + sprite_->border().z) / pixelsPerUnit();
    return sprite_->rect().width / pixelsPerUnit();
}

float Image::preferredHeight()
{
    if (!sprite_)
        return 0;
    if (type_ == Type::Sliced || type_ == Type::Tiled)
        return (sprite_->border().y + sprite_->border().w) / pixelsPerUnit();
    return sprite_->rect().height / pixelsPerUnit();
}

Rect Image::DrawingRect(bool shouldPreserveAspect) const
{
    Rect r = builtRect();
    // Zero sizes leave before the ratios below divide by them.
    if (!shouldPreserveAspect || !sprite_ || sprite_->rect().height <= 0 || r.height == 0 || r.width == 0)
        return r;
    RectTransform* rt = rectTransform();
    Vector2 pivot = rt ? rt->pivot() : Vector2(0.5f, 0.5f);
    float spriteRatio = sprite_->rect().width / sprite_->rect().height;
    float rectRatio = r.width / r.height;
    // The rectangle is too wide: for a square sprite in 200 by 100 the width becomes 100, and a
    // pivot of 0.5 moves x by half of the 100 left over. A pivot of 0 keeps the left edge in
    // place.
    if (rectRatio > spriteRatio)
    {
        float old = r.width;
        r.width = r.height * spriteRatio;
        r.x += (old - r.width) * pivot.x;
    }
    else
    {
        float old = r.height;
        r.height = r.width / spriteRatio;
        r.y += (old - r.height) * pivot.y;
    }
    return r;
}

void Image::OnPopulateMesh(VertexHelper& vh)
{
    switch (type_)
    {
    case Type::Sliced:
    case Type::Tiled:
        Sliced(vh);
        break;
    case Type::Filled:
        Filled(vh);
        break;
    default:
        Simple(vh);
        break;
    }
}

void Image::Simple(VertexHelper& vh)
{
    Rect uv = sprite_ ? sprite_->uvRect() : Rect(0, 0, 1, 1);
    AddQuad(vh, DrawingRect(preserveAspect_), uv, Color32(color_));
}

void Image::Sliced(VertexHelper& vh)
{
    // With no border there is nothing to slice. This path goes through Simple and so honours
    // preserveAspect_, while the slicing below fills the whole built rectangle.
    if (!sprite_ || (sprite_->border().x == 0 && sprite_->border().y == 0 && sprite_->border().z == 0 &&
                     sprite_->border().w == 0))
    {
        Simple(vh);
        return;
    }
    const Rect r = builtRect();
    const Vector4 b = sprite_->border(); // left, bottom, right, top in pixels
    const float ppu = pixelsPerUnit();
    float l = b.x / ppu, bo = b.y / ppu, ri = b.z / ppu, t = b.w / ppu;
    // Borders larger than the rectangle shrink in proportion.
    if (l + ri > r.width && l + ri > 0)
    {
        // Borders of 30 and 10 in a width of 20 give k = 0.5, so they become 15 and 5 and meet
        // with no middle between them.
        float k = r.width / (l + ri);
        l *= k;
        ri *= k;
    }
    if (bo + t > r.height && bo + t > 0)
    {
        float k = r.height / (bo + t);
        bo *= k;
        t *= k;
    }
    const Rect outer = sprite_->uvRect();
    float tw = 1, th = 1;
    if (const auto& tex = sprite_->texture())
    {
        tw = static_cast<float>(tex->width());
        th = static_cast<float>(tex->height());
    }
    const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - ri, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bo, r.yMax() - t, r.yMax()};
    // The uv cuts use the border in texture pixels, not the scaled l and ri, so a shrunken border
    // still shows its full part of the sprite.
    const float us[4] = {outer.xMin(), outer.xMin() + b.x / tw, outer.xMax() - b.z / tw, outer.xMax()};
    const float vs[4] = {outer.yMin(), outer.yMin() + b.y / th, outer.yMax() - b.w / th, outer.yMax()};
    const Color32 c(color_);
    for (int iy = 0; iy < 3; ++iy)
        for (int ix = 0; ix < 3; ++ix)
        {
            if (ix == 1 && iy == 1 && !fillCenter_)
                continue;
            // Cells with no area, such as a side without a border or a middle squeezed out, add no
            // vertices.
            if (xs[ix + 1] - xs[ix] <= 0 || ys[iy + 1] - ys[iy] <= 0)
                continue;
            AddQuad(vh, Rect::MinMaxRect(xs[ix], ys[iy], xs[ix + 1], ys[iy + 1]),
                    Rect::MinMaxRect(us[ix], vs[iy], us[ix + 1], vs[iy + 1]), c);
        }
}

void Image::Filled(VertexHelper& vh)
{
    if (fillAmount_ <= 0)
        return;
    const Rect r = DrawingRect(preserveAspect_);
    const Rect uv = sprite_ ? sprite_->uvRect() : Rect(0, 0, 1, 1);
    const Color32 c(color_);
    // One normalized point drives both position and uv, so a partial fill crops the sprite instead
    // of squeezing it.
    auto at = [&](const Vector2& n)
    {
        return UIVertex::Make(Vector3(r.x + n.x * r.width, r.y + n.y * r.height, 0), c,
                              Vector2(uv.x + n.x * uv.width, uv.y + n.y * uv.height));
    };
    if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical)
    {
        float a = 0, b = fillAmount_;
        // Origin 1 is the right or top edge: an amount of 0.25 then covers 0.75 to 1 instead of 0
        // to 0.25.
        if (fillOrigin_ == 1)
        {
            a = 1 - fillAmount_;
            b = 1;
        }
        Rect n = fillMethod_ == FillMethod::Horizontal ? Rect::MinMaxRect(a, 0, b, 1)
                                                       : Rect::MinMaxRect(0, a, 1, b);
        UIVertex q[4] = {at(Vector2(n.xMin(), n.yMax())), at(Vector2(n.xMax(), n.yMax())),
                         at(Vector2(n.xMax(), n.yMin())), at(Vector2(n.xMin(), n.yMin()))};
        vh.AddUIVertexQuad(q);
        return;
    }
    std::vector<Vector2> poly = RadialPolygon(fillMethod_, fillOrigin_, fillClockwise_, fillAmount_);
    if (poly.size() < 3)
        return;
    // Triangle indices count from the start of the whole mesh, so the fan is offset by the
    // vertices already there.
    int base = vh.currentVertCount();
    for (const Vector2& p : poly)
        vh.AddVert(at(p));
    // Each triangle joins the centre to two neighbouring rim points, so n points make n - 2
    // triangles.
    for (int i = 1; i + 1 < static_cast<int>(poly.size()); ++i)
        vh.AddTriangle(base, base + i, base + i + 1);
}

void RawImage::SetTexture(std::shared_ptr<Texture2D> t)
{
    if (t == texture_)
        return;
    texture_ = std::move(t);
    SetVerticesDirty();
}

void RawImage::SetUVRect(const Rect& r)
{
    uvRect_ = r;
    SetVerticesDirty();
}

void RawImage::SetNativeSize()
{
    RectTransform* rt = rectTransform();
    if (!texture_ || !rt)
        return;
    rt->SetAnchorMax(rt->anchorMin());
    // One texture pixel becomes one unit, scaled by the part shown: a 256 pixel wide texture with
    // a uv width of 0.5 gives 128.
    rt->SetSizeDelta(Vector2(texture_->width() * uvRect_.width, texture_->height() * uvRect_.height));
}

void RawImage::OnPopulateMesh(VertexHelper& vh)
{
    AddQuad(vh, builtRect(), uvRect_, Color32(color_));
}
} // namespace engine
