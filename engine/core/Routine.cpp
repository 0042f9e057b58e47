#include "engine/core/Routine.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace engine
{
namespace
{
// Blocks of finished routines kept for the next ones, in 64-byte size classes, per thread. Under
// the address sanitizer every block goes back to the heap, so a use after the end is still caught.
class BlockStore
{
public:
    static void* Take(std::size_t size)
    {
#ifdef __SANITIZE_ADDRESS__
        // The exact size, so the sanitizer also sees a write past the frame's end.
        return ::operator new(size);
#else
        const std::size_t c = ClassOf(size);
        if (c >= kClasses)
            return ::operator new(size);
        FreeBlock*& head = t_.heads[c];
        if (FreeBlock* b = head)
        {
            head = b->next;
            --t_.counts[c];
            return b;
        }
        return ::operator new(c * kStep);
#endif
    }
    static void Give(void* p, std::size_t size) noexcept
    {
        if (!p)
            return;
#ifndef __SANITIZE_ADDRESS__
        const std::size_t c = ClassOf(size);
        if (c < kClasses && t_.counts[c] < kKeep)
        {
            auto* b = static_cast<FreeBlock*>(p);
            b->next = t_.heads[c];
            t_.heads[c] = b;
            ++t_.counts[c];
            return;
        }
#else
        (void)size;
#endif
        ::operator delete(p);
    }

private:
    static constexpr std::size_t kStep = 64;
    static constexpr std::size_t kClasses = 16; // blocks up to 960 bytes
    static constexpr std::size_t kKeep = 4096;  // per class
    struct FreeBlock
    {
        FreeBlock* next;
    };
    // Plain data, so a thread's store needs no destructor at exit.
    struct Lists
    {
        FreeBlock* heads[kClasses];
        std::size_t counts[kClasses];
    };
    static std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep; }
#ifndef __SANITIZE_ADDRESS__
    static thread_local Lists t_;
#endif
};
#ifndef __SANITIZE_ADDRESS__
thread_local BlockStore::Lists BlockStore::t_{};
#endif
} // namespace

void* Routine::promise_type::operator new(std::size_t size) { return BlockStore::Take(size); }

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept { BlockStore::Give(p, size); }

