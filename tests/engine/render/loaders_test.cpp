/*
 * Loads textures, sprites, materials and atlases from real files, either through Resources, which
 * resolves names under a root folder, or by direct calls on Texture2D and SpriteAtlas. The files
 * are fixtures from the data folder or ones a test writes to a temporary folder. Tests that use
 * Resources register the loaders and set the root before loading, and reset the root at the end
 * because it is shared by the whole process. Prefetched images are shared state as well: a load
 * takes a matching one, and DropPrefetched discards the rest. A failed load gives a null pointer,
 * and LogCapture shows how often it was reported.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/render/Material.h"
#include "engine/render/RenderLoaders.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "tests/support/support.h"

using namespace engine;

TEST(RenderLoaders, SpritesAndTexturesLoadByResourcePath)
{
    RegisterRenderLoaders();
    Resources::SetRoot(std::filesystem::path(TREADLINE_SOURCE_DIR) / "tests/engine/render/data");
    auto tex = Resources::Load<Texture2D>("coin");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 4);
    EXPECT_EQ(tex->height(), 2);
    // The same path gives a texture or a sprite depending on the type asked for, so a cached
    // texture must not get in the way of the sprite.
    auto sprite = Resources::Load<Sprite>("coin");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name, "coin");
    EXPECT_FALSE(Resources::Load<Sprite>("missing"));
    Resources::SetRoot({});
}

TEST(RenderLoaders, AMaterialFileGivesItsNameShaderValuesAndTexture)
{
    RegisterRenderLoaders();
    Resources::SetRoot(std::filesystem::path(TREADLINE_SOURCE_DIR) / "tests/engine/render/data");
    auto m = Resources::Load<Material>("zone");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name, "zone") << "named after its file, so code can tell zones apart";
    EXPECT_EQ(m->shader()->name, "Transparent");
    EXPECT_EQ(m->color(), Color(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(m->GetColor("_Tint"), Color(1, 1, 1, 0.5f));
    EXPECT_FLOAT_EQ(m->GetFloat("_RadiusIn"), 0.2f);
    EXPECT_EQ(m->renderQueue(), 3100);
    ASSERT_TRUE(m->mainTexture());
    EXPECT_EQ(m->mainTexture()->width(), 4);
    EXPECT_EQ(m->mainTextureScale(), Vector2(1, 1)) << "no tiling: the texture covers the mesh once";

    // A floor repeats its texture: "tiling" and "offset" are the texture's scale and offset.
    auto floor = Resources::Load<Material>("floor");
    ASSERT_TRUE(floor);
    EXPECT_EQ(floor->shader()->name, "Lit");
    EXPECT_EQ(floor->mainTextureScale(), Vector2(3, 6));
    EXPECT_EQ(floor->mainTextureOffset(), Vector2(0.5f, 0.25f));
    // Scale and offset are packed into one vector, scale first: x and y repeat 3 and 6 times, then
    // the shift of 0.5 and 0.25.
    EXPECT_EQ(floor->GetTextureST(ShaderProps::MainTex()), Vector4(3, 6, 0.5f, 0.25f));

    // A file that does not parse or holds a value of the wrong kind loads nothing.
    for (const char* bad : {"broken", "short_color", "unknown_shader", "missing_texture", "text_float", "short_tiling",
                            "text_offset"})
    {
        // Names the file in a failure, since the check below reads the same for each of them.
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Resources::Load<Material>(bad));
    }
    Resources::SetRoot({});
}

TEST(RenderLoaders, ASpriteOfAnAtlasLoadsByAtlasHashName)
{
    RegisterRenderLoaders();
    Resources::SetRoot(std::filesystem::path(TREADLINE_SOURCE_DIR) / "tests/engine/render/data");
    auto dot = Resources::Load<Sprite>("icons#dot");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->name, "dot");
    EXPECT_EQ(dot->rect(), Rect(2, 0, 2, 2));
    // Compares pointers, not pixels: the atlas loaded here by its own name must hold the very
    // texture object the sprite already uses.
    EXPECT_EQ(dot->texture(), Resources::Load<SpriteAtlas>("icons")->texture()); // one texture for the atlas
    // In turn: a sprite the atlas lacks, an atlas that does not exist, no sprite name after the
    // '#', and a second '#', which must not fall back to "dot".
    for (const char* bad : {"icons#missing", "missing#dot", "icons#", "icons#dot#dot"})
        EXPECT_FALSE(Resources::Load<Sprite>(bad)) << bad;
    Resources::SetRoot({});
}

TEST(RenderLoaders, AnAtlasInPagesGivesEachSpriteItsPagesTexture)
{
    // Two pages of different heights and colours: a sprite's y counts from the top of its page.
    const auto dir = testsupport::MakeTempDir("atlas-pages");
    auto page = [&](const char* file, int w, int h, Color32 c)
    {
        Texture2D t(w, h, c);
        auto png = t.EncodeToPNG();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before an atlas reads it. Binary mode keeps the PNG bytes from newline
        // translation.
        std::ofstream(dir / file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    };
    page("a.png", 4, 2, Color32(255, 0, 0, 255));
    page("a_1.png", 2, 6, Color32(0, 0, 255, 255));
    // Replaces a.xml on each call, so the cases below differ just in their page and sprite
    // elements. The image named on the root element is page 0, and Page elements follow from 1.
    auto write = [&](const std::string& pages, const std::string& sprites)
    {
        std::ofstream(dir / "a.xml") << "<TextureAtlas imagePath=\"a.png\">" << pages << sprites << "</TextureAtlas>";
    };
    // "red" has no page attribute and so belongs to page 0; "blue" asks for page 1.
    const std::string sprites = "<SubTexture name=\"red\" x=\"0\" y=\"0\" width=\"2\" height=\"2\"/>"
                                "<SubTexture name=\"blue\" x=\"0\" y=\"1\" width=\"2\" height=\"3\" page=\"1\"/>";
    write("<Page imagePath=\"a_1.png\"/>", sprites);
    auto atlas = SpriteAtlas::LoadXml(dir / "a.xml");
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->pages().size(), 2u);
    EXPECT_EQ(atlas->texture(), atlas->pages()[0]);
    auto red = atlas->GetSprite("red"), blue = atlas->GetSprite("blue");
    ASSERT_TRUE(red && blue);
    EXPECT_EQ(red->texture(), atlas->pages()[0]);
    EXPECT_EQ(blue->texture(), atlas->pages()[1]);
    // y is flipped with the height of the sprite's own page: 6 - 1 - 3 = 2. Page 0, 2 rows high,
    // would give -2.
    EXPECT_EQ(blue->rect(), Rect(0, 2, 2, 3)) << "rows 1-3 from the top of a 6-row page";
    EXPECT_EQ(blue->texture()->GetPixel(0, 2), Color32(0, 0, 255, 255));

    // A sprite naming a page the atlas lacks is left out, named in an error; the rest loads.
    {
        // The capture lives in its own block, so its single expected entry is not mixed with those
        // of the cases below.
        LogCapture log;
        write("<Page imagePath=\"a_1.png\"/>", sprites + "<SubTexture name=\"lost\" x=\"0\" y=\"0\" width=\"1\" height=\"1\" page=\"2\"/>");
        atlas = SpriteAtlas::LoadXml(dir / "a.xml");
        ASSERT_TRUE(atlas);
        EXPECT_TRUE(atlas->GetSprite("blue"));
        EXPECT_FALSE(atlas->GetSprite("lost"));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_NE(log.Entries()[0].message.find("lost"), std::string::npos) << log.Entries()[0].message;
    }
    // A page that is not there (or not named) fails the atlas as a missing image does.
    for (const char* bad : {"a_2.png", ""})
    {
        SCOPED_TRACE(bad);
        LogCapture log;
        write(std::string("<Page imagePath=\"") + bad + "\"/>", sprites);
        EXPECT_FALSE(SpriteAtlas::LoadXml(dir / "a.xml"));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_NE(log.Entries()[0].message.find("names no image file beside it"), std::string::npos)
            << log.Entries()[0].message;
    }
}

TEST(RenderLoaders, APrefetchedImageLoadsAsTheFileDoes)
{
    const auto data = std::filesystem::path(TREADLINE_SOURCE_DIR) / "tests/engine/render/data";
    // The reference is loaded before any prefetch, so it comes straight from the file.
    auto plain = Texture2D::LoadFromFile(data / "icons.png");
    ASSERT_TRUE(plain);
    // Two prefetches of one file are one decode, which the first load takes; later loads read the
    // file again; a path written differently is the same file.
    Texture2D::Prefetch(data / "icons.png");
    Texture2D::Prefetch(data / "." / "icons.png");
    // The first round takes the prefetched image and the second finds none left; both must match
    // the reference.
    for (int i = 0; i < 2; ++i)
    {
        auto tex = Texture2D::LoadFromFile(data / "icons.png");
        ASSERT_TRUE(tex);
        EXPECT_EQ(tex->name, "icons");
        EXPECT_EQ(tex->width(), plain->width());
        EXPECT_EQ(tex->height(), plain->height());
        EXPECT_EQ(tex->GetPixels32(), plain->GetPixels32());
    }
    Texture2D::Prefetch(data / "coin.png");
    Texture2D::DropPrefetched();
    auto coin = Texture2D::LoadFromFile(data / "coin.png");
    ASSERT_TRUE(coin) << "a dropped prefetch leaves the file to load as usual";
    EXPECT_EQ(coin->width(), 4);
}

// A power-of-two load pads to the right and above: the image's pixels keep their coordinates, the
// first padding column and row repeat its edge (a clamped bilinear read there is unchanged) and the
// rest is transparent. A prefetch of the other size is not taken.
TEST(RenderLoaders, APowerOfTwoLoadPadsAboveAndRightAndRepeatsTheEdgeOnce)
{
    const auto dir = testsupport::MakeTempDir("pow2");
    // Colours encode the coordinates, so a shifted or swapped pixel shows. The largest x used is
    // 5, giving 201, which fits a byte; alpha 255 sets image pixels apart from transparent
    // padding.
    auto colour = [](int x, int y) { return Color32(static_cast<uint8_t>(40 * x + 1), static_cast<uint8_t>(40 * y + 1), 7, 255); };
    struct Case
    {
        int w, h, paddedW, paddedH;
        bool prefetchPow2, prefetchPlain;
    };
    // Covers padding on both axes, on one axis, and on none (4x2 is already a power of two). The
    // 5x3 image runs with no prefetch, a matching one, and a plain one that the padded load must
    // leave alone.
    const Case cases[] = {
        {5, 3, 8, 4, false, false}, {5, 3, 8, 4, true, false}, {5, 3, 8, 4, false, true},
        {4, 2, 4, 2, true, false},  {1, 5, 1, 8, false, false}, {6, 1, 8, 1, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " prefetch pow2 " << c.prefetchPow2 << " plain "
                                        << c.prefetchPlain);
        Texture2D image(c.w, c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                image.SetPixel(x, y, colour(x, y));
        const auto file = dir / (std::to_string(c.w) + "x" + std::to_string(c.h) + ".png");
        ASSERT_TRUE(image.SaveToPNG(file));
        if (c.prefetchPow2)
            Texture2D::Prefetch(file, TextureSize::PowerOfTwo);
        if (c.prefetchPlain)
            Texture2D::Prefetch(file);
        auto tex = Texture2D::LoadFromFile(file, TextureSize::PowerOfTwo);
        ASSERT_TRUE(tex);
        ASSERT_EQ(tex->width(), c.paddedW);
        ASSERT_EQ(tex->height(), c.paddedH);
        EXPECT_EQ(tex->imageWidth(), c.w);
        EXPECT_EQ(tex->imageHeight(), c.h);
        for (int y = 0; y < c.paddedH; ++y)
            for (int x = 0; x < c.paddedW; ++x)
            {
                // For 5x3 padded to 8x4, columns 0 to 5 and rows 0 to 3 have colour, and columns 6
                // and 7 are transparent.
                const bool inside = x <= c.w && y <= c.h && !(x == c.w && c.w == c.paddedW) &&
                                    !(y == c.h && c.h == c.paddedH);
                // Clamping gives the repeated edge: pixel (5, 3) of the 5x3 case expects the
                // colour of (4, 2), which is (161, 81, 7).
                const Color32 want = inside ? colour(std::min(x, c.w - 1), std::min(y, c.h - 1)) : Color32(0, 0, 0, 0);
                ASSERT_EQ(tex->GetPixel(x, y), want) << "at " << x << "," << y;
            }
        auto plain = Texture2D::LoadFromFile(file);
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->width(), c.w) << "a plain load (after a plain prefetch or none) is the image's size";
        EXPECT_EQ(plain->height(), c.h);
        // The first three cases write the same file name, so a leftover prefetch could hand a
        // later case an image it did not ask for.
        Texture2D::DropPrefetched();
    }

    // An atlas page loads so, clamped; its sprites keep their rects, their uvs within the image.
    std::ofstream(dir / "a.xml") << "<TextureAtlas imagePath=\"5x3.png\">"
                                    "<SubTexture name=\"top\" x=\"1\" y=\"0\" width=\"4\" height=\"1\"/></TextureAtlas>";
    // The page is the 5x3.png that the loop above left in the folder.
    auto atlas = SpriteAtlas::LoadXml(dir / "a.xml");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->texture()->width(), 8);
    EXPECT_EQ(atlas->texture()->height(), 4);
    EXPECT_EQ(atlas->texture()->wrapMode, TextureWrapMode::Clamp);
    auto top = atlas->GetSprite("top");
    ASSERT_TRUE(top);
    // The flip uses the image's 3 rows, 3 - 0 - 1 = 2; the padded height of 4 would give 3, the
    // padding row.
    EXPECT_EQ(top->rect(), Rect(1, 2, 4, 1)) << "the image's top row";
    // The uvs divide by the padded 8x4 size instead. The right edge is 1/8 + 4/8 = 5/8, exactly
    // where the image's 5 columns end.
    EXPECT_EQ(top->uvRect(), Rect(1.0f / 8, 2.0f / 4, 4.0f / 8, 1.0f / 4));
}

TEST(RenderLoaders, APrefetchThatFailsIsReportedByTheLoadAsBefore)
{
    auto dir = testsupport::MakeTempDir("prefetch");
    std::ofstream(dir / "junk.png") << "not an image";
    for (const char* name : {"junk.png", "missing.png"})
    {
        LogCapture log;
        Texture2D::Prefetch(dir / name);
        EXPECT_EQ(Texture2D::LoadFromFile(dir / name), nullptr) << name;
        // One entry for prefetch and load together: the prefetch must fail silently and leave the
        // report to the load.
        ASSERT_EQ(log.Entries().size(), 1u) << name;
        EXPECT_NE(log.Entries()[0].message.find(name), std::string::npos) << log.Entries()[0].message;
    }
}

TEST(RenderLoaders, APrefetchStartsForAResourcePathNotYetLoadedAsItsType)
{
    RegisterRenderLoaders();
    const auto root = testsupport::MakeTempDir("prefetch-scene");
    const auto data = std::filesystem::path(TREADLINE_SOURCE_DIR) / "tests/engine/render/data";
    std::filesystem::create_directories(root / "UI");
    std::filesystem::copy_file(data / "icons.xml", root / "UI/icons.xml");
    std::filesystem::copy_file(data / "icons.png", root / "UI/icons.png");
    Resources::SetRoot(root);
    std::vector<std::filesystem::path> started;
    // An empty local type serves as a registry key of its own, so the prefetcher below records
    // calls without replacing that of a real asset type.
    struct Probe
    {
    };
    Resources::RegisterPrefetcher(
        typeid(Probe), {".xml"}, [&](const std::filesystem::path& f) { started.push_back(f); }, nullptr);
    // A sprite names its atlas before the '#'; bad paths, unknown ones and atlases already loaded start nothing.
    for (const char* path : {"UI/icons#dot", "UI/missing", "../UI/icons", "UI/icons.xml"})
        Resources::Prefetch(path);
    // Just "UI/icons#dot" gets through, as "UI/icons". The others have no file, climb out of the
    // root, or already carry the extension.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], root / "UI/icons.xml");
    started.clear();
    ASSERT_TRUE(Resources::Load<SpriteAtlas>("UI/icons"));
    Resources::Prefetch("UI/icons");
    // Loaded state is kept per type: the atlas is now cached as a SpriteAtlas, but nothing is
    // cached as a Probe, so the recorder is called again.
    EXPECT_EQ(started.size(), 1u) << "the probe's own type is not loaded yet";
    // The recorder holds a reference to the local list, so it is replaced before the list goes out
    // of scope; a later prefetch would otherwise write to a dead object.
    Resources::RegisterPrefetcher(typeid(Probe), {".xml"}, nullptr, nullptr);
    Resources::DropPrefetched();
    Resources::SetRoot({});
}
