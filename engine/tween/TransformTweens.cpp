/*
 * Builds tweens that move, scale or turn a Transform, or carry it along a path. The public
 * functions check the transform, wrap it in a track and hand that to detail::MakeTween. The tween
 * engine calls the track's Start when the delay is over, then Apply with an eased progress; both
 * return false once the transform is gone. TransformTrack adds a share of a change to a start
 * value, while PathTrack asks a PathCurve for the point at a share of its length.
 */
#include "engine/tween/TransformTweens.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/tween/TweenTrack.h"

namespace engine
{
namespace
{
enum class Prop
{
    Position,
    LocalPosition,
    Scale,
    Euler,
    LocalEuler,
};

// Get and Set pick the property by prop_, so one interpolation serves them all.
class TransformTrack final : public detail::TweenTrack
{
public:
    TransformTrack(Transform* t, Prop prop, const Vector3& to, RotateMode mode)
        : t_(t), prop_(prop), mode_(mode), to_(to)
    {
    }

    bool Start(bool relative) override
    {
        Transform* t = t_.get();
        if (!t)
            return false;
        // ApplyFrom has already fixed start_ and change_. The transform now shows the from value,
        // so reading it again would lose the way back.
        if (fromApplied_)
            return true;
        start_ = Get(*t);
        // A relative value is the change itself, so a relative turn of 360 degrees stays a full
        // spin even in Fast mode.
        change_ = relative ? to_ : Difference(start_, to_);
        return true;
    }

    bool ApplyFrom(bool relative) override
    {
        Transform* t = t_.get();
        if (!t)
            return false;
        // The present value becomes the end. At x = 5, a from of 2 gives start_ 2 and change_ 3; a
        // relative from of 2 gives start_ 7 and change_ -2.
        const Vector3 current = Get(*t);
        const Vector3 from = relative ? current + to_ : to_;
        start_ = from;
        change_ = Difference(from, current);
        fromApplied_ = true;
        // Written at once, so the from value already shows during a delay.
        Set(*t, from);
        return true;
    }

    bool Apply(float e, int loops) override
    {
        Transform* t = t_.get();
        if (!t)
            return false;
        // Finished incremental loops add whole changes: loops 2 and e 0.5 give start_ plus 2.5
        // times change_. Here e is not clamped, so an overshooting ease passes the target.
        Set(*t, start_ + change_ * (static_cast<float>(loops) + e));
        return true;
    }

    // In the property's own units, degrees for angles; a speed-based tween divides this by its
    // speed.
    float Length() const override { return change_.magnitude(); }

private:
    bool IsRotation() const { return prop_ == Prop::Euler || prop_ == Prop::LocalEuler; }

    Vector3 Difference(const Vector3& from, const Vector3& to) const
    {
        // From 350 to 10 degrees this gives +20, where the plain difference below gives -340.
        if (IsRotation() && mode_ == RotateMode::Fast)
            return {Mathf::DeltaAngle(from.x, to.x), Mathf::DeltaAngle(from.y, to.y),
                    Mathf::DeltaAngle(from.z, to.z)};
        return to - from;
    }

    Vector3 Get(const Transform& t) const
    {
        switch (prop_)
        {
        case Prop::Position:
            return t.position();
        case Prop::LocalPosition:
            return t.localPosition();
        case Prop::Scale:
            return t.localScale();
        case Prop::Euler:
            return t.eulerAngles();
        case Prop::LocalEuler:
            return t.localEulerAngles();
        }
        return {};
    }

    void Set(Transform& t, const Vector3& v) const
    {
        switch (prop_)
        {
        case Prop::Position:
            t.SetPosition(v);
            break;
        case Prop::LocalPosition:
            t.SetLocalPosition(v);
            break;
        case Prop::Scale:
            t.SetLocalScale(v);
            break;
        case Prop::Euler:
            t.SetEulerAngles(v);
            break;
        case Prop::LocalEuler:
            t.SetLocalEulerAngles(v);
            break;
        }
    }

    Ref<Transform> t_;
    Prop prop_;
    RotateMode mode_;
    Vector3 to_;
    Vector3 start_;
    Vector3 change_;
    bool fromApplied_ = false;
};

// Holds the points as given until Start, because the curve also needs the position the transform
// has at that moment.
class PathTrack final : public detail::TweenTrack
{
public:
    PathTrack(Transform* t, bool local, std::vector<Vector3> points, const PathOptions& options)
        : t_(t), local_(local), input_(std::move(points)), options_(options)
    {
    }

