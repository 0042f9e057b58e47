#pragma once
// Tweens of a Transform (the target: killed with KillTweensOf(transform), dead with it) and paths.
#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"

namespace engine
{
enum class RotateMode : uint8_t
{
    Fast,          // each Euler angle turns the short way (at most 180 degrees)
    FastBeyond360, // the Euler angles move by the full difference: (0, 0, 360) spins once
};

enum class PathType : uint8_t
{
    Linear,     // straight segments
    CatmullRom, // a smooth curve through every point
};

struct PathOptions
{
    PathType type = PathType::Linear;
    bool closed = false;       // back to the start point at the end
    bool orientToPath = false; // face along the path (forward = direction of travel)
    float lookAhead = 0.01f;   // how far ahead (fraction of the path) the facing looks
    Vector3 up = Vector3::up();
};

Tween TweenMove(Transform* t, const Vector3& to, float duration);
Tween TweenLocalMove(Transform* t, const Vector3& to, float duration);
Tween TweenScale(Transform* t, const Vector3& to, float duration);
Tween TweenScale(Transform* t, float to, float duration);
// World rotation by Euler angles (degrees).
Tween TweenRotate(Transform* t, const Vector3& euler, float duration, RotateMode mode = RotateMode::Fast);
Tween TweenLocalRotate(Transform* t, const Vector3& euler, float duration,
                       RotateMode mode = RotateMode::Fast);
// Through the points (the path starts at the position the transform has when the tween starts), at an
// even speed along the whole path. With SpeedBased() the duration argument is units per second.
Tween TweenPath(Transform* t, std::vector<Vector3> points, float duration, PathOptions options = {});
Tween TweenLocalPath(Transform* t, std::vector<Vector3> points, float duration, PathOptions options = {});

// The curve behind path tweens, by arc length: PointAt(0) is the first point, PointAt(1) the last.
class PathCurve
{
public:
    PathCurve() = default;
    PathCurve(std::vector<Vector3> points, PathType type, bool closed);

    float length() const { return length_; }
    Vector3 PointAt(float fraction) const;
    const std::vector<Vector3>& points() const { return points_; }

private:
    Vector3 Evaluate(float param) const; // param in [0, segments]
    Vector3 Control(int i) const;        // a point, or the made-up one beyond an open end
    std::vector<Vector3> points_;
    PathType type_ = PathType::Linear;
    bool closed_ = false;
    // Samples by curve parameter, with the arc length up to each.
    std::vector<float> params_;
    std::vector<float> lengths_;
    float length_ = 0;
};
} // namespace engine
