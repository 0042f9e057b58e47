/*
 * Tests loading from files through ResManager: sprite atlases, single streaming textures and
 * sprites, and the UrlRequest class for reading URLs. A test first writes its files under dataDir,
 * then starts a load and runs frames with RunUntil until a callback has set a local variable,
 * because results arrive after the call has returned. Atlas loads go through LoadAsset and leave a
 * state that can be queried, such as IsFailed, whereas the streaming calls store neither results
 * nor failures.
 */
#include "tests/core/services/res/res_fixture.h"
#include "engine/core/Debug.h"
#include "engine/host/UrlRequest.h"

using namespace engine;
using AssetPtr = ResManager::AssetPtr;

namespace
{
// Frame "a/b" at the top edge, "c" below it; a frame that is not an element and a bad frame too.
const std::string kAtlasXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<TextureAtlas imagePath="ui.png">
  <!-- a comment is not a frame -->
  <SubTexture name="a/b" x="0" y="0" width="64" height="32"/>
  <frame name="c" x="64" y="32.5" width="16" height="16"/>
  <SubTexture name="bad" x="zero" y="0" width="1" height="1"/>
</TextureAtlas>)";
} // namespace

TEST_F(ResTest, AtlasIsCutFromItsImageWithYMeasuredFromTheTop)
{
    // The description is plain text; the image lies beside it only as a reversed ".png.txt".
    Write(dataDir / "Atlas/ui.xml", kAtlasXml);
    // Only the reversed name is written, so the load can succeed only by falling back from
    // "ui.png" and turning the bytes round again.
    Write(dataDir / "Atlas/ui.png.txt", Reversed(Png(128, 256, Color32(10, 20, 30, 255))));
    ResManager* res = ResManager::Instance();
    AssetPtr loaded, failed;
    auto asset = std::make_shared<ResAsset>("Atlas/ui.xml", ResAssetType::Sprites, ResAssetPath::PersistentData);
    res->LoadAsset(asset, [&](const AssetPtr& a) { loaded = a; }, [&](const AssetPtr& a) { failed = a; });
    // Waiting for either callback lets a failed load end the loop at once; the next check then
    // tells the two outcomes apart.
    ASSERT_TRUE(RunUntil([&] { return loaded || failed; }));
    ASSERT_EQ(loaded, asset);
    ASSERT_TRUE(asset->texture);
    EXPECT_EQ(asset->texture->height(), 256);
    EXPECT_EQ(asset->texture->GetPixel(0, 0), Color32(10, 20, 30, 255)) << "decoded from the turned-back bytes";
    ASSERT_TRUE(asset->sprites);
    // Three frames are described, but "bad" has an x that is not a number, and it is left out
    // without failing the rest of the atlas.
    EXPECT_EQ(asset->sprites->size(), 2u);
    // The slash in the frame name "a/b" becomes an underscore in the key, so lookups must use the
    // changed name.
    ASSERT_TRUE(asset->sprites->count("a_b"));
    const Rect& r = asset->sprites->at("a_b")->rect();
    EXPECT_EQ(r.x, 0);
    // Sprite rectangles measure y from the bottom, so the top edge is turned over: 256 - 0 - 32 =
    // 224. Frame "c" keeps its half pixel and lands at 207.5.
    EXPECT_EQ(r.y, 224);
    EXPECT_EQ(r.width, 64);
    EXPECT_EQ(r.height, 32);
    EXPECT_FLOAT_EQ(asset->sprites->at("c")->rect().y, 256 - 32.5f - 16);
    EXPECT_EQ(asset->sprites->at("c")->texture(), asset->texture);
    EXPECT_EQ(res->currentCount(), 0);
}

TEST_F(ResTest, AtlasWithoutItsImageOrWithABrokenDescriptionFails)
{
    struct Case
    {
        const char* what;
        std::string xml;
        bool image;
    };
    // The two rows with a bad description do get an image, so the description alone can be the
    // cause of their failure.
    const Case cases[] = {
        {"no image under either name", kAtlasXml, false},
        {"not XML", "<TextureAtlas", true},
        {"wrong root", "<Atlas><SubTexture name='a' x='0' y='0' width='1' height='1'/></Atlas>", true},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets its own path, because failures are recorded by path and a shared one
        // could show the result of an earlier case.
        const std::string base = "Broken/atlas" + std::to_string(n++);
        Write(dataDir / (base + ".xml"), c.xml);
        if (c.image)
            Write(dataDir / (base + ".png"), Png(4, 4, Color32(1, 1, 1, 255)));
        ResManager* res = ResManager::Instance();
        LogCapture log;
        bool failed = false, loaded = false;
        res->LoadAsset(std::make_shared<ResAsset>(base + ".xml", ResAssetType::Sprites, ResAssetPath::PersistentData),
                       [&](const AssetPtr&) { loaded = true; }, [&](const AssetPtr&) { failed = true; });
        ASSERT_TRUE(RunUntil([&] { return loaded || failed; }));
        EXPECT_TRUE(failed);
        EXPECT_TRUE(res->IsFailed(base + ".xml", ResAssetPath::PersistentData));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "ResManager>>>>> Load error :PersistentData->" + base + ".xml"));
        // A failed load must also give back its place in the count of running loads.
        EXPECT_EQ(res->currentCount(), 0);
    }
}

