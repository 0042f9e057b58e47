/*
 * Builds text from a format string with numbered items, in the style of C# composite formatting.
 * FormatComposite() copies plain text, splits each item into index, alignment and format, and
 * passes the argument to FormatValue(), which picks the default text, a standard letter format or
 * a custom pattern. Fixed, percent, exponent and custom output work on Decimal, a string of
 * decimal digits, so shifting and rounding happen on the digits shown and not in binary floating
 * point. A failing item is copied unchanged and its reason collected, and the rest of the text is
 * still formatted.
 */
#include "core/data/tables/CompositeFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace
{
// A number as exact decimal digits: sign, integer digits without leading zeros ("" for zero), and
// as many fraction digits as were asked for.
struct Decimal
{
    // Kept apart from the digits, so a value that is zero or was rounded to zero can still carry
    // it. Code that writes a minus must ask IsZero() as well.
    bool negative = false;
    std::string whole;
    std::string fraction;

    bool IsZero() const
    {
        return std::all_of(whole.begin(), whole.end(), [](char c) { return c == '0'; }) &&
               std::all_of(fraction.begin(), fraction.end(), [](char c) { return c == '0'; });
    }

    void TrimWhole()
    {
        // The length of whole must equal the number of integer digits, because SignificantDigits()
        // derives the exponent from it and CustomSection() its zero padding. "007" becomes "7" and
        // "000" becomes "".
        size_t first = whole.find_first_not_of('0');
        whole = first == std::string::npos ? std::string() : whole.substr(first);
    }

    // value × 10^power, exactly.
    void Shift(int power)
    {
        // Moves one digit across the point per step and supplies a 0 where a side has run out.
        // 0.125 shifted by 2 becomes 12.5; 5 shifted by -3 becomes 0.005.
        for (; power > 0; --power)
        {
            whole += fraction.empty() ? '0' : fraction.front();
            if (!fraction.empty())
                fraction.erase(0, 1);
        }
        for (; power < 0; ++power)
        {
            fraction.insert(fraction.begin(), whole.empty() ? '0' : whole.back());
            if (!whole.empty())
                whole.pop_back();
        }
        TrimWhole();
    }

    // Keeps digits fraction digits, rounding half away from zero.
    void Round(size_t digits)
    {
        if (fraction.size() <= digits)
        {
            // Nothing to round, but the fraction is still filled up, so after Round() it has
            // exactly digits characters.
            fraction.append(digits - fraction.size(), '0');
            return;
        }
        // The first dropped digit alone decides, since a 5 there means at least half. 1.25 to one
        // digit becomes 1.3.
        bool up = fraction[digits] >= '5';
        fraction.resize(digits);
        if (!up)
            return;
        std::string all = whole + fraction;
        int i = static_cast<int>(all.size()) - 1;
        // Carries leftwards through the nines. 9.96 to one digit leaves "99", which turns into
        // "00" and needs the extra 1 below: "100", read as 10.0.
        for (; i >= 0; --i)
        {
            if (all[static_cast<size_t>(i)] == '9')
            {
                all[static_cast<size_t>(i)] = '0';
                continue;
            }
            ++all[static_cast<size_t>(i)];
            break;
        }
        // Also reached when no digit is left at all: 0.5 to zero digits has an empty string here
        // and becomes "1".
        if (i < 0)
            all.insert(all.begin(), '1');
        whole = all.substr(0, all.size() - digits);
        fraction = all.substr(all.size() - digits);
        TrimWhole();
    }
};

std::string UnsignedDigits(std::uint64_t v)
{
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof(buf), v).ptr;
    return std::string(buf, end);
}

Decimal FromInteger(const FormatArg& arg)
{
    Decimal d;
    if (arg.kind() == FormatArg::Kind::Signed)
    {
        std::int64_t v = arg.asSigned();
        d.negative = v < 0;
        // Negated as unsigned, because the smallest 64-bit integer has no positive signed
        // counterpart and a signed negation would overflow.
        std::uint64_t mag = d.negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        d.whole = UnsignedDigits(mag);
    }
    else
    {
        d.whole = UnsignedDigits(arg.asUnsigned());
    }
    d.TrimWhole();
    return d;
}

