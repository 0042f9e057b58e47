#pragma once
// Composite formatting, the form the localisation texts and the timer texts are written in: "{0}",
// "{1,5}", "{0:00} : {1:00}", "{0:N0}", "{{" and "}}".
//
// - A format item is "{" index ["," alignment] [":" format] "}". Alignment pads to that width, on
//   the left when positive, on the right when negative; a width beyond 1000 either way is a bad item.
// - Text arguments ignore the item's format, so a number already written as text keeps its form
//   ("{0:00}" with "7" gives "7"); so do booleans ("True", "False"). Numbers take the standard
//   formats D, E, F, G, N, P, R and X
//   (with an optional precision, "F1", "D3") and custom patterns of "0", "#", ".", ",", "%", ";"
//   sections, quoted literals and "\" escapes ("00", "#,##0.0", "0%"). Invariant culture: "." and ",".
// - Ties round away from zero, on the exact value of the number.
// - Nothing throws. A bad item (index without argument, unclosed brace, unknown format) stays in the
//   result as written, and the problem is described in *error when one is passed.
//
// Texts that hold "%d" are not formats here: "%d" passes through unchanged.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class FormatArg
{
public:
    enum class Kind
    {
        Text,
        Bool,
        Signed,
        Unsigned,
        Float,
        Double,
    };

    FormatArg(std::string_view text) : kind_(Kind::Text), text_(text) {}
    FormatArg(const std::string& text) : kind_(Kind::Text), text_(text) {}
    FormatArg(const char* text) : kind_(Kind::Text), text_(text != nullptr ? text : "") {}
    FormatArg(bool value) : kind_(Kind::Bool), signed_(value ? 1 : 0) {}
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
    FormatArg(T value)
        : kind_(std::is_signed_v<T> ? Kind::Signed : Kind::Unsigned), bits_(sizeof(T) > 4 ? 64 : 32)
    {
        if constexpr (std::is_signed_v<T>)
            signed_ = value;
        else
            unsigned_ = value;
    }
    FormatArg(float value) : kind_(Kind::Float), double_(value) {}
    FormatArg(double value) : kind_(Kind::Double), double_(value) {}

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    bool boolean() const { return signed_ != 0; }
    std::int64_t asSigned() const { return signed_; }
    std::uint64_t asUnsigned() const { return unsigned_; }
    double asDouble() const { return double_; }
    // Width of the integer type the value came from (32 or 64): hexadecimal of negatives uses it.
    int bits() const { return bits_; }

private:
    Kind kind_;
    std::string text_;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
    double double_ = 0;
    int bits_ = 32;
};

// Fills format with args. See the rules above.
std::string FormatComposite(std::string_view format, std::span<const FormatArg> args, std::string* error = nullptr);

// Texts as arguments, as the localisation model passes them.
std::string FormatComposite(std::string_view format, const std::vector<std::string>& args,
                            std::string* error = nullptr);

template <class... Args> std::string FormatWith(std::string_view format, const Args&... args)
{
    const FormatArg list[] = {FormatArg(args)..., FormatArg("")};
    return FormatComposite(format, std::span<const FormatArg>(list, sizeof...(Args)));
}

// One value with a format string ("00", "N0", "F2", "#,##0.##"); empty format = the default
// text. False (and out untouched) when the format does not apply to the value.
bool FormatValue(const FormatArg& value, std::string_view format, std::string& out, std::string* error = nullptr);
