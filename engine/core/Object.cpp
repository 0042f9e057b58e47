#include "engine/core/Object.h"

#include <vector>

namespace engine
{
namespace detail
{
namespace
{
// Slot 0 alone until the table exists: constant-initialized, so valid before any static
// constructor runs.
constexpr ObjectSlot kNoObjects[1] = {};
} // namespace
const ObjectSlot* gObjectSlots = kNoObjects;
uint32_t gObjectSlotCount = 0;
} // namespace detail

namespace
{
using Slot = detail::ObjectSlot;

struct SlotTable
{
    std::vector<Slot> slots{Slot{}}; // slot 0 is never used
    std::vector<uint32_t> free;
    int nextInstanceId = 1;
};

// Never freed: objects (and handles read in static destructors) may outlive static teardown.
SlotTable& Table()
{
    static SlotTable* table = new SlotTable;
    return *table;
}
} // namespace

Object::Object()
{
    auto& t = Table();
    if (!t.free.empty())
    {
        slot_ = t.free.back();
        t.free.pop_back();
    }
    else
    {
        slot_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
        detail::gObjectSlots = t.slots.data();
        detail::gObjectSlotCount = static_cast<uint32_t>(t.slots.size());
    }
    t.slots[slot_].object = this;
    generation_ = t.slots[slot_].generation;
    instanceId_ = t.nextInstanceId++;
}

Object::~Object()
{
    auto& t = Table();
    auto& s = t.slots[slot_];
    s.object = nullptr;
    if (++s.generation == 0)
        s.generation = 1;
    t.free.push_back(slot_);
}

size_t Object::LiveCount()
{
    const auto& t = Table();
    return t.slots.size() - 1 - t.free.size();
}
} // namespace engine