// The exact value of v with at least fractionDigits fraction digits (plus guard digits, so that the
// later half-away-from-zero rounding sees the true value and not an already rounded one).
Decimal FromDouble(double v, int fractionDigits)
{
    // v must be finite, as the text of an infinity or NaN holds no digits. The callers answer
    // those values before they come here.
    Decimal d;
    d.negative = std::signbit(v);
    double mag = std::fabs(v);
    // A double has at most 1074 fraction digits, so the upper limit of 1100 still holds every
    // value exactly.
    int precision = std::clamp(fractionDigits + 40, 40, 1100);
    // The largest double has 309 integer digits, so 340 extra characters leave room for them and
    // the point.
    std::string buf(static_cast<size_t>(precision) + 340, '\0');
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), mag, std::chars_format::fixed, precision);
    std::string text(buf.data(), res.ptr);
    size_t point = text.find('.');
    d.whole = text.substr(0, point);
    d.fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    d.TrimWhole();
    return d;
}

bool IsInteger(const FormatArg& a)
{
    return a.kind() == FormatArg::Kind::Signed || a.kind() == FormatArg::Kind::Unsigned;
}

bool IsFloating(const FormatArg& a)
{
    return a.kind() == FormatArg::Kind::Float || a.kind() == FormatArg::Kind::Double;
}

Decimal ToDecimal(const FormatArg& a, int fractionDigits)
{
    // Integers ignore fractionDigits and come back with an empty fraction; Round() adds the zeros
    // later.
    return IsInteger(a) ? FromInteger(a) : FromDouble(a.asDouble(), fractionDigits);
}

std::string Group(const std::string& digits)
{
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i)
    {
        // A comma goes where a multiple of three digits remains. "1234567" has seven digits, so
        // commas fall before index 1 and index 4: "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += digits[static_cast<size_t>(i)];
    }
    return out;
}

// The significant digits of a value's default text, and the decimal exponent of the first digit. A
// float shows at most seven digits (0.3f * 100 reads "30", not "30.000002"); a double the shortest
// digits that read back to the same value.
void DefaultDigits(const FormatArg& a, std::string& digits, int& exponent)
{
    char buf[64];
    std::to_chars_result res;
    if (a.kind() == FormatArg::Kind::Float)
    {
        double exact = static_cast<float>(a.asDouble());
        // Six digits after the point plus the one before it make the seven. 30.000002 gives
        // "3.000000e+01", which ends as digits "3" and exponent 1.
        res = std::to_chars(buf, buf + sizeof(buf), std::fabs(exact), std::chars_format::scientific, 6);
    }
    else
        res = std::to_chars(buf, buf + sizeof(buf), std::fabs(a.asDouble()), std::chars_format::scientific);
    std::string text(buf, res.ptr);
    size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    // Without the point, the mantissa is a plain digit string; its place is carried by the
    // exponent alone.
    mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
    exponent = std::atoi(text.c_str() + e + 1);
    size_t last = mantissa.find_last_not_of('0');
    digits = last == std::string::npos ? std::string("0") : mantissa.substr(0, last + 1);
}

// Writes the letter, the sign and the zero-padded exponent: 5 with three digits gives "E+005", -7
// with two gives "E-07".
std::string ExponentText(int exponent, int minDigits, bool alwaysSign, char letter)
{
    std::string out(1, letter);
    if (exponent < 0)
        out += '-';
    else if (alwaysSign)
        out += '+';
    std::string e = std::to_string(std::abs(exponent));
    if (static_cast<int>(e.size()) < minDigits)
        e.insert(e.begin(), static_cast<size_t>(minDigits - static_cast<int>(e.size())), '0');
    return out + e;
}

