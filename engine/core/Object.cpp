#include "engine/core/Object.h"

#include <vector>

namespace engine
{
namespace
{
struct Slot
{
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct SlotTable
{
    std::vector<Slot> slots{Slot{}}; // slot 0 is never used
    std::vector<uint32_t> free;
    int nextInstanceId = 1;
};

SlotTable& Table()
{
    static SlotTable table;
    return table;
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

Object* Object::Resolve(uint32_t slot, uint32_t generation)
{
    auto& t = Table();
    if (slot >= t.slots.size())
        return nullptr;
    const auto& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}
} // namespace engine
