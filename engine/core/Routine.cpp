#include "engine/core/Routine.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace engine
{
namespace detail
{
struct RoutineRoot
{
    uint64_t id = 0;
    Routine routine;
    Ref<Behaviour> owner;
    const Behaviour* ownerKey = nullptr;
    std::coroutine_handle<> current;
    bool running = false;
    bool stopRequested = false;
    uint64_t waitSerial = 0;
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
};

struct SchedulerState
{
    uint64_t nextId = 1;
    std::unordered_map<uint64_t, std::unique_ptr<detail::RoutineRoot>> roots;
    // The routines of each owner: every deactivated object stops its behaviours' routines, so that
    // look-up must not walk every routine of the scene.
    std::unordered_map<const Behaviour*, std::vector<uint64_t>> byOwner;
    std::vector<WaitEntry> frameWaits, fixedWaits, endWaits;
};

SchedulerState& S()
{
    static SchedulerState* s = new SchedulerState();
    return *s;
}

void Finish(uint64_t id)
{
    auto& roots = S().roots;
    auto it = roots.find(id);
    if (it == roots.end())
        return;
    // Move out first: destroying the frame may run destructors that touch the scheduler.
    std::unique_ptr<detail::RoutineRoot> hold = std::move(it->second);
    roots.erase(it);
    auto& byOwner = S().byOwner;
    if (auto own = byOwner.find(hold->ownerKey); own != byOwner.end())
    {
        auto& ids = own->second;
        ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
        if (ids.empty())
            byOwner.erase(own);
    }
    hold.reset();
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
        Finish(id);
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

// Walks one wait list; entries added while walking are kept for the next walk.
template <class Ready> void ResumeList(std::vector<WaitEntry>& list, Ready ready)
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
        e.due = Time::timeAsDouble() + seconds;
        S().frameWaits.push_back(std::move(e));
        break;
    case WaitKind::RealSeconds:
        e.due = Time::unscaledTimeAsDouble() + seconds;
        S().frameWaits.push_back(std::move(e));
        break;
    case WaitKind::NextFixedStep:
        e.queuedAt = Time::fixedStepCount();
        S().fixedWaits.push_back(std::move(e));
        break;
    case WaitKind::EndOfFrame:
        S().endWaits.push_back(std::move(e));
        break;
    default:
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
    S().byOwner[owner].push_back(id);
    ResumeRoot(raw);
    return {S().roots.count(id) ? id : id};
}

void Routines::Stop(Coroutine c)
{
    auto it = S().roots.find(c.id);
    if (it == S().roots.end())
        return;
    if (it->second->running)
        it->second->stopRequested = true; // ends at its next co_await
    else
        Finish(c.id);
}

void Routines::StopAll(const Behaviour* owner)
{
    auto own = S().byOwner.find(owner);
    if (own == S().byOwner.end())
        return;
    // A copy: stopping removes from the owner's list, and the oldest goes first.
    std::vector<uint64_t> ids = own->second;
    std::sort(ids.begin(), ids.end());
    for (auto id : ids)
        Stop({id});
}

size_t Routines::Count() { return S().roots.size(); }

void Routines::ResumeFrameWaits()
{
    const int frame = Time::frameCount();
    const double t = Time::timeAsDouble();
    const double ut = Time::unscaledTimeAsDouble();
    ResumeList(S().frameWaits, [&](WaitEntry& e) {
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
}

void Routines::ResumeFixedWaits()
{
    const int64_t step = Time::fixedStepCount();
    ResumeList(S().fixedWaits, [&](WaitEntry& e) { return e.queuedAt < step; });
}

void Routines::ResumeEndOfFrameWaits()
{
    ResumeList(S().endWaits, [](WaitEntry&) { return true; });
}

void Routines::Clear()
{
    auto& s = S();
    s.frameWaits.clear();
    s.fixedWaits.clear();
    s.endWaits.clear();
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
