#pragma once
// LineRenderer: a camera-facing strip through a list of points, with widths and colours blended from
// start to end. TrailRenderer: the same through the recent positions of its object, which fade after
// time seconds.
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine
{
class LineRenderer : public Renderer
{
public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Growing keeps the points and adds zeros.
    void SetPositionCount(int count);
    // Indices outside the list are reported and ignored (or read as zero).
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& positions) { positions_ = positions; }
    const std::vector<Vector3>& GetPositions() const { return positions_; }

    float startWidth() const { return startWidth_; }
    void SetStartWidth(float w) { startWidth_ = w; }
    float endWidth() const { return endWidth_; }
    void SetEndWidth(float w) { endWidth_ = w; }
    float widthMultiplier() const { return widthMultiplier_; }
    void SetWidthMultiplier(float m) { widthMultiplier_ = m; }
    const Color& startColor() const { return startColor_; }
    void SetStartColor(const Color& c) { startColor_ = c; }
    const Color& endColor() const { return endColor_; }
    void SetEndColor(const Color& c) { endColor_ = c; }
    // Points in world space (default) or in the object's space.
    bool useWorldSpace() const { return useWorldSpace_; }
    void SetUseWorldSpace(bool v) { useWorldSpace_ = v; }
    // Joins the last point back to the first.
    bool loop() const { return loop_; }
    void SetLoop(bool v) { loop_ = v; }

    void CollectDraws(const RenderView& view, DrawList& out) override;

    template <class A> void Fields(A& a)
    {
        RendererFields(a);
        a("positions", positions_);
        a("startWidth", startWidth_);
        a("endWidth", endWidth_);
        a("widthMultiplier", widthMultiplier_);
        a("startColor", startColor_);
        a("endColor", endColor_);
        a("useWorldSpace", useWorldSpace_);
        a("loop", loop_);
    }

protected:
    const std::shared_ptr<Material>& DefaultMaterial() const override;

private:
    std::vector<Vector3> positions_{{0, 0, 0}, {0, 0, 1}};
    float startWidth_ = 1;
    float endWidth_ = 1;
    float widthMultiplier_ = 1;
    Color startColor_ = Color::white();
    Color endColor_ = Color::white();
    bool useWorldSpace_ = true;
    bool loop_ = false;
};

class TrailRenderer : public Renderer
{
public:
    // Seconds a point lives.
    float time() const { return time_; }
    void SetTime(float t) { time_ = t; }
    // A new point is added once the object moved this far from the last one.
    float minVertexDistance() const { return minVertexDistance_; }
    void SetMinVertexDistance(float d) { minVertexDistance_ = d; }
    float startWidth() const { return startWidth_; }
    void SetStartWidth(float w) { startWidth_ = w; }
    float endWidth() const { return endWidth_; }
    void SetEndWidth(float w) { endWidth_ = w; }
    float widthMultiplier() const { return widthMultiplier_; }
    void SetWidthMultiplier(float m) { widthMultiplier_ = m; }
    // Start is the head (the object), end the oldest point.
    const Color& startColor() const { return startColor_; }
    void SetStartColor(const Color& c) { startColor_ = c; }
    const Color& endColor() const { return endColor_; }
    void SetEndColor(const Color& c) { endColor_ = c; }
    // While off, no new points are added; the old ones still fade.
    bool emitting() const { return emitting_; }
    void SetEmitting(bool e) { emitting_ = e; }
    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const;

    void CollectDraws(const RenderView& view, DrawList& out) override;
    // Engine-internal: records the object's position (after LateUpdate).
    void Sample();

    template <class A> void Fields(A& a)
    {
        RendererFields(a);
        a("time", time_);
        a("minVertexDistance", minVertexDistance_);
        a("startWidth", startWidth_);
        a("endWidth", endWidth_);
        a("widthMultiplier", widthMultiplier_);
        a("startColor", startColor_);
        a("endColor", endColor_);
        a("emitting", emitting_);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    const std::shared_ptr<Material>& DefaultMaterial() const override;

private:
    struct Point
    {
        Vector3 position;
        double born = 0;
    };
    std::vector<Point> points_;
    float time_ = 5;
    float minVertexDistance_ = 0.1f;
    float startWidth_ = 1;
    float endWidth_ = 0;
    float widthMultiplier_ = 1;
    Color startColor_ = Color::white();
    Color endColor_{1, 1, 1, 0};
    bool emitting_ = true;
};

namespace detail
{
// A camera-facing strip through points (world space) with per-point widths and colours, appended to
// item's geometry; u runs 0..1 along the strip, v across it.
void AppendStrip(const RenderView& view, const std::vector<Vector3>& points, const std::vector<float>& widths,
                 const std::vector<Color>& colors, DrawList& out, const DrawItem& item);
const std::shared_ptr<Material>& DefaultSpriteMaterial();
} // namespace detail
} // namespace engine