// digits (no leading zero unless the value is 0) with the first digit at 10^exponent, as "G" shows it.
std::string GeneralFromDigits(bool negative, const std::string& digits, int exponent, int scientificFrom,
                              char letter)
{
    std::string out = negative ? "-" : "";
    // Scientific form starts at scientificFrom on the large side and below 10^-5 on the small
    // side, so 0.00001 is written out and 0.000001 becomes "1E-06".
    if (exponent >= scientificFrom || exponent < -5)
    {
        out += digits[0];
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        return out + ExponentText(exponent, 2, true, letter);
    }
    // The first digit sits -exponent places after the point, so one zero fewer goes before it:
    // "25" with exponent -2 gives "0.025".
    if (exponent < 0)
        return out + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    std::string whole = digits.substr(0, std::min(digits.size(), static_cast<size_t>(exponent) + 1));
    // Trailing zeros were cut from digits, so the integer part may need them back: "3" with
    // exponent 1 becomes "30".
    whole.append(static_cast<size_t>(exponent) + 1 - whole.size(), '0');
    out += whole;
    if (digits.size() > static_cast<size_t>(exponent) + 1)
        out += "." + digits.substr(static_cast<size_t>(exponent) + 1);
    return out;
}

// Significant digits of a number, rounded half away from zero to count digits; exponent of the first.
void SignificantDigits(const FormatArg& a, int count, std::string& digits, int& exponent)
{
    // This result serves integers; floating values are converted again below with a precision that
    // fits their size. count must be at least 1, because count - 1 is used as an unsigned length.
    Decimal d = ToDecimal(a, 0);
    if (IsFloating(a))
    {
        // Enough fraction digits to hold count significant ones of a small number.
        int lead = 0;
        double mag = std::fabs(a.asDouble());
        // For 0.0042 the logarithm is about -2.4, its floor -3, so lead is 3: the place of the
        // first significant digit after the point.
        if (mag > 0 && mag < 1)
            lead = static_cast<int>(-std::floor(std::log10(mag)));
        d = FromDouble(a.asDouble(), lead + count + 2);
    }
    std::string all = d.whole + d.fraction;
    size_t first = all.find_first_not_of('0');
    if (first == std::string::npos)
    {
        digits = "0";
        exponent = 0;
        return;
    }
    // Relies on whole having no leading zeros. 1234 gives 4 - 1 - 0 = 3; 0.0042 has an empty whole
    // and two zeros before the 4, giving 0 - 1 - 2 = -3.
    exponent = static_cast<int>(d.whole.size()) - 1 - static_cast<int>(first);
    // Round the digit string at count significant digits.
    Decimal r;
    // The digits are recast as one digit, a point and the rest, so Round() can be used for
    // significant digits too.
    r.whole = all.substr(first, 1);
    r.fraction = all.substr(first + 1);
    r.Round(static_cast<size_t>(count - 1));
    if (r.whole.size() > 1) // 9.99 rounded up to 10.0
    {
        // The carry added a digit, so the point moves one place left and the surplus digit is cut.
        // 9.99 to two digits becomes "10" with the exponent raised by one.
        ++exponent;
        r.fraction = r.whole.substr(1) + r.fraction;
        r.whole = r.whole.substr(0, 1);
        r.fraction.resize(static_cast<size_t>(count - 1));
    }
    digits = r.whole + r.fraction;
}

std::string DefaultText(const FormatArg& a)
{
    switch (a.kind())
    {
    case FormatArg::Kind::Text:
        return a.text();
    case FormatArg::Kind::Bool:
        return a.boolean() ? "True" : "False";
    case FormatArg::Kind::Signed:
    case FormatArg::Kind::Unsigned: {
        Decimal d = FromInteger(a);
        return (d.negative ? "-" : "") + (d.whole.empty() ? std::string("0") : d.whole);
    }
    case FormatArg::Kind::Float:
    case FormatArg::Kind::Double: {
        double v = a.asDouble();
        // NaN, infinities and zero are answered before DefaultDigits(), which searches for the "e"
        // of a scientific number; "nan" and "inf" contain none.
        if (std::isnan(v))
            return "NaN";
        if (std::isinf(v))
            return v > 0 ? "∞" : "-∞";
        if (v == 0)
            return std::signbit(v) ? "-0" : "0";
        std::string digits;
        int exponent = 0;
        DefaultDigits(a, digits, exponent);
        // Floats change to scientific form from 10^7 and doubles from 10^15, in line with the
        // digits each type shows.
        return GeneralFromDigits(v < 0, digits, exponent, a.kind() == FormatArg::Kind::Float ? 7 : 15, 'E');
    }
    }
    return {};
}