namespace detail
{
struct RoutineRoot
{
    static void* operator new(std::size_t size) { return BlockStore::Take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { BlockStore::Give(p, size); }

    uint64_t id = 0;
    Routine routine;
    Ref<Behaviour> owner;
    const Behaviour* ownerKey = nullptr;
    std::coroutine_handle<> current;
    bool running = false;
    bool stopRequested = false;
    bool timerQueued = false; // its current wait sits in a timer queue
    uint64_t waitSerial = 0;
    // The owner's routines, oldest first.
    RoutineRoot* ownerPrev = nullptr;
    RoutineRoot* ownerNext = nullptr;
};
} // namespace detail

namespace
{
struct WaitEntry
{
    uint64_t rootId;
    uint64_t serial;
    WaitKind kind;
    double due;
    int64_t queuedAt; // frame, or fixed step for fixed waits
    std::function<bool()> predicate;
    uint64_t order = 0; // queue order of the frame's waits, shared with the timers
};

// A wait for a time: it sits in a queue ordered by due time and costs nothing until due.
struct TimerEntry
{
    double due;
    uint64_t order;
    uint64_t rootId;
    uint64_t serial;
    int64_t queuedAt;
};

// The queues are min-heaps on the due time.
bool LaterDue(const TimerEntry& a, const TimerEntry& b) { return a.due > b.due; }

struct SchedulerState
{
    uint64_t nextId = 1;
    std::unordered_map<uint64_t, std::unique_ptr<detail::RoutineRoot>> roots;
    // The routines of each owner: every deactivated object stops its behaviours' routines, so that
    // look-up must not walk every routine of the scene.
    // A list through the roots, so a routine leaves it at once however many its owner has (the pool
    // keeps a couple of thousand waiting to put objects back).
    struct OwnerList
    {
        detail::RoutineRoot* first = nullptr;
        detail::RoutineRoot* last = nullptr;
    };
    std::unordered_map<const Behaviour*, OwnerList> byOwner;
    std::vector<WaitEntry> frameWaits, fixedWaits, endWaits;
    // Waits for scaled and for unscaled seconds. A stopped routine leaves its entry behind (it is
    // skipped when it comes due); the queues are swept when most of what they hold is such.
    std::vector<TimerEntry> scaledTimers, unscaledTimers;
    std::vector<TimerEntry> dueScratch;
    size_t queuedTimers = 0; // routines whose wait is in a timer queue
    uint64_t nextOrder = 1;
};

SchedulerState& S()
{
    static SchedulerState* s = new SchedulerState();
    return *s;
}

using RootMap = std::unordered_map<uint64_t, std::unique_ptr<detail::RoutineRoot>>;

void Finish(RootMap::iterator it)
{
    auto& roots = S().roots;
    // Move out first: destroying the frame may run destructors that touch the scheduler.
    std::unique_ptr<detail::RoutineRoot> hold = std::move(it->second);
    roots.erase(it);
    if (hold->timerQueued)
    {
        hold->timerQueued = false;
        --S().queuedTimers;
    }
    auto& byOwner = S().byOwner;
    if (auto own = byOwner.find(hold->ownerKey); own != byOwner.end())
    {
        detail::RoutineRoot* r = hold.get();
        (r->ownerPrev ? r->ownerPrev->ownerNext : own->second.first) = r->ownerNext;
        (r->ownerNext ? r->ownerNext->ownerPrev : own->second.last) = r->ownerPrev;
        if (!own->second.first)
            byOwner.erase(own);
    }
    hold.reset();
}

void Finish(uint64_t id)
{
    auto it = S().roots.find(id);
    if (it != S().roots.end())
        Finish(it);
}

void ResumeRoot(detail::RoutineRoot* root)
{
    uint64_t id = root->id;
    ++root->waitSerial;
    root->running = true;
    root->current.resume();
    auto it = S().roots.find(id);
    if (it == S().roots.end())
        return;
    root->running = false;
    if (root->routine.Done() || root->stopRequested)
        Finish(it);
}

detail::RoutineRoot* Lookup(uint64_t id, uint64_t serial)
{
    auto it = S().roots.find(id);
    if (it == S().roots.end())
        return nullptr;
    auto* r = it->second.get();
    if (r->waitSerial != serial || r->stopRequested)
        return nullptr;
    return r;
}

// Walks one wait list; entries added while walking are kept for the next walk. `before(e)` runs
// ahead of each entry's turn.
template <class Before, class Ready> void ResumeList(std::vector<WaitEntry>& list, Before before, Ready ready)
{
    // The waits still waiting are packed in place at the front of the taken list, in their order,
    // and the waits queued while resuming go after them: a frame of a few thousand waiting
    // routines does not build a second list.
    std::vector<WaitEntry> current = std::move(list);
    list.clear();
    size_t kept = 0;
    for (size_t i = 0; i < current.size(); ++i)
    {
        WaitEntry& e = current[i];
        before(e);
        detail::RoutineRoot* r = Lookup(e.rootId, e.serial);
        if (!r)
            continue;
        if (!r->owner)
        {
            Finish(e.rootId);
            continue;
        }
        if (ready(e))
        {
            if ((r = Lookup(e.rootId, e.serial)))
                ResumeRoot(r);
        }
        else
        {
            if (kept != i)
                current[kept] = std::move(e);
            ++kept;
        }
    }
    current.erase(current.begin() + static_cast<std::ptrdiff_t>(kept), current.end());
    current.insert(current.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
    list = std::move(current);
}

bool TimerLive(const TimerEntry& e)
{
    auto it = S().roots.find(e.rootId);
    return it != S().roots.end() && it->second->timerQueued && it->second->waitSerial == e.serial;
}

// Drops the entries of stopped routines once they outnumber the live ones.
void SweepTimers()
{
    auto& s = S();
    size_t held = s.scaledTimers.size() + s.unscaledTimers.size();
    if (held - s.queuedTimers <= std::max<size_t>(64, s.queuedTimers))
        return;
    for (auto* heap : {&s.scaledTimers, &s.unscaledTimers})
    {
        heap->erase(std::remove_if(heap->begin(), heap->end(), [](const TimerEntry& e) { return !TimerLive(e); }),
                    heap->end());
        std::make_heap(heap->begin(), heap->end(), LaterDue);
    }
}

// Moves the entries due at `now` out of a timer queue. One queued this frame waits for the next
// frame, as every wait does.
void TakeDue(std::vector<TimerEntry>& heap, double now, int frame, std::vector<TimerEntry>& due)
{
    size_t firstLate = due.size();
    while (!heap.empty() && heap.front().due <= now)
    {
        std::pop_heap(heap.begin(), heap.end(), LaterDue);
        TimerEntry e = heap.back();
        heap.pop_back();
        if (!TimerLive(e))
            continue;
        due.push_back(e);
    }
    // Those queued this frame go back; the rest leave the queue.
    size_t kept = firstLate;
    for (size_t i = firstLate; i < due.size(); ++i)
    {
        if (due[i].queuedAt >= frame)
        {
            heap.push_back(due[i]);
            std::push_heap(heap.begin(), heap.end(), LaterDue);
            continue;
        }
        S().roots.find(due[i].rootId)->second->timerQueued = false;
        --S().queuedTimers;
        due[kept++] = due[i];
    }
    due.resize(kept);
}
} // namespace

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept
{
    auto& p = h.promise();
    if (p.continuation && !p.startingSync)
    {
        if (p.root)
            p.root->current = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception()
{
    Debug::LogError("Unhandled exception in a routine");
}

bool Routine::await_suspend(Handle parent)
{
    auto& cp = h_.promise();
    auto* root = parent.promise().root;
    cp.root = root;
    cp.continuation = parent;
    cp.startingSync = true;
    if (root)
        root->current = h_;
    h_.resume();
    cp.startingSync = false;
    if (h_.done())
    {
        if (root)
            root->current = parent;
        return false;
    }
    return true;
}

void WaitAwaiter::await_suspend(Routine::Handle h)
{
    auto* root = h.promise().root;
    if (!root)
    {
        Debug::LogError("A routine awaited outside StartCoroutine; it will not resume");
        return;
    }
    root->current = h;
    WaitEntry e{root->id, root->waitSerial, kind, 0, Time::frameCount(), std::move(predicate)};
    switch (kind)
    {
    case WaitKind::Seconds:
    case WaitKind::RealSeconds:
    {
        const bool scaled = kind == WaitKind::Seconds;
        e.due = (scaled ? Time::timeAsDouble() : Time::unscaledTimeAsDouble()) + seconds;
        e.order = S().nextOrder++;
        // A routine without an owner is dropped at the next pass over the frame's waits.
        if (!root->owner)
        {
            S().frameWaits.push_back(std::move(e));
            break;
        }
        auto& heap = scaled ? S().scaledTimers : S().unscaledTimers;
        heap.push_back({e.due, e.order, e.rootId, e.serial, e.queuedAt});
        std::push_heap(heap.begin(), heap.end(), LaterDue);
        root->timerQueued = true;
        ++S().queuedTimers;
        break;
    }
    case WaitKind::NextFixedStep:
        e.queuedAt = Time::fixedStepCount();
        S().fixedWaits.push_back(std::move(e));
        break;
    case WaitKind::EndOfFrame:
        S().endWaits.push_back(std::move(e));
        break;
    default:
        e.order = S().nextOrder++;
        S().frameWaits.push_back(std::move(e));
        break;
    }
}

Coroutine Routines::Start(Behaviour* owner, Routine routine)
{
    if (!routine.Valid())
        return {};
    auto root = std::make_unique<detail::RoutineRoot>();
    root->id = S().nextId++;
    root->owner = owner;
    root->ownerKey = owner;
    root->routine = std::move(routine);
    root->routine.handle().promise().root = root.get();
    root->current = root->routine.handle();
    auto* raw = root.get();
    uint64_t id = root->id;
    S().roots[id] = std::move(root);
    auto& list = S().byOwner[owner];
    owner->mayOwnRoutines_ = true;
    raw->ownerPrev = list.last;
    (list.last ? list.last->ownerNext : list.first) = raw;
    list.last = raw;
    ResumeRoot(raw);
    return {id};
}

void Routines::Stop(Coroutine c)
{
    auto it = S().roots.find(c.id);
    if (it == S().roots.end())
        return;
    if (it->second->running)
        it->second->stopRequested = true; // ends at its next co_await
    else
        Finish(it);
}

void Routines::StopAll(const Behaviour* owner)
{
    if (!owner->mayOwnRoutines_)
        return;
    auto own = S().byOwner.find(owner);
    if (own == S().byOwner.end())
    {
        const_cast<Behaviour*>(owner)->mayOwnRoutines_ = false;
        return;
    }
    // A copy: stopping removes from the owner's list, and the oldest goes first.
    std::vector<uint64_t> ids;
    for (auto* r = own->second.first; r; r = r->ownerNext)
        ids.push_back(r->id);
    for (auto id : ids)
        Stop({id});
}

size_t Routines::Count() { return S().roots.size(); }

void Routines::ResumeFrameWaits()
{
    auto& s = S();
    const int frame = Time::frameCount();
    const double t = Time::timeAsDouble();
    const double ut = Time::unscaledTimeAsDouble();
    SweepTimers();
    // The due timers join the walk over the frame's other waits in the order all were queued, so
    // routines resume in the order they waited, whatever they waited for.
    std::vector<TimerEntry> due = std::move(s.dueScratch);
    due.clear();
    TakeDue(s.scaledTimers, t, frame, due);
    TakeDue(s.unscaledTimers, ut, frame, due);
    std::sort(due.begin(), due.end(), [](const TimerEntry& a, const TimerEntry& b) { return a.order < b.order; });
    size_t nextDue = 0;
    auto resumeDueBefore = [&](uint64_t order) {
        for (; nextDue < due.size() && due[nextDue].order < order; ++nextDue)
            if (detail::RoutineRoot* r = Lookup(due[nextDue].rootId, due[nextDue].serial))
            {
                if (!r->owner)
                    Finish(r->id);
                else
                    ResumeRoot(r);
            }
    };
    ResumeList(
        s.frameWaits, [&](const WaitEntry& e) { resumeDueBefore(e.order); },
        [&](WaitEntry& e) {
        if (e.queuedAt >= frame)
            return false;
        switch (e.kind)
        {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return t >= e.due;
        case WaitKind::RealSeconds:
            return ut >= e.due;
        case WaitKind::Until:
            return !e.predicate || e.predicate();
        case WaitKind::While:
            return !e.predicate || !e.predicate();
        default:
            return true;
        }
    });
    resumeDueBefore(UINT64_MAX);
    s.dueScratch = std::move(due);
}

void Routines::ResumeFixedWaits()
{
    const int64_t step = Time::fixedStepCount();
    ResumeList(S().fixedWaits, [](const WaitEntry&) {}, [&](WaitEntry& e) { return e.queuedAt < step; });
}

void Routines::ResumeEndOfFrameWaits()
{
    ResumeList(S().endWaits, [](const WaitEntry&) {}, [](WaitEntry&) { return true; });
}

void Routines::Clear()
{
    auto& s = S();
    s.frameWaits.clear();
    s.fixedWaits.clear();
    s.endWaits.clear();
    s.scaledTimers.clear();
    s.unscaledTimers.clear();
    std::vector<uint64_t> ids;
    for (auto& [id, r] : s.roots)
        ids.push_back(id);
    for (auto id : ids)
        Finish(id);
}

// ---- Invokes ----

namespace
{
struct InvokeEntry
{
    uint64_t serial;
    Ref<Behaviour> owner;
    const Behaviour* ownerKey;
    std::string key;
    std::function<void()> fn;
    double due;
    float rate;
    bool cancelled = false;
};

struct InvokeState
{
    uint64_t serial = 0;
    std::vector<InvokeEntry> entries;
};

InvokeState& I()
{
    static InvokeState* s = new InvokeState();
    return *s;
}
} // namespace

void Invokes::Add(Behaviour* owner, std::string key, std::function<void()> fn, float delay, float repeatRate)
{
    I().entries.push_back({++I().serial, owner, owner, std::move(key), std::move(fn),
                           Time::timeAsDouble() + std::max(0.0f, delay), repeatRate});
}

void Invokes::Cancel(const Behaviour* owner)
{
    for (auto& e : I().entries)
        if (e.ownerKey == owner)
            e.cancelled = true;
}

void Invokes::Cancel(const Behaviour* owner, const std::string& key)
{
    for (auto& e : I().entries)
        if (e.ownerKey == owner && e.key == key)
            e.cancelled = true;
}

bool Invokes::IsInvoking(const Behaviour* owner, const std::string& key)
{
    return std::any_of(I().entries.begin(), I().entries.end(),
                       [&](auto& e) { return !e.cancelled && e.ownerKey == owner && e.key == key && e.owner; });
}

bool Invokes::IsInvoking(const Behaviour* owner)
{
    return std::any_of(I().entries.begin(), I().entries.end(),
                       [&](auto& e) { return !e.cancelled && e.ownerKey == owner && e.owner; });
}

void Invokes::Run()
{
    const double now = Time::timeAsDouble();
    // Calls may add or cancel invokes: walk by serial over a snapshot of what is due.
    std::vector<uint64_t> due;
    for (auto& e : I().entries)
        if (!e.cancelled && e.due <= now)
            due.push_back(e.serial);
    for (uint64_t serial : due)
    {
        auto& entries = I().entries;
        auto it = std::find_if(entries.begin(), entries.end(), [&](auto& e) { return e.serial == serial; });
        if (it == entries.end() || it->cancelled)
            continue;
        if (!it->owner)
        {
            it->cancelled = true;
            continue;
        }
        auto fn = it->fn;
        if (it->rate > 0)
            it->due += it->rate;
        else
            it->cancelled = true;
        fn();
    }
    auto& entries = I().entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](auto& e) { return e.cancelled || !e.owner; }),
                  entries.end());
}

void Invokes::Clear() { I().entries.clear(); }
} // namespace engine
