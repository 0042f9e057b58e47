// Textures (files and orientation), sprite atlases, glyph atlases and the 2D batch.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/core/Debug.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Font.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "tests/support/support.h"

namespace
{
using namespace engine;

// Each pixel's colour encodes its own position, red for the column and green for the row, so a
// flip, a swap of axes or a shift shows up as a wrong value. The pixel at (3, 2) is (30, 20, 7,
// 255). The byte casts wrap above 25 columns or rows, so keep the sizes small enough for the
// values to stay distinct.
std::shared_ptr<Texture2D> Gradient(int w, int h)
{
    auto t = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel(x, y, Color32(uint8_t(x * 10), uint8_t(y * 10), 7, 255));
    t->Apply();
    return t;
}

TEST(Textures, PngFilesRoundTripWithRowZeroAtTheBottom)
{
    auto tex = Gradient(5, 3);
    auto path = testsupport::MakeTempDir("tex") / "g.png";
    ASSERT_TRUE(tex->SaveToPNG(path));
    auto back = Texture2D::LoadFromFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 5);
    EXPECT_EQ(back->height(), 3);
    EXPECT_EQ(back->GetPixels32(), tex->GetPixels32());
    // The texture takes its name from the file name without folder or extension.
    EXPECT_EQ(back->name, "g");
    // Image files store the top row first: the file's first row is our last.
    int w = 0, h = 0;
    std::vector<Color32> px;
    auto bytes = tex->EncodeToPNG();
    ASSERT_FALSE(bytes.empty());
    // The 1 x 1 size is only a start: LoadImage has to replace it with the file's 5 x 3. Row 2 is
    // then the top row, where Gradient wrote green 2 * 10 = 20; a decoder that skipped the flip
    // would give 0 at (0, 2).
    Texture2D decoded(1, 1);
    ASSERT_TRUE(decoded.LoadImage(bytes.data(), bytes.size()));
    EXPECT_EQ(decoded.GetPixel(0, 2), Color32(0, 20, 7, 255));
    (void)w;
    (void)h;
    (void)px;
}

TEST(Textures, BadInputIsReportedAndChangesNothing)
{
    // The capture has to exist before the first load, since the count below relies on one entry
    // from the absent file and one from the junk file.
    LogCapture log;
    EXPECT_EQ(Texture2D::LoadFromFile("/nonexistent/x.png"), nullptr);
    auto dir = testsupport::MakeTempDir("badtex");
    std::ofstream(dir / "junk.png") << "not an image";
    EXPECT_EQ(Texture2D::LoadFromFile(dir / "junk.png"), nullptr);
    EXPECT_EQ(log.Entries().size(), 2u);
    Texture2D t(2, 2, Color32(1, 2, 3, 4));
    uint64_t rev = t.revision();
    // A 2 x 2 texture needs four colours, so three are refused as a whole, not copied in part.
    // Apply then finds no pending change, which is why the revision must hold still.
    t.SetPixels32(std::vector<Color32>(3));
    t.Apply();
    EXPECT_EQ(t.GetPixel(1, 1), Color32(1, 2, 3, 4));
    EXPECT_EQ(t.revision(), rev) << "nothing to upload";
    EXPECT_EQ(t.GetPixel(-5, 9), Color32(1, 2, 3, 4)) << "reads clamp to the edge";
}

TEST(SpriteAtlases, PackedSpritesKeepTheirPixelsAndDoNotOverlap)
{
    std::vector<SpriteAtlas::Image> images;
    for (int i = 0; i < 12; ++i)
    {
        SpriteAtlas::Image img;
        img.name = "icon" + std::to_string(i);
        // Widths grow from 10 to 43 while heights shrink from 40 to 18, so the packer has to place
        // tall, squarish and wide images together. Red stays within a byte, reaching 220 at most,
        // and differs for each icon.
        img.width = 10 + i * 3;
        img.height = 40 - i * 2;
        img.pixels.assign(static_cast<size_t>(img.width) * img.height,
                          Color32(uint8_t(i * 20), 100, 50, 255));
        img.pixels[0] = Color32(1, 2, 3, 255); // bottom-left marker
        images.push_back(img);
    }
    auto atlas = SpriteAtlas::Pack("icons", images);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->spriteCount(), 12);
    std::vector<Rect> rects;
    for (auto& img : images)
    {
        auto s = atlas->GetSprite(img.name);
        ASSERT_TRUE(s) << img.name;
        EXPECT_EQ(s->rect().width, img.width);
        EXPECT_EQ(s->rect().height, img.height);
        const auto& t = *atlas->texture();
        int x = int(s->rect().x), y = int(s->rect().y);
        EXPECT_EQ(t.GetPixel(x, y), Color32(1, 2, 3, 255));
        // Together with the marker at the first pixel, the last pixel pins the opposite corner, so
        // a sprite stored shifted or with the wrong size is noticed.
        EXPECT_EQ(t.GetPixel(x + img.width - 1, y + img.height - 1), img.pixels.back());
        // Comparing with the rectangles gathered so far, before adding this one, tests each pair
        // once and never a sprite against itself.
        for (auto& r : rects)
            EXPECT_FALSE(r.Overlaps(s->rect())) << img.name;
        rects.push_back(s->rect());
    }
    EXPECT_EQ(atlas->GetSprite("missing"), nullptr);
    LogCapture log;
    // With a limit of 32 the first icon, 10 x 40, cannot fit however the rest are arranged, so
    // packing must return null and log an error instead of dropping an image.
    EXPECT_EQ(SpriteAtlas::Pack("huge", images, 32), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "does not fit"));
}

