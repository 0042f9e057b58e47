#pragma once
// Reading component fields from template and scene files, through each type's Fields(A&) list.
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
#include "engine/json/Json.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine
{
// What a file's field values may point at; the loader implements it.
class SerializeContext
{
public:
    virtual ~SerializeContext() = default;
    virtual GameObject* ResolvePath(const std::string& path) = 0;
    virtual GameObject* ResolveTemplate(const std::string& resourcePath) = 0;
    virtual std::shared_ptr<void> LoadAsset(const std::string& resourcePath, const std::type_info& type) = 0;
    // One line per value that did not fit.
    std::vector<std::string> problems;
};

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

namespace serialize_detail
{
template <class T> struct IsSharedPtr : std::false_type
{
};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type
{
    using Element = T;
};
template <class T> struct IsVec : std::false_type
{
};
template <class T, class A> struct IsVec<std::vector<T, A>> : std::true_type
{
};

template <class F> void ReadValue(const OrderedJson& v, F& f, SerializeContext& ctx, const std::string& where);

struct Reader
{
    const OrderedJson& object;
    SerializeContext& ctx;
    std::string where;
    template <class F> void operator()(const char* name, F& f)
    {
        auto it = object.find(name);
        if (it == object.end())
            return;
        ReadValue(*it, f, ctx, where.empty() ? name : where + "." + name);
    }
};

template <class F> void ReadValue(const OrderedJson& v, F& f, SerializeContext& ctx, const std::string& where)
{
    if constexpr (IsRef<F>::value)
    {
        using Target = typename IsRef<F>::Target;
        GameObject* go = nullptr;
        if (v.is_null() || (v.is_string() && v.get<std::string>().empty()))
        {
            f.Reset();
            return;
        }
        if (v.is_string())
            go = ctx.ResolvePath(v.get<std::string>());
        else if (v.is_object() && v.contains("res") && v["res"].is_string())
            go = ctx.ResolveTemplate(v["res"].get<std::string>());
        if (!go)
        {
            ctx.problems.push_back(where + ": reference " + v.dump() + " not found");
            f.Reset();
            return;
        }
        if constexpr (std::is_same_v<Target, GameObject> || std::is_same_v<Target, Object>)
            f = F(go);
        else if constexpr (std::is_same_v<Target, Transform>)
            f = F(go->transform());
        else
        {
            Target* c = go->GetComponent<Target>();
            if (!c)
                ctx.problems.push_back(where + ": object " + v.dump() + " has no such component");
            f = F(c);
        }
    }
    else if constexpr (IsSharedPtr<F>::value)
    {
        using Element = typename IsSharedPtr<F>::Element;
        if (v.is_null() || (v.is_string() && v.get<std::string>().empty()))
        {
            f.reset();
            return;
        }
        if (!v.is_string())
        {
            ctx.problems.push_back(where + ": expected a resource path");
            return;
        }
        auto p = ctx.LoadAsset(v.get<std::string>(), typeid(Element));
        if (!p)
            ctx.problems.push_back(where + ": resource '" + v.get<std::string>() + "' not found");
        f = std::static_pointer_cast<Element>(p);
    }
    else if constexpr (IsVec<F>::value && !JsonTraits<F>::kCustom)
    {
        if (!v.is_array())
        {
            ctx.problems.push_back(where + ": expected an array");
            return;
        }
        F items;
        size_t i = 0;
        for (auto& e : v)
        {
            typename F::value_type item{};
            ReadValue(e, item, ctx, where + "[" + std::to_string(i++) + "]");
            items.push_back(std::move(item));
        }
        f = std::move(items);
    }
    else if constexpr (HasFields<F> && !JsonTraits<F>::kCustom)
    {
        if (!v.is_object())
        {
            ctx.problems.push_back(where + ": expected an object");
            return;
        }
        Reader r{v, ctx, where};
        f.Fields(r);
    }
    else
    {
        std::string error;
        FromJsonValue(v, f, &error);
        if (!error.empty())
            ctx.problems.push_back(where + ": " + error);
    }
}

template <class T> void ReadFields(Component& c, const OrderedJson& fields, SerializeContext& ctx)
{
    if constexpr (detail::Reflectable<T>)
    {
        if (!fields.is_object())
            return;
        Reader r{fields, ctx, c.type().name};
        static_cast<T&>(c).Fields(r);
    }
}
} // namespace serialize_detail

// Registers a component type by its class name (without namespace) for templates and scene files.
template <class T> bool RegisterComponentType()
{
    ComponentType& t = const_cast<ComponentType&>(ComponentType::Of<T>());
    t.readFields = &serialize_detail::ReadFields<T>;
    ComponentType::Register(t);
    return true;
}
} // namespace engine

#define REGISTER_COMPONENT(T) static const bool kRegistered_##T = ::engine::RegisterComponentType<T>()