std::string FixedText(const Decimal& rounded, size_t decimals, bool grouped)
{
    // The value must already be rounded to decimals digits, since its fraction is written as it
    // stands.
    std::string whole = rounded.whole.empty() ? std::string("0") : rounded.whole;
    // A small negative that rounded to zero loses its minus: -0.004 with two decimals reads
    // "0.00".
    std::string out = (rounded.negative && !rounded.IsZero()) ? "-" : "";
    out += grouped ? Group(whole) : whole;
    if (decimals > 0)
        out += "." + rounded.fraction;
    return out;
}

// Formats by one letter and an optional precision, where a negative precision means none was
// given. It returns false, with out untouched, for an unknown letter or for D and X on a value
// that is not an integer.
bool StandardFormat(const FormatArg& a, char letter, int precision, std::string& out, std::string* error)
{
    const bool hasPrecision = precision >= 0;
    // Only the choice of format ignores case; letter itself is kept because it sets the case of
    // hex digits and of the exponent sign.
    const char upper = static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 32 : letter);
    auto fail = [&](const std::string& why) {
        if (error != nullptr)
            *error = why;
        return false;
    };
    // Comes before the switch, so NaN and infinities show their names under every letter, even D
    // and X, and never reach FromDouble().
    if (IsFloating(a) && !std::isfinite(a.asDouble()))
    {
        out = DefaultText(a);
        return true;
    }
    switch (upper)
    {
    case 'D': {
        if (!IsInteger(a))
            return fail(std::string("format \"") + letter + "\" needs an integer");
        Decimal d = FromInteger(a);
        std::string digits = d.whole.empty() ? "0" : d.whole;
        // The precision counts digits without the sign: -7 with "D4" reads "-0007".
        if (hasPrecision && static_cast<int>(digits.size()) < precision)
            digits.insert(digits.begin(), static_cast<size_t>(precision) - digits.size(), '0');
        out = (d.negative ? "-" : "") + digits;
        return true;
    }
    case 'X': {
        if (!IsInteger(a))
            return fail(std::string("format \"") + letter + "\" needs an integer");
        // Negative numbers show their two's complement bits.
        std::uint64_t bitsValue = a.kind() == FormatArg::Kind::Signed ? static_cast<std::uint64_t>(a.asSigned())
                                                                       : a.asUnsigned();
        // Widening a negative 32-bit value fills the upper half with ones. The mask removes them,
        // so -1 reads "ffffffff" and not sixteen digits.
        if (a.bits() == 32)
            bitsValue &= 0xffffffffu;
        char buf[32];
        auto end = std::to_chars(buf, buf + sizeof(buf), bitsValue, 16).ptr;
        std::string hex(buf, end);
        if (letter == 'X')
            std::transform(hex.begin(), hex.end(), hex.begin(), [](char c) {
                return static_cast<char>(c >= 'a' && c <= 'f' ? c - 32 : c);
            });
        if (hasPrecision && static_cast<int>(hex.size()) < precision)
            hex.insert(hex.begin(), static_cast<size_t>(precision) - hex.size(), '0');
        out = hex;
        return true;
    }
    case 'F':
    case 'N':
    case 'P': {
        int decimals = hasPrecision ? precision : 2;
        // Percent moves two digits across the point, so two more are requested before the shift.
        Decimal d = ToDecimal(a, decimals + (upper == 'P' ? 2 : 0));
        if (upper == 'P')
            d.Shift(2);
        // Rounding has to follow the shift: 0.125 with "P0" becomes 12.5 and then "13 %".
        d.Round(static_cast<size_t>(decimals));
        out = FixedText(d, static_cast<size_t>(decimals), upper != 'F');
        if (upper == 'P')
            out += " %";
        return true;
    }
    case 'E': {
        int decimals = hasPrecision ? precision : 6;
        std::string digits;
        int exponent = 0;
        // One digit stands before the point, hence decimals + 1 significant digits: 1234.5 with
        // "E2" gives "123" and exponent 3, written "1.23E+003".
        SignificantDigits(a, decimals + 1, digits, exponent);
        // SignificantDigits() returns no sign, so it is taken from the argument again.
        bool negative = IsInteger(a) ? FromInteger(a).negative : std::signbit(a.asDouble());
        out = negative && digits.find_first_not_of('0') != std::string::npos ? "-" : "";
        out += digits.substr(0, 1);
        if (decimals > 0)
            out += "." + digits.substr(1);
        out += ExponentText(digits == "0" ? 0 : exponent, 3, true, letter == 'e' ? 'e' : 'E');
        return true;
    }
    case 'G':
    case 'R': {
        // R ignores any precision, and "G0" means the same as "G".
        if (upper == 'R' || !hasPrecision || precision == 0)
        {
            out = DefaultText(a);
            return true;
        }
        std::string digits;
        int exponent = 0;
        SignificantDigits(a, precision, digits, exponent);
        size_t last = digits.find_last_not_of('0');
        // G drops trailing zeros, and the precision is also the limit for scientific form: 1234567
        // with "G3" reads "1.23E+06", while 120 with "G4" stays "120".
        digits = last == std::string::npos ? "0" : digits.substr(0, last + 1);
        bool negative = IsInteger(a) ? FromInteger(a).negative : std::signbit(a.asDouble());
        out = GeneralFromDigits(negative && digits != "0", digits, digits == "0" ? 0 : exponent, precision,
                                letter == 'g' ? 'e' : 'E');
        return true;
    }
    default:
        return fail(std::string("unknown format \"") + letter + "\"");
    }
}