TEST(SpriteAtlases, XmlRectsCountFromTheTopAndTheImageMustLieBesideTheFile)
{
    auto dir = testsupport::MakeTempDir("atlas");
    Gradient(8, 8)->SaveToPNG(dir / "ui.png");
    // The image path climbs two folders, yet the picture was saved right beside the XML. The load
    // succeeds only because the folder part is dropped and the bare file name is looked up next to
    // the XML file.
    std::ofstream(dir / "ui.xml") << R"(<TextureAtlas imagePath="../../ui.png">
        <SubTexture name="bar" x="2" y="0" width="4" height="2"/>
        <SubTexture name="dot" x="0" y="6" width="1" height="1"/>
    </TextureAtlas>)";
    auto atlas = SpriteAtlas::LoadXml(dir / "ui.xml");
    ASSERT_TRUE(atlas);
    // XML counts y from the top and Rect from the bottom, so y becomes image height - y - height:
    // 8 - 0 - 2 = 6 for the bar and 8 - 6 - 1 = 1 for the dot.
    EXPECT_EQ(atlas->GetSprite("bar")->rect(), Rect(2, 6, 4, 2));
    EXPECT_EQ(atlas->GetSprite("dot")->rect(), Rect(0, 1, 1, 1));
    // The same rectangle divided by the 8 x 8 texture: 2/8, 6/8, 4/8 and 2/8, with y already
    // counted from the bottom.
    EXPECT_EQ(atlas->GetSprite("bar")->uvRect(), Rect(0.25f, 0.75f, 0.5f, 0.25f));
}

TEST(SpriteAtlases, AnImagePathNamingAFolderFailsTheLoad)
{
    auto dir = testsupport::MakeTempDir("atlas_folder");
    std::filesystem::create_directories(dir / "dir");
    Gradient(8, 8)->SaveToPNG(dir / "ui.png");
    // A good ui.png lies in the folder throughout, so a failure here comes from the path alone,
    // not from an absent picture.
    for (const char* path : {"..", ".", "dir/", "dir", ""})
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement.
        // Holding it in a variable could let LoadXml read an incomplete file.
        std::ofstream(dir / "ui.xml") << "<TextureAtlas imagePath=\"" << path
                                      << R"("><SubTexture name="bar" x="0" y="0" width="4" height="2"/></TextureAtlas>)";
        // A fresh capture for each path keeps an error logged for an earlier one from satisfying
        // the check.
        LogCapture log;
        EXPECT_EQ(SpriteAtlas::LoadXml(dir / "ui.xml"), nullptr) << path;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "SpriteAtlas")) << path;
    }
    LogCapture log;
    // The folder does exist, so this covers a path that is found on disk but is no file, without
    // an atlas in between.
    EXPECT_EQ(Texture2D::LoadFromFile(dir / "dir"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot open"));
}

TEST(SpriteAtlases, NineSliceBordersAreReadOnlyWhenTheyLeaveAMiddle)
{
    // The first and third numbers lie on opposite sides, as do the second and fourth. In an 8 x 8
    // frame 3 + 1 and 2 + 4 leave a middle of 4 x 2, while 5 + 5 = 10 leaves none. A bad border
    // gives zero as a whole; the valid numbers in it are not kept.
    struct Case
    {
        const char* text;
        Vector4 expected;
    } cases[] = {
        {"3,2,1,4", Vector4(3, 2, 1, 4)},
        {"", Vector4::zero()},
        {"3,2,1", Vector4::zero()},     // not four numbers
        {"3,-2,1,4", Vector4::zero()},  // negative
        {"5,0,5,0", Vector4::zero()},   // wider than the 8 x 8 frame
        {"3 2 1 4", Vector4::zero()},   // wrong separator
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseSpriteBorder(c.text, 8, 8), c.expected) << "\"" << c.text << "\"";

    // The cases above call the parser directly; this part checks that LoadXml passes the border
    // attribute and the sprite's size on to it.
    auto dir = testsupport::MakeTempDir("atlas-border");
    Gradient(8, 8)->SaveToPNG(dir / "ui.png");
    std::ofstream(dir / "ui.xml") << R"(<TextureAtlas imagePath="ui.png">
        <SubTexture name="panel" x="0" y="0" width="8" height="8" border="3,2,1,4"/>
    </TextureAtlas>)";
    auto atlas = SpriteAtlas::LoadXml(dir / "ui.xml");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->GetSprite("panel")->border(), Vector4(3, 2, 1, 4));
}

