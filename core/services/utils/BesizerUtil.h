#pragma once
// BesizerUtil: points on a cubic Bezier curve (reward icons fly along 2D ones, fliers along 3D
// ones). Arguments come as start, its control, end, its control.
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

class BesizerUtil
{
public:
    BesizerUtil() = delete;

    // t = 0 gives anchor1, t = 1 gives anchor2; t is not clamped.
    static engine::Vector2 GetBezierPoint(const engine::Vector2& anchor1, const engine::Vector2& control1,
                                          const engine::Vector2& anchor2, const engine::Vector2& control2,
                                          float t);
    static engine::Vector3 GetBezierPoint3D(const engine::Vector3& anchor1, const engine::Vector3& control1,
                                            const engine::Vector3& anchor2, const engine::Vector3& control2,
                                            float t);
};