    bool Start(bool relative) override
    {
        Transform* t = t_.get();
        if (!t)
            return false;
        const Vector3 start = local_ ? t->localPosition() : t->position();
        std::vector<Vector3> points;
        points.reserve(input_.size() + 1);
        points.push_back(start);
        // Relative points are offsets from the start, not from the point before: from x = 1,
        // offsets 2 and 3 lead to 3 and 4.
        for (const auto& p : input_)
            points.push_back(relative ? start + p : p);
        curve_ = PathCurve(std::move(points), options_.type, options_.closed);
        return true;
    }

    bool ApplyFrom(bool) override
    {
        Debug::LogWarning("Tween: From() does not apply to paths; ignored");
        // True keeps the tween alive; Tween::From kills it on false.
        return true;
    }

    bool Apply(float e, int loops) override
    {
        Transform* t = t_.get();
        if (!t)
            return false;
        const auto& pts = curve_.points();
        Vector3 offset;
        // Shifts the path by its end minus its start for each finished incremental loop, so a new
        // lap begins where the last one ended. On a closed path that shift is zero.
        if (loops > 0 && !pts.empty())
            offset = (pts.back() - pts.front()) * static_cast<float>(loops);
        // An overshooting ease stops at the ends of the path.
        const float u = Mathf::Clamp01(e);
        const Vector3 pos = curve_.PointAt(u) + offset;
        if (local_)
            t->SetLocalPosition(pos);
        else
            t->SetPosition(pos);
        if (options_.orientToPath)
            Orient(*t, u);
        // Stored after Orient, which compares u with the value of the previous Apply.
        lastU_ = u;
        return true;
    }

    float Length() const override { return curve_.length(); }

private:
    void Orient(Transform& t, float u)
    {
        // The floor keeps a look-ahead of zero or less from comparing a point with itself.
        const float ahead = std::max(options_.lookAhead, 1e-4f);
        // When progress falls, as in a yoyo's way back, the facing turns to the actual direction
        // of travel.
        const bool backward = lastU_ >= 0 && u < lastU_;
        Vector3 dir;
        // Near an end the look-ahead would leave the path, so the last stretch is used: at u =
        // 0.995 with 0.01 ahead, from 0.99 to 1.
        if (!backward)
            dir = u + ahead <= 1.0f ? curve_.PointAt(u + ahead) - curve_.PointAt(u)
                                    : curve_.PointAt(1.0f) - curve_.PointAt(1.0f - ahead);
        else
            dir = u - ahead >= 0.0f ? curve_.PointAt(u - ahead) - curve_.PointAt(u)
                                    : curve_.PointAt(0.0f) - curve_.PointAt(ahead);
        // Coinciding points give no direction; the rotation stays as it was.
        if (dir.sqrMagnitude() < 1e-12f)
            return;
        const Quaternion q = Quaternion::LookRotation(dir, options_.up);
        if (local_)
            t.SetLocalRotation(q);
        else
            t.SetRotation(q);
    }

