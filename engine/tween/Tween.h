#pragma once
// Tweens and sequences. Game code holds a Tween (or Sequence) handle: a small value with an id that
// stays safe after the tween died (every call on a dead handle does nothing and queries read false/0).
//
//   TweenScale(btn->transform(), 1.05f, 0.3f).Ease(Ease::InOutSine).Loops(-1, LoopType::Yoyo).Unscaled();
//   co_await WaitTween(TweenMove(t, target, 0.5f));
//
// The manager advances every playing tween once a frame, in step 4 after routines and invokes, by the
// scaled delta (frozen at time scale 0) or, for Unscaled() tweens, by the unscaled delta. A tween starts
// after its delay, on the first advance: that is when it reads its start value (so chained tweens pick up
// where the previous one ended). A tween whose target is destroyed dies quietly: no callback at all.
// Options are set before the tween starts (and before it is added to a sequence); callbacks at any time.
#include <cstdint>
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"

namespace engine
{
enum class LoopType : uint8_t
{
    Restart,     // each loop starts again from the start value
    Yoyo,        // odd loops play backwards
    Incremental, // each loop continues from where the previous ended (sequences: as Restart)
};

class Tween
{
public:
    Tween() = default;

    // ---- options (before the start) ----
    Tween& Delay(float seconds);
    Tween& Ease(engine::Ease ease);
    // count -1 (or any negative) loops forever; 0 counts as 1.
    Tween& Loops(int count, LoopType type = LoopType::Restart);
    // Advance on unscaled time (runs while the time scale is 0).
    Tween& Unscaled(bool unscaled = true);
    // The end value is an offset from the start value.
    Tween& Relative(bool relative = true);
    // Jumps to the given value now and tweens back to the current one (relative: current + value).
    Tween& From(bool relative = false);
    // The duration argument is a speed (units per second); the duration follows from the distance.
    // Paths and vector/float tweens; ignored inside sequences.
    Tween& SpeedBased(bool speedBased = true);
    // Off: a completed tween stays (paused at its end) until killed, so it can be restarted.
    Tween& AutoKill(bool autoKill);
    // Binds the tween's life to an object: it dies quietly with it, and KillTweensOf finds it.
    // Value tweens already have their target; use this for sequences and callback-only tweens.
    Tween& SetTarget(Object* target);

    // ---- callbacks ----
    Tween& OnStart(std::function<void()> fn);        // once, after the delay, before the first update
    Tween& OnUpdate(std::function<void()> fn);       // every advance, after the value was written
    Tween& OnStepComplete(std::function<void()> fn); // at the end of every loop
    Tween& OnComplete(std::function<void()> fn);     // at the end of the last loop
    Tween& OnKill(std::function<void()> fn); // when killed (also after completing), not on target death

    // ---- control (root tweens and sequences; a tween inside a sequence follows its sequence) ----
    // complete: jump to the end first, firing OnComplete (tweens that loop forever never complete).
    void Kill(bool complete = false);
    void Pause();
    void Play();
    // Back to the start values and playing; OnStart fires again.
    void Restart(bool includeDelay = true);
    // Jumps to the end, fires OnComplete and (auto kill) dies. Nothing for endless loops.
    void Complete();

    // ---- state ----
    bool IsActive() const;   // alive (not killed, not completed with auto kill)
    bool IsPlaying() const;  // active, not paused, not complete
    bool IsComplete() const; // reached the end of its last loop
    // Seconds played after the delay; includeLoops false: inside the current loop.
    float Elapsed(bool includeLoops = true) const;
    // One loop, or all loops (infinity for endless loops).
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;

    uint64_t id() const { return (static_cast<uint64_t>(generation_) << 32) | index_; }
    friend bool operator==(const Tween& a, const Tween& b) { return a.id() == b.id(); }

protected:
    friend struct TweenAccess;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

// A timeline of tweens, intervals and callbacks, played as one tween (delay, loops, callbacks, control).
// A tween added to a sequence is owned by it: its own delay and loops (finite) are part of its span;
// its Unscaled flag is the sequence's. Build the sequence before it starts (its first advance).
class Sequence : public Tween
{
public:
    Sequence() = default;
    static Sequence Create();

    Sequence& Append(Tween t);                // at the end of the timeline
    Sequence& Join(Tween t);                  // at the start of the last item added
    Sequence& Insert(float at, Tween t);      // at a given time
    Sequence& AppendInterval(float seconds);  // a pause at the end
    Sequence& PrependInterval(float seconds); // a pause at the start, everything moves later
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float at, std::function<void()> fn);
};

// Kills the root tweens and sequences whose target is target; OnComplete only when complete.
// Returns how many were killed.
int KillTweensOf(const Object* target, bool complete = false);
bool IsTweening(const Object* target);

// co_await WaitTween(t) (or co_await t): resumes in the frame the tween completes or dies.
WaitAwaiter WaitTween(Tween t);
WaitAwaiter operator co_await(Tween t);

// The manager.
class Tweens
{
public:
    // One advance of every playing root tween (the frame hook calls it with the frame's deltas).
    static void Update(float deltaTime, float unscaledDeltaTime);
    // Live root tweens and sequences.
    static int ActiveCount();
    static void KillAll(bool complete = false);
    // Drops everything without callbacks (App::ResetWorld).
    static void Clear();
};
} // namespace engine
