/*
 * Runs tweens and sequences from one pool of entries, reached through handles that hold an index
 * and a generation. Once per frame Tweens::Update walks the roots, and Advance sends each playing
 * one to a new time with Goto, which initializes it on first use, applies its track or moves its
 * sequence's children, and fires callbacks. Callbacks may kill, restart or create tweens in the
 * middle of this, so a false result means the current advance must stop. Killing just marks
 * entries dead; Sweep frees them when no pass or callback is running.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenTrack.h"

namespace engine
{
// Gives the free functions here access to the index and generation inside a handle.
struct TweenAccess
{
    static uint32_t Index(const Tween& t) { return t.index_; }
    static uint32_t Generation(const Tween& t) { return t.generation_; }
    static void Set(Tween& t, uint32_t index, uint32_t generation)
    {
        t.index_ = index;
        t.generation_ = generation;
    }
};

namespace
{
using Callback = std::function<void()>;

// Allocated by CallbacksOf on first use, so a tween without callbacks carries just a null pointer.
struct Callbacks
{
    Callback onStart, onUpdate, onStepComplete, onComplete, onKill;
};

// The child's own delay lies inside its slot, so the visible motion may begin later than at.
struct SeqItem
{
    double at = 0;
    uint32_t child = 0; // 0: a callback
    Callback callback;
};

struct SeqData
{
    std::vector<SeqItem> items; // sorted by start time, insertion order among equals
    // AppendInterval and the callback functions move it too, so a Join after an interval starts
    // together with that interval.
    double lastAt = 0;          // start of the last item added (Join)
};

// One pool slot. A dead entry keeps its contents until FreeTree, because code up the call stack
// may still hold a reference to it.
struct Entry
{
    // Survives reuse of the slot and skips 0, so old handles stop matching.
    uint32_t generation = 1;
    uint32_t serial = 0; // bumped by Restart/Complete: an advance in progress stops there
    uint32_t parent = 0; // the sequence holding this tween
    // Index into roots and rootKeys, or -1 for a tween inside a sequence.
    int32_t rootPos = -1;
    bool alive = false;
    bool isSequence = false;
    bool initialized = false;
    bool startFired = false;
    // Marks that the end was reached, even where onComplete was not called because the move was
    // silent.
    bool completeFired = false;
    bool playing = true;
    bool unscaled = false;
    bool relative = false;
    bool speedBased = false;
    bool autoKill = true;
    bool awaited = false;
    bool entered = false; // inside a sequence: the playhead has reached it
    engine::Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    int loops = 1; // negative: forever
    int loop = 0;
    int completedLoops = 0;
    double delay = 0;
    double duration = 0;
    double elapsed = 0; // including the delay; inside a sequence, the time since its slot began
    double seqPos = -1; // sequences: playhead inside the current loop, -1 before the loop began
    Ref<Object> target;
    uint64_t targetKey = 0; // TargetKey of the target when it was set (0: none, or gone by then)
    std::unique_ptr<detail::TweenTrack> track;
    std::unique_ptr<Callbacks> cb;
    std::unique_ptr<SeqData> seq;
};

// Entries live in fixed chunks: they never move as the pool grows (callbacks create tweens while
// references to running ones are held), and indexing is a shift and a mask.
constexpr uint32_t kChunkBits = 8;
constexpr uint32_t kChunkSize = 1u << kChunkBits;

// roots and rootKeys run in parallel: a change to one needs the same change in the other, and in
// the rootPos of the entry.
struct Manager
{
    std::vector<std::unique_ptr<Entry[]>> chunks;
    uint32_t size = 1; // slot 0 is never used
    std::vector<uint32_t> freeSlots;
    std::vector<uint32_t> roots; // update order = creation order; 0 marks a hole
    // roots[i]'s targetKey (0 for a hole): the searches by target scan these packed keys and
    // touch only the entries that match.
    std::vector<uint64_t> rootKeys;
    // Live tweens (roots or not) per target: KillTweensOf and IsTweening on an object nothing
    // tweens (most calls, from every unit and shot) answer without walking the roots.
    std::unordered_map<uint64_t, uint32_t> liveByTarget;
    // Makes an Update called from inside a callback return at once.
    bool updating = false;
    bool dirty = false; // a root died or left the list since the last sweep
    int busy = 0;       // passes and callbacks running: dead entries are freed only when nothing runs
    // An awaited tween completed or died; Update then resumes the waiting routines.
    bool wakeRoutines = false;

    // Index 300 is entry 44 of chunk 1.
    Entry& operator[](uint32_t idx) { return chunks[idx >> kChunkBits][idx & (kChunkSize - 1)]; }
    // Adds a chunk when size reaches a chunk boundary: with one chunk, the step to index 256 makes
    // the second.
    uint32_t Grow()
    {
        if ((size >> kChunkBits) >= chunks.size())
            chunks.push_back(std::make_unique<Entry[]>(kChunkSize));
        return size++;
    }
};

Manager* gManager = nullptr;

// An object's slot and its generation there: what a handle to it holds, unique among live objects.
uint64_t TargetKey(const Object* o)
{
    // The generation fills the upper 32 bits and the slot the lower 32; null gives 0, the key for
    // no target.
    return o ? (static_cast<uint64_t>(o->SlotGeneration()) << 32) | o->SlotIndex() : 0;
}

// Runs on first use and ties the tweens to the frame loop: an update after the routines of each
// frame, and a clear on reset.
Manager* CreateManager()
{
    auto* made = new Manager();
    made->chunks.push_back(std::make_unique<Entry[]>(kChunkSize));
    FrameHooks::Add(FramePhase::AfterRoutines,
                    [] { Tweens::Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
    FrameHooks::AddReset([] { Tweens::Clear(); });
    return made;
}

inline Manager& M()
{
    if (!gManager) [[unlikely]]
        gManager = CreateManager();
    return *gManager;
}

inline Entry& At(uint32_t idx)
{
    return M()[idx];
}

// The one place that changes a target, keeping the entry, liveByTarget and rootKeys in step.
void SetTargetOf(Entry& e, Ref<Object> target)
{
    Manager& m = M();
    // Uses the stored key, since the old target may be gone and could no longer supply it.
    if (e.targetKey)
    {
        auto it = m.liveByTarget.find(e.targetKey);
        if (it != m.liveByTarget.end() && --it->second == 0)
            m.liveByTarget.erase(it);
    }
    e.target = target;
    // A dead entry gets key 0. MarkDead relies on this to take the tween out of the count.
    e.targetKey = e.alive ? TargetKey(target.get()) : 0;
    if (e.targetKey)
        ++m.liveByTarget[e.targetKey];
    if (e.rootPos >= 0)
        m.rootKeys[static_cast<size_t>(e.rootPos)] = e.targetKey;
}

// False means there may be something to find: the count includes paused tweens and those inside
// sequences, so callers still search the roots.
bool NothingTweens(const Object* target)
{
    return !M().liveByTarget.count(TargetKey(target));
}

// Resolves a handle, or gives null for index 0, an index outside the pool, a dead entry or a slot
// since reused. The public calls rely on it to make stale handles harmless.
Entry* Live(const Tween& t)
{
    const uint32_t idx = TweenAccess::Index(t);
    Manager& m = M();
    if (idx == 0 || idx >= m.size)
        return nullptr;
    Entry& e = m[idx];
    return e.alive && e.generation == TweenAccess::Generation(t) ? &e : nullptr;
}

// Kills, serials and the playing state are judged at the root, since a child has no clock of its
// own.
uint32_t RootOf(uint32_t idx)
{
    while (At(idx).parent)
        idx = At(idx).parent;
    return idx;
}

Tween HandleOf(uint32_t idx)
{
    Tween t;
    TweenAccess::Set(t, idx, At(idx).generation);
    return t;
}

// A new entry starts as a root at the end of the list; AddChild takes it out again if it joins a
// sequence.
uint32_t Alloc()
{
    Manager& m = M();
    uint32_t idx;
    if (!m.freeSlots.empty())
    {
        idx = m.freeSlots.back();
        m.freeSlots.pop_back();
    }
    else
        idx = m.Grow();
    Entry& e = m[idx];
    e.alive = true;
    e.rootPos = static_cast<int32_t>(m.roots.size());
    m.roots.push_back(idx);
    m.rootKeys.push_back(e.targetKey);
    return idx;
}

// Kills an entry and its whole subtree without callbacks. Handles go stale at once, but the memory
// stays until Sweep.
void MarkDead(uint32_t idx)
{
    Entry& e = At(idx);
    if (!e.alive)
        return;
    e.alive = false;
    SetTargetOf(e, e.target); // no longer counted as live
    M().dirty = true;
    // On wrapping around it skips 0, which stands for no generation.
    if (++e.generation == 0)
        e.generation = 1;
    if (e.awaited)
        M().wakeRoutines = true;
    if (e.seq)
        for (auto& item : e.seq->items)
            if (item.child)
                MarkDead(item.child);
}

// Releases a dead tree; only between passes, when no callback of it can be running.
void FreeTree(uint32_t idx)
{
    Entry& e = At(idx);
    if (e.seq)
        for (auto& item : e.seq->items)
            if (item.child)
                FreeTree(item.child);
    const uint32_t generation = e.generation;
    // The reset would put the generation back to 1 and let old handles match again, so it is
    // carried over.
    e = Entry{};
    e.generation = generation;
    M().freeSlots.push_back(idx);
}

void KillRoot(uint32_t idx, bool fireOnKill)
{
    Entry& e = At(idx);
    if (!e.alive)
        return;
    // Dead before onKill runs: the callback sees an inactive tween, and a Kill from inside it does
    // nothing.
    MarkDead(idx);
    if (fireOnKill && e.cb && e.cb->onKill)
    {
        Callback fn = std::move(e.cb->onKill);
        e.cb->onKill = nullptr;
        // While busy is above zero Sweep frees nothing, so the entry outlasts the callback even if
        // that clears all tweens.
        ++M().busy;
        fn();
        --M().busy;
    }
}

// For a lost target: the whole sequence around the tween goes, and onKill is not called.
void QuietKill(uint32_t idx)
{
    KillRoot(RootOf(idx), false);
}

// Runs a callback of a tween. False when the tween died or was restarted/completed meanwhile, so the
// advance in progress stops. The callback is moved out while it runs: it may replace itself safely.
bool FireSet(uint32_t idx, Callback Callbacks::*which)
{
    Entry& e = At(idx);
    // Root and serial are noted before the call, as the callback may change both. A Restart inside
    // raises the serial, and the caller then stops before it overwrites the fresh state.
    const uint32_t root = RootOf(idx);
    const uint32_t generation = e.generation;
    const uint32_t rootSerial = At(root).serial;
    Callback fn = std::move((*e.cb).*which);
    (*e.cb).*which = nullptr;
    ++M().busy;
    fn();
    --M().busy;
    // Put back for the next time, unless the callback has set a new one.
    if (!((*e.cb).*which))
        (*e.cb).*which = std::move(fn);
    return e.alive && e.generation == generation && At(root).alive && At(root).serial == rootSerial;
}

// Most tweens have no callback, or not this one: the test is inline at every advance.
inline bool Fire(uint32_t idx, Callback Callbacks::*which)
{
    const Entry& e = At(idx);
    return !e.cb || !((*e.cb).*which) || FireSet(idx, which);
}

// Works like FireSet for a callback placed in a sequence. The function goes back into its item
// because a later loop may pass it again.
bool FireItem(uint32_t seqIdx, size_t item)
{
    Entry& s = At(seqIdx);
    Callback& slot = s.seq->items[item].callback;
    if (!slot)
        return true;
    const uint32_t root = RootOf(seqIdx);
    const uint32_t generation = s.generation;
    const uint32_t rootSerial = At(root).serial;
    Callback fn = std::move(slot);
    slot = nullptr;
    ++M().busy;
    fn();
    --M().busy;
    Callback& after = s.seq->items[item].callback;
    if (!after)
        after = std::move(fn);
    return s.alive && s.generation == generation && At(root).alive && At(root).serial == rootSerial;
}

// A tween that was given no target does not count as gone.
bool TargetGone(const Entry& e)
{
    return e.target.WasAssigned() && !e.target;
}

// One lost target anywhere below fails the whole sequence, even if that child has finished or not
// yet begun.
bool LifeOk(uint32_t idx)
{
    Entry& e = At(idx);
    if (TargetGone(e))
        return false;
    if (e.seq)
        for (auto& item : e.seq->items)
            if (item.child && !LifeOk(item.child))
                return false;
    return true;
}

// Full length with delay and loops: delay 1, duration 2 and 3 loops give 7. Endless loops count as
// one.
double Span(const Entry& e)
{
    return e.delay + e.duration * std::max(e.loops, 1);
}

// Yoyo loops with an odd index, the second, fourth and so on, run backward.
bool LoopForward(const Entry& e, int loop)
{
    return !(e.loopType == LoopType::Yoyo && (loop & 1));
}

// Where a play time (after the delay) falls: loop index, position inside it, and whether it is the end.
void Locate(const Entry& e, double play, int& loop, double& pos, bool& done)
{
    const double d = e.duration;
    // The end belongs to the last loop. With duration 2 and 3 loops, time 5 is loop 2 at position
    // 1, and time 6 is loop 2 at position 2 and done.
    if (e.loops >= 0 && play >= d * e.loops)
    {
        done = true;
        loop = std::max(e.loops - 1, 0);
        pos = d;
        return;
    }
    done = false;
    // Endless with no duration: there is no loop to count, and dividing would fail.
    if (d <= 0)
    {
        loop = 0;
        pos = 0;
        return;
    }
    const double n = std::floor(play / d);
    // Capped, because casting a value beyond the int range is undefined.
    loop = n >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                     : static_cast<int>(n);
    // Rounding in the division could leave a tiny negative rest.
    pos = std::max(0.0, play - n * d);
}

bool ApplyAt(uint32_t idx, int loop, double pos)
{
    Entry& e = At(idx);
    if (!e.track)
        return true;
    if (TargetGone(e))
    {
        QuietKill(idx);
        return false;
    }
    // Without a duration the tween shows its end value straight away.
    float p = e.duration > 0 ? static_cast<float>(pos / e.duration) : 1.0f;
    // Flipped before easing, so the way back retraces the same curve: a quarter into a backward
    // loop, the ease is read at 0.75.
    if (!LoopForward(e, loop))
        p = 1.0f - p;
    const float eased = EvaluateEase(e.ease, p);
    const int increments = e.loopType == LoopType::Incremental ? loop : 0;
    if (!e.track->Apply(eased, increments))
    {
        QuietKill(idx);
        return false;
    }
    return true;
}

// Runs once, at the first move past the delay, so the track reads its start values then and not
// when the tween was created.
bool Initialize(uint32_t idx)
{
    Entry& e = At(idx);
    if (e.track)
    {
        if (TargetGone(e) || !e.track->Start(e.relative))
        {
            QuietKill(idx);
            return false;
        }
        // duration held the speed until now: a length of 10 at speed 5 becomes 2 seconds. Inside a
        // sequence the slot lengths are already laid out, so it must not change.
        if (e.speedBased && e.parent == 0)
        {
            const float length = e.track->Length();
            if (length < 0)
                Debug::LogWarning("Tween: this tween has no distance; its speed is used as its duration");
            else
                e.duration = e.duration > 0 ? length / e.duration : 0.0;
        }
    }
    if (e.isSequence && e.loops < 0 && e.duration <= 0)
        e.loops = 1; // an empty endless sequence would spin forever within one frame
    e.initialized = true;
    return true;
}

bool Goto(uint32_t idx, double t, bool forward, bool events);
bool SeqRewind(uint32_t idx);

// After a tween or sequence moved: the loops it crossed and, at its end, its completion.
// False when a callback killed it.
bool FinishMove(uint32_t idx, int completed, bool done, bool forward, bool events)
{
    Entry& e = At(idx);
    // A long frame can cross several loops, and each gets its own call: from 1 completed to 4
    // makes three. A sequence has already reported the loops it crossed.
    if (forward && events)
        while (e.completedLoops < completed)
        {
            ++e.completedLoops;
            if (!Fire(idx, &Callbacks::onStepComplete))
                return false;
        }
    e.completedLoops = completed;
    if (!done)
    {
        // Moved back from the end, for example by a parent's yoyo, it can complete again later.
        e.completeFired = false;
        return true;
    }
    if (!e.completeFired)
    {
        // Set before onComplete, so that IsComplete is already true inside it.
        e.completeFired = true;
        if (e.awaited)
            M().wakeRoutines = true;
        if (forward && events && !Fire(idx, &Callbacks::onComplete))
            return false;
    }
    return true;
}

bool PlayTween(uint32_t idx, double play, bool forward, bool events)
{
    Entry& e = At(idx);
    int loop;
    double pos;
    bool done;
    Locate(e, play, loop, pos, done);
    // At the end loop is the index of the last loop, one less than the number completed.
    const int completed = done ? e.loops : loop;
    if (!ApplyAt(idx, loop, pos))
        return false;
    e.loop = loop;
    if (events && !Fire(idx, &Callbacks::onUpdate))
        return false;
    return FinishMove(idx, completed, done, forward, events);
}

// Moves a sequence's playhead inside one loop, from its current place to s1, updating the tweens whose
// slots it crosses (in start order going forward, in reverse going backward) and firing the callbacks
// it passes.
bool SeqSeek(uint32_t idx, double s1, bool events)
{
    Entry& e = At(idx);
    const double s0 = e.seqPos;
    // Stored before any callback or child runs, while s0 keeps the old place for the tests below.
    e.seqPos = s1;
    auto& items = e.seq->items;
    if (s1 >= s0)
    {
        for (size_t i = 0; i < items.size(); ++i)
        {
            const SeqItem& item = items[i];
            if (!item.child)
            {
                // Forward takes the range after s0 up to and including s1. As seqPos is -1 before
                // a loop begins, a callback at 0 fires too.
                if (events && item.at > s0 && item.at <= s1 && !FireItem(idx, i))
                    return false;
                continue;
            }
            if (s1 < item.at)
                continue;
            Entry& c = At(item.child);
            // Capped at the child's length, so a child passed in one jump still lands on its end.
            // At 2 with span 3, playhead 10 gives 3.
            const double lt = std::min(s1 - item.at, Span(c));
            // Skips children resting at their end. The entered test lets a child start at local
            // time 0, which equals its fresh elapsed.
            if (c.entered && lt == c.elapsed)
                continue;
            c.entered = true;
            if (!Goto(item.child, lt, true, events))
                return false;
        }
    }
    else
    {
        // Reverse order, so where slots share a property the earlier tween writes last.
        for (size_t i = items.size(); i-- > 0;)
        {
            const SeqItem& item = items[i];
            if (!item.child)
            {
                if (events && item.at >= s1 && item.at < s0 && !FireItem(idx, i))
                    return false;
                continue;
            }
            Entry& c = At(item.child);
            if (!c.entered)
                continue;
            // A playhead before the slot holds the child at its start.
            const double lt = std::clamp(s1 - item.at, 0.0, Span(c));
            if (lt == c.elapsed)
                continue;
            if (!Goto(item.child, lt, false, events))
                return false;
        }
    }
    return e.alive;
}

// Puts a tween inside a sequence back to its start values, last slots first, so the earliest start
// value of a property is the one that stays.
bool Rewind(uint32_t idx)
{
    Entry& c = At(idx);
    if (c.isSequence)
    {
        if (!SeqRewind(idx))
            return false;
    }
    else if (c.initialized && !ApplyAt(idx, 0, 0))
        return false;
    // Clears the progress so SeqSeek enters the child afresh. initialized and startFired stay, so
    // later loops reuse the first start values and do not call onStart again.
    c.elapsed = 0;
    c.loop = 0;
    c.completedLoops = 0;
    c.completeFired = false;
    c.entered = false;
    return true;
}

bool SeqRewind(uint32_t idx)
{
    Entry& e = At(idx);
    auto& items = e.seq->items;
    for (size_t i = items.size(); i-- > 0;)
        if (items[i].child && At(items[i].child).entered && !Rewind(items[i].child))
            return false;
    // Back before the loop, so that callbacks at time 0 fire again.
    e.seqPos = -1;
    return e.alive;
}

// Walks loop by loop instead of jumping, so that no child or callback is skipped in a long frame.
// With duration 2 and plain loops, going from 1.5 to 4.5 seeks to 2, rewinds, seeks to 2, rewinds,
// then seeks to 0.5.
bool PlaySequence(uint32_t idx, double play, bool forward, bool events)
{
    Entry& e = At(idx);
    const double d = e.duration;
    int loop;
    double pos;
    bool done;
    Locate(e, play, loop, pos, done);
    while (e.loop < loop)
    {
        // Finish the current loop, then begin the next one.
        if (!SeqSeek(idx, LoopForward(e, e.loop) ? d : 0.0, events))
            return false;
        ++e.loop;
        if (forward && events && e.completedLoops < e.loop)
        {
            e.completedLoops = e.loop;
            if (!Fire(idx, &Callbacks::onStepComplete))
                return false;
        }
        // A yoyo's next loop begins where this one ended, so its children must not be reset.
        if (e.loopType != LoopType::Yoyo && !SeqRewind(idx))
            return false;
    }
    while (e.loop > loop)
    {
        // Played backwards (a parent yoyo) past the start of a loop.
        if (!SeqSeek(idx, LoopForward(e, e.loop) ? 0.0 : d, false))
            return false;
        --e.loop;
        // An earlier loop is entered from its end, so the children are first brought there.
        if (e.loopType != LoopType::Yoyo && !SeqSeek(idx, d, false))
            return false;
    }
    double u = d > 0 ? pos / d : 1.0;
    if (!LoopForward(e, loop))
        u = 1.0 - u;
    // The ease bends the playhead of the whole sequence, on top of each child's own ease.
    if (e.ease != engine::Ease::Linear)
        u = EvaluateEase(e.ease, static_cast<float>(u));
    // An overshooting ease is held within the loop.
    if (!SeqSeek(idx, std::clamp(u * d, 0.0, d), events))
        return false;
    if (events && !Fire(idx, &Callbacks::onUpdate))
        return false;
    const int completed = done ? e.loops : loop;
    return FinishMove(idx, completed, done, forward, events);
}

// Moves a tween to time t (its delay included). events: callbacks fire (OnStart/OnStepComplete/
// OnComplete only going forward).
bool Goto(uint32_t idx, double t, bool forward, bool events)
{
    Entry& e = At(idx);
    // Stored even during the delay, as Advance adds the next step to it.
    e.elapsed = t;
    if (t < e.delay)
    {
        // Still waiting, or moving back with no start values read yet: nothing to show.
        if (forward || !e.initialized)
            return true;
        t = e.delay; // rewound into the delay: show the start values
    }
    if (!e.initialized && !Initialize(idx))
        return false;
    // Comes after Initialize, so the start values are read before onStart can change the object.
    if (forward && events && !e.startFired)
    {
        e.startFired = true;
        if (!Fire(idx, &Callbacks::onStart))
            return false;
    }
    const double play = t - e.delay;
    return e.isSequence ? PlaySequence(idx, play, forward, events) : PlayTween(idx, play, forward, events);
}

// Called for roots alone; finished children stay until their sequence ends. Without auto-kill the
// tween rests at its end and can be restarted.
void FinishIfComplete(uint32_t idx)
{
    Entry& e = At(idx);
    if (!e.alive || !e.completeFired)
        return;
    if (e.autoKill)
        KillRoot(idx, true);
    else
        e.playing = false;
}

void Advance(uint32_t idx, double dt)
{
    Entry& e = At(idx);
    // Checked before the playing flag, so a paused tween is also dropped when its target is gone.
    if (!LifeOk(idx))
    {
        KillRoot(idx, false);
        return;
    }
    // With a time step of zero it stands still; the negated test also stops a NaN.
    if (!e.playing || !(dt > 0))
        return;
    if (Goto(idx, e.elapsed + dt, true, true))
        FinishIfComplete(idx);
}

// Jumps to the end through Goto with events on, so crossed callbacks fire. Endless tweens have no
// end and are left alone.
void CompleteRoot(uint32_t idx)
{
    Entry& e = At(idx);
    if (!e.alive || e.loops < 0)
        return;
    // Makes an advance already running further up the stack stop when control returns to it.
    ++e.serial;
    if (!e.completeFired && !Goto(idx, Span(e), true, true))
        return;
    FinishIfComplete(idx);
}

// Packs the live roots to the front in their old order and frees the dead trees: 5, hole, 7
// (dead), 9 becomes 5, 9.
void Sweep()
{
    Manager& m = M();
    // With callbacks or passes running, dirty stays set and a later call does the work.
    if (m.busy > 0 || !m.dirty)
        return;
    m.dirty = false;
    size_t w = 0;
    for (size_t i = 0; i < m.roots.size(); ++i)
    {
        const uint32_t idx = m.roots[i];
        if (idx == 0)
            continue;
        Entry& e = m[idx];
        if (!e.alive)
        {
            FreeTree(idx);
            continue;
        }
        // The write place w is not beyond i, so no unread root is overwritten.
        e.rootPos = static_cast<int32_t>(w);
        m.rootKeys[w] = m.rootKeys[i];
        m.roots[w++] = idx;
    }
    m.roots.resize(w);
    m.rootKeys.resize(w);
}

// A tween that may still take options.
Entry* Editable(const Tween& t, const char* what)
{
    Entry* e = Live(t);
    if (!e)
        return nullptr;
    // Delay, duration and loops have been used by then, for the start or for the slot in the
    // sequence.
    if (e->initialized || e->parent)
    {
        Debug::LogWarning(std::string("Tween: ") + what +
                          " must be set before the tween starts or joins a sequence; ignored");
        return nullptr;
    }
    return e;
}

// A tween that can be controlled on its own.
Entry* Controllable(const Tween& t, const char* what)
{
    Entry* e = Live(t);
    if (!e)
        return nullptr;
    // The sequence sets its children's time, so a change to one child alone would conflict with
    // it.
    if (e->parent)
    {
        Debug::LogWarning(std::string("Tween: ") + what +
                          " on a tween inside a sequence; control the sequence");
        return nullptr;
    }
    return e;
}

Callbacks& CallbacksOf(Entry& e)
{
    if (!e.cb)
        e.cb = std::make_unique<Callbacks>();
    return *e.cb;
}
} // namespace

// ---- options ----

Tween& Tween::Delay(float seconds)
{
    // A negative delay counts as none.
    if (Entry* e = Editable(*this, "Delay"))
        e->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::Ease(engine::Ease ease)
{
    if (Entry* e = Editable(*this, "Ease"))
        e->ease = ease;
    return *this;
}

Tween& Tween::Loops(int count, LoopType type)
{
    if (Entry* e = Editable(*this, "Loops"))
    {
        // Negative counts become -1, endless, and 0 becomes one play.
        e->loops = count < 0 ? -1 : std::max(count, 1);
        e->loopType = type;
    }
    return *this;
}

Tween& Tween::Unscaled(bool unscaled)
{
    // Allowed while running. Update reads it for roots only: a child follows its sequence's clock.
    if (Entry* e = Live(*this))
        e->unscaled = unscaled;
    return *this;
}

Tween& Tween::Relative(bool relative)
{
    if (Entry* e = Editable(*this, "Relative"))
        e->relative = relative;
    return *this;
}

// Shows the from value immediately, even if a delay follows. Sequences have no track and are left
// as they are.
Tween& Tween::From(bool relative)
{
    Entry* e = Editable(*this, "From");
    if (!e || !e->track)
        return *this;
    if (TargetGone(*e) || !e->track->ApplyFrom(relative))
        KillRoot(index_, false);
    return *this;
}

Tween& Tween::SpeedBased(bool speedBased)
{
    if (Entry* e = Editable(*this, "SpeedBased"))
        e->speedBased = speedBased;
    return *this;
}

Tween& Tween::AutoKill(bool autoKill)
{
    if (Entry* e = Live(*this))
        e->autoKill = autoKill;
    return *this;
}

// Sets what KillTweensOf matches and whose end kills the tween; the track keeps writing to its own
// object.
Tween& Tween::SetTarget(Object* target)
{
    if (Entry* e = Live(*this))
        SetTargetOf(*e, Ref<Object>(target));
    return *this;
}

// The callback setters replace an earlier function and, unlike most options, also work on running
// tweens and children.
Tween& Tween::OnStart(std::function<void()> fn)
{
    if (Entry* e = Live(*this))
        CallbacksOf(*e).onStart = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn)
{
    if (Entry* e = Live(*this))
        CallbacksOf(*e).onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> fn)
{
    if (Entry* e = Live(*this))
        CallbacksOf(*e).onStepComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn)
{
    if (Entry* e = Live(*this))
        CallbacksOf(*e).onComplete = std::move(fn);
    return *this;
}

// Called when a root is killed explicitly or auto-killed. It stays silent for children, for lost
// targets and on Clear.
Tween& Tween::OnKill(std::function<void()> fn)
{
    if (Entry* e = Live(*this))
        CallbacksOf(*e).onKill = std::move(fn);
    return *this;
}

// ---- control ----

void Tween::Kill(bool complete)
{
    if (!Controllable(*this, "Kill"))
        return;
    if (complete)
        CompleteRoot(index_);
    // Completing may have auto-killed the tween already, so the handle is checked again.
    if (Live(*this))
        KillRoot(index_, true);
}

void Tween::Pause()
{
    if (Entry* e = Controllable(*this, "Pause"))
        e->playing = false;
}

void Tween::Play()
{
    if (Entry* e = Controllable(*this, "Play"))
        if (!e->completeFired)
            e->playing = true;
}

void Tween::Restart(bool includeDelay)
{
    Entry* e = Controllable(*this, "Restart");
    if (!e)
        return;
    // Called from the tween's own callback, this stops the running advance, which would otherwise
    // carry on from the old time.
    ++e->serial;
    if (e->isSequence)
    {
        if (e->initialized && !SeqRewind(index_))
            return;
    }
    else if (e->initialized && !ApplyAt(index_, 0, 0))
        return;
    // Without the delay, the clock starts right behind it. Start values read earlier are kept,
    // since initialized stays true.
    e->elapsed = includeDelay ? 0.0 : e->delay;
    e->loop = 0;
    e->completedLoops = 0;
    e->completeFired = false;
    e->startFired = false;
    e->playing = true;
}

void Tween::Complete()
{
    if (Controllable(*this, "Complete"))
        CompleteRoot(index_);
}

// ---- state ----

bool Tween::IsActive() const
{
    return Live(*this) != nullptr;
}

bool Tween::IsPlaying() const
{
    Entry* e = Live(*this);
    if (!e)
        return false;
    // A child plays when its root does, even while it waits for its slot.
    Entry& root = At(RootOf(index_));
    return root.playing && !root.completeFired && !e->completeFired;
}

bool Tween::IsComplete() const
{
    Entry* e = Live(*this);
    return e && e->completeFired;
}

float Tween::Elapsed(bool includeLoops) const
{
    Entry* e = Live(*this);
    if (!e)
        return 0.0f;
    const double play = std::max(0.0, e->elapsed - e->delay);
    if (includeLoops)
        return static_cast<float>(e->loops < 0 ? play : std::min(play, e->duration * e->loops));
    // The clock may have run past the end in the last frame, so the exact duration is returned.
    if (e->completeFired)
        return static_cast<float>(e->duration);
    // Position in the current loop: duration 2 in its second loop at time 3 gives 1.
    return static_cast<float>(e->duration > 0 ? play - e->loop * e->duration : 0.0);
}

float Tween::Duration(bool includeLoops) const
{
    Entry* e = Live(*this);
    if (!e)
        return 0.0f;
    // Before a speed-based tween starts, this is still the speed it was given.
    if (!includeLoops)
        return static_cast<float>(e->duration);
    if (e->loops < 0)
        return std::numeric_limits<float>::infinity();
    return static_cast<float>(e->duration * e->loops);
}

int Tween::CompletedLoops() const
{
    Entry* e = Live(*this);
    return e ? e->completedLoops : 0;
}

// ---- sequences ----

namespace
{
SeqData* BuildableSequence(const Tween& s)
{
    Entry* e = Live(s);
    if (!e || !e->isSequence)
        return nullptr;
    if (e->initialized)
    {
        Debug::LogWarning("Tween: a sequence cannot change after it started; ignored");
        return nullptr;
    }
    return e->seq.get();
}

void InsertItem(SeqData& sd, SeqItem item)
{
    // Lands behind items with the same time: adding 1 to 0, 1, 1, 2 puts it just before the 2.
    auto pos = std::upper_bound(sd.items.begin(), sd.items.end(), item.at,
                                [](double at, const SeqItem& i) { return at < i.at; });
    sd.items.insert(pos, std::move(item));
}

void AddChild(const Tween& seq, const Tween& child, double at)
{
    SeqData* sd = BuildableSequence(seq);
    if (!sd)
        return;
    const uint32_t seqIdx = TweenAccess::Index(seq);
    Entry* c = Live(child);
    const uint32_t childIdx = TweenAccess::Index(child);
    if (!c)
        return;
    bool cycle = false;
    // Walks from the sequence up through its parents; finding the child there would close a ring
    // and make RootOf loop forever.
    for (uint32_t p = seqIdx; p; p = At(p).parent)
        cycle = cycle || p == childIdx;
    if (c->parent || c->initialized || cycle)
    {
        Debug::LogWarning(
            "Tween: only a fresh tween that is in no sequence can be added to a sequence; ignored");
        return;
    }
    if (c->loops < 0)
    {
        Debug::LogWarning("Tween: endless loops inside a sequence play once");
        c->loops = 1;
    }
    if (c->speedBased)
    {
        Debug::LogWarning("Tween: speed-based tweens inside a sequence use their speed as duration");
        c->speedBased = false;
    }
    c->parent = seqIdx;
    if (c->rootPos >= 0)
    {
        // Leaves a hole instead of erasing, because a pass may be walking the list by index; Sweep
        // closes it later.
        M().roots[static_cast<size_t>(c->rootPos)] = 0;
        M().rootKeys[static_cast<size_t>(c->rootPos)] = 0;
        M().dirty = true;
    }
    c->rootPos = -1;
    at = std::max(0.0, at);
    InsertItem(*sd, SeqItem{at, childIdx, {}});
    sd->lastAt = at;
    Entry& s = At(seqIdx);
    // An overlapping child lengthens the sequence only where it sticks out: length 3 with a child
    // at 2 lasting 4 becomes 6.
    s.duration = std::max(s.duration, at + Span(*c));
}
} // namespace

Sequence Sequence::Create()
{
    const uint32_t idx = Alloc();
    Entry& e = At(idx);
    e.isSequence = true;
    // The default ease would distort the timing of the children, so the playhead runs evenly
    // unless told otherwise.
    e.ease = engine::Ease::Linear;
    e.seq = std::make_unique<SeqData>();
    Sequence s;
    TweenAccess::Set(s, idx, e.generation);
    return s;
}

Sequence& Sequence::Append(Tween t)
{
    // Starts at the present end: tweens of 1 and 2 seconds appended in turn begin at 0 and 1.
    if (Entry* e = Live(*this))
        AddChild(*this, t, e->duration);
    return *this;
}

Sequence& Sequence::Join(Tween t)
{
    if (Entry* e = Live(*this); e && e->seq)
        AddChild(*this, t, e->seq->lastAt);
    return *this;
}

Sequence& Sequence::Insert(float at, Tween t)
{
    AddChild(*this, t, at);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds)
{
    if (SeqData* sd = BuildableSequence(*this))
    {
        Entry& e = At(index_);
        sd->lastAt = e.duration;
        e.duration += std::max(0.0f, seconds);
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds)
{
    if (SeqData* sd = BuildableSequence(*this))
    {
        const double d = std::max(0.0f, seconds);
        // The same shift for each item keeps them sorted.
        for (auto& item : sd->items)
            item.at += d;
        sd->lastAt += d;
        At(index_).duration += d;
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn)
{
    if (SeqData* sd = BuildableSequence(*this))
    {
        const double at = At(index_).duration;
        // Child 0 marks a callback. It takes no time, so the next Append starts at the same
        // moment.
        InsertItem(*sd, SeqItem{at, 0, std::move(fn)});
        sd->lastAt = at;
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn)
{
    if (SeqData* sd = BuildableSequence(*this))
    {
        const double t = std::max(0.0f, at);
        InsertItem(*sd, SeqItem{t, 0, std::move(fn)});
        sd->lastAt = t;
        Entry& e = At(index_);
        // Beyond the end, the sequence grows so that the playhead can reach the callback.
        e.duration = std::max(e.duration, t);
    }
    return *this;
}

// ---- free functions and the manager ----

namespace detail
{
Tween MakeTween(Ref<Object> target, std::unique_ptr<TweenTrack> track, float duration)
{
    const uint32_t idx = Alloc();
    Entry& e = At(idx);
    // The entry is alive by now, so the target is counted and KillTweensOf can find the tween.
    SetTargetOf(e, target);
    e.track = std::move(track);
    e.duration = std::max(0.0f, duration);
    return HandleOf(idx);
}
} // namespace detail

// Searches roots only: a child goes when its sequence does, and a sequence matches by its own
// target. Returns the number of roots killed.
int KillTweensOf(const Object* target, bool complete)
{
    if (!target || NothingTweens(target))
        return 0;
    Manager& m = M();
    // A tween whose target is this object holds its key: the others are passed without resolving
    // their handles.
    const uint64_t key = TargetKey(target);
    int killed = 0;
    // Fixed in advance, so tweens created by the callbacks below are spared.
    const size_t n = m.roots.size();
    for (size_t i = 0; i < n; ++i)
    {
        if (m.rootKeys[i] != key)
            continue;
        const uint32_t idx = m.roots[i];
        if (idx == 0)
            continue;
        Entry& e = m[idx];
        // Checked again on the entry itself, since an earlier callback may have killed or
        // retargeted it.
        if (!e.alive || e.parent || e.targetKey != key || e.target.get() != target)
            continue;
        if (complete)
            CompleteRoot(idx);
        KillRoot(idx, true);
        ++killed;
    }
    return killed;
}

bool IsTweening(const Object* target)
{
    if (!target || NothingTweens(target))
        return false;
    Manager& m = M();
    const uint64_t key = TargetKey(target);
    for (size_t i = 0; i < m.roots.size(); ++i)
    {
        if (m.rootKeys[i] != key)
            continue;
        const uint32_t idx = m.roots[i];
        if (idx == 0)
            continue;
        const Entry& e = m[idx];
        // Paused and finished tweens do not count, nor do tweens inside a sequence.
        if (e.alive && !e.parent && e.playing && !e.completeFired && e.targetKey == key &&
            e.target.get() == target)
            return true;
    }
    return false;
}

WaitAwaiter WaitTween(Tween t)
{
    if (Entry* e = Live(t))
        e->awaited = true;
    // A killed tween also ends the wait, so a routine is not left hanging. The handle is copied
    // into the test and may outlive the tween.
    return Until([t] { return !t.IsActive() || t.IsComplete(); });
}

WaitAwaiter operator co_await(Tween t)
{
    return WaitTween(t);
}

void Tweens::Update(float deltaTime, float unscaledDeltaTime)
{
    Manager& m = M();
    if (m.updating)
        return;
    Sweep();
    m.updating = true;
    // Holds back Sweep for the whole pass, so indices and references stay valid whatever the
    // callbacks kill.
    ++m.busy;
    const size_t n = m.roots.size(); // tweens made during the pass start next frame
    for (size_t i = 0; i < n; ++i)
    {
        const uint32_t idx = m.roots[i];
        if (idx == 0)
            continue;
        const Entry& e = m[idx];
        if (!e.alive || e.parent)
            continue;
        Advance(idx, e.unscaled ? unscaledDeltaTime : deltaTime);
    }
    --m.busy;
    m.updating = false;
    Sweep();
    if (m.wakeRoutines)
    {
        // A routine awaiting a tween that ended in this pass resumes in this frame, not the next.
        m.wakeRoutines = false;
        Routines::ResumeFrameWaits();
    }
}

// Counts a sequence as one and includes paused tweens.
int Tweens::ActiveCount()
{
    Manager& m = M();
    int count = 0;
    for (uint32_t idx : m.roots)
        if (idx && m[idx].alive && !m[idx].parent)
            ++count;
    return count;
}

void Tweens::KillAll(bool complete)
{
    Manager& m = M();
    const size_t n = m.roots.size();
    for (size_t i = 0; i < n; ++i)
    {
        const uint32_t idx = m.roots[i];
        if (idx == 0 || !m[idx].alive || m[idx].parent)
            continue;
        // Endless tweens ignore this step and are simply killed below.
        if (complete)
            CompleteRoot(idx);
        KillRoot(idx, true);
    }
}

// Drops all tweens without callbacks and without waking routines. Called from inside a callback,
// it leaves the freeing to a later Sweep.
void Tweens::Clear()
{
    Manager& m = M();
    for (uint32_t idx : m.roots)
        if (idx)
            MarkDead(idx);
    m.wakeRoutines = false;
    Sweep();
}
} // namespace engine