TEST(Utf8, DecodesAndReplacesMalformedBytes)
{
    struct Case
    {
        std::string text;
        std::vector<uint32_t> code;
    };
    // A cut-off sequence gives one replacement per byte, so E4 B8 yields two, and decoding resumes
    // right after a bad byte, as the b behind FF shows. That literal is split in two because a hex
    // escape takes every hex digit that follows, and b is one. For a valid pair, C3 A9 joins the
    // bits 3 and 0x29 into 0xE9.
    const Case cases[] = {
        {"aB1", {'a', 'B', '1'}},
        {"中文", {0x4E2D, 0x6587}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xE4\xB8", {0xFFFD, 0xFFFD}},
        {"a\xFF"
         "b",
         {'a', 0xFFFD, 'b'}},
        {"\xC3\xA9", {0xE9}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Font::DecodeUtf8(c.text), c.code) << c.text;
}

class Fonts : public ::testing::Test
{
protected:
    // Skipping here keeps the test bodies from running, so they can use the font without a null
    // check.
    void SetUp() override
    {
        font = Font::Load(Font::kDefaultPath);
        if (!font)
            GTEST_SKIP() << "wqy-microhei not installed";
    }
    // Whether the atlas holds covered pixels inside a glyph's rectangle.
    bool Inked(const CharacterInfo& info)
    {
        // The uv rectangle is a fraction of the texture, so it is scaled by the present size. The
        // texture is fetched on each call because the atlas may have grown since. An empty
        // rectangle runs no loop and counts as not inked; faint edge pixels, with alpha up to 128,
        // do not count either.
        const auto& t = *font->texture();
        int x0 = int(info.uv.x * t.width()), y0 = int(info.uv.y * t.height());
        int x1 = int(info.uv.xMax() * t.width()), y1 = int(info.uv.yMax() * t.height());
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (t.GetPixel(x, y).a > 128)
                    return true;
        return false;
    }
    std::shared_ptr<Font> font;
};

TEST_F(Fonts, GlyphsHaveMetricsAndInkInTheAtlas)
{
    CharacterInfo zhong, A, a, space;
    ASSERT_TRUE(font->GetCharacterInfo(0x4E2D, zhong, 32));
    ASSERT_TRUE(font->GetCharacterInfo('A', A, 32));
    ASSERT_TRUE(font->GetCharacterInfo('a', a, 32));
    ASSERT_TRUE(font->GetCharacterInfo(' ', space, 32));
    EXPECT_NEAR(zhong.advance, 32, 3);
    EXPECT_GT(zhong.maxY - zhong.minY, 24);
    EXPECT_GT(A.maxY, a.maxY) << "capitals stand taller";
    EXPECT_GE(A.minY, -1) << "sitting on the baseline";
    EXPECT_GT(space.advance, 0);
    EXPECT_EQ(space.uv.width, 0) << "blank glyphs take no atlas space";
    EXPECT_TRUE(Inked(zhong));
    EXPECT_TRUE(Inked(A));
    // Descent is negative, measured down from the baseline, so a line that holds both parts must
    // be taller than the ascent alone.
    EXPECT_GT(font->GetLineHeight(32), font->GetAscent(32));
    EXPECT_LT(font->GetDescent(32), 0);
    CharacterInfo bold;
    font->GetCharacterInfo('A', bold, 32, FontStyle::Bold);
    EXPECT_NE(bold.uv, A.uv) << "styles are separate glyphs";
}

TEST_F(Fonts, AGrowingAtlasKeepsEarlierGlyphsAndSaysSo)
{
    int rebuilt = 0;
    // The handler adds to a local through a reference, so glyph requests on this font must stay
    // within the life of that variable.
    font->textureRebuilt.Add([&](Font&) { ++rebuilt; });
    CharacterInfo first;
    font->GetCharacterInfo(0x4E2D, first, 48);
    // The width is read after the first glyph is in, so the later comparison measures growth
    // caused by the 300 characters alone.
    const int startSize = font->texture()->width();
    std::string many;
    for (uint32_t cp = 0x4E00; cp < 0x4E00 + 300; ++cp)
    {
        // Builds the three-byte UTF-8 form, which suits this range: 0x4E00 becomes E4 B8 80. The
        // closing 0 ends the string for the append. The range runs to 0x4F2B and so asks for
        // 0x4E2D again among the others.
        char buf[4] = {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F)), 0};
        many += buf;
    }
    ASSERT_TRUE(font->RequestCharactersInTexture(many, 48));
    EXPECT_GT(font->texture()->width(), startSize);
    EXPECT_GE(rebuilt, 1);
    CharacterInfo again;
    // The glyph has to be asked for again, because its uv was a fraction of the smaller texture
    // and may now point elsewhere. The advance is in text units and does not depend on the atlas.
    font->GetCharacterInfo(0x4E2D, again, 48);
    EXPECT_TRUE(Inked(again));
    EXPECT_EQ(again.advance, first.advance);
}

