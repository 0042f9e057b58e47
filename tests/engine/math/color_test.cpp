/*
 * Pins down how Color and Color32 convert between float channels, bytes, HSV and HTML strings,
 * together with the colour arithmetic and the named constants. Parsed colours are compared through
 * Color32 so that the expected values can be written as exact bytes, while values that went
 * through lossy float maths are compared with Near. The tests share no state and can run in any
 * order.
 */
#include "math_test_util.h"

#include <string>

using engine::Color;
using engine::Color32;
using mathtest::Near;

TEST(ColorTest, ParsesHtmlStrings)
{
    struct Case
    {
        std::string text;
        Color32 expected;
    };
    // Short forms double each digit, so #F80 becomes FF 88 00, or 255, 136, 0. Four and eight
    // digits carry alpha last; without it alpha is 255. Names match in any letter case.
    const Case cases[] = {
        {"#FFF", {255, 255, 255, 255}},
        {"#F80", {255, 136, 0, 255}},
        {"#1234", {0x11, 0x22, 0x33, 0x44}},
        {"#00ff00", {0, 255, 0, 255}},
        {"#FFE300", {255, 227, 0, 255}},
        {"#FF000080", {255, 0, 0, 128}},
        {"#12345678", {0x12, 0x34, 0x56, 0x78}},
        {"red", {255, 0, 0, 255}},
        {"RED", {255, 0, 0, 255}},
        {"White", {255, 255, 255, 255}},
        {"black", {0, 0, 0, 255}},
        {"yellow", {255, 255, 0, 255}}, // the HTML yellow, not Color::yellow()
        {"grey", {128, 128, 128, 255}},
        {"orange", {255, 165, 0, 255}},
    };
    for (const Case& c : cases)
    {
        Color out = Color::clear();
        ASSERT_TRUE(Color::TryParseHtmlString(c.text, out)) << c.text;
        EXPECT_EQ(Color32(out), c.expected) << c.text << " gave " << out;
    }
}

TEST(ColorTest, RejectsMalformedHtmlStringsAndKeepsTheOutput)
{
    // Covers digit counts between the accepted 3, 4, 6 and 8, a missing #, and text around a name.
    // "#FF 000" has six characters after the #, so the length alone does not rule it out.
    const std::string bad[] = {"",        "#",      "#12",     "#12345", "#1234567", "#123456789",
                               "#GGGGGG", "FFFFFF", "reddish", " red",   "#FF 000"};
    for (const std::string& text : bad)
    {
        // Starts from a visible colour so that a parser writing channels before it has accepted
        // the whole string is caught.
        Color out = Color::cyan();
        EXPECT_FALSE(Color::TryParseHtmlString(text, out)) << '"' << text << '"';
        EXPECT_EQ(out, Color::cyan()) << '"' << text << '"';
    }
}

TEST(ColorTest, Color32ConversionRoundsAndClamps)
{
    // 0.5 * 255 is 127.5 exactly, which rounds to the even 128; out-of-range channels clamp.
    EXPECT_EQ(Color32(Color(0.5f, 1.2f, -0.1f, 0.2f)), Color32(128, 255, 0, 51));
    for (int v = 0; v < 256; ++v)
    {
        // The channels get different values so that a swapped pair shows up as well as a lossy
        // round trip.
        Color32 c(uint8_t(v), uint8_t(255 - v), uint8_t(v / 2), uint8_t(v));
        ASSERT_EQ(Color32(Color(c)), c) << v;
    }
    EXPECT_TRUE(Near(Color(Color32(255, 0, 51, 128)), {1, 0, 0.2f, 128.0f / 255}));
    // The byte Lerp drops the fraction: alpha 127.5 becomes 127, where the float conversion above
    // gives 128.
    EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {200, 100, 50, 255}, 0.5f), Color32(100, 50, 25, 127));
}

TEST(ColorTest, ArithmeticAndConstants)
{
    static_assert(Color().a == 1.0f);
    static_assert(Color(0.2f, 0.4f, 0.6f).a == 1.0f);
    EXPECT_EQ(Color(1, 0.5f, 0.25f, 1) * Color(0.5f, 0.5f, 1, 0.5f), Color(0.5f, 0.25f, 0.25f, 0.5f));
    EXPECT_EQ(Color::white() * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(0.5f * Color::white(), Color::white() / 2.0f);
    // Sums are not clamped and alpha takes part, hence 1 + 1 = 2.
    EXPECT_EQ(Color::red() + Color::green(), Color(1, 1, 0, 2));
    EXPECT_EQ(Color::white() - Color::red(), Color(0, 1, 1, 0));
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 4), Color::white());
    EXPECT_EQ(Color::LerpUnclamped(Color::clear(), Color(0.1f, 0.1f, 0.1f, 0.1f), 3),
              Color(0.3f, 0.3f, 0.3f, 0.3f));
    EXPECT_EQ(Color32(Color::yellow()), Color32(255, 235, 4, 255));
    EXPECT_EQ(Color::grey(), Color::gray());
    EXPECT_EQ(Color::clear().a, 0.0f);
    EXPECT_TRUE(Near(Color::white().grayscale(), 1));
    EXPECT_TRUE(Near(Color::red().grayscale(), 0.299f));
    EXPECT_NE(Color(0.5f, 0.5f, 0.5f), Color(0.5f, 0.5f, 0.501f));
}

TEST(ColorTest, HsvAndHtmlOutputRoundTrip)
{
    const Color colors[] = {Color::red(), Color(1, 0.5f, 0), Color(0.2f, 0.4f, 0.6f), Color::gray(),
                            Color::black()};
    for (const Color& c : colors)
    {
        float h = 0, s = 0, v = 0;
        Color::RGBToHSV(c, h, s, v);
        // Compares the rebuilt colour, not h, s and v, because grey and black have no meaningful
        // hue.
        EXPECT_TRUE(Near(Color::HSVToRGB(h, s, v), c)) << c << " -> " << h << ", " << s << ", " << v;
    }
    float h = 0, s = 0, v = 0;
    Color::RGBToHSV(Color::blue(), h, s, v);
    EXPECT_TRUE(Near(h, 2.0f / 3) && Near(s, 1) && Near(v, 1));
    EXPECT_TRUE(Near(Color::HSVToRGB(1.0f / 3, 1, 1), Color::green()));

    EXPECT_EQ(Color::ToHtmlStringRGB(Color(1, 227.0f / 255, 0)), "FFE300");
    EXPECT_EQ(Color::ToHtmlStringRGBA(Color(0, 0, 1, 0.5f)), "0000FF80");
    Color parsed;
    ASSERT_TRUE(
        Color::TryParseHtmlString("#" + Color::ToHtmlStringRGBA(Color(0.2f, 0.4f, 0.6f, 0.8f)), parsed));
    // Two hex digits per channel store steps of 1/255, so the default tolerance would be too tight
    // here.
    EXPECT_TRUE(Near(parsed, Color(0.2f, 0.4f, 0.6f, 0.8f), 1.0f / 255));
}
