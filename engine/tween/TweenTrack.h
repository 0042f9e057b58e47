#pragma once
// Engine-internal: what a tween animates. The manager owns the timing; a track reads the start value
// and writes the value at an eased position. Target modules build tracks through the helpers in
// TweenValue.h; only the tween module itself includes this header.
#include <memory>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine::detail
{
class TweenTrack
{
public:
    virtual ~TweenTrack() = default;
    // Reads the start value (the tween starts). False when the animated object is gone.
    virtual bool Start(bool relative) = 0;
    // From(): writes the from value now and keeps the current value as the end.
    virtual bool ApplyFrom(bool relative) = 0;
    // Writes the value at eased position e; incremental loops add `loops` whole changes.
    virtual bool Apply(float e, int loops) = 0;
    // Distance of one loop, for speed-based tweens; negative when it has none.
    virtual float Length() const { return -1.0f; }
};

// A new playing root tween over a track (no track: a pure timer, for intervals and callbacks).
Tween MakeTween(Ref<Object> target, std::unique_ptr<TweenTrack> track, float duration);
} // namespace engine::detail
