/*
 * Evaluates a cubic Bezier curve at t for 2D and 3D points through one shared template.
 */
#include "core/services/utils/BesizerUtil.h"

namespace
{
// Polynomial form P0 + c t + b t^2 + a t^3, shared by both dimensions.
template <class V> V CubicPoint(const V& p0, const V& p1, const V& p2, const V& p3, float t)
{
    // Worked in one dimension: points 0, 0, 1, 1 give c = 0, b = 3, a = -2, so t = 0.5 yields 0.75
    // - 0.25 = 0.5.
    V c = (p1 - p0) * 3.0f;
    V b = (p2 - p1) * 3.0f - c;
    V a = p3 - p0 - c - b;
    return p0 + c * t + b * (t * t) + a * (t * t * t);
}
} // namespace

engine::Vector2 BesizerUtil::GetBezierPoint(const engine::Vector2& anchor1, const engine::Vector2& control1,
                                            const engine::Vector2& anchor2, const engine::Vector2& control2,
                                            float t)
{
    // Callers pair each anchor with its control; CubicPoint wants curve order, so control2 goes
    // before anchor2.
    return CubicPoint(anchor1, control1, control2, anchor2, t);
}

engine::Vector3 BesizerUtil::GetBezierPoint3D(const engine::Vector3& anchor1, const engine::Vector3& control1,
                                              const engine::Vector3& anchor2, const engine::Vector3& control2,
                                              float t)
{
    return CubicPoint(anchor1, control1, control2, anchor2, t);
}
