/*
 * Turns parsed JSON into engine values on two levels. The JsonTraits specialisations convert the
 * math types, sharing ReadNumbers and Obj for their numeric forms. FieldValue stands on one JSON
 * value: Member and Elements step down to its children, extending a path such as items[2].size,
 * and the Read overloads fill a C++ field from the value it stands on. A mismatch is not thrown
 * but added, with that path, to the problem list of the context, which also resolves object paths,
 * templates and assets.
 */
#include "engine/core/Serialize.h"

namespace engine
{
namespace
{
// Reads n numbers from [a, b, ...] or {"x":a, ...} (keys given); false when the value is neither.
bool ReadNumbers(const OrderedJson& v, float* out, int n, const char* const* keys, int minCount)
{
    // An array needs minCount to n entries, and slots past a shorter one keep what the caller put
    // in out. Color passes 3 and 4, so [1, 0, 0] fills three slots and leaves the fourth alone.
    if (v.is_array())
    {
        if (static_cast<int>(v.size()) < minCount || static_cast<int>(v.size()) > n)
            return false;
        for (size_t i = 0; i < v.size(); ++i)
        {
            if (!v[i].is_number())
                return false;
            // Earlier slots stay overwritten when a later entry is not a number, so callers pass a
            // scratch array and copy it to the real value only on true.
            out[i] = v[i].get<float>();
        }
        return true;
    }
    if (v.is_object())
    {
        // Every key is optional: {"y": 2} changes one slot and the caller's starting values stand
        // for the others. An empty object therefore succeeds.
        for (int i = 0; i < n; ++i)
        {
            auto it = v.find(keys[i]);
            if (it == v.end())
                continue;
            if (!it->is_number())
                return false;
            out[i] = it->get<float>();
        }
        return true;
    }
    return false;
}

// The order must match the scratch arrays filled below; Vector2 and Vector3 use just the first two
// or three keys.
const char* const kXyzw[] = {"x", "y", "z", "w"};
const char* const kRgba[] = {"r", "g", "b", "a"};

// Writes the keyed form, which ReadNumbers accepts back with the same key table.
OrderedJson Obj(const char* const* keys, const float* values, int n)
{
    OrderedJson o = OrderedJson::object();
    for (int i = 0; i < n; ++i)
        o[keys[i]] = values[i];
    return o;
}
} // namespace

bool JsonTraits<Vector2>::Read(const OrderedJson& v, Vector2& out)
{
    float f[2] = {out.x, out.y};
    if (!ReadNumbers(v, f, 2, kXyzw, 2))
        return false;
    out = {f[0], f[1]};
    return true;
}
OrderedJson JsonTraits<Vector2>::Write(const Vector2& v)
{
    float f[2] = {v.x, v.y};
    return Obj(kXyzw, f, 2);
}

bool JsonTraits<Vector3>::Read(const OrderedJson& v, Vector3& out)
{
    float f[3] = {out.x, out.y, out.z};
    if (!ReadNumbers(v, f, 3, kXyzw, 3))
        return false;
    out = {f[0], f[1], f[2]};
    return true;
}
OrderedJson JsonTraits<Vector3>::Write(const Vector3& v)
{
    float f[3] = {v.x, v.y, v.z};
    return Obj(kXyzw, f, 3);
}

bool JsonTraits<Vector4>::Read(const OrderedJson& v, Vector4& out)
{
    float f[4] = {out.x, out.y, out.z, out.w};
    if (!ReadNumbers(v, f, 4, kXyzw, 4))
        return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}
OrderedJson JsonTraits<Vector4>::Write(const Vector4& v)
{
    float f[4] = {v.x, v.y, v.z, v.w};
    return Obj(kXyzw, f, 4);
}

bool JsonTraits<Quaternion>::Read(const OrderedJson& v, Quaternion& out)
{
    // Must come before ReadNumbers, which would reject three entries here. Only an array is taken
    // as angles: an object with x, y and z still sets quaternion components and keeps the current
    // w.
    if (v.is_array() && v.size() == 3)
    {
        Vector3 e;
        if (!JsonTraits<Vector3>::Read(v, e))
            return false;
        out = Quaternion::Euler(e);
        return true;
    }
    float f[4] = {out.x, out.y, out.z, out.w};
    if (!ReadNumbers(v, f, 4, kXyzw, 4))
        return false;
    // Brings hand-written components to unit length, so [0, 0, 0, 2] is stored as [0, 0, 0, 1].
    out = Quaternion(f[0], f[1], f[2], f[3]).normalized();
    return true;
}
OrderedJson JsonTraits<Quaternion>::Write(const Quaternion& q)
{
    float f[4] = {q.x, q.y, q.z, q.w};
    return Obj(kXyzw, f, 4);
}

bool JsonTraits<Color>::Read(const OrderedJson& v, Color& out)
{
    if (v.is_string())
        return Color::TryParseHtmlString(v.get<std::string>(), out);
    // Alpha starts at 1 rather than at the field's current value, so a colour given without alpha
    // comes out opaque even over a transparent default.
    float f[4] = {out.r, out.g, out.b, 1.0f};
    if (!ReadNumbers(v, f, 4, kRgba, 3))
        return false;
    out = Color(f[0], f[1], f[2], f[3]);
    return true;
}
OrderedJson JsonTraits<Color>::Write(const Color& c)
{
    float f[4] = {c.r, c.g, c.b, c.a};
    return Obj(kRgba, f, 4);
}
// --- FieldValue: the component reader's view of the file ---

namespace
{
// The cast is unchecked: json_ has to point at an OrderedJson that is still alive.
const OrderedJson& J(const void* json) { return *static_cast<const OrderedJson*>(json); }
} // namespace

void FieldValue::Report(const std::string& what) const { ctx_->problems.push_back(where_ + ": " + what); }

bool FieldValue::IsObject() const { return J(json_).is_object(); }

bool FieldValue::Member(const char* name, FieldValue& out) const
{
    const OrderedJson& v = J(json_);
    auto it = v.find(name);
    // Absence is not reported, and out is left untouched; the caller decides what a missing member
    // means.
    if (it == v.end())
        return false;
    out = Child(&*it, where_.empty() ? std::string(name) : where_ + "." + name);
    return true;
}

bool FieldValue::Elements(std::vector<FieldValue>& out) const
{
    const OrderedJson& v = J(json_);
    if (!v.is_array())
    {
        Report("expected an array");
        return false;
    }
    // Cleared only after the type check, so a value that is no array leaves the caller's list as
    // it was.
    out.clear();
    size_t i = 0;
    // Each child gets the address of its element, not a copy, so the parsed document must outlive
    // the list and stay unmodified.
    for (const auto& e : v)
        out.push_back(Child(&e, where_ + "[" + std::to_string(i++) + "]"));
    return true;
}

bool FieldValue::ExpectObject() const
{
    if (IsObject())
        return true;
    Report("expected an object");
    return false;
}

bool FieldValue::IsEmpty() const
{
    const OrderedJson& v = J(json_);
    // Null and an empty string both count as no value; nothing is reported for either.
    return v.is_null() || (v.is_string() && v.get<std::string>().empty());
}

GameObject* FieldValue::ReferencedObject() const
{
    const OrderedJson& v = J(json_);
    GameObject* go = nullptr;
    // A string is a path to an object, while an object with a string "res" names a template. Any
    // other shape leaves go null and is reported just like a failed lookup.
    if (v.is_string())
        go = ctx_->ResolvePath(v.get<std::string>());
    else if (v.is_object() && v.contains("res") && v["res"].is_string())
        go = ctx_->ResolveTemplate(v["res"].get<std::string>());
    if (!go)
        Report("reference " + v.dump() + " not found");
    return go;
}

void FieldValue::ReportNoComponent() const { Report("object " + J(json_).dump() + " has no such component"); }

// The result tells whether the value was a path, not whether the asset loaded. A path that can't
// be loaded still returns true, with out null and a problem reported, so callers must check out as
// well.
bool FieldValue::Asset(const std::type_info& type, std::shared_ptr<void>& out) const
{
    const OrderedJson& v = J(json_);
    if (!v.is_string())
    {
        Report("expected a resource path");
        return false;
    }
    out = ctx_->LoadAsset(v.get<std::string>(), type);
    if (!out)
        Report("resource '" + v.get<std::string>() + "' not found");
    return true;
}

// Success is judged by the error text alone. The template is defined only in this source file, so
// a new leaf type needs its own Read overload below.
template <class T> void FieldValue::ReadLeaf(T& out) const
{
    std::string error;
    FromJsonValue(J(json_), out, &error);
    if (!error.empty())
        Report(error);
}

// All the standard integer widths are listed because long and long long are distinct types even
// where their sizes agree; an int64_t field matches whichever one the platform uses.
void FieldValue::Read(bool& out) const { ReadLeaf(out); }
void FieldValue::Read(char& out) const { ReadLeaf(out); }
void FieldValue::Read(signed char& out) const { ReadLeaf(out); }
void FieldValue::Read(unsigned char& out) const { ReadLeaf(out); }
void FieldValue::Read(short& out) const { ReadLeaf(out); }
void FieldValue::Read(unsigned short& out) const { ReadLeaf(out); }
void FieldValue::Read(int& out) const { ReadLeaf(out); }
void FieldValue::Read(unsigned int& out) const { ReadLeaf(out); }
void FieldValue::Read(long& out) const { ReadLeaf(out); }
void FieldValue::Read(unsigned long& out) const { ReadLeaf(out); }
void FieldValue::Read(long long& out) const { ReadLeaf(out); }
void FieldValue::Read(unsigned long long& out) const { ReadLeaf(out); }
void FieldValue::Read(float& out) const { ReadLeaf(out); }
void FieldValue::Read(double& out) const { ReadLeaf(out); }
void FieldValue::Read(std::string& out) const { ReadLeaf(out); }
void FieldValue::Read(Vector2& out) const { ReadLeaf(out); }
void FieldValue::Read(Vector3& out) const { ReadLeaf(out); }
void FieldValue::Read(Vector4& out) const { ReadLeaf(out); }
void FieldValue::Read(Quaternion& out) const { ReadLeaf(out); }
void FieldValue::Read(Color& out) const { ReadLeaf(out); }

// For types without an overload: the caller supplies the reader, which gets both sides as untyped
// pointers and must cast them to the right types itself.
void FieldValue::ReadWith(void* out, void (*read)(const void* json, void* out, std::string* error)) const
{
    std::string error;
    read(json_, out, &error);
    if (!error.empty())
        Report(error);
}
} // namespace engine