TEST_F(Fonts, BatchTextPlacesOneQuadPerInkedGlyphFromThePen)
{
    Batch2D b;
    float advance = b.AddText(*font, "Hi 中", 24, {100, 50}, Color::white());
    EXPECT_NEAR(advance, font->MeasureWidth("Hi 中", 24), 0.01f);
    EXPECT_EQ(b.vertices().size(), 12u) << "three glyphs with ink, the space has none";
    EXPECT_EQ(b.commands().size(), 1u) << "one texture, one draw";
    float minX = 1e9f, minY = 1e9f;
    for (auto& v : b.vertices())
    {
        minX = std::min(minX, v.position.x);
        minY = std::min(minY, v.position.y);
    }
    // The margin leaves room for the gap between the pen and the ink of the first letter.
    EXPECT_NEAR(minX, 100, 4);
    EXPECT_GT(minY, 45) << "no descenders here: nothing well below the baseline";
}

TEST(Batches, CommandsSplitOnTextureOrScissorChanges)
{
    Texture2D t1(2, 2), t2(2, 2);
    Batch2D b;
    b.AddRect(Rect(0, 0, 10, 10), Color::white(), &t1);
    b.AddRect(Rect(10, 0, 10, 10), Color::white(), &t1);
    b.AddRect(Rect(20, 0, 10, 10), Color::white(), &t2);
    b.SetScissor(Rect(0, 0, 5, 5));
    b.AddRect(Rect(30, 0, 10, 10), Color::white(), &t2);
    b.ClearScissor();
    b.AddRect(Rect(40, 0, 10, 10), Color::white(), &t2);
    // The first two rectangles share a texture and merge into 2 * 6 = 12 indices. The third starts
    // a command by its texture, the fourth by the scissor and the fifth by clearing it, although
    // those three use the same texture.
    ASSERT_EQ(b.commands().size(), 4u);
    EXPECT_EQ(b.commands()[0].indexCount, 12u);
    EXPECT_TRUE(b.commands()[2].scissor);
    EXPECT_EQ(b.commands()[2].scissorRect, Rect(0, 0, 5, 5));
    EXPECT_FALSE(b.commands()[3].scissor);
    // Indices count through the whole batch and do not restart with each command: five rectangles
    // of four vertices end at 5 * 4 - 1 = 19.
    uint32_t maxIndex = 0;
    for (uint32_t i : b.indices())
        maxIndex = std::max(maxIndex, i);
    EXPECT_EQ(maxIndex, 19u);
}