// Custom numeric patterns ("00", "#,##0.0#", "0%").
struct Token
{
    enum Type
    {
        Zero,
        Hash,
        Point,
        Comma,
        Percent,
        Literal,
    } type;
    // Filled for Literal tokens only; the other types say everything by their type.
    std::string text;
};

std::vector<std::vector<Token>> ParseSections(std::string_view pattern)
{
    // Starts with one empty section, so sections.back() is valid from the first character on; each
    // ";" opens the next.
    std::vector<std::vector<Token>> sections(1);
    auto literal = [&](std::string s) {
        auto& tokens = sections.back();
        // Neighbouring literal characters are joined in one token. This also keeps the bytes of a
        // multi-byte character together.
        if (!tokens.empty() && tokens.back().type == Token::Literal)
            tokens.back().text += s;
        else
            tokens.push_back({Token::Literal, std::move(s)});
    };
    for (size_t i = 0; i < pattern.size(); ++i)
    {
        char c = pattern[i];
        switch (c)
        {
        case '0':
            sections.back().push_back({Token::Zero, {}});
            break;
        case '#':
            sections.back().push_back({Token::Hash, {}});
            break;
        case '.':
            sections.back().push_back({Token::Point, {}});
            break;
        case ',':
            sections.back().push_back({Token::Comma, {}});
            break;
        case '%':
            sections.back().push_back({Token::Percent, {}});
            break;
        case ';':
            sections.emplace_back();
            break;
        case '\\':
            // The escaped character loses its special meaning, so "\\#" shows "#". A backslash at
            // the very end is dropped.
            if (i + 1 < pattern.size())
                literal(std::string(1, pattern[++i]));
            break;
        case '\'':
        case '"': {
            size_t close = pattern.find(c, i + 1);
            // A quote that is never closed takes the rest of the pattern as literal text.
            if (close == std::string_view::npos)
                close = pattern.size();
            literal(std::string(pattern.substr(i + 1, close - i - 1)));
            i = close;
            break;
        }
        default:
            literal(std::string(1, c));
            break;
        }
    }
    return sections;
}

