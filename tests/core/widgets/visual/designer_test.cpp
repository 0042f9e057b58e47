// Particle Designer descriptions: both file forms map the same values onto the record, flipped to
// y up in radians; missing values keep the record's; broken files change nothing.
#include <gtest/gtest.h>

#include "core/widgets/visual/PexConfig.h"
#include "core/widgets/visual/PlistConfig.h"

namespace
{
// Degrees to radians, as the files give angles in degrees and the record holds radians: 90 * kDeg
// is about 1.5708.
constexpr float kDeg = 3.14159265f / 180.0f;

// The particle size is left out on purpose: the test uses that gap to see that a missing value
// keeps the record's own.
const char* kPex = R"(<?xml version="1.0"?>
<particleEmitterConfig>
  <texture name="spark.png"/>
  <sourcePositionVariance x="12" y="3"/>
  <speed value="80"/>
  <angle value="90"/>
  <gravity x="5" y="-40"/>
  <maxParticles value="64"/>
  <particleLifeSpan value="1.5"/>
  <startColor red="1" green="0.5" blue="0.25" alpha="1"/>
  <finishColorVariance red="0" green="0" blue="0" alpha="0.2"/>
  <duration value="-1"/>
  <emitterType value="1"/>
  <rotatePerSecond value="30"/>
</particleEmitterConfig>)";

// The same numbers as the pex text, but in flat keys: an x/y or colour element there becomes one
// key per part here. The two must change together, since one list of expectations checks both.
const char* kPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>textureFileName</key><string>spark.png</string>
  <key>sourcePositionVariancex</key><real>12</real>
  <key>sourcePositionVariancey</key><real>3</real>
  <key>speed</key><real>80</real>
  <key>angle</key><real>90</real>
  <key>gravityx</key><real>5</real>
  <key>gravityy</key><real>-40</real>
  <key>maxParticles</key><integer>64</integer>
  <key>particleLifespan</key><real>1.5</real>
  <key>startColorRed</key><real>1</real>
  <key>startColorGreen</key><real>0.5</real>
  <key>startColorBlue</key><real>0.25</real>
  <key>startColorAlpha</key><real>1</real>
  <key>finishColorVarianceAlpha</key><real>0.2</real>
  <key>duration</key><real>-1</real>
  <key>emitterType</key><integer>1</integer>
  <key>rotatePerSecond</key><real>30</real>
</dict></plist>)";

TEST(ParticleDesigner, BothFormsReadTheSameValues)
{
    using Parse = bool (*)(const std::string&, Particle2DConfig&);
    // One row per parser. The name goes into each failure message, because both rows run the same
    // checks.
    struct Case
    {
        const char* name;
        Parse parse;
        const char* text;
    };
    for (Case k : {Case{"pex", &PexConfig::Parse, kPex}, Case{"plist", &PlistConfig::Parse, kPlist}})
    {
        Particle2DConfig c;
        // Set to false first, so that the true expected below can come from nowhere but the
        // duration of -1 in the text.
        c.isLooop = false;
        ASSERT_TRUE(k.parse(k.text, c)) << k.name;
        EXPECT_FLOAT_EQ(c.emitterXVariance, 12) << k.name;
        EXPECT_FLOAT_EQ(c.emitterYVariance, 3) << k.name;
        EXPECT_FLOAT_EQ(c.speed, 80) << k.name;
        // The y flip turns the sign of angles and of vertical values: 90 degrees becomes about
        // -1.5708, gravity y -40 becomes 40, and 30 degrees a second becomes about -0.5236.
        // Horizontal values such as gravity x 5 keep their sign.
        EXPECT_NEAR(c.emitAngle, -90 * kDeg, 1e-5f) << k.name;
        EXPECT_FLOAT_EQ(c.gravityX, 5) << k.name;
        EXPECT_FLOAT_EQ(c.gravityY, 40) << k.name;
        EXPECT_EQ(c.maxParticles, 64) << k.name;
        EXPECT_FLOAT_EQ(c.lifespan, 1.5f) << k.name;
        EXPECT_FLOAT_EQ(c.startColor.g, 0.5f) << k.name;
        EXPECT_FLOAT_EQ(c.startColor.b, 0.25f) << k.name;
        EXPECT_FLOAT_EQ(c.endColorVariance.a, 0.2f) << k.name;
        EXPECT_TRUE(c.isLooop) << k.name;
        EXPECT_EQ(c.emitterType, Particle2DEmitterType::RADIAL) << k.name;
        EXPECT_NEAR(c.rotatePerSecond, -30 * kDeg, 1e-5f) << k.name;
        // Not in the file: the record's own value stays.
        EXPECT_FLOAT_EQ(c.startSize, 70) << k.name;
        // Both texts name an image, yet the record's texture stays empty: parsing text does not
        // load the image.
        EXPECT_FALSE(c.texture) << k.name;
    }
}

TEST(ParticleDesigner, AFiniteDurationMakesAOneShot)
{
    Particle2DConfig c;
    // A duration of zero or more seconds has to clear the loop flag as well as fill the duration;
    // -1 in the texts above is the endless form.
    ASSERT_TRUE(PexConfig::Parse("<particleEmitterConfig><duration value='2.5'/></particleEmitterConfig>", c));
    EXPECT_FALSE(c.isLooop);
    EXPECT_FLOAT_EQ(c.defaultDuration, 2.5f);
}

TEST(ParticleDesigner, BrokenOrForeignTextChangesNothing)
{
    struct Case
    {
        bool pex;
        const char* text;
    };
    // The rows are, in order: a tag cut off before its end, a well-formed text with another root,
    // text that is no XML, and a plist that holds an array where a dict is needed.
    for (Case k : {Case{true, "<particleEmitterConfig><speed value='3'"}, Case{true, "<other><speed value='3'/></other>"},
                   Case{false, "not xml <"}, Case{false, "<plist><array/></plist>"}})
    {
        Particle2DConfig c;
        const bool ok = k.pex ? PexConfig::Parse(k.text, c) : PlistConfig::Parse(k.text, c);
        EXPECT_FALSE(ok) << k.text;
        // 100 is the speed of a fresh record. The pex rows carry a speed of 3, so a parser that
        // wrote values before it had accepted the whole text would show here as 3.
        EXPECT_FLOAT_EQ(c.speed, 100) << k.text;
    }
}
} // namespace
