#pragma once
// Colours: Color holds linear floats (usually 0..1, not clamped); Color32 holds 8-bit channels.
#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace engine
{
struct Color;

struct Color32
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    // Each channel clamped to 0..1, times 255, rounded half to even (golden images rely on it).
    Color32(const Color& c);

    static Color32 Lerp(const Color32& a, const Color32& b, float t);
    static Color32 LerpUnclamped(const Color32& a, const Color32& b, float t);
};

constexpr bool operator==(const Color32& a, const Color32& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
constexpr bool operator!=(const Color32& a, const Color32& b)
{
    return !(a == b);
}

struct Color
{
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    // Channel / 255.
    constexpr Color(const Color32& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    constexpr operator Vector4() const { return {r, g, b, a}; }

    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    // A warm yellow, not (1, 1, 0): scenes and effects that name it were tuned with this one.
    static constexpr Color yellow() { return {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}; }
    static constexpr Color cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color grey() { return gray(); }
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    // 0..3 -> r, g, b, a; other indices are reported and read r.
    float& operator[](int i);
    float operator[](int i) const;

    // Perceived brightness (Rec. 601 weights).
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

    static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t)
    {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color Lerp(const Color& x, const Color& y, float t)
    {
        return LerpUnclamped(x, y, Mathf::Clamp01(t));
    }

    // h, s, v in 0..1 (h wraps); alpha 1.
    static Color HSVToRGB(float h, float s, float v);
    static void RGBToHSV(const Color& c, float& h, float& s, float& v);

    // "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex digits of either case) or a colour name such as
    // "red", "white", "black", "yellow", "orange" (HTML values, any case). On failure out is unchanged.
    static bool TryParseHtmlString(const std::string& text, Color& out);
    // "RRGGBB" and "RRGGBBAA", upper case, no '#'.
    static std::string ToHtmlStringRGB(const Color& c);
    static std::string ToHtmlStringRGBA(const Color& c);
};

constexpr Color operator+(const Color& x, const Color& y)
{
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
constexpr Color operator-(const Color& x, const Color& y)
{
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
// Component-wise: tints.
constexpr Color operator*(const Color& x, const Color& y)
{
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
constexpr Color operator*(const Color& x, float s)
{
    return {x.r * s, x.g * s, x.b * s, x.a * s};
}
constexpr Color operator*(float s, const Color& x)
{
    return {x.r * s, x.g * s, x.b * s, x.a * s};
}
constexpr Color operator/(const Color& x, float s)
{
    return {x.r / s, x.g / s, x.b / s, x.a / s};
}
// Approximate, so colours that went through blends compare equal: equal when the squared distance
// is below 1e-10.
constexpr bool operator==(const Color& x, const Color& y)
{
    float dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b, da = x.a - y.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}
constexpr bool operator!=(const Color& x, const Color& y)
{
    return !(x == y);
}

std::ostream& operator<<(std::ostream& os, const Color& c);
std::ostream& operator<<(std::ostream& os, const Color32& c);
} // namespace engine