// Writes value through one parsed section. It first reads from the tokens how to scale, round and
// pad, then writes the integer part from right to left and the fraction from left to right.
std::string CustomSection(const std::vector<Token>& tokens, Decimal value, bool showSign)
{
    // The first "." splits the pattern; a later one is a literal.
    size_t point = tokens.size();
    for (size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].type == Token::Point)
        {
            point = i;
            break;
        }
    auto isDigit = [&](size_t i) { return tokens[i].type == Token::Zero || tokens[i].type == Token::Hash; };

    // Every percent sign multiplies by 100, wherever it stands in the section.
    int percent = 0;
    for (const Token& t : tokens)
        percent += t.type == Token::Percent ? 1 : 0;

    // Integer part: grouping commas stand between placeholders, scaling commas right before the
    // point (or the end of the placeholders).
    bool grouping = false;
    int scaling = 0;
    // tokens.size() stands for "no integer placeholder found" in both positions.
    size_t lastIntDigit = tokens.size();
    size_t firstIntDigit = tokens.size();
    for (size_t i = 0; i < point; ++i)
        if (isDigit(i))
        {
            if (firstIntDigit == tokens.size())
                firstIntDigit = i;
            lastIntDigit = i;
        }
    for (size_t i = 0; i < point; ++i)
    {
        if (tokens[i].type != Token::Comma)
            continue;
        // In "#,##0" the comma has placeholders on both sides, so it groups by thousands. A comma
        // before the first placeholder has no effect.
        if (firstIntDigit < i && lastIntDigit != tokens.size() && lastIntDigit > i)
            grouping = true;
        else if (lastIntDigit == tokens.size() || i > lastIntDigit)
        {
            // Each such comma divides by 1000: "0,," shows 1234567 as "1". Literals may follow it,
            // but a percent sign before the point cancels the scaling.
            bool onlyCommasUntilEnd = true;
            for (size_t j = i + 1; j < point; ++j)
                if (tokens[j].type != Token::Comma && tokens[j].type != Token::Literal)
                    onlyCommasUntilEnd = false;
            if (onlyCommasUntilEnd)
                ++scaling;
        }
    }

    size_t minWhole = 0;
    bool seenZero = false;
    size_t intPlaceholders = 0;
    for (size_t i = 0; i < point; ++i)
        if (isDigit(i))
        {
            ++intPlaceholders;
            // From the first "0" on, every placeholder demands a digit, "#" included: "00" shows 5
            // as "05", and "#0#" needs two digits.
            seenZero = seenZero || tokens[i].type == Token::Zero;
            if (seenZero)
                ++minWhole;
        }
    size_t maxFraction = 0;
    size_t minFraction = 0;
    for (size_t i = point; i < tokens.size(); ++i)
        if (i > point && isDigit(i))
        {
            ++maxFraction;
            // The last "0" after the point sets the fewest fraction digits, and all placeholders
            // together the most. "0.0#" shows 2 as "2.0" and 1.25 in full.
            if (tokens[i].type == Token::Zero)
                minFraction = maxFraction;
        }

    // Scaling comes before rounding, so the digits rounded are those shown: 0.125 with "0%"
    // becomes 12.5 and then "13%".
    value.Shift(2 * percent - 3 * scaling);
    value.Round(maxFraction);
    std::string fraction = value.fraction;
    while (fraction.size() > minFraction && fraction.back() == '0')
        fraction.pop_back();
    std::string whole = value.whole;
    if (whole.size() < minWhole)
        whole.insert(whole.begin(), minWhole - whole.size(), '0');

    // Integer digits right to left; the leftmost placeholder takes all that remain.
    std::string reversed;
    int emitted = 0;
    int next = static_cast<int>(whole.size()) - 1;
    auto emitDigit = [&](char d) {
        // Counts digits only, so literals inside the number do not disturb the groups of three.
        if (grouping && emitted > 0 && emitted % 3 == 0)
            reversed += ',';
        reversed += d;
        ++emitted;
    };
    // Steps k down before use, which lets an unsigned index reach 0 and stop there.
    for (size_t k = point; k-- > 0;)
    {
        const Token& t = tokens[k];
        if (isDigit(k))
        {
            // Keeps large numbers whole when the pattern is short: 12345 with "00-00" puts 5, 4,
            // the dash and 3, then the first placeholder takes 2 and 1, giving "123-45".
            if (k == firstIntDigit)
                while (next >= 0)
                    emitDigit(whole[static_cast<size_t>(next--)]);
            else if (next >= 0)
                emitDigit(whole[static_cast<size_t>(next--)]);
        }
        else if (t.type == Token::Literal)
            reversed.append(t.text.rbegin(), t.text.rend());
        else if (t.type == Token::Percent)
            reversed += '%';
    }
    // Literal texts were added back to front above, so this one reversal puts both digits and
    // literal bytes in reading order.
    std::string out(reversed.rbegin(), reversed.rend());
    if (intPlaceholders == 0 && !whole.empty())
    {
        // A pattern without integer placeholders still shows a non-zero integer part, before the point.
        out += whole;
    }

    size_t used = 0;
    for (size_t i = point; i < tokens.size(); ++i)
    {
        const Token& t = tokens[i];
        if (i == point)
        {
            // No point is written when no fraction digit is left, so "0.##" shows 5 as "5".
            if (!fraction.empty())
                out += '.';
        }
        else if (isDigit(i))
        {
            // Placeholders beyond the kept digits write nothing, but the literals between them
            // still appear.
            if (used < fraction.size())
                out += fraction[used];
            ++used;
        }
        else if (t.type == Token::Literal)
            out += t.text;
        else if (t.type == Token::Percent)
            out += '%';
        else if (t.type == Token::Point)
            out += '.';
    }
    // The minus goes before everything, literals included: -5 with "$0" reads "-$5". A value
    // rounded to zero gets none.
    if (showSign && value.negative && !value.IsZero())
        out.insert(out.begin(), '-');
    return out;
}

