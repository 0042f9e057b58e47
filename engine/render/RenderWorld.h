#pragma once
// Engine-internal: what the renderer draws. Components add themselves while enabled and active.
#include <cstddef>
#include <vector>

namespace engine
{
// What is drawn or stepped, in the order each was last enabled. Adding and removing take constant
// time, as a fight enables and disables thousands of pooled shots and effects a second: each item
// keeps its own place in the list (a member the set is given), a removed entry leaves a hole (null)
// that readers skip, and the list is packed, its order kept, once the holes are half of it.
template <class T> class OrderedSet
{
public:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    explicit OrderedSet(size_t T::*slot) : slot_(slot) {}
    OrderedSet(const OrderedSet&) = delete;
    OrderedSet& operator=(const OrderedSet&) = delete;

    void Add(T* item)
    {
        size_t& at = item->*slot_;
        if (at != kNone)
            return;
        at = items_.size();
        items_.push_back(item);
        ++size_;
    }
    void Remove(T* item)
    {
        size_t& at = item->*slot_;
        if (at == kNone)
            return;
        items_[at] = nullptr;
        at = kNone;
        --size_;
        if (++holes_ * 2 > items_.size())
            Pack();
    }
    // In order, with null where an entry was removed.
    const std::vector<T*>& items() const { return items_; }
    // A walk of the items in order that packs the list on the way: visit(item) on each until it
    // returns false (visit adds and removes nothing), the items behind a hole taking their new
    // places as they are read. What the walk does not reach is packed without visits. Returns
    // the place of the item it stopped at, or the size.
    template <class Visit> size_t VisitPacking(Visit&& visit)
    {
        const size_t count = items_.size();
        size_t n = 0, i = 0, stoppedAt = kNone;
        for (; i < count; ++i)
            if (T* p = items_[i])
            {
                // Visited first: the item's place is written in a line the visit has just read.
                const bool more = visit(p);
                MoveDown(p, i, n);
                if (!more)
                {
                    stoppedAt = n++;
                    ++i;
                    break;
                }
                ++n;
            }
        for (; i < count; ++i)
            if (T* p = items_[i])
                MoveDown(p, i, n++);
        items_.resize(n);
        holes_ = 0;
        return stoppedAt == kNone ? n : stoppedAt;
    }
    size_t size() const { return size_; }
    bool Contains(const T* item) const { return item->*slot_ != kNone; }

private:
    void Pack()
    {
        size_t n = 0;
        for (T* p : items_)
            if (p)
            {
                p->*slot_ = n;
                items_[n++] = p;
            }
        items_.resize(n);
        holes_ = 0;
    }
    void MoveDown(T* item, size_t from, size_t to)
    {
        if (from != to)
        {
            item->*slot_ = to;
            items_[to] = item;
        }
    }

    size_t T::*slot_;
    std::vector<T*> items_;
    size_t size_ = 0;
    size_t holes_ = 0;
};

class Camera;
class DrawLayer2D;
class Light;
class ParticleSystem;
class Renderer;
class TrailRenderer;

struct RenderWorld
{
    RenderWorld();

    std::vector<Camera*> cameras; // in the order they were enabled
    OrderedSet<Renderer> renderers;
    std::vector<Light*> lights;
    std::vector<DrawLayer2D*> layers2d;
    OrderedSet<ParticleSystem> particleSystems;
    std::vector<TrailRenderer*> trails;
    int renderedFrames = 0;
    // A GPU draws every frame. Without one (the null backend, a run with --no-render) nothing is
    // drawn, so work done only for the picture (a UI layer's vertices, particle systems nothing
    // depends on) waits until something reads it instead of being done each frame.
    bool drawing = false;

    static RenderWorld& Get();
    // Particles and trails step after LateUpdate, with or without a GPU.
    static void EnsureSimulationHook();

    template <class T> static void Add(std::vector<T*>& list, T* item)
    {
        for (T* p : list)
            if (p == item)
                return;
        list.push_back(item);
    }
    template <class T> static void Remove(std::vector<T*>& list, T* item)
    {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == item)
            {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
};
} // namespace engine