// Geometry whose vertices all have alpha 0 blends to nothing: the batch keeps it (readers see what
// was added), but the device's commands leave it out and close up around it.
TEST(Batches, WhollyTransparentGeometryIsLeftOutOfTheInkedCommands)
{
    Texture2D t1(2, 2), t2(2, 2);
    const Color clear(1, 1, 1, 0), faint(1, 1, 1, 0.01f);
    struct Case
    {
        const char* what;
        std::vector<std::pair<Texture2D*, Color>> rects;
        size_t commands, inkedCommands;
        std::vector<uint32_t> inkedCounts;
    };
    // In the first case the clear rectangle drops out and its neighbours, now adjacent and alike,
    // join into one command of 12 indices. In the last, the clear and white rectangles share a
    // command from the start, so the command stays but shrinks from 12 indices to 6.
    const Case cases[] = {
        {"between two of one texture", {{&t1, Color::white()}, {nullptr, clear}, {&t1, Color::white()}}, 3, 1, {12}},
        {"alone", {{nullptr, clear}}, 1, 0, {}},
        {"faint is still ink", {{&t1, Color::white()}, {nullptr, faint}, {&t1, Color::white()}}, 3, 3, {6, 6, 6}},
        {"on its own texture", {{&t1, Color::white()}, {&t2, clear}, {&t2, Color::white()}}, 2, 2, {6, 6}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Batch2D b;
        float x = 0;
        for (auto [texture, color] : c.rects)
        {
            b.AddRect(Rect(x, 0, 10, 10), color, texture);
            x += 10;
        }
        EXPECT_EQ(b.vertices().size(), c.rects.size() * 4);
        EXPECT_EQ(b.indices().size(), c.rects.size() * 6);
        EXPECT_EQ(b.commands().size(), c.commands);
        ASSERT_EQ(b.inkedCommands().size(), c.inkedCommands);
        // The running sum demands that the commands follow one another from index 0 without gaps,
        // and the size check after the loop that nothing is left over.
        uint32_t first = 0;
        for (size_t i = 0; i < c.inkedCommands; ++i)
        {
            const Batch2D::Command& ink = b.inkedCommands()[i];
            EXPECT_EQ(ink.firstIndex, first);
            EXPECT_EQ(ink.indexCount, c.inkedCounts[i]);
            first += ink.indexCount;
            // Inked indices still point into the full vertex list, which keeps its transparent
            // vertices; only the index list is closed up.
            for (uint32_t k = ink.firstIndex; k < ink.firstIndex + ink.indexCount; ++k)
                EXPECT_NE(b.vertices()[b.inkedIndices()[k]].color.a, 0) << "index " << k;
        }
        EXPECT_EQ(b.inkedIndices().size(), first);
        // The inked lists have been read by now, so Clear must empty them along with the rest, or
        // the next frame would draw old geometry.
        b.Clear();
        EXPECT_TRUE(b.inkedIndices().empty());
        EXPECT_TRUE(b.inkedCommands().empty());
    }
}

TEST(Quality, AntiAliasingRoundsDownToSupportedCounts)
{
    const std::pair<int, int> cases[] = {{-3, 0}, {0, 0}, {1, 0}, {2, 2}, {3, 2},
                                         {4, 4},  {7, 4}, {8, 8}, {32, 8}};
    for (auto [asked, got] : cases)
    {
        QualitySettings::SetAntiAliasing(asked);
        EXPECT_EQ(QualitySettings::antiAliasing(), got) << asked;
    }
    // The setting is static, so without this the 8 from the last case would carry over into later
    // tests.
    QualitySettings::SetAntiAliasing(4);
}

TEST(Quality, ASoftwareWindowDefaultsToNoAntiAliasingAndTheGamesChoiceStands)
{
    struct Case
    {
        bool window;
        const char* renderer;
        int samples;
    };
    // Only a window combined with a software renderer's name gives 0. The same llvmpipe string
    // gives 4 offscreen, and a renderer that is not recognised counts as hardware.
    const Case cases[] = {
        {true, "llvmpipe (LLVM 15.0.6, 256 bits)", 0},
        {true, "softpipe", 0},
        {true, "Software Rasterizer (swrast)", 0},
        {true, "Mali-G76", 4},
        {true, "", 4},
        {false, "llvmpipe (LLVM 15.0.6, 256 bits)", 4}, // offscreen frames resolve only when read
    };
    for (const Case& c : cases)
        EXPECT_EQ(QualitySettings::DefaultAntiAliasing(c.window, c.renderer), c.samples)
            << c.window << " " << c.renderer;

    // Once the game (the start-up rules) has set it, a renderer's default changes nothing.
    QualitySettings::SetAntiAliasing(4);
    // The order matters: the explicit choice comes first, so the default that arrives later has
    // something to respect.
    QualitySettings::SetDefaultAntiAliasing(0);
    EXPECT_EQ(QualitySettings::antiAliasing(), 4);
}

TEST(Screens, ResizedIsRaisedOnlyWhenTheSizeChanges)
{
    // Screen's state is static, so a known size is set before subscribing; otherwise the first
    // call below could raise the event, depending on earlier tests.
    Screen::SetCurrentSize(300, 400, false);
    std::vector<std::pair<int, int>> seen;
    auto token = Screen::resized.Add([&](int w, int h) { seen.emplace_back(w, h); });
    Screen::SetCurrentSize(300, 400, false);
    Screen::SetCurrentSize(320, 480, false);
    // The handler writes to a local by reference, so it must be removed before the test returns.
    Screen::resized.Remove(token);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{320, 480}}));
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 320, 480));
}
} // namespace