std::string CustomFormat(const FormatArg& a, std::string_view pattern)
{
    auto sections = ParseSections(pattern);
    Decimal value = ToDecimal(a, 60);
    bool negative = value.negative && !value.IsZero();
    size_t pick = 0;
    bool showSign = true;
    // An empty second section counts as absent, so a negative number then uses the first section
    // with an automatic minus.
    if (negative && sections.size() >= 2 && !sections[1].empty())
    {
        pick = 1;
        // The second section is expected to mark negatives itself: "0;(0)" shows -5 as "(5)".
        showSign = false;
    }
    else if (!negative && value.IsZero() && sections.size() >= 3 && !sections[2].empty())
        pick = 2;
    if (pick == 1)
        value.negative = false;
    return CustomSection(sections[pick], value, showSign);
}

// "F2", "D", "x8": a letter and at most two digits of precision.
bool IsStandard(std::string_view f, char& letter, int& precision)
{
    if (f.empty() || f.size() > 3)
        return false;
    char c = f[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
        return false;
    // Anything but digits after the letter makes it a custom pattern, so "Kg" is literal text,
    // while a single letter is read as a standard format, known or not.
    for (size_t i = 1; i < f.size(); ++i)
        if (f[i] < '0' || f[i] > '9')
            return false;
    letter = c;
    // -1 tells "F", which uses the default precision, from "F0", which asks for none.
    precision = f.size() > 1 ? std::atoi(std::string(f.substr(1)).c_str()) : -1;
    return true;
}
} // namespace

bool FormatValue(const FormatArg& value, std::string_view format, std::string& out, std::string* error)
{
    // Text and booleans ignore their format, so an item such as "{0:F2}" filled with a text is no
    // error.
    if (value.kind() == FormatArg::Kind::Text || value.kind() == FormatArg::Kind::Bool || format.empty())
    {
        out = DefaultText(value);
        return true;
    }
    char letter = 0;
    int precision = -1;
    if (IsStandard(format, letter, precision))
        return StandardFormat(value, letter, precision, out, error);
    // Custom patterns need real digits, so NaN and infinities show their names instead.
    if (IsFloating(value) && !std::isfinite(value.asDouble()))
    {
        out = DefaultText(value);
        return true;
    }
    out = CustomFormat(value, format);
    return true;
}