    Ref<Transform> t_;
    bool local_;
    std::vector<Vector3> input_;
    PathOptions options_;
    PathCurve curve_;
    // Negative until the first Apply, which therefore counts as moving forward.
    float lastU_ = -1.0f;
};

Tween Make(Transform* t, std::unique_ptr<detail::TweenTrack> track, float duration)
{
    return detail::MakeTween(Ref<Object>(t), std::move(track), duration);
}

bool Check(Transform* t)
{
    if (!t)
        Debug::LogWarning("Tween: no transform to tween");
    return t != nullptr;
}
} // namespace

Tween TweenMove(Transform* t, const Vector3& to, float duration)
{
    if (!Check(t))
        return {};
    // Difference reads the rotate mode for Euler properties only, so the value passed here has no
    // effect.
    return Make(t, std::make_unique<TransformTrack>(t, Prop::Position, to, RotateMode::Fast), duration);
}

Tween TweenLocalMove(Transform* t, const Vector3& to, float duration)
{
    if (!Check(t))
        return {};
    return Make(t, std::make_unique<TransformTrack>(t, Prop::LocalPosition, to, RotateMode::Fast), duration);
}

Tween TweenScale(Transform* t, const Vector3& to, float duration)
{
    if (!Check(t))
        return {};
    return Make(t, std::make_unique<TransformTrack>(t, Prop::Scale, to, RotateMode::Fast), duration);
}

Tween TweenScale(Transform* t, float to, float duration)
{
    return TweenScale(t, Vector3(to, to, to), duration);
}

Tween TweenRotate(Transform* t, const Vector3& euler, float duration, RotateMode mode)
{
    if (!Check(t))
        return {};
    return Make(t, std::make_unique<TransformTrack>(t, Prop::Euler, euler, mode), duration);
}

Tween TweenLocalRotate(Transform* t, const Vector3& euler, float duration, RotateMode mode)
{
    if (!Check(t))
        return {};
    return Make(t, std::make_unique<TransformTrack>(t, Prop::LocalEuler, euler, mode), duration);
}

Tween TweenPath(Transform* t, std::vector<Vector3> points, float duration, PathOptions options)
{
    if (!Check(t))
        return {};
    return Make(t, std::make_unique<PathTrack>(t, false, std::move(points), options), duration);
}

Tween TweenLocalPath(Transform* t, std::vector<Vector3> points, float duration, PathOptions options)
{
    if (!Check(t))
        return {};
    return Make(t, std::make_unique<PathTrack>(t, true, std::move(points), options), duration);
}

// ---- PathCurve ----

PathCurve::PathCurve(std::vector<Vector3> points, PathType type, bool closed)
    : points_(std::move(points)), type_(type)
{
    if (closed && points_.size() > 1)
        points_.push_back(points_.front());
    // Needs two distinct entries plus the repeated one, so that Control can index n - 2 and 1.
    closed_ = closed && points_.size() > 2;
    const size_t n = points_.size();
    if (n == 0)
        return;
    params_.push_back(0.0f);
    lengths_.push_back(0.0f);
    // A straight segment needs no inner samples for its exact length; a curved one is measured as
    // 24 short chords.
    const int perSegment = type_ == PathType::Linear ? 1 : 24;
    Vector3 prev = points_.front();
    for (size_t seg = 0; seg + 1 < n; ++seg)
        for (int j = 1; j <= perSegment; ++j)
        {
            // The last sample of a segment takes the whole number itself, free of rounding from
            // the division.
            const float param = j == perSegment
                                    ? static_cast<float>(seg + 1)
                                    : static_cast<float>(seg) + static_cast<float>(j) / perSegment;
            const Vector3 p = Evaluate(param);
            length_ += Vector3::Distance(prev, p);
            params_.push_back(param);
            lengths_.push_back(length_);
            prev = p;
        }
}

Vector3 PathCurve::Control(int i) const
{
    const int n = static_cast<int>(points_.size());
    if (i >= 0 && i < n)
        return points_[static_cast<size_t>(i)];
    if (closed_) // the last point repeats the first
        return i < 0 ? points_[static_cast<size_t>(n - 2)] : points_[1];
    // Mirrors the neighbour through the end point: points at 0 and 3 give -3. Evaluate gets here
    // only with two points or more.
    if (i < 0)
        return points_[0] * 2.0f - points_[1];
    return points_[static_cast<size_t>(n - 1)] * 2.0f - points_[static_cast<size_t>(n - 2)];
}

Vector3 PathCurve::Evaluate(float param) const
{
    const int segments = static_cast<int>(points_.size()) - 1;
    if (segments <= 0)
        return points_.empty() ? Vector3() : points_.front();
    // The end of the path, param equal to the segment count, falls in the last segment with t = 1.
    const int seg = std::clamp(static_cast<int>(std::floor(param)), 0, segments - 1);
    const float t = std::clamp(param - static_cast<float>(seg), 0.0f, 1.0f);
    const Vector3& p1 = points_[static_cast<size_t>(seg)];
    const Vector3& p2 = points_[static_cast<size_t>(seg + 1)];
    if (type_ == PathType::Linear)
        return Vector3::LerpUnclamped(p1, p2, t);
    const Vector3 p0 = Control(seg - 1);
    const Vector3 p3 = Control(seg + 2);
    const float t2 = t * t, t3 = t2 * t;
    // Uniform Catmull-Rom: t = 0 gives p1 and t = 1 gives p2, while p0 and p3 shape the tangents.
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

Vector3 PathCurve::PointAt(float fraction) const
{
    if (points_.empty())
        return {};
    if (lengths_.size() < 2 || length_ <= 0)
        return points_.front();
    const float target = Mathf::Clamp01(fraction) * length_;
    // Finds the sample pair around the target length. With lengths 0, 3, 7 and target 5, i is 1
    // and w is 0.5, so the parameter is 1.5 for whole-number samples.
    auto it = std::upper_bound(lengths_.begin(), lengths_.end(), target);
    size_t i = it == lengths_.begin() ? 0 : static_cast<size_t>(it - lengths_.begin()) - 1;
    // At the full length the search runs off the end; the last pair then gives w = 1.
    i = std::min(i, lengths_.size() - 2);
    const float l0 = lengths_[i], l1 = lengths_[i + 1];
    // Repeated points make samples of equal length, which would divide by zero.
    const float w = l1 > l0 ? (target - l0) / (l1 - l0) : 0.0f;
    return Evaluate(params_[i] + (params_[i + 1] - params_[i]) * w);
}
} // namespace engine