TEST_F(ResTest, StreamingTexturePrefersThePersistentCopyAndDecodesEachCall)
{
    // The width of 6 checked below identifies this file, which shows that the copy in dataDir was
    // the one read.
    Write(dataDir / "Map/Jungle.png", Png(6, 6, Color32(0, 255, 0, 255)));
    ResManager* res = ResManager::Instance();
    std::vector<std::shared_ptr<Texture2D>> got;
    res->LoadTexture2DFromStreamingAsset("Map/Jungle.png", [&](const std::shared_ptr<Texture2D>& t) { got.push_back(t); });
    res->LoadTexture2DFromStreamingAsset("Map/Jungle.png", [&](const std::shared_ptr<Texture2D>& t) { got.push_back(t); });
    EXPECT_TRUE(got.empty()) << "never inside the call";
    ASSERT_TRUE(RunUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got[0]->width(), 6);
    // The two calls return different textures, so a change to one, such as its wrap mode, does not
    // reach the other.
    EXPECT_NE(got[0], got[1]) << "no cache: two decodes";
    EXPECT_EQ(got[0]->wrapMode, TextureWrapMode::Clamp);
    EXPECT_EQ(res->loadedCount(), 0u);

    // The shipped file, as a sprite with the caller's pivot.
    std::shared_ptr<Sprite> sprite;
    res->LoadSpriteFromStreamingAsset("Map/Snowfield.png", [&](const std::shared_ptr<Sprite>& s) { sprite = s; },
                                      {0, 1});
    ASSERT_TRUE(RunUntil([&] { return sprite != nullptr; }));
    EXPECT_EQ(sprite->rect().width, 128);
    EXPECT_EQ(sprite->normalizedPivot(), Vector2(0, 1));
    EXPECT_EQ(sprite->extrude, 0u);
}

TEST_F(ResTest, StreamingTextureReadsTheReversedNameAndReportsAMissingOne)
{
    // No plain "secret.png" is written here; the caller still asks for the plain name and need not
    // know how the file is stored.
    Write(dataDir / "Pics/secret.png.txt", Reversed(Png(9, 2, Color32(5, 6, 7, 255))));
    ResManager* res = ResManager::Instance();
    std::shared_ptr<Texture2D> texture;
    res->LoadTexture2DFromStreamingAsset("Pics/secret.png", [&](const std::shared_ptr<Texture2D>& t) { texture = t; });
    ASSERT_TRUE(RunUntil([&] { return texture != nullptr; }));
    EXPECT_EQ(texture->width(), 9);

    LogCapture log;
    std::string failedUrl;
    res->LoadTexture2DFromStreamingAsset("Pics/none.png", {}, false, true, [&](const std::string& u) { failedUrl = u; });
    ASSERT_TRUE(RunUntil([&] { return !failedUrl.empty(); }));
    // The failure callback receives the full URL under the streaming path, not the relative name
    // that was passed in.
    EXPECT_EQ(failedUrl, ResManager::streamingAssetPath() + "Pics/none.png");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ResManager>>>>> LoadTexture2DFromStreamingAsset Fail:" + failedUrl));
    EXPECT_EQ(res->failedCount(), 0u) << "nothing is stored";
}

TEST_F(ResTest, UrlRequestReadsFilesOnALaterPoll)
{
    // The explicit length keeps the zero byte and what follows it; without it the string would end
    // after "a". This shows that contents are read as binary.
    Write(dataDir / "u/data.bin", std::string("a\0b", 3));
    struct Case
    {
        std::string url;
        bool ok;
    };
    const std::string abs = (dataDir / "u/data.bin").string(); // absolute, so it starts with "/"
    const Case cases[] = {
        {"file://" + abs, true},
        {"file:///" + abs.substr(1), true},
        {abs, true},
        {"file://" + abs + ".missing", false},
        {"jar:file://" + abs, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        auto request = host::UrlRequest::Get(c.url);
        EXPECT_FALSE(request->isDone()) << "never inside Get";
        EXPECT_EQ(request->url(), c.url);
        // One Poll is enough to finish the request, whether it succeeds or fails. A failure is
        // reported through error and leaves bytes empty.
        host::Host::Poll(0, 0);
        ASSERT_TRUE(request->isDone());
        EXPECT_EQ(request->error().empty(), c.ok) << request->error();
        EXPECT_EQ(request->bytes(), c.ok ? std::string("a\0b", 3) : std::string());
    }

    // A request dropped before it completes is simply gone.
    host::UrlRequest::Get("file://" + abs).reset();
    host::Host::Poll(0, 0);
}
