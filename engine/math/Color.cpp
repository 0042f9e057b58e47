/*
 * Converts colours between float channels, 8-bit channels, hue/saturation/value and HTML text, and
 * prints them. Float colours become bytes through ToByte in the Color32 constructor, so the hex
 * writers share its clamping and rounding. Parsing runs the other way: a name or hex digits first
 * give a Color32, which is then widened to Color.
 */
#include "engine/math/Color.h"

#include <cctype>
#include <cmath>
#include <ostream>

namespace engine
{
namespace
{
uint8_t ToByte(float channel)
{
    // The clamp must come before the cast, since converting a float outside the byte range is
    // undefined. A channel of 0.5 gives 127.5, which rounds to 128.
    return uint8_t(Mathf::Round(Mathf::Clamp01(channel) * 255.0f));
}

// Returns 0..15, or -1 for a character that is not a hex digit, which the parser uses to reject
// the text.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct NamedColor
{
    const char* name;
    Color32 value;
};

// The colour names the rich-text markup accepts (the texts of the tables use them).
constexpr NamedColor kNamedColors[] = {
    {"red", {255, 0, 0, 255}},       {"cyan", {0, 255, 255, 255}},        {"blue", {0, 0, 255, 255}},
    {"darkblue", {0, 0, 160, 255}},  {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},  {"lime", {0, 255, 0, 255}},          {"fuchsia", {255, 0, 255, 255}},
    {"white", {255, 255, 255, 255}}, {"silver", {192, 192, 192, 255}},    {"grey", {128, 128, 128, 255}},
    {"gray", {128, 128, 128, 255}},  {"black", {0, 0, 0, 255}},           {"orange", {255, 165, 0, 255}},
    {"brown", {165, 42, 42, 255}},   {"maroon", {128, 0, 0, 255}},        {"green", {0, 128, 0, 255}},
    {"olive", {128, 128, 0, 255}},   {"navy", {0, 0, 128, 255}},          {"teal", {0, 128, 128, 255}},
    {"aqua", {0, 255, 255, 255}},    {"magenta", {255, 0, 255, 255}},
};

// Only a is lowered, so b must already be lower case, as the names in the table are. The cast
// matters because tolower is undefined for negative char values.
bool EqualsIgnoreCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i])
            return false;
    // Both texts must end together, or a mere prefix of a name would match.
    return i == a.size() && b[i] == '\0';
}

// High half first: 165 is written as A5.
void AppendHexByte(std::string& s, uint8_t v)
{
    static const char kDigits[] = "0123456789ABCDEF";
    s.push_back(kDigits[v >> 4]);
    s.push_back(kDigits[v & 15]);
}
} // namespace

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32 Color32::Lerp(const Color32& x, const Color32& y, float t)
{
    return LerpUnclamped(x, y, Mathf::Clamp01(t));
}

Color32 Color32::LerpUnclamped(const Color32& x, const Color32& y, float t)
{
    auto mix = [t](uint8_t p, uint8_t q)
    {
        // t may lie outside 0..1 here, so the result can leave the byte range and is clamped
        // before the cast. The cast truncates, unlike ToByte: halfway from 0 to 255 gives 127, not
        // 128.
        float v = float(p) + (float(q) - float(p)) * t;
        return uint8_t(Mathf::Clamp(v, 0.0f, 255.0f));
    };
    return {mix(x.r, y.r), mix(x.g, y.g), mix(x.b, y.b), mix(x.a, y.a)};
}

float& Color::operator[](int i)
{
    switch (i)
    {
    case 1:
        return g;
    case 2:
        return b;
    case 3:
        return a;
    case 0:
        return r;
    default:
        // The reference returned after the report is to r, so a write through a bad index changes
        // red.
        Mathf::Report("Color index out of range");
        return r;
    }
}

float Color::operator[](int i) const
{
    // Shares the switch above; casting const away is harmless here because that operator changes
    // no channel itself.
    return const_cast<Color&>(*this)[i];
}

