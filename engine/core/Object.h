#pragma once
// Object: the base of everything that lives in a scene, and Ref<T>, the weak handle to it.
// A destroyed object reads as null through every Ref, so game code tests a handle as it tests a pointer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace engine
{
class Object;

namespace detail
{
// The handle table's slots, read inline by every Ref: a handle is looked up many thousand times a
// frame, so the look-up is two loads and a compare rather than a call. Owned by Object.cpp, which
// sets these whenever the table grows. Slot 0 is never an object's and its generation is never 0,
// so an empty handle (slot 0, generation 0) reads null through the same compare; before the table
// exists the pointer holds such a slot 0 alone. A handle's slot comes from a live object and the
// table never shrinks, so the slot needs no bounds check.
struct ObjectSlot
{
    Object* object = nullptr;
    uint32_t generation = 1;
};
extern const ObjectSlot* gObjectSlots;
extern uint32_t gObjectSlotCount;
} // namespace detail

class Object
{
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;

    int GetInstanceID() const { return instanceId_; }
    uint32_t SlotIndex() const { return slot_; }
    uint32_t SlotGeneration() const { return generation_; }

    // Looks up a live object by handle; null once it was destroyed. slot and generation come from
    // SlotIndex and SlotGeneration of an object (or are both 0).
    static Object* Resolve(uint32_t slot, uint32_t generation)
    {
        const detail::ObjectSlot& s = detail::gObjectSlots[slot];
        return s.generation == generation ? s.object : nullptr;
    }
    // Objects alive in the process (scene objects, components, assets): a long run's leak check.
    static size_t LiveCount();

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    int instanceId_ = 0;
};

// A weak handle: keep these across frames, never raw pointers.
template <class T> class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p)
    {
        if (p)
        {
            slot_ = p->SlotIndex();
            generation_ = p->SlotGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get()))
    {
    }

    T* get() const { return static_cast<T*>(Object::Resolve(slot_, generation_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    // True when the handle once pointed at something (destroyed or not).
    bool WasAssigned() const { return generation_ != 0; }
    void Reset()
    {
        slot_ = 0;
        generation_ = 0;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

// Clone remapping needs to know which field types are references to scene objects.
template <class T> struct IsRef : std::false_type
{
};
template <class T> struct IsRef<Ref<T>> : std::true_type
{
    using Target = T;
};
} // namespace engine
