#pragma once
// Reading component fields from template and scene files, through each type's Fields(A&) list (the
// reader is engine/core/RegisterComponent.h's, which components include), and the math types' JSON.
//
// Field values in a file:
// - plain values as JSON (numbers, strings, booleans, arrays, nested objects for records);
//   Vector2/3/4 and Quaternion as [x, y, z(, w)] or {"x":..}, Color as [r, g, b(, a)] or "#RRGGBB";
// - Ref<T> to an object of the same file: its path from the file's root object ("Turret/Barrel";
//   "." is the root itself); a component reference resolves to that object's first T;
// - Ref<T> to a template: {"res": "Bullet/Bullet1"} (the loaded template's root);
// - std::shared_ptr<T> assets (textures, sprites, clips, materials...): the resource path as a string.
// Unknown members are ignored; a member of the wrong kind keeps the field's value and is reported.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/json/Json.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine
{
template <> struct JsonTraits<Vector2>
{
    static constexpr bool kCustom = true;
    static bool Read(const OrderedJson& v, Vector2& out);
    static OrderedJson Write(const Vector2& v);
};
template <> struct JsonTraits<Vector3>
{
    static constexpr bool kCustom = true;
    static bool Read(const OrderedJson& v, Vector3& out);
    static OrderedJson Write(const Vector3& v);
};
template <> struct JsonTraits<Vector4>
{
    static constexpr bool kCustom = true;
    static bool Read(const OrderedJson& v, Vector4& out);
    static OrderedJson Write(const Vector4& v);
};
template <> struct JsonTraits<Quaternion>
{
    static constexpr bool kCustom = true;
    // [x, y, z, w] or {"x","y","z","w"}; three numbers are Euler angles in degrees.
    static bool Read(const OrderedJson& v, Quaternion& out);
    static OrderedJson Write(const Quaternion& q);
};
template <> struct JsonTraits<Color>
{
    static constexpr bool kCustom = true;
    static bool Read(const OrderedJson& v, Color& out);
    static OrderedJson Write(const Color& c);
};

} // namespace engine