std::string FormatComposite(std::string_view format, std::span<const FormatArg> args, std::string* error)
{
    std::string out;
    out.reserve(format.size() + 16);
    std::string problems;
    // Problems are collected rather than ending the work, so one call reports all bad items of a
    // text.
    auto note = [&](const std::string& why) {
        if (!problems.empty())
            problems += "; ";
        problems += why;
    };

    size_t i = 0;
    while (i < format.size())
    {
        char c = format[i];
        if (c == '}')
        {
            // A doubled brace stands for one literal brace and is consumed as a pair.
            if (i + 1 < format.size() && format[i + 1] == '}')
            {
                out += '}';
                i += 2;
                continue;
            }
            note("lone \"}\" at " + std::to_string(i));
            out += '}';
            ++i;
            continue;
        }
        if (c != '{')
        {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{')
        {
            out += '{';
            i += 2;
            continue;
        }
        // The item ends at the first closing brace, so its format cannot contain one.
        size_t close = format.find('}', i + 1);
        if (close == std::string_view::npos)
        {
            note("unclosed \"{\" at " + std::to_string(i));
            // Without an end there is no item to read, so the remaining text is copied as it is
            // and the scan stops.
            out.append(format.substr(i));
            break;
        }
        std::string_view item = format.substr(i + 1, close - i - 1);
        std::string_view verbatim = format.substr(i, close - i + 1);
        // Moved past the item before any check, so every continue below resumes after it instead
        // of reading the same item again.
        i = close + 1;

        // index [, alignment] [: format]
        size_t colon = item.find(':');
        // The colon is split off before the comma is sought, so the comma in "{0:#,##0}" belongs
        // to the format and not to an alignment.
        std::string_view head = item.substr(0, colon);
        std::string_view itemFormat = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
        size_t comma = head.find(',');
        std::string_view indexText = head.substr(0, comma);
        while (!indexText.empty() && indexText.back() == ' ')
            indexText.remove_suffix(1);
        int index = -1;
        auto parsed = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
        // The whole text must be a number: "1a", a leading space and a value too large for int are
        // all refused.
        if (indexText.empty() || parsed.ec != std::errc() || parsed.ptr != indexText.data() + indexText.size() ||
            index < 0)
        {
            note("bad format item \"" + std::string(verbatim) + "\"");
            out.append(verbatim);
            continue;
        }
        constexpr int kMaxAlignment = 1000;
        int alignment = 0;
        if (comma != std::string_view::npos)
        {
            std::string_view a = head.substr(comma + 1);
            while (!a.empty() && a.front() == ' ')
                a.remove_prefix(1);
            while (!a.empty() && a.back() == ' ')
                a.remove_suffix(1);
            auto r = std::from_chars(a.data(), a.data() + a.size(), alignment);
            // A label never needs a wider pad; a huge width would build a huge string.
            if (a.empty() || r.ec != std::errc() || r.ptr != a.data() + a.size() || alignment < -kMaxAlignment ||
                alignment > kMaxAlignment)
            {
                note("bad alignment in \"" + std::string(verbatim) + "\"");
                out.append(verbatim);
                continue;
            }
        }
        // Checked after the parsing, so a malformed item is reported as such even when its
        // argument is missing too.
        if (static_cast<size_t>(index) >= args.size())
        {
            note("\"" + std::string(verbatim) + "\" has no argument (" + std::to_string(args.size()) +
                 (args.size() == 1 ? " argument)" : " arguments)"));
            out.append(verbatim);
            continue;
        }
        std::string text;
        std::string why;
        if (!FormatValue(args[static_cast<size_t>(index)], itemFormat, text, &why))
        {
            note(why + " in \"" + std::string(verbatim) + "\"");
            out.append(verbatim);
            continue;
        }
        // Width counts characters, not bytes, so that Chinese texts line up.
        size_t chars = 0;
        // In UTF-8, bytes of the form 10xxxxxx continue a character and are not counted: two
        // Chinese characters take six bytes but count as 2.
        for (unsigned char ch : text)
            chars += (ch & 0xC0) != 0x80 ? 1 : 0;
        size_t width = static_cast<size_t>(std::abs(alignment));
        if (chars < width)
        {
            std::string pad(width - chars, ' ');
            // A positive alignment pads on the left, a negative one on the right: 42 with "{0,5}"
            // gets three spaces before it. Longer text is never cut.
            text = alignment > 0 ? pad + text : text + pad;
        }
        out += text;
    }
    // Written on success too, so an empty string means that every item was formatted.
    if (error != nullptr)
        *error = problems;
    return out;
}

std::string FormatComposite(std::string_view format, const std::vector<std::string>& args, std::string* error)
{
    // Wraps each string as an argument and hands over to the overload above, so both share the
    // same parsing and error reports.
    std::vector<FormatArg> list;
    list.reserve(args.size());
    for (const std::string& a : args)
        list.emplace_back(a);
    return FormatComposite(format, std::span<const FormatArg>(list), error);
}
