/*
 * Converts between JSON values and C++ scalars, and finds members and rows in parsed text. The
 * scalar readers return a ScalarResult and write their output only on Ok, so a field keeps its
 * earlier value when the data doesn't fit. Check passes a failure to ReadContext, which turns it
 * into a line with the path to the value, and Finish closes the report with a tally of lines left
 * out. Parse and FindRowArray report failure by their return value and an optional error string.
 */
#include "engine/json/Json.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace engine::json_detail
{
namespace
{
// A table with a systematic fault would otherwise produce one line per row.
constexpr int kMaxReportedWarnings = 20;

// Bounds of the int64 and uint64 ranges as doubles; both are exact powers of two.
constexpr double kTwoPow63 = 9223372036854775808.0;
// Used as exclusive upper bounds, because the largest 64-bit integers have no exact double and
// would round up to these powers.
constexpr double kTwoPow64 = 18446744073709551616.0;
// Halfway between the largest float and 2^128: from here on a double rounds to float infinity.
constexpr double kFloatOverflow = 0x1.ffffffp127;

// True for 3.0, false for 3.5. Infinity equals its own truncation, so the finite test is needed to
// reject it.
bool WholeDouble(double d)
{
    return std::isfinite(d) && std::trunc(d) == d;
}
} // namespace

// Appends one line to the report, or does nothing when no report is wanted. Warnings past the
// limit are still counted, for Finish, but build no text.
void ReadContext::Warn(ScalarResult result, const char* expected, const OrderedJson& got)
{
    if (report_ == nullptr)
        return;
    ++count_;
    if (count_ > kMaxReportedWarnings)
        return;

    std::string line;
    // Names are joined by dots and indices put in brackets: the steps "rows", 3, "id" give
    // rows[3].id.
    for (const Step& step : path_)
    {
        if (step.name != nullptr)
        {
            if (!line.empty())
                line += '.';
            line += step.name;
        }
        else
        {
            line += '[';
            line += std::to_string(step.index);
            line += ']';
        }
    }
    if (!line.empty())
        line += ": ";
    switch (result)
    {
    case ScalarResult::OutOfRange:
        line += "number out of range for ";
        line += expected;
        line += " (" + got.dump() + ")";
        break;
    case ScalarResult::NotWhole:
        line += "expected ";
        line += expected;
        line += ", got " + got.dump();
        break;
    // Names only the type of the value, since a value of the wrong kind may be a large object or
    // array. The number cases above print the value itself.
    default:
        line += "expected ";
        line += expected;
        line += ", got ";
        line += got.type_name();
        break;
    }
    if (!report_->empty())
        *report_ += '\n';
    *report_ += line;
}

// Call once, after the last read: the count is not cleared, so a second call would add the line
// again. With 23 warnings it says "... and 3 more".
void ReadContext::Finish()
{
    if (report_ != nullptr && count_ > kMaxReportedWarnings)
        *report_ += "\n... and " + std::to_string(count_ - kMaxReportedWarnings) + " more";
}

// True means the output was written and may be used; otherwise the failure has been passed to the
// context.
bool Check(ScalarResult result, const char* expected, const OrderedJson& value, ReadContext& ctx)
{
    if (result == ScalarResult::Ok)
        return true;
    ctx.Warn(result, expected, value);
    return false;
}

// Accepts true, false and the integers 0 and 1. Other numbers, 2 or 1.0 for instance, are the
// wrong kind.
ScalarResult ReadBool(const OrderedJson& value, bool& out)
{
    if (value.is_boolean())
    {
        out = value.get<bool>();
        return ScalarResult::Ok;
    }
    // Tables exported from spreadsheets write flags as 0 and 1.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= 1)
    {
        out = value.get<std::uint64_t>() == 1;
        return ScalarResult::Ok;
    }
    // The library's integer test also holds for unsigned values, so those are excluded here. What
    // remains is a zero stored as signed, as "-0" is.
    if (value.is_number_integer() && !value.is_number_unsigned() && value.get<std::int64_t>() == 0)
    {
        out = false;
        return ScalarResult::Ok;
    }
    return ScalarResult::WrongKind;
}

// Takes any whole number within min..max however it is stored, so 1e3, held as a double, reads as
// 1000. max must not be negative, since it is compared as unsigned.
ScalarResult ReadSigned(const OrderedJson& value, std::int64_t min, std::int64_t max, std::int64_t& out)
{
    std::int64_t n = 0;
    if (value.is_number_unsigned())
    {
        std::uint64_t u = value.get<std::uint64_t>();
        // Compared before the cast, as a value above the int64 range would change in the
        // conversion.
        if (u > static_cast<std::uint64_t>(max))
            return ScalarResult::OutOfRange;
        n = static_cast<std::int64_t>(u);
    }
    else if (value.is_number_integer())
    {
        n = value.get<std::int64_t>();
    }
    else if (value.is_number_float())
    {
        double d = value.get<double>();
        if (!WholeDouble(d))
            return ScalarResult::NotWhole;
        // Must come before the cast, which is undefined for a double outside the range. 2^63
        // itself is already too large, while -2^63 fits.
        if (d < -kTwoPow63 || d >= kTwoPow63)
            return ScalarResult::OutOfRange;
        n = static_cast<std::int64_t>(d);
    }
    else
    {
        return ScalarResult::WrongKind;
    }
    if (n < min || n > max)
        return ScalarResult::OutOfRange;
    out = n;
    return ScalarResult::Ok;
}

// The unsigned counterpart of ReadSigned; a negative whole number is out of range, not the wrong
// kind.
ScalarResult ReadUnsigned(const OrderedJson& value, std::uint64_t max, std::uint64_t& out)
{
    std::uint64_t n = 0;
    if (value.is_number_unsigned())
    {
        n = value.get<std::uint64_t>();
    }
    else if (value.is_number_integer())
    {
        return ScalarResult::OutOfRange; // only negative integers are stored signed
    }
    else if (value.is_number_float())
    {
        double d = value.get<double>();
        if (!WholeDouble(d))
            return ScalarResult::NotWhole;
        if (d < 0 || d >= kTwoPow64)
            return ScalarResult::OutOfRange;
        n = static_cast<std::uint64_t>(d);
    }
    else
    {
        return ScalarResult::WrongKind;
    }
    if (n > max)
        return ScalarResult::OutOfRange;
    out = n;
    return ScalarResult::Ok;
}

// Integers are accepted too. The result stays a double even with toFloat, which only tightens the
// range: 1e39 is refused for a float and accepted for a double.
ScalarResult ReadFloating(const OrderedJson& value, bool toFloat, double& out)
{
    if (!value.is_number())
        return ScalarResult::WrongKind;
    double d = value.get<double>();
    // A number that would round to an infinite float does not fit (3.4028235e38 still rounds to
    // the largest float, so the bound is the midpoint above it, not FLT_MAX).
    if (!std::isfinite(d) || (toFloat && std::fabs(d) >= kFloatOverflow))
        return ScalarResult::OutOfRange;
    out = d;
    return ScalarResult::Ok;
}

ScalarResult ReadString(const OrderedJson& value, std::string& out)
{
    if (!value.is_string())
        return ScalarResult::WrongKind;
    out = value.get_ref<const OrderedJson::string_t&>();
    return ScalarResult::Ok;
}

OrderedJson WriteFloat(float value)
{
    // JSON has no infinity or NaN, so they become null, which ReadFloating refuses as the wrong
    // kind.
    if (!std::isfinite(value))
        return OrderedJson(nullptr);
    // The shortest decimal of the float, held as the double nearest to it, prints as that decimal
    // (0.1f gives 0.1, not 0.10000000149011612) and reads back to the same float.
    char buffer[32];
    // Adds no terminating NUL; the end pointer it returns marks where the reading below must stop.
    auto written = std::to_chars(buffer, buffer + sizeof(buffer), value);
    double d = value;
    std::from_chars(buffer, written.ptr, d);
    return OrderedJson(d);
}

OrderedJson WriteDouble(double value)
{
    if (!std::isfinite(value))
        return OrderedJson(nullptr);
    return OrderedJson(value);
}

// Searches from hint, wraps round once and returns null if no member matches. When the members
// come in the order they are asked for, each is found at the first try: hint goes 0, 1, 2. With
// hint 2 of 3 members and the key at 0, it tries 2, then 0. A miss leaves hint alone, so an absent
// field doesn't spoil the next search.
const OrderedJson* FindMember(const OrderedJson::object_t& object, const char* name, std::size_t& hint)
{
    const std::size_t count = object.size();
    if (count == 0)
        return nullptr;
    const std::string_view key(name, std::strlen(name));
    std::size_t i = hint < count ? hint : 0;
    for (std::size_t tried = 0; tried < count; ++tried)
    {
        const auto& member = *(object.begin() + static_cast<std::ptrdiff_t>(i));
        if (member.first == key)
        {
            hint = i + 1;
            return &member.second;
        }
        if (++i == count)
            i = 0;
    }
    return nullptr;
}

// Clears the error first, so text in it after the call belongs to this call. On failure out keeps
// its old value, because it is assigned only after the whole text has parsed.
bool Parse(std::string_view text, OrderedJson& out, std::string* error)
{
    if (error != nullptr)
        error->clear();
    // The parser takes a NUL byte for the end of the input and would accept what precedes it; no
    // JSON text holds one.
    if (auto nul = text.find('\0'); nul != std::string_view::npos)
    {
        if (error != nullptr)
            *error = "parse error at byte " + std::to_string(nul + 1) + ": NUL byte in the text";
        return false;
    }
    try
    {
        out = OrderedJson::parse(text.begin(), text.end());
        return true;
    }
    catch (const std::exception& e)
    {
        ReportException(error, e);
        return false;
    }
    catch (...)
    {
        ReportException(error, std::runtime_error("unexpected failure while parsing"));
        return false;
    }
}

// Compact, on one line. Invalid UTF-8 in a string is replaced by the replacement character; the
// default handler would throw.
std::string Dump(const OrderedJson& value)
{
    return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

// Accepts a bare array, whatever the key, or an object holding the array under wrapperKey. The
// result points into value and lasts no longer than it does. The error is written only on failure.
const OrderedJson* FindRowArray(const OrderedJson& value, const std::string& wrapperKey, std::string* error)
{
    if (value.is_array())
        return &value;
    std::string problem;
    if (value.is_object())
    {
        auto it = value.find(wrapperKey);
        if (it == value.end())
            problem = "no member \"" + wrapperKey + "\"";
        else if (!it->is_array())
            problem = "member \"" + wrapperKey + "\" is " + it->type_name() + ", not an array";
        else
            return &*it;
    }
    else
    {
        problem = std::string("expected an array of rows, got ") + value.type_name();
    }
    if (error != nullptr)
        *error = problem;
    return nullptr;
}

void ReportException(std::string* error, const std::exception& e)
{
    if (error == nullptr)
        return;
    // nlohmann prefixes "[json.exception.parse_error.101] "; the rest is the useful part.
    std::string_view what = e.what();
    // Only a message that opens with a bracket is shortened; others, such as the fallback text
    // from Parse, are kept whole.
    if (what.size() > 1 && what.front() == '[')
    {
        auto close = what.find("] ");
        if (close != std::string_view::npos)
            what.remove_prefix(close + 2);
    }
    *error = std::string(what);
}
} // namespace engine::json_detail
