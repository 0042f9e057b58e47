#pragma once
// REGISTER_COMPONENT(T): registers a component type by its class name (without namespace) for
// template and scene files, with the reader of its Fields list.
//
// The reader sees the file's values only through FieldValue, whose few functions are compiled once
// (Serialize.cpp): so a component's file includes this light header, not the JSON library. The
// value forms a file may hold are listed in engine/core/Serialize.h. A field type with a JSON form
// of its own (a JsonTraits specialisation, engine/json/Json.h) is read through it where its header
// is included.
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine
{
template <class T> struct JsonTraits;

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

// One value of the file being read, with where it sits ("Gun.muzzles[2].x") for the problems it
// reports. A value of the wrong kind leaves the field as it was and adds one problem.
class FieldValue
{
public:
    FieldValue() = default;
    FieldValue(const void* json, SerializeContext& ctx, std::string where)
        : json_(json), ctx_(&ctx), where_(std::move(where))
    {
    }

    bool IsObject() const;
    // The member of an object; false when the object has none of that name.
    bool Member(const char* name, FieldValue& out) const;
    // An array's elements; false (reported) when the value is no array.
    bool Elements(std::vector<FieldValue>& out) const;
    // False (reported) when the value is no object.
    bool ExpectObject() const;

    // null or "": the reference or asset is cleared.
    bool IsEmpty() const;
    // The object a reference names; null (reported) when it names none.
    GameObject* ReferencedObject() const;
    void ReportNoComponent() const;
    // The asset a resource path names into out, null (reported) when it names none; false
    // (reported, the field kept) when the value is no resource path.
    bool Asset(const std::type_info& type, std::shared_ptr<void>& out) const;

    void Read(bool& out) const;
    void Read(char& out) const;
    void Read(signed char& out) const;
    void Read(unsigned char& out) const;
    void Read(short& out) const;
    void Read(unsigned short& out) const;
    void Read(int& out) const;
    void Read(unsigned int& out) const;
    void Read(long& out) const;
    void Read(unsigned long& out) const;
    void Read(long long& out) const;
    void Read(unsigned long long& out) const;
    void Read(float& out) const;
    void Read(double& out) const;
    void Read(std::string& out) const;
    void Read(Vector2& out) const;
    void Read(Vector3& out) const;
    void Read(Vector4& out) const;
    void Read(Quaternion& out) const;
    void Read(Color& out) const;
    // A type with its own JSON form: read(json, out, error) is the JSON mapping's reading of it.
    void ReadWith(void* out, void (*read)(const void* json, void* out, std::string* error)) const;

private:
    FieldValue Child(const void* json, std::string where) const { return FieldValue(json, *ctx_, std::move(where)); }
    void Report(const std::string& what) const;
    // The JSON mapping's reading of one value (engine/json/Json.h), its problem reported.
    template <class T> void ReadLeaf(T& out) const;

    const void* json_ = nullptr;
    SerializeContext* ctx_ = nullptr;
    std::string where_;
};

namespace field_read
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

// F has a JSON form of its own and its header (with the JSON mapping) is included.
template <class F>
concept HasJsonForm = requires { requires JsonTraits<F>::kCustom; };

template <class F> void ReadValue(const FieldValue& v, F& f);

struct Reader
{
    const FieldValue& object;
    template <class F> void operator()(const char* name, F& f)
    {
        FieldValue member;
        if (object.Member(name, member))
            ReadValue(member, f);
    }
};

template <class F> void ReadValue(const FieldValue& v, F& f)
{
    if constexpr (IsRef<F>::value)
    {
        using Target = typename IsRef<F>::Target;
        if (v.IsEmpty())
        {
            f.Reset();
            return;
        }
        GameObject* go = v.ReferencedObject();
        if (!go)
        {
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
                v.ReportNoComponent();
            f = F(c);
        }
    }
    else if constexpr (IsSharedPtr<F>::value)
    {
        using Element = typename IsSharedPtr<F>::Element;
        if (v.IsEmpty())
        {
            f.reset();
            return;
        }
        std::shared_ptr<void> asset;
        if (v.Asset(typeid(Element), asset))
            f = std::static_pointer_cast<Element>(asset);
    }
    else if constexpr (HasJsonForm<F>) // before the list and record forms: its own form wins
    {
        v.ReadWith(&f, [](const void* json, void* out, std::string* error) {
            FromJsonValue(*static_cast<const nlohmann::ordered_json*>(json), *static_cast<F*>(out), error);
        });
    }
    else if constexpr (IsVec<F>::value)
    {
        std::vector<FieldValue> elements;
        if (!v.Elements(elements))
            return;
        F items;
        for (const FieldValue& e : elements)
        {
            typename F::value_type item{};
            ReadValue(e, item);
            items.push_back(std::move(item));
        }
        f = std::move(items);
    }
    else if constexpr (detail::Reflectable<F>)
    {
        if (!v.ExpectObject())
            return;
        Reader r{v};
        f.Fields(r);
    }
    else if constexpr (std::is_enum_v<F>)
    {
        // As its integer; a value that does not fit keeps the field.
        auto raw = static_cast<std::underlying_type_t<F>>(f);
        v.Read(raw);
        f = static_cast<F>(raw);
    }
    else
    {
        v.Read(f);
    }
}

template <class T> void ReadFields(Component& c, const nlohmann::ordered_json& fields, SerializeContext& ctx)
{
    if constexpr (detail::Reflectable<T>)
    {
        FieldValue root(&fields, ctx, c.type().name);
        if (!root.IsObject())
            return;
        Reader r{root};
        static_cast<T&>(c).Fields(r);
    }
}
} // namespace field_read

template <class T> bool RegisterComponentType()
{
    ComponentType& t = const_cast<ComponentType&>(ComponentType::Of<T>());
    t.readFields = &field_read::ReadFields<T>;
    ComponentType::Register(t);
    return true;
}
} // namespace engine

#define REGISTER_COMPONENT(T) static const bool kRegistered_##T = ::engine::RegisterComponentType<T>()
