/*
 * Turns lists of points into camera-facing strips. Both CollectDraws methods gather world-space
 * points, give each a width and a colour, then let AppendStrip write the vertices and indices
 * between BeginGeometry and EndGeometry. A line blends from start to end by point index, a trail
 * by point age. Sample keeps the trail's points, oldest first, and CollectDraws only reads them.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderWorld.h"

namespace engine
{
REGISTER_COMPONENT(LineRenderer);
REGISTER_COMPONENT(TrailRenderer);

namespace detail
{
const std::shared_ptr<Material>& DefaultSpriteMaterial()
{
    // Created on first use and never freed, so the returned reference stays valid even while other
    // statics are destroyed at exit.
    static auto* m = []
    {
        auto mat = std::make_shared<Material>(Shader::Find("Sprite"));
        mat->name = "Sprites-Default";
        return new std::shared_ptr<Material>(mat);
    }();
    return *m;
}

// widths and colors are indexed like points without a check, so they need at least as many
// entries. Each point gives two vertices and each segment two triangles: 3 points make 6 vertices
// and 12 indices.
void AppendStrip(const RenderView& view, const std::vector<Vector3>& points, const std::vector<float>& widths,
                 const std::vector<Color>& colors, DrawList& out, const DrawItem& item)
{
    const size_t n = points.size();
    if (n < 2)
        return;
    // The full length is needed before the first vertex, as u is the share of length covered:
    // points at distances 0, 1 and 4 get u 0, 0.25 and 1.
    float total = 0;
    for (size_t i = 1; i < n; ++i)
        total += (points[i] - points[i - 1]).magnitude();
    // Indices count from the item's first vertex, not from the start of the shared list: with 100
    // vertices there and firstVertex 100, base is 0.
    const uint32_t base = static_cast<uint32_t>(out.vertices.size()) - item.firstVertex;
    float run = 0;
    for (size_t i = 0; i < n; ++i)
    {
        if (i > 0)
            run += (points[i] - points[i - 1]).magnitude();
        // Runs from the previous point to the next, which smooths the corners; the two end points
        // use their single segment. Its length doesn't matter, since side is normalized.
        Vector3 tangent = points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0];
        // In an orthographic view the direction to the eye is the same everywhere; in perspective
        // it differs per point.
        Vector3 toEye = view.orthographic ? -view.forward : view.position - points[i];
        Vector3 side = Vector3::Cross(tangent, toEye).normalized();
        // A unit vector has squared length 1, so a value under 0.5 means there was no usable
        // direction, as when neighbours coincide or the strip points straight at the eye.
        if (side.sqrMagnitude() < 0.5f)
            side = view.up;
        Vector3 half = side * (widths[i] * 0.5f);
        Color32 c(colors[i]);
        float u = total > 0 ? run / total : 0;
        Vector3 normal = toEye.normalized();
        out.vertices.push_back({points[i] - half, normal, {u, 0}, c});
        out.vertices.push_back({points[i] + half, normal, {u, 1}, c});
    }
    for (uint32_t i = 0; i + 1 < n; ++i)
    {
        // Point i owns vertices base + 2i and the one after it. With base 0 and i = 1 the
        // triangles are 2, 3, 5 and 2, 5, 4.
        uint32_t a = base + 2 * i;
        out.indices.insert(out.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
}
} // namespace detail

void LineRenderer::SetPositionCount(int count)
{
    // Without the clamp a negative count would turn into a huge unsigned size.
    positions_.resize(static_cast<size_t>(std::max(0, count)));
}

void LineRenderer::SetPosition(int index, const Vector3& position)
{
    if (index < 0 || index >= positionCount())
    {
        Debug::LogError("LineRenderer.SetPosition: index " + std::to_string(index) + " out of bounds");
        return;
    }
    positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const
{
    if (index < 0 || index >= positionCount())
        return Vector3::zero();
    return positions_[static_cast<size_t>(index)];
}

const std::shared_ptr<Material>& LineRenderer::DefaultMaterial() const
{
    return detail::DefaultSpriteMaterial();
}

void LineRenderer::CollectDraws(const RenderView& view, DrawList& out)
{
    if (positions_.size() < 2)
        return;
    std::vector<Vector3> pts;
    pts.reserve(positions_.size() + 1);
    const Transform* t = transform();
    for (auto& p : positions_)
        pts.push_back(useWorldSpace_ ? p : t->TransformPoint(p));
    // The closing point is a copy with its own width and colour: it gets the end values, while the
    // first point at the same place keeps the start values.
    if (loop_)
        pts.push_back(pts.front());
    std::vector<float> widths(pts.size());
    std::vector<Color> colors(pts.size());
    for (size_t i = 0; i < pts.size(); ++i)
    {
        // Blends by index, not by distance: 5 points give 0, 0.25, 0.5, 0.75 and 1 however they
        // are spaced. At least two points are left here, so the divisor is never zero.
        float f = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
        widths[i] = Mathf::LerpUnclamped(startWidth_, endWidth_, f) * widthMultiplier_;
        colors[i] = Color::LerpUnclamped(startColor_, endColor_, f);
    }
    Vector3 center;
    for (auto& p : pts)
        center += p;
    center /= static_cast<float>(pts.size());
    // AppendStrip reads firstVertex from this item, so the item has to be begun before any vertex
    // is added.
    DrawItem& d = out.BeginGeometry();
    Describe(d, view, center);
    detail::AppendStrip(view, pts, widths, colors, out, d);
    out.EndGeometry(d);
}

Vector3 TrailRenderer::GetPosition(int index) const
{
    if (index < 0 || index >= positionCount())
        return Vector3::zero();
    return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::OnEnable()
{
    Renderer::OnEnable();
    RenderWorld::Add(RenderWorld::Get().trails, this);
    RenderWorld::EnsureSimulationHook();
}

void TrailRenderer::OnDisable()
{
    Renderer::OnDisable();
    RenderWorld::Remove(RenderWorld::Get().trails, this);
    // Enabling again starts a new trail instead of joining up with the old place.
    points_.clear();
}

const std::shared_ptr<Material>& TrailRenderer::DefaultMaterial() const
{
    return detail::DefaultSpriteMaterial();
}

void TrailRenderer::Sample()
{
    const double now = Time::timeAsDouble();
    size_t dead = 0;
    // Points are added in time order, so the scan can stop at the first living one. With a time of
    // 5, a point born at 2 goes at 7. This comes before the emitting check so that a stopped trail
    // still shrinks.
    while (dead < points_.size() && now - points_[dead].born >= time_)
        ++dead;
    points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(dead));
    if (!emitting_)
        return;
    Vector3 p = transform()->position();
    // Measured from the last stored point, so slow movement adds up: at 0.1, steps of 0.06 store a
    // point on every second one.
    if (points_.empty() || (p - points_.back().position).magnitude() >= minVertexDistance_)
        points_.push_back({p, now});
}

void TrailRenderer::CollectDraws(const RenderView& view, DrawList& out)
{
    std::vector<Vector3> pts;
    std::vector<double> born;
    for (auto& p : points_)
    {
        pts.push_back(p.position);
        born.push_back(p.born);
    }
    // The head follows the object between samples.
    const double now = Time::timeAsDouble();
    if (emitting_)
    {
        Vector3 head = transform()->position();
        // A head within about 0.00001 of the newest point is left out, which avoids a segment of
        // no length.
        if (pts.empty() || (head - pts.back()).sqrMagnitude() > 1e-10f)
        {
            pts.push_back(head);
            born.push_back(now);
        }
    }
    if (pts.size() < 2)
        return;
    std::vector<float> widths(pts.size());
    std::vector<Color> colors(pts.size());
    for (size_t i = 0; i < pts.size(); ++i)
    {
        // 0 at the head, 1 at a point about to expire.
        float age = time_ > 0 ? Mathf::Clamp01(static_cast<float>((now - born[i]) / time_)) : 1;
        // With a time of 5, a point 2 seconds old has age 0.4; widths 1 to 0 then give 0.6 before
        // the multiplier.
        widths[i] = Mathf::LerpUnclamped(startWidth_, endWidth_, age) * widthMultiplier_;
        colors[i] = Color::LerpUnclamped(startColor_, endColor_, age);
    }
    DrawItem& d = out.BeginGeometry();
    // The newest point stands for the whole trail here, where LineRenderer passes the mean of its
    // points.
    Describe(d, view, pts.back());
    detail::AppendStrip(view, pts, widths, colors, out, d);
    out.EndGeometry(d);
}
} // namespace engine