Color Color::HSVToRGB(float h, float s, float v)
{
    // Without saturation the hue has no effect and the result is a grey of brightness v.
    if (s <= 0.0f)
        return {v, v, v, 1.0f};
    // A NaN or infinite hue would reach the int conversion below, which is undefined for such
    // values.
    if (!std::isfinite(h))
        h = 0.0f;
    // Subtracting the floor wraps the hue, so 1.25 and -0.75 both act as 0.25. That gives hh =
    // 1.5, sector 1 and f = 0.5; with s = v = 1 the result is (0.5, 1, 0).
    float hh = (h - std::floor(h)) * 6.0f;
    // A tiny negative hue can round up to exactly 6 after wrapping; the clamp keeps it in the last
    // sector.
    int sector = Mathf::Clamp(int(hh), 0, 5);
    float f = hh - float(sector);
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    switch (sector)
    {
    case 0:
        return {v, t, p, 1.0f};
    case 1:
        return {q, v, p, 1.0f};
    case 2:
        return {p, v, t, 1.0f};
    case 3:
        return {p, q, v, 1.0f};
    case 4:
        return {t, p, v, 1.0f};
    default:
        return {v, p, q, 1.0f};
    }
}

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v)
{
    float maxC = c.maxColorComponent();
    float minC = Mathf::Min(Mathf::Min(c.r, c.g), c.b);
    float delta = maxC - minC;
    v = maxC;
    // Black has a maximum of 0, so saturation is set to 0 instead of dividing by it.
    s = maxC > 0.0f ? delta / maxC : 0.0f;
    // Greys have no hue; leaving here with 0 also avoids dividing by a zero delta.
    if (delta <= 0.0f)
    {
        h = 0.0f;
        return;
    }
    float hue;
    if (maxC == c.r)
        hue = (c.g - c.b) / delta;
    else if (maxC == c.g)
        hue = 2.0f + (c.b - c.r) / delta;
    else
        hue = 4.0f + (c.r - c.g) / delta;
    // The hue so far counts sixths of the circle and is negative for reds leaning to blue: (1, 0,
    // 0.5) gives -0.5, then about -0.083, and wraps to about 0.917.
    hue /= 6.0f;
    if (hue < 0.0f)
        hue += 1.0f;
    h = hue;
}

bool Color::TryParseHtmlString(const std::string& text, Color& out)
{
    if (text.empty())
        return false;
    if (text[0] != '#')
    {
        for (const NamedColor& named : kNamedColors)
        {
            if (EqualsIgnoreCase(text, named.name))
            {
                out = Color(named.value);
                return true;
            }
        }
        return false;
    }
    size_t n = text.size() - 1;
    // Accepting just these lengths also keeps the loop below within the eight entries of digits.
    if (n != 3 && n != 4 && n != 6 && n != 8)
        return false;
    int digits[8] = {};
    for (size_t i = 0; i < n; ++i)
    {
        digits[i] = HexDigit(text[i + 1]);
        if (digits[i] < 0)
            return false;
    }
    // Alpha starts opaque, so the forms with three or six digits leave it at 255.
    uint8_t channels[4] = {0, 0, 0, 255};
    if (n <= 4)
    {
        // Short forms double each digit: #F80 is #FF8800.
        for (size_t i = 0; i < n; ++i)
            channels[i] = uint8_t(digits[i] * 17);
    }
    else
    {
        // Two digits make one channel, the high one first: A5 is 10 * 16 + 5 = 165.
        for (size_t i = 0; i < n / 2; ++i)
            channels[i] = uint8_t(digits[2 * i] * 16 + digits[2 * i + 1]);
    }
    out = Color(Color32(channels[0], channels[1], channels[2], channels[3]));
    return true;
}

std::string Color::ToHtmlStringRGB(const Color& c)
{
    Color32 c32(c);
    std::string s;
    AppendHexByte(s, c32.r);
    AppendHexByte(s, c32.g);
    AppendHexByte(s, c32.b);
    return s;
}

std::string Color::ToHtmlStringRGBA(const Color& c)
{
    Color32 c32(c);
    std::string s = ToHtmlStringRGB(c);
    AppendHexByte(s, c32.a);
    return s;
}

std::ostream& operator<<(std::ostream& os, const Color& c)
{
    return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

std::ostream& operator<<(std::ostream& os, const Color32& c)
{
    // The casts make the channels print as numbers; a stream writes uint8_t as a character.
    return os << "RGBA(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ')';
}
} // namespace engine
