/*
 * Builds tweens that animate a value through a getter and a setter. TweenTo checks its arguments,
 * wraps the two functions and the end value in a track, and hands it to MakeTween, which returns
 * the handle. The track keeps a start and a change, set by Start or ApplyFrom, so one of these
 * must run before Apply or Length gives a useful result.
 */
#include "engine/tween/TweenValue.h"

#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/tween/TweenTrack.h"

namespace engine
{
namespace
{
template <class T> T Interpolate(const T& start, const T& change, float e)
{
    return start + change * e;
}
// Works in double because float cannot hold every int above 2^24, and rounds halves away from
// zero: 0 to 5 at e 0.5 gives 2.5, written as 3.
template <> int Interpolate<int>(const int& start, const int& change, float e)
{
    return static_cast<int>(std::lround(static_cast<double>(start) + static_cast<double>(change) * e));
}

template <class T> float Distance(const T& change)
{
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, int>)
        return std::fabs(static_cast<float>(change));
    else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3>)
        return change.magnitude();
    else
        return -1.0f;
}

template <class T> class ValueTrack final : public detail::TweenTrack
{
public:
    ValueTrack(std::function<T()> get, std::function<void(T)> set, T to)
        : get_(std::move(get)), set_(std::move(set)), to_(to)
    {
    }

    bool Start(bool relative) override
    {
        // ApplyFrom already wrote the from value, so reading the getter here would take that as
        // the start and lose the real end.
        if (fromApplied_)
            return true;
        start_ = get_();
        change_ = relative ? to_ : to_ - start_;
        return true;
    }

    bool ApplyFrom(bool relative) override
    {
        // With a current value of 10 and to_ 4, this starts at 4 with change 6; relative starts at
        // 14 with change -4. Both end at 10.
        const T current = get_();
        const T from = relative ? current + to_ : to_;
        start_ = from;
        change_ = current - from;
        fromApplied_ = true;
        set_(from);
        return true;
    }

    bool Apply(float e, int loops) override
    {
        T base = start_;
        // Start 10, change 5, loops 2 and e 0.5 give base 20 and write 22.5.
        for (int i = 0; i < loops; ++i)
            base = base + change_;
        set_(Interpolate(base, change_, e));
        return true;
    }

    float Length() const override { return Distance(change_); }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    T to_;
    T start_{};
    T change_{};
    bool fromApplied_ = false;
};
} // namespace

template <class T>
Tween TweenTo(Ref<Object> target, std::type_identity_t<std::function<T()>> getter,
              std::type_identity_t<std::function<void(T)>> setter, T to, float duration)
{
    if (!getter || !setter)
    {
        Debug::LogWarning("Tween: a value tween needs a getter and a setter");
        return {};
    }
    // A target that was assigned but is gone gives a dead handle; one never assigned passes.
    if (target.WasAssigned() && !target)
        return {};
    return detail::MakeTween(
        target, std::make_unique<ValueTrack<T>>(std::move(getter), std::move(setter), to), duration);
}

// The template body is only in this file, so a new value type needs a line here and an extern one
// in the header.
template Tween TweenTo<float>(Ref<Object>, std::function<float()>, std::function<void(float)>, float, float);
template Tween TweenTo<int>(Ref<Object>, std::function<int()>, std::function<void(int)>, int, float);
template Tween TweenTo<Vector2>(Ref<Object>, std::function<Vector2()>, std::function<void(Vector2)>, Vector2,
                                float);
template Tween TweenTo<Vector3>(Ref<Object>, std::function<Vector3()>, std::function<void(Vector3)>, Vector3,
                                float);
template Tween TweenTo<Color>(Ref<Object>, std::function<Color()>, std::function<void(Color)>, Color, float);

Tween TweenDelay(float seconds, Object* target)
{
    return detail::MakeTween(Ref<Object>(target), nullptr, seconds);
}
} // namespace engine
