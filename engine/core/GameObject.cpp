/*
 * Keeps one process-wide world of three scenes (active, persistent, assets) and runs the life of
 * the objects in them. A new or cloned object is built first, then placed under a scene or parent,
 * and only then activated, which calls Awake and OnEnable and joins the step lists; Start follows
 * in a later pass, and the update passes skip a behaviour until then. Destruction is queued with a
 * due time or done at once: OnDisable, OnDestroy, then detach and free. Since those callbacks can
 * switch or destroy objects, handles are kept across calls and checked again afterwards.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cxxabi.h>
#include <map>
#include <mutex>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine
{
namespace
{
uint64_t NextComponentsRevision()
{
    // Templates may be built off the main thread.
    static std::atomic<uint64_t> next{1};
    // One counter serves all objects, so two of them never share a revision. Relaxed order is
    // enough, because only the uniqueness of the number matters and no other data is published
    // through it.
    return next.fetch_add(1, std::memory_order_relaxed);
}

// A list of behaviours visited by one step. Removal leaves a hole; holes are compacted before and
// after each pass, so a behaviour may add or remove others while the list is being walked. Outside
// a pass a removal only counts its hole: a pooled shot switched off outside the steps (a hit) would
// otherwise shift the whole list once per behaviour; the list closes them itself once they are half
// of it, for the lists that are seldom walked.
struct StepList
{
    // A null entry is a hole. For a live entry, the behaviour's listIndex_ for this list equals
    // its position here, which lets a removal find its slot without a search.
    std::vector<Behaviour*> items;
    // Depth of the passes now running over this list; while it is above zero the entries must not
    // move.
    int walking = 0;
    size_t holes = 0;
};

// Keeps short lists from being compacted outside a pass. A list of 100 entries is closed at 50
// holes, while one of 40 waits for 32, since both this minimum and the half must be reached.
constexpr size_t kMinHolesToClose = 32;

struct PendingDestroy
{
    // A handle, so an object that was freed before its time comes is simply skipped.
    Ref<Object> target;
    double due;
};

struct WorldState
{
    std::unique_ptr<Scene> active;
    Scene persistent;
    Scene assets;
    StepList lists[5];
    std::vector<Ref<Behaviour>> pendingStart;
    std::vector<PendingDestroy> pendingDestroy;
    std::map<std::string, const ComponentType*> registry;

    WorldState()
    {
        active = std::make_unique<Scene>();
        active->name_ = "Untitled";
        active->loaded_ = true;
        persistent.name_ = "DontDestroyOnLoad";
        persistent.persistent_ = true;
        persistent.loaded_ = true;
        assets.name_ = "Assets";
        // RefreshActivation reads this flag for a root's scene, so objects under the asset scene
        // do not become active.
        assets.asset_ = true;
    }
};

WorldState& W()
{
    static WorldState* w = new WorldState(); // never destroyed: objects may outlive static teardown
    return *w;
}

constexpr uint32_t kListBits[5] = {kStepUpdate, kStepFixedUpdate, kStepLateUpdate, kStepApplicationFocus,
                                   kStepApplicationPause};
// List i is the one of step bit i, so a type's step mask names its lists.
static_assert(kListBits[0] == 1u && kListBits[1] == 2u && kListBits[2] == 4u && kListBits[3] == 8u &&
              kListBits[4] == 16u);
constexpr uint32_t kAllLists = 31u;
enum ListIndex
{
    kUpdateList = 0,
    kFixedList = 1,
    kLateList = 2,
    kFocusList = 3,
    kPauseList = 4,
};

// Slides live entries down in their existing order, so behaviours keep their relative step order,
// and rewrites each moved index. For example A, hole, B becomes A, B, and B's index goes from 2 to
// 1. Does nothing during a pass, because the pass goes by position.
void Compact(StepList& list, int which)
{
    if (list.walking > 0 || list.holes == 0)
        return;
    auto& v = list.items;
    size_t out = 0;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i])
        {
            v[out] = v[i];
            v[out]->listIndex_[which] = static_cast<int32_t>(out);
            ++out;
        }
    v.resize(out);
    list.holes = 0;
}

// Runs one pass of f over list number which. Entries are read by index on each turn, because f may
// register behaviours and so move the storage, and one removed earlier in the pass is found as
// null and skipped. The depth count lets passes over the same list nest: only the outermost one
// compacts.
template <class F> void Walk(int which, F&& f)
{
    auto& list = W().lists[which];
    Compact(list, which);
    ++list.walking;
    const size_t n = list.items.size(); // added during the walk: next pass
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = list.items[i])
            f(b);
    --list.walking;
    Compact(list, which);
}

void CollectBehaviours(GameObject* go, std::vector<Behaviour*>& out)
{
    for (auto& c : go->components())
        if (c->isBehaviour())
            out.push_back(static_cast<Behaviour*>(c.get()));
}

// Handles held by activation walks. A walk's steps may start other walks (a behaviour switching
// another object): each walk appends its own run, reads it by index (the storage may move) and cuts
// the list back to where it began, so walks reuse one buffer instead of allocating their lists.
template <class T> struct ScratchRun
{
    static_assert(std::is_trivially_destructible_v<Ref<T>>);
    std::vector<Ref<T>>& items;
    const size_t begin;
    explicit ScratchRun(std::vector<Ref<T>>& list) : items(list), begin(list.size()) {}
    // Handles have no destructor: cutting back only moves the end, no call to resize.
    ~ScratchRun() { items.erase(items.begin() + static_cast<std::ptrdiff_t>(begin), items.end()); }
    ScratchRun(const ScratchRun&) = delete;
    ScratchRun& operator=(const ScratchRun&) = delete;
};

std::vector<Ref<Behaviour>>& ActivationBehaviours()
{
    static auto* v = new std::vector<Ref<Behaviour>>();
    return *v;
}

std::vector<Ref<GameObject>>& ActivationChildren()
{
    static auto* v = new std::vector<Ref<GameObject>>();
    return *v;
}
} // namespace

// ---- ComponentType ----

void ComponentType::Register(const ComponentType& type) { W().registry[type.name] = &type; }

// Gives null for a name that was never registered.
const ComponentType* ComponentType::Find(const std::string& name)
{
    auto& r = W().registry;
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentType::RegisteredNames()
{
    std::vector<std::string> out;
    for (auto& [k, v] : W().registry)
        out.push_back(k);
    return out;
}

namespace detail
{
std::string DemangledName(const std::type_info& info)
{
    int status = 0;
    char* d = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string full = (status == 0 && d) ? d : info.name();
    // The demangler allocates its result with malloc, so it is released with free; a null result
    // is fine here.
    std::free(d);
    // Registered by the bare class name, as scene files name components.
    auto lt = full.find('<');
    // The search for the last scope mark stops at the first template bracket, so scopes inside the
    // arguments are not taken for the class's own. For example a::Box<b::Item> gives Box<b::Item>,
    // not Item>.
    auto colon = full.rfind("::", lt == std::string::npos ? std::string::npos : lt);
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

namespace
{
// Numbers and cast tables are made from static initialisers and template loads as well as the
// frame; kept for the whole run (never destroyed, so a cast at exit still finds them).
std::mutex& CastTablesMutex()
{
    static std::mutex* m = new std::mutex;
    return *m;
}
} // namespace

// Gives each type a number that stays the same for the whole run. The size is read before the
// insertion, so the first type gets 1 and the next gets 2. Zero is never given out, which matters
// because slot 0 of a cast table holds the table's length.
uint32_t ClassIndexOf(const std::type_info& info)
{
    static auto* numbers = new std::unordered_map<std::type_index, uint32_t>;
    std::lock_guard<std::mutex> lock(CastTablesMutex());
    auto [it, added] = numbers->try_emplace(std::type_index(info), static_cast<uint32_t>(numbers->size() + 1));
    return it->second;
}

// Writes one answer into a cast table, growing the table when the index lies beyond it. Slot 0
// holds the length, so the table pointer must already lead to an array with that slot filled. The
// lock keeps two writers from growing the same table at once and losing an answer.
void StoreCastAnswer(std::atomic<std::atomic<int32_t>*>& table, uint32_t index, int32_t answer)
{
    std::lock_guard<std::mutex> lock(CastTablesMutex());
    std::atomic<int32_t>* t = table.load(std::memory_order_relaxed);
    const uint32_t size = static_cast<uint32_t>(t[0].load(std::memory_order_relaxed));
    if (index >= size)
    {
        // Takes the largest of the three: with 64 slots, index 64 grows the table to 128, while
        // index 200 grows it to 201.
        const uint32_t grown = std::max<uint32_t>({index + 1, size * 2, 64});
        auto* bigger = new std::atomic<int32_t>[grown];
        bigger[0].store(static_cast<int32_t>(grown), std::memory_order_relaxed);
        for (uint32_t i = 1; i < grown; ++i)
            bigger[i].store(i < size ? t[i].load(std::memory_order_relaxed) : kCastUnknown, std::memory_order_relaxed);
        // Published only after every slot is filled; the release order makes those slots visible
        // to a thread that loads the pointer with acquire. The previous array stays allocated, so
        // a thread that already holds its address can go on reading it.
        table.store(bigger, std::memory_order_release);
        t = bigger;
    }
    t[index].store(answer, std::memory_order_relaxed);
}

// Redirects a reference that points inside the cloned tree to the matching copy. A reference to
// anything outside the tree, or a null one, stays as it was.
void RemapObject(Object*& p, const CloneMap& map)
{
    if (p)
        if (Object* m = map.Find(p))
            p = m;
}

// Returns a snapshot, with the active scene's roots before the persistent ones, so name and tag
// searches prefer the active scene. Asset roots are not included. Null slots left by removed roots
// are passed over.
std::vector<GameObject*> AllRoots()
{
    std::vector<GameObject*> out;
    out.reserve(W().active->rootCount() + W().persistent.rootCount());
    for (auto& r : W().active->roots_)
        if (r)
            out.push_back(r.get());
    for (auto& r : W().persistent.roots_)
        if (r)
            out.push_back(r.get());
    return out;
}
} // namespace detail

// ---- Component / Behaviour ----

const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(const std::string& tag) const { return gameObject_->CompareTag(tag); }

// Runs on every way a behaviour can be freed, including when its object drops its components. It
// clears the step list slots, so a pass in progress finds null there instead of a dangling
// pointer.
Behaviour::~Behaviour()
{
    Routines::StopAll(this);
    Invokes::Cancel(this);
    World::Unregister(this);
}

bool Behaviour::isActiveAndEnabled() const
{
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

// The flag is stored even while the object is inactive; activation reads it later and then decides
// whether to call OnEnable. It has to be set before EnableBehaviour, which returns early for a
// behaviour that is not enabled.
void Behaviour::SetEnabled(bool value)
{
    if (enabled_ == value)
        return;
    enabled_ = value;
    if (gameObject() && gameObject()->transform())
        gameObject()->transform()->MarkTreeChanged();
    if (!gameObject() || !gameObject()->activeInHierarchy() || destroying_)
        return;
    if (value)
        World::EnableBehaviour(this);
    else
        World::DisableBehaviour(this);
}

// Requires an active object but not an enabled behaviour. On refusal it logs an error and returns
// an empty Coroutine.
Coroutine Behaviour::StartCoroutine(Routine routine)
{
    if (!gameObject() || !gameObject()->activeInHierarchy() || destroying_)
    {
        Debug::LogError("Coroutine couldn't be started because the game object '" +
                        (gameObject() ? gameObject()->name : std::string()) + "' is inactive!");
        return {};
    }
    return Routines::Start(this, std::move(routine));
}
void Behaviour::StopCoroutine(Coroutine c) { Routines::Stop(c); }
void Behaviour::StopAllCoroutines() { Routines::StopAll(this); }
void Behaviour::Invoke(const std::string& key, std::function<void()> fn, float delay)
{
    Invokes::Add(this, key, std::move(fn), delay, -1);
}
void Behaviour::InvokeRepeating(const std::string& key, std::function<void()> fn, float delay, float rate)
{
    Invokes::Add(this, key, std::move(fn), delay, rate);
}
void Behaviour::CancelInvoke() { Invokes::Cancel(this); }
void Behaviour::CancelInvoke(const std::string& key) { Invokes::Cancel(this, key); }
bool Behaviour::IsInvoking(const std::string& key) const { return Invokes::IsInvoking(this, key); }
bool Behaviour::IsInvoking() const { return Invokes::IsInvoking(this); }

// ---- World ----

Scene& World::ActiveScene() { return *W().active; }
Scene& World::PersistentScene() { return W().persistent; }
Scene& World::AssetScene() { return W().assets; }

void World::Register(Behaviour* b)
{
    // Only the lists of its type's steps, in list order: a pooled shot has one or two of five.
    for (uint32_t m = b->type_->stepMask & kAllLists; m; m &= m - 1)
    {
        // Visits the set bits from lowest to highest, as m &= m - 1 clears the lowest one. A mask
        // of 5 gives list 0 (update) and then list 2 (late update).
        const int i = std::countr_zero(m);
        // A negative index means not in this list, so registering twice does not add a second
        // entry.
        if (b->listIndex_[i] < 0)
        {
            auto& list = W().lists[i];
            b->listIndex_[i] = static_cast<int32_t>(list.items.size());
            list.items.push_back(b);
        }
    }
}

void World::Unregister(Behaviour* b)
{
    // Register joins only its type's lists; one never attached has no type and is looked for in all.
    for (uint32_t m = b->type_ ? b->type_->stepMask & kAllLists : kAllLists; m; m &= m - 1)
        if (const int i = std::countr_zero(m); b->listIndex_[i] >= 0)
        {
            auto& list = W().lists[i];
            // The slot is emptied rather than erased, so the indices of the other behaviours and
            // the position of a running pass stay valid.
            list.items[b->listIndex_[i]] = nullptr;
            ++list.holes;
            b->listIndex_[i] = -1;
            if (list.holes >= kMinHolesToClose && list.holes * 2 >= list.items.size())
                Compact(list, i);
        }
}

// Pairs with DisableBehaviour through enableCalled_: OnEnable runs once, and not again until an
// OnDisable has run. The flag and the lists are set before the callback, so a behaviour that
// disables itself in OnEnable is properly taken out again.
void World::EnableBehaviour(Behaviour* b)
{
    if (b->enableCalled_ || !b->enabled_)
        return;
    b->enableCalled_ = true;
    Register(b);
    // One switched off and on before its Start is queued twice; RunStarts skips the second entry
    // because started_ is set by then.
    if (!b->started_)
        W().pendingStart.push_back(b);
    b->OnEnable();
}

// The flag is cleared before OnDisable, so a nested call made from that callback returns at once.
// Nothing touches b after the callback, which may free it.
void World::DisableBehaviour(Behaviour* b)
{
    if (!b->enableCalled_)
        return;
    b->enableCalled_ = false;
    Unregister(b);
    b->OnDisable();
}

// Recomputes activeInHierarchy below go and runs Awake / OnEnable / OnDisable where it changed.
void World::RefreshActivation(GameObject* go)
{
    // The parent's own state must already be up to date, as it is taken as it stands. A root has
    // no parent and counts as under an active one if its scene exists and is not the asset scene.
    bool parentActive;
    if (Transform* p = go->transform()->parent())
        parentActive = p->gameObject()->activeInHierarchy_;
    else
        parentActive = go->scene_ && !go->scene_->asset_;
    bool now = go->activeSelf_ && parentActive && !go->isAsset_;
    // The objects below depend on this one only through this value, so when it does not change the
    // walk can stop here.
    if (now == go->activeInHierarchy_)
        return;
    // Stored before any callback runs, so a callback that asks for the state, or switches the
    // object again, sees the new value.
    go->activeInHierarchy_ = now;

    // Steps may destroy this object (even immediately): re-check it after every call.
    Ref<GameObject> self(go);
    {
        ScratchRun<Behaviour> run(ActivationBehaviours());
        auto& refs = run.items;
        for (auto& c : go->components())
            if (c->isBehaviour())
                refs.emplace_back(static_cast<Behaviour*>(c.get()));
        // Fixed before the loop: nested walks append past this point and cut the buffer back when
        // they finish, so this run's own range stays intact.
        const size_t end = refs.size();
        if (now)
        {
            for (size_t i = run.begin; i < end; ++i)
            {
                Behaviour* b = refs[i].get();
                // The handle to the object is tested first, since go may be freed by an earlier
                // callback. If one of them switched the object off again, the remaining behaviours
                // are not woken.
                if (!self || !b || b->destroying_ || !go->activeInHierarchy_)
                    continue;
                // Awake runs once in a behaviour's life, and also for a disabled one on an active
                // object. The flag is set first, so a nested activation does not call it again.
                if (!b->awoken_)
                {
                    b->awoken_ = true;
                    b->Awake();
                }
                if (self && (b = refs[i].get()) && go->activeInHierarchy_ && !b->destroying_)
                    EnableBehaviour(b);
            }
        }
        else
        {
            for (size_t i = run.begin; i < end; ++i)
                if (Behaviour* b = refs[i].get())
                {
                    // One never enabled runs no OnDisable, so it is still there to look at.
                    if (b->enableCalled_)
                    {
                        DisableBehaviour(b);
                        if (!(b = refs[i].get()))
                            continue;
                    }
                    // Deactivating the object stops routines even of disabled behaviours, whereas
                    // SetEnabled(false) alone leaves them running.
                    if (b->mayOwnRoutines_)
                        Routines::StopAll(b);
                }
        }
    }
    if (!self)
        return;
    // Children in sibling order; the list may change under us, so walk by handle.
    ScratchRun<GameObject> run(ActivationChildren());
    auto& children = run.items;
    for (auto& c : go->transform()->childObjects())
        children.emplace_back(c.get());
    const size_t end = children.size();
    for (size_t i = run.begin; i < end; ++i)
        if (GameObject* child = children[i].get())
            if (child->transform()->parent() == go->transform())
                RefreshActivation(child);
}

void World::RunStarts()
{
    // The queue is taken out whole, so behaviours enabled by a Start wait for the next call and
    // this loop's list does not change under it.
    auto pending = std::move(W().pendingStart);
    W().pendingStart.clear();
    for (auto& r : pending)
    {
        Behaviour* b = r.get();
        if (!b || b->started_)
            continue;
        if (!b->isActiveAndEnabled() || b->destroying_)
            continue; // started when enabled again
        // Set before the call, so a duplicate entry or a nested run does not start it twice.
        b->started_ = true;
        b->Start();
    }
}

void World::RunFixedUpdate()
{
    Walk(kFixedList, [](Behaviour* b) {
        // A behaviour joins its lists when enabled, which may be before its Start has run; until
        // then the pass leaves it out.
        if (b->started_)
            b->FixedUpdate();
    });
}

void World::RunUpdate()
{
    Walk(kUpdateList, [](Behaviour* b) {
        if (b->started_)
            b->Update();
    });
}

void World::RunLateUpdate()
{
    Walk(kLateList, [](Behaviour* b) {
        if (b->started_)
            b->LateUpdate();
    });
}

// Unlike the update passes, this one and the pause pass also reach behaviours that have not had
// their Start yet.
void World::SendApplicationFocus(bool focus)
{
    Walk(kFocusList, [focus](Behaviour* b) { b->OnApplicationFocus(focus); });
}

void World::SendApplicationPause(bool pause)
{
    Walk(kPauseList, [pause](Behaviour* b) { b->OnApplicationPause(pause); });
}

// Counts live entries rather than the list size, which would include holes. Enabled behaviours
// still waiting for Start are counted.
size_t World::UpdateCount()
{
    size_t n = 0;
    for (auto* b : W().lists[kUpdateList].items)
        n += b != nullptr;
    return n;
}

// Only records the request; the object lives on until RunDestroys. At time 10 a delay of 0.5 is
// due at 10.5, and a negative delay counts as zero.
void World::QueueDestroy(Object* obj, float delay)
{
    if (!obj)
        return;
    W().pendingDestroy.push_back({obj, Time::timeAsDouble() + std::max(0.0f, delay)});
}

// Each round splits the queue into due and later entries and puts the later ones back before
// destroying, so requests made by the callbacks land in the live queue while the loop works on its
// own list. The next round picks up those already due. At most 64 rounds run, so handlers that
// keep queueing destroys cannot hold the frame forever; what remains waits for the next call.
void World::RunDestroys()
{
    auto& pending = W().pendingDestroy;
    const double now = Time::timeAsDouble();
    // Destroys requested by OnDestroy handlers run in the same pass.
    for (size_t guard = 0; guard < 64; ++guard)
    {
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (auto& p : pending)
            (p.due <= now ? due : later).push_back(p);
        if (due.empty())
            break;
        pending = std::move(later);
        for (auto& d : due)
            if (Object* o = d.target.get())
                DestroyNow(o);
    }
}

namespace
{
// Despite its name it sets no flag: it lists the tree with each parent before its children, so the
// first entry is the object itself. The caller sets the flags.
void MarkDestroying(GameObject* go, std::vector<GameObject*>& order)
{
    order.push_back(go);
    for (auto& c : go->transform()->childObjects())
        MarkDestroying(c.get(), order);
}

} // namespace

// Destroys at once, by kind: a game object goes with its whole subtree, a component is taken off
// its object, and anything else is deleted directly.
void World::DestroyNow(Object* obj)
{
    if (auto* go = dynamic_cast<GameObject*>(obj))
    {
        if (go->destroying_)
            return;
        std::vector<GameObject*> order;
        MarkDestroying(go, order);
        std::vector<Ref<GameObject>> refs(order.begin(), order.end());
        // Flagged across the whole tree before any callback runs, so a callback that destroys one
        // of these objects again returns early instead of freeing it in the middle of the walk.
        for (auto* o : order)
            o->destroying_ = true;
        // OnDisable for everything that was enabled, then OnDestroy for everything that woke.
        for (auto& r : refs)
            if (GameObject* o = r.get())
            {
                std::vector<Behaviour*> bs;
                CollectBehaviours(o, bs);
                for (auto* b : bs)
                {
                    // OnDisable may free the behaviour, so it is reached again through the handle
                    // before its flag is written.
                    Ref<Behaviour> rb(b);
                    DisableBehaviour(b);
                    if ((b = rb.get()))
                        b->destroying_ = true;
                }
                o->activeInHierarchy_ = false;
            }
        for (auto& r : refs)
            if (GameObject* o = r.get())
            {
                std::vector<Behaviour*> bs;
                CollectBehaviours(o, bs);
                for (auto* b : bs)
                {
                    Ref<Behaviour> rb(b);
                    Routines::StopAll(b);
                    Invokes::Cancel(b);
                    // A behaviour whose object was never active has had no Awake, and so gets no
                    // OnDestroy either.
                    if (b->awoken_)
                        b->OnDestroy();
                }
            }
        // Detach and free: the owner list holds the only owning pointer.
        GameObject* target = go;
        // The first handle is the target itself; a callback may have caused it to be freed
        // already.
        if (!Ref<GameObject>(refs.front()).get())
            return;
        if (Transform* p = target->transform()->parent())
        {
            auto& owner = p->children_;
            auto it = std::find_if(owner.begin(), owner.end(), [&](auto& u) { return u.get() == target; });
            if (it != owner.end())
            {
                target->transform()->MarkTreeChanged();
                // Ownership moves to a local first, so the parent's list is already consistent and
                // the parent notified when the destructors run.
                std::unique_ptr<GameObject> hold = std::move(*it);
                owner.erase(it);
                p->OnChildrenChanged(nullptr);
                hold.reset();
            }
        }
        else if (target->scene_->RootSlot(target) >= 0)
        {
            target->transform()->MarkTreeChanged();
            target->scene_->TakeRoot(target).reset();
        }
        return;
    }
    if (auto* c = dynamic_cast<Component*>(obj))
    {
        if (c->destroying_)
            return;
        GameObject* go = c->gameObject();
        if (c == go->transform())
        {
            Debug::LogError("Can't destroy Transform component of '" + go->name +
                            "'. If you want to destroy the game object, please call 'Destroy' on the game "
                            "object instead.");
            return;
        }
        Ref<Component> rc(c);
        if (c->isBehaviour())
        {
            auto* b = static_cast<Behaviour*>(c);
            DisableBehaviour(b);
            // OnDisable may have freed the component; the same test follows OnDestroy below.
            if (!rc)
                return;
            b->destroying_ = true;
            Routines::StopAll(b);
            Invokes::Cancel(b);
            if (b->awoken_)
                b->OnDestroy();
        }
        if (!rc)
            return;
        c->destroying_ = true;
        auto& comps = go->components_;
        auto it = std::find_if(comps.begin(), comps.end(), [&](auto& u) { return u.get() == c; });
        if (it != comps.end())
        {
            go->transform()->MarkTreeChanged();
            go->componentsRevision_ = NextComponentsRevision();
            // Taken out of the list before it is freed at the end of this block, so its destructor
            // does not run inside the erase.
            std::unique_ptr<Component> hold = std::move(*it);
            comps.erase(it);
            hold->classIndex_ = Component::kUnnumbered;
        }
        return;
    }
    delete obj; // a plain asset object
}

// Empties each scene from its last root backwards, asking for the last root anew each time, so
// roots added by callbacks are destroyed too. The queues are cleared at the end, which drops
// destroy and start requests made along the way.
void World::DestroyAll(bool includeAssets)
{
    auto destroyRoots = [](Scene& s) {
        while (GameObject* last = s.LastRoot())
        {
            DestroyNow(last);
            // DestroyNow returns without effect for a root already being destroyed; without this
            // step the loop would not end.
            if (s.LastRoot() == last)
                s.TakeRoot(last).reset(); // already destroying: drop it
        }
        s.roots_.clear();
        s.rootHoles_ = 0;
    };
    destroyRoots(*W().active);
    destroyRoots(W().persistent);
    if (includeAssets)
        destroyRoots(W().assets);
    W().pendingDestroy.clear();
    W().pendingStart.clear();
}

// Goes from the first root onwards, unlike DestroyAll, and leaves other scenes alone. The Scene
// object itself is not freed here, only emptied and marked as not loaded.
void World::UnloadScene(Scene& scene)
{
    while (GameObject* first = scene.FirstRoot())
    {
        DestroyNow(first);
        if (scene.FirstRoot() == first)
            scene.TakeRoot(first).reset();
    }
    scene.roots_.clear();
    scene.rootHoles_ = 0;
    scene.loaded_ = false;
}

// Takes ownership of fresh and deletes the former active scene, so references to that scene end
// here. ActiveScene dereferences the pointer, so fresh must not be null.
void World::ReplaceActiveScene(Scene* fresh)
{
    W().active.reset(fresh);
}

// ---- GameObject ----

GameObject* World::Place(std::unique_ptr<GameObject> owned, Transform* parent)
{
    // Hands ownership to the parent's child list or to the active scene's roots. It does not run
    // activation; the creating functions do that afterwards, once the object is fully set up.
    GameObject* go = owned.get();
    if (parent)
    {
        parent->children_.push_back(std::move(owned));
        go->transform()->parent_ = parent;
        parent->MarkTreeChanged();
        parent->OnChildrenChanged(go->transform());
    }
    else
    {
        go->scene_ = &World::ActiveScene();
        World::ActiveScene().AddRoot(std::move(owned));
    }
    return go;
}

// Takes ownership of t through Attach. The transform is attached while the object has none yet,
// and SetTransform then gives the pointer to the object and its components.
GameObject* CreateGameObjectWithTransform(const std::string& name, Transform* parent, Transform* t,
                                          const ComponentType& type)
{
    std::unique_ptr<GameObject> owned(new GameObject());
    owned->name = name;
    owned->Attach(t, type, false);
    owned->SetTransform(t);
    GameObject* go = World::Place(std::move(owned), parent);
    World::RefreshActivation(go);
    return go;
}

GameObject* GameObject::Create(const std::string& name, Transform* parent)
{
    return CreateGameObjectWithTransform(name, parent, new Transform(), ComponentType::Of<Transform>());
}

GameObject* GameObject::CreateAsset(const std::string& name)
{
    return CreateAssetWith(name, ComponentType::Of<Transform>());
}

GameObject* GameObject::CreateAssetWith(const std::string& name, const ComponentType& transformType)
{
    std::unique_ptr<GameObject> owned(new GameObject());
    owned->name = name;
    // A type without a factory falls back to a plain Transform. The type must describe a Transform
    // or a class derived from it, because the result is cast without a check.
    auto* t = transformType.create ? static_cast<Transform*>(transformType.create()) : new Transform();
    owned->Attach(t, transformType.create ? transformType : ComponentType::Of<Transform>(), false);
    owned->SetTransform(t);
    // Assets get no activation call here, and this flag makes a later RefreshActivation treat them
    // as inactive whatever activeSelf_ says.
    owned->isAsset_ = true;
    owned->scene_ = &World::AssetScene();
    GameObject* go = owned.get();
    World::AssetScene().AddRoot(std::move(owned));
    return go;
}

GameObject::~GameObject()
{
    // Children first (they point at our transform), then components in reverse order of addition.
    if (transform_)
        transform_->children_.clear();
    // Unnumbered first: while a destructor runs the object is no longer of its class.
    while (!components_.empty())
    {
        components_.back()->classIndex_ = Component::kUnnumbered;
        components_.pop_back();
    }
}

// Climbs to the topmost object, since only a root's scene_ is kept up to date when objects are
// placed.
Scene* GameObject::scene() const
{
    const GameObject* g = this;
    while (g->transform_->parent())
        g = g->transform_->parent()->gameObject();
    return g->scene_;
}

// Under an inactive parent this only stores the flag, as RefreshActivation then finds no change;
// the value takes effect when the parent becomes active.
void GameObject::SetActive(bool value)
{
    if (activeSelf_ == value)
        return;
    activeSelf_ = value;
    if (transform_)
        transform_->MarkTreeChanged();
    if (!destroying_)
        World::RefreshActivation(this);
}

void GameObject::SetTransform(Transform* t)
{
    transform_ = t;
    for (auto& c : components_)
        c->transform_ = t;
}

// Takes ownership of c. With runLifecycle off, or on an inactive object, Awake is left to a later
// activation. Otherwise Awake and OnEnable run here, and the result is null if they destroyed the
// component.
Component* GameObject::Attach(Component* c, const ComponentType& type, bool runLifecycle)
{
    c->gameObject_ = this;
    c->transform_ = transform_;
    c->type_ = &type;
    // Numbered by what it is, not by the descriptor: a transform made without its type's
    // factory is a plain Transform under a derived descriptor.
    const std::type_info& actual = typeid(*c);
    c->classIndex_ = type.classIndex && type.info == &actual ? type.classIndex : detail::ClassIndexOf(actual);
    components_.emplace_back(c);
    componentsRevision_ = NextComponentsRevision();
    if (transform_)
        transform_->MarkTreeChanged();
    if (!runLifecycle || !activeInHierarchy_)
        return c;
    if (c->isBehaviour())
    {
        auto* b = static_cast<Behaviour*>(c);
        Ref<Behaviour> r(b);
        Ref<GameObject> self(this);
        // Set before the call, so switching the object off and on inside Awake does not wake the
        // component again.
        b->awoken_ = true;
        b->Awake();
        if (r && self && activeInHierarchy_)
            World::EnableBehaviour(b);
        return r.get();
    }
    return c;
}

Component* GameObject::AddComponentOfType(const ComponentType& type, bool runLifecycle)
{
    if (!type.create)
    {
        Debug::LogError("Component type '" + type.name + "' cannot be created");
        return nullptr;
    }
    return Attach(type.create(), type, runLifecycle);
}

Component* GameObject::AddComponentByName(const std::string& typeName)
{
    const ComponentType* t = ComponentType::Find(typeName);
    if (!t)
    {
        Debug::LogError("Unknown component type '" + typeName + "'");
        return nullptr;
    }
    return AddComponentOfType(*t);
}

// Compares the exact type name, so a component of a derived type is not found under its base's
// name. Components being destroyed are passed over.
Component* GameObject::GetComponentByName(const std::string& typeName) const
{
    for (auto& c : components_)
        if (!c->destroying_ && c->type().name == typeName)
            return c.get();
    return nullptr;
}

namespace
{
// Searches depth first, testing an object before its children. An inactive object ends the search
// of its whole branch, as nothing below it can be active.
GameObject* FindByName(GameObject* go, const std::string& name)
{
    if (!go->activeInHierarchy())
        return nullptr;
    if (go->name == name)
        return go;
    for (auto& c : go->transform()->childObjects())
        if (GameObject* f = FindByName(c.get(), name))
            return f;
    return nullptr;
}

void CollectTagged(GameObject* go, const std::string& tag, std::vector<GameObject*>& out)
{
    if (!go->activeInHierarchy())
        return;
    if (go->CompareTag(tag))
        out.push_back(go);
    for (auto& c : go->transform()->childObjects())
        CollectTagged(c.get(), tag, out);
}
} // namespace

// A name without a slash matches at any depth, while a path starts at a root. For example
// /Canvas/Panel/Button gives first as Canvas and rest as Panel/Button; with /Canvas alone rest is
// empty and the root itself is the answer. If several roots share the first name, each is tried
// until one holds an active match.
GameObject* GameObject::Find(const std::string& nameOrPath)
{
    if (nameOrPath.find('/') == std::string::npos)
    {
        for (GameObject* root : detail::AllRoots())
            if (GameObject* f = FindByName(root, nameOrPath))
                return f;
        return nullptr;
    }
    std::string path = nameOrPath[0] == '/' ? nameOrPath.substr(1) : nameOrPath;
    auto slash = path.find('/');
    std::string first = path.substr(0, slash);
    std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
    for (GameObject* root : detail::AllRoots())
    {
        if (root->name != first || !root->activeInHierarchy())
            continue;
        Transform* t = rest.empty() ? root->transform() : root->transform()->Find(rest);
        if (t && t->gameObject()->activeInHierarchy())
            return t->gameObject();
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag)
{
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag)
{
    std::vector<GameObject*> out;
    for (GameObject* root : detail::AllRoots())
        CollectTagged(root, tag, out);
    return out;
}

// ---- Instantiate ----

namespace
{
class MapImpl : public CloneMap
{
public:
    std::unordered_map<const Object*, Object*> map;
    Object* Find(const Object* source) const override
    {
        auto it = map.find(source);
        return it == map.end() ? nullptr : it->second;
    }
};

} // namespace

// Clones in two phases: Copy builds the whole tree and notes which copy belongs to which source,
// then CopyFields fills in the values. Fields must wait for the complete map, because a component
// may refer to an object that comes later in the tree.
class Cloner
{
public:
    MapImpl map;
    std::vector<std::pair<const Component*, Component*>> pairs;

    std::unique_ptr<GameObject> Copy(const GameObject* src)
    {
        // The asset flag and the scene are not copied, so a clone of an asset can become active
        // like any other object.
        std::unique_ptr<GameObject> go(new GameObject());
        go->name = src->name;
        go->tag_ = src->tag_;
        go->layer_ = src->layer_;
        go->activeSelf_ = src->activeSelf_;
        map.map[src] = go.get();
        const ComponentType& ttype = src->transform()->type();
        auto* t = static_cast<Transform*>(ttype.create ? ttype.create() : new Transform());
        go->Attach(t, ttype, false);
        go->SetTransform(t);
        map.map[src->transform()] = t;
        pairs.push_back({src->transform(), t});
        for (auto& c : src->components())
        {
            if (c.get() == src->transform() || c->destroying_)
                continue;
            const ComponentType& ct = c->type();
            if (!ct.create)
                continue;
            Component* nc = go->Attach(ct.create(), ct, false);
            map.map[c.get()] = nc;
            pairs.push_back({c.get(), nc});
        }
        for (auto& child : src->transform()->childObjects())
        {
            auto cc = Copy(child.get());
            // Linked directly, without change notices, because the new tree is not placed in the
            // world yet.
            cc->transform_->parent_ = t;
            t->children_.push_back(std::move(cc));
        }
        return go;
    }

    void CopyFields()
    {
        for (auto& [s, d] : pairs)
        {
            if (auto* st = dynamic_cast<const Transform*>(s))
            {
                static_cast<Transform*>(d)->CopyStateFrom(*st);
                continue;
            }
            // Written straight to the field, so no OnEnable or OnDisable runs; the activation
            // after placing reads it.
            if (auto* sb = dynamic_cast<const Behaviour*>(s))
                static_cast<Behaviour*>(d)->enabled_ = sb->enabled_;
            s->type().copyFields(*s, *d, map);
        }
        // A separate loop, so each OnCloned sees a tree in which all fields are already copied.
        for (auto& [s, d] : pairs)
            d->OnCloned(*s);
    }
};

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays)
{
    if (!original)
    {
        Debug::LogError("The Object you want to instantiate is null.");
        return nullptr;
    }
    Cloner cloner;
    std::unique_ptr<GameObject> copy = cloner.Copy(original);
    cloner.CopyFields();
    copy->name = original->name + "(Clone)";
    GameObject* go = copy.get();
    Vector3 worldPos = original->transform()->position();
    Quaternion worldRot = original->transform()->rotation();
    World::Place(std::move(copy), parent);
    if (worldPositionStays && parent)
    {
        // Set after placing, so the pose is applied under the new parent, and before activation,
        // so Awake sees the final one. Without worldPositionStays the copied transform state is
        // left as it is.
        go->transform()->SetPosition(worldPos);
        go->transform()->SetRotation(worldRot);
    }
    World::RefreshActivation(go);
    return go;
}

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent)
{
    if (!original)
    {
        Debug::LogError("The Object you want to instantiate is null.");
        return nullptr;
    }
    Cloner cloner;
    std::unique_ptr<GameObject> copy = cloner.Copy(original);
    cloner.CopyFields();
    copy->name = original->name + "(Clone)";
    GameObject* go = copy.get();
    World::Place(std::move(copy), parent);
    go->transform()->SetPositionAndRotation(position, rotation);
    World::RefreshActivation(go);
    return go;
}

// Deferred to RunDestroys, even with no delay; DestroyImmediate below frees the object within the
// call.
void Destroy(Object* obj, float delay) { World::QueueDestroy(obj, delay); }
void DestroyImmediate(Object* obj)
{
    if (obj)
        World::DestroyNow(obj);
}

// Accepts a game object or one of its components, and does nothing for null or other objects. Only
// ownership and scene change: no activation runs, since the persistent scene is not an asset scene
// and the active state stays the same.
void DontDestroyOnLoad(Object* obj)
{
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(obj))
            go = c->gameObject();
    if (!go)
        return;
    if (go->transform()->parent())
    {
        Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    Scene* from = go->scene();
    if (!from || from == &World::PersistentScene() || from == &World::AssetScene())
        return;
    std::unique_ptr<GameObject> hold = from->TakeRoot(go);
    if (!hold)
        return;
    go->scene_ = &World::PersistentScene();
    World::PersistentScene().AddRoot(std::move(hold));
}

// ---- Scene ----

std::vector<GameObject*> Scene::GetRootGameObjects() const
{
    std::vector<GameObject*> out;
    out.reserve(rootCount());
    for (auto& r : roots_)
        if (r)
            out.push_back(r.get());
    return out;
}
} // namespace engine
