#pragma once
// Field reflection: one list of serialized fields per record and component.
//
// A record lists its fields once, in declaration order, as a member template:
//
//     struct TankRow
//     {
//         int id = 0;
//         std::string name;
//         float moveSpeed = 0;
//
//         template <class A> void Fields(A& a)
//         {
//             a("id", id);
//             a("name", name);
//             a("moveSpeed", moveSpeed);
//         }
//     };
//
// A is any visitor callable as a(const char* name, T& field) for every field type the record uses.
// The JSON reader and writer (engine/json/Json.h) are two such visitors; template loading and
// Instantiate cloning are others. So the list must stay a plain list:
// - call a(name, field) once per field, in declaration order, and do nothing else (no logic, no
//   conditions, no reads of other state): every visitor must see the same fields;
// - names are string literals (visitors may keep the pointer) and unique within the record;
// - a field that a visitor cannot handle fails to compile in that visitor, not at run time.
// Read-only visitors (writers, comparers) visit a const record through VisitFields(const T&, A&),
// which calls the same non-const Fields: they must not modify what they are given.
#include <concepts>

namespace engine
{
// The weakest visitor: accepts any field and does nothing. Used to detect a Fields list.
struct FieldProbe
{
    template <class T> void operator()(const char*, T&) const noexcept {}
};

// T declares the member template Fields(A&).
template <class T>
concept HasFields = requires(T& t, FieldProbe& probe)
{
    t.Fields(probe);
};

template <HasFields T, class A> void VisitFields(T& record, A& visitor)
{
    record.Fields(visitor);
}

template <HasFields T, class A> void VisitFields(const T& record, A& visitor)
{
    // One list serves both directions; read-only visitors promise not to write through it.
    const_cast<T&>(record).Fields(visitor);
}
} // namespace engine
