#pragma once
// JSON mapping of records through their Fields list (engine/json/Fields.h). Saved records and tables
// out there were written in this form, so it keeps it exactly.
//
// Reading (FromJson, FromJsonValue, LoadRows):
// - a member the text lacks keeps the record's current value, which for a fresh record is its
//   construction default; a member the record lacks is ignored; a member that is null counts as
//   missing (an optional field becomes nullopt);
// - supported fields: bool, every integer width, float, double, enums (as their integer value),
//   std::string, std::vector<T>, std::optional<T>, nested records (HasFields), and any type with a
//   JsonTraits specialisation;
// - integers are read exactly, 64-bit ones included (no trip through double); a number with a
//   fraction, or one outside the field's range, does not fit an integer field; a float number that
//   is whole (3.0) does. A float field takes any number within its range. A bool field takes true,
//   false, 0 and 1. Enums take what their underlying integer takes, unchecked against the members;
// - a member of the wrong kind (a string where an int is expected, ...) keeps its value; this is
//   not a failure. The call still returns true, and when an error text is passed it receives one
//   line per such member ("tanks[3].value: expected an integer, got string"), so a caller that
//   cares can log it. An array replaces the field's whole vector; an element of the wrong kind is
//   a construction-default element, so positions stay aligned;
// - a failure is only: text that is not JSON, or a top-level value of the wrong kind (a record
//   needs an object). Then the call returns false, leaves the target as it was, and the error
//   text says why. No exception leaves these functions.
//
// Writing (ToJson, ToJsonValue): compact, fields in declaration order, enums as integers, floats in
// the shortest text that reads back to the same float, an unset optional left out, a NaN or
// infinity written as null. Invalid UTF-8 in a string is replaced by U+FFFD rather than failing.
//
// Other types (say a vector of the math module) join by specialising JsonTraits:
//     template <> struct engine::JsonTraits<Vector3>
//     {
//         static constexpr bool kCustom = true;
//         static bool Read(const OrderedJson& value, Vector3& out); // false: wrong kind, out untouched
//         static OrderedJson Write(const Vector3& value);
//     };
#include "engine/json/Fields.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine
{
using OrderedJson = nlohmann::ordered_json;

template <class T> struct JsonTraits
{
    static constexpr bool kCustom = false;
};

namespace json_detail
{
template <class> inline constexpr bool kAlwaysFalse = false;

template <class T> struct IsVector : std::false_type
{
};
template <class T, class Alloc> struct IsVector<std::vector<T, Alloc>> : std::true_type
{
};
template <class T> struct IsOptional : std::false_type
{
};
template <class T> struct IsOptional<std::optional<T>> : std::true_type
{
};

enum class ScalarResult
{
    Ok,
    WrongKind,
    NotWhole,
    OutOfRange,
};

// Collects one line per member that did not fit, with the path to it ("tanks[3].value").
class ReadContext
{
public:
    ReadContext(std::string* report, const char* rootName) : report_(report)
    {
        if (rootName != nullptr)
            path_.push_back({rootName, 0});
    }

    void PushName(const char* name)
    {
        if (report_ != nullptr)
            path_.push_back({name, 0});
    }
    void PushIndex(std::size_t index)
    {
        if (report_ != nullptr)
            path_.push_back({nullptr, index});
    }
    void Pop()
    {
        if (report_ != nullptr)
            path_.pop_back();
    }
    void Warn(ScalarResult result, const char* expected, const OrderedJson& got);
    void Finish();

private:
    struct Step
    {
        const char* name; // null: an array index
        std::size_t index;
    };
    std::string* report_;
    std::vector<Step> path_;
    int count_ = 0;
};

ScalarResult ReadBool(const OrderedJson& value, bool& out);
ScalarResult ReadSigned(const OrderedJson& value, std::int64_t min, std::int64_t max, std::int64_t& out);
ScalarResult ReadUnsigned(const OrderedJson& value, std::uint64_t max, std::uint64_t& out);
ScalarResult ReadFloating(const OrderedJson& value, bool toFloat, double& out);
ScalarResult ReadString(const OrderedJson& value, std::string& out);
OrderedJson WriteFloat(float value);
OrderedJson WriteDouble(double value);

// Looks a member up starting at hint (members usually come in field order, so this is one compare).
const OrderedJson* FindMember(const OrderedJson::object_t& object, const char* name, std::size_t& hint);

bool Parse(std::string_view text, OrderedJson& out, std::string* error);
std::string Dump(const OrderedJson& value);
const OrderedJson* FindRowArray(const OrderedJson& value, const std::string& wrapperKey, std::string* error);
void ReportException(std::string* error, const std::exception& e);
// True when result is Ok; otherwise notes the mismatch in ctx.
bool Check(ScalarResult result, const char* expected, const OrderedJson& value, ReadContext& ctx);

template <class T> bool Read(const OrderedJson& value, T& out, ReadContext& ctx);
template <class T> OrderedJson Write(const T& value);

class FieldReader
{
public:
    FieldReader(const OrderedJson::object_t& object, ReadContext& ctx) : object_(object), ctx_(ctx) {}

    template <class T> void operator()(const char* name, T& field)
    {
        const OrderedJson* member = FindMember(object_, name, hint_);
        if (member == nullptr)
            return;
        if (member->is_null())
        {
            if constexpr (IsOptional<T>::value)
                field.reset();
            return;
        }
        ctx_.PushName(name);
        Read(*member, field, ctx_);
        ctx_.Pop();
    }

private:
    const OrderedJson::object_t& object_;
    ReadContext& ctx_;
    std::size_t hint_ = 0;
};

class FieldWriter
{
public:
    explicit FieldWriter(OrderedJson::object_t& object) : object_(object) {}

    template <class T> void operator()(const char* name, T& field)
    {
        if constexpr (IsOptional<T>::value)
        {
            if (!field.has_value())
                return;
        }
        object_.emplace(name, Write(field));
    }

private:
    OrderedJson::object_t& object_;
};

template <class T> bool Read(const OrderedJson& value, T& out, ReadContext& ctx)
{
    if constexpr (JsonTraits<T>::kCustom)
    {
        return Check(JsonTraits<T>::Read(value, out) ? ScalarResult::Ok : ScalarResult::WrongKind,
                     "another kind of value", value, ctx);
    }
    else if constexpr (std::is_same_v<T, bool>)
    {
        bool b = false;
        if (!Check(ReadBool(value, b), "a boolean", value, ctx))
            return false;
        out = b;
        return true;
    }
    else if constexpr (std::is_enum_v<T>)
    {
        std::underlying_type_t<T> raw{};
        if (!Read(value, raw, ctx))
            return false;
        out = static_cast<T>(raw);
        return true;
    }
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
    {
        std::int64_t n = 0;
        if (!Check(ReadSigned(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), n),
                   "an integer", value, ctx))
            return false;
        out = static_cast<T>(n);
        return true;
    }
    else if constexpr (std::is_integral_v<T>)
    {
        std::uint64_t n = 0;
        if (!Check(ReadUnsigned(value, std::numeric_limits<T>::max(), n), "an integer", value, ctx))
            return false;
        out = static_cast<T>(n);
        return true;
    }
    else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
    {
        double d = 0;
        if (!Check(ReadFloating(value, std::is_same_v<T, float>, d), "a number", value, ctx))
            return false;
        out = static_cast<T>(d);
        return true;
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        return Check(ReadString(value, out), "a string", value, ctx);
    }
    else if constexpr (IsOptional<T>::value)
    {
        if (value.is_null())
        {
            out.reset();
            return true;
        }
        typename T::value_type item{};
        if (!Read(value, item, ctx))
            return false;
        out = std::move(item);
        return true;
    }
    else if constexpr (IsVector<T>::value)
    {
        if (!value.is_array())
            return Check(ScalarResult::WrongKind, "an array", value, ctx);
        T items;
        items.reserve(value.size());
        std::size_t index = 0;
        for (const auto& element : value)
        {
            typename T::value_type item{};
            ctx.PushIndex(index++);
            Read(element, item, ctx);
            ctx.Pop();
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    }
    else if constexpr (HasFields<T>)
    {
        if (!value.is_object())
            return Check(ScalarResult::WrongKind, "an object", value, ctx);
        FieldReader reader(value.get_ref<const OrderedJson::object_t&>(), ctx);
        VisitFields(out, reader);
        return true;
    }
    else
    {
        static_assert(kAlwaysFalse<T>,
                      "engine/json cannot map this field type; specialise engine::JsonTraits");
        return false;
    }
}

template <class T> OrderedJson Write(const T& value)
{
    if constexpr (JsonTraits<T>::kCustom)
        return JsonTraits<T>::Write(value);
    else if constexpr (std::is_same_v<T, bool>)
        return OrderedJson(value);
    else if constexpr (std::is_enum_v<T>)
        return Write(static_cast<std::underlying_type_t<T>>(value));
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
        return OrderedJson(static_cast<std::int64_t>(value));
    else if constexpr (std::is_integral_v<T>)
        return OrderedJson(static_cast<std::uint64_t>(value));
    else if constexpr (std::is_same_v<T, float>)
        return WriteFloat(value);
    else if constexpr (std::is_same_v<T, double>)
        return WriteDouble(value);
    else if constexpr (std::is_same_v<T, std::string>)
        return OrderedJson(value);
    else if constexpr (IsOptional<T>::value)
        return value.has_value() ? Write(*value) : OrderedJson(nullptr);
    else if constexpr (IsVector<T>::value)
    {
        OrderedJson array = OrderedJson::array();
        auto& items = array.get_ref<OrderedJson::array_t&>();
        items.reserve(value.size());
        for (const auto& item : value)
            items.push_back(Write(static_cast<const typename T::value_type&>(item)));
        return array;
    }
    else if constexpr (HasFields<T>)
    {
        OrderedJson object = OrderedJson::object();
        FieldWriter writer(object.get_ref<OrderedJson::object_t&>());
        VisitFields(value, writer);
        return object;
    }
    else
    {
        static_assert(kAlwaysFalse<T>,
                      "engine/json cannot map this field type; specialise engine::JsonTraits");
        return {};
    }
}

template <class T>
bool ReadRoot(const OrderedJson& value, T& out, std::string* error, const char* rootName) noexcept
{
    if (error != nullptr)
        error->clear();
    try
    {
        ReadContext ctx(error, rootName);
        // A top-level mismatch returns before touching out, so reading in place is safe and spares
        // a copy of big tables.
        bool ok = Read(value, out, ctx);
        ctx.Finish();
        return ok;
    }
    catch (const std::exception& e)
    {
        ReportException(error, e);
        return false;
    }
    catch (...) // a JsonTraits specialisation may throw anything
    {
        ReportException(error, std::runtime_error("unexpected failure while mapping"));
        return false;
    }
}
} // namespace json_detail

// Maps a parsed value onto out. See the rules at the top of this file.
template <class T> bool FromJsonValue(const OrderedJson& value, T& out, std::string* error = nullptr) noexcept
{
    return json_detail::ReadRoot(value, out, error, nullptr);
}

// Parses text and maps it onto out; false (with the parser's message) when text is not JSON.
template <class T> bool FromJson(std::string_view text, T& out, std::string* error = nullptr) noexcept
{
    OrderedJson value;
    if (!json_detail::Parse(text, value, error))
        return false;
    return FromJsonValue(value, out, error);
}

template <class T> OrderedJson ToJsonValue(const T& value)
{
    return json_detail::Write(value);
}

template <class T> std::string ToJson(const T& value)
{
    return json_detail::Dump(ToJsonValue(value));
}

// Loads a table: text is either the bare array of rows ([{...}, {...}], as table resources ship) or
// an object holding that array under wrapperKey ({"tanks": [...]}). Each row starts from Row's
// construction defaults. On success rows holds exactly the table's rows; on failure (not JSON, no
// array where one belongs) rows is left as it was and false is returned.
template <class Row>
bool LoadRows(std::string_view text, const std::string& wrapperKey, std::vector<Row>& rows,
              std::string* error = nullptr) noexcept
{
    OrderedJson value;
    if (!json_detail::Parse(text, value, error))
        return false;
    const OrderedJson* array = json_detail::FindRowArray(value, wrapperKey, error);
    if (array == nullptr)
        return false;
    return json_detail::ReadRoot(*array, rows, error, wrapperKey.c_str());
}
} // namespace engine
