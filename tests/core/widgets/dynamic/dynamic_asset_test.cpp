/*
 * Checks how a component turns a url into a picture on a UI image or a material. The usual path is
 * to build the object, set its url and step frames until onInited has been raised, since the
 * loaded asset is there to compare only then. Around that path the tests change the url midway,
 * ask for a missing file, pick a frame from an atlas, share one record between two components,
 * preload a group and disable the component again.
 */
#include "core/widgets/dynamic/DynamicAsset.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/core/services/res/res_fixture.h"

using namespace engine;

namespace
{
class DynamicAssetTest : public ResTest
{
protected:
    // A UI image with the component beside it, past its first frame.
    DynamicAsset* MakePicture(const std::string& name)
    {
        auto* go = GameObject::CreateWith<RectTransform>(name);
        image = go->AddComponent<Image>();
        auto* d = go->AddComponent<DynamicAsset>();
        d->onInited.Add([this] { ++inited; });
        Frames(1);
        return d;
    }

    // Belongs to the latest MakePicture call, so a test with two pictures copies the pointer
    // between the calls.
    Image* image = nullptr;
    // Adds up onInited over every component MakePicture built in the test, so two loaded pictures
    // give 2.
    int inited = 0;
};
} // namespace

TEST_F(DynamicAssetTest, EmptyImageShowsTheSharedTransparentSprite)
{
    MakePicture("pic");
    const auto& t = DynamicAsset::transparentSprite();
    EXPECT_EQ(image->sprite(), t);
    EXPECT_EQ(t->texture()->width(), 2);
    EXPECT_EQ(t->texture()->GetPixel(1, 1), Color32(255, 255, 255, 0));
    EXPECT_EQ(t->normalizedPivot(), Vector2(0, 0));
}

TEST_F(DynamicAssetTest, SettingTheChapterUrlLoadsAndShowsItOnce)
{
    auto* d = MakePicture("pic");
    d->SetUrl("Map/Desert.png");
    ASSERT_TRUE(RunUntil([&] { return inited > 0; }));
    ASSERT_TRUE(d->asset());
    EXPECT_EQ(image->sprite(), d->asset()->sprite());
    EXPECT_EQ(image->sprite()->texture()->width(), 128);
    EXPECT_EQ(d->asset()->type, ResAssetType::Sprite);

    d->SetUrl("Map/Desert.png");
    Frames(3);
    EXPECT_EQ(inited, 1) << "the same url again does nothing";

    // An empty url takes effect at once: no frame is stepped before the check.
    d->SetUrl("");
    EXPECT_EQ(image->sprite(), DynamicAsset::transparentSprite());
}

TEST_F(DynamicAssetTest, ChangingTheUrlMidLoadIgnoresTheEarlierResult)
{
    auto* d = MakePicture("pic");
    d->SetUrl("Map/Desert.png");
    // Set with no frame in between, so the first load cannot have been shown yet. The extra frames
    // after the wait give a late Desert result time to arrive, and the count must still be 1.
    d->SetUrl("Map/Jungle.png");
    ASSERT_TRUE(RunUntil([&] { return inited > 0; }));
    Frames(3);
    EXPECT_EQ(inited, 1);
    ASSERT_TRUE(d->asset());
    EXPECT_EQ(d->asset()->url, "Map/Jungle.png");
    EXPECT_EQ(image->sprite()->texture()->name, "Jungle.png");
}

TEST_F(DynamicAssetTest, MissingPictureLeavesTheTransparentSpriteAndRaisesNothing)
{
    auto* d = MakePicture("pic");
    d->SetUrl("Map/Moon.png");
    // A fixed number of frames, because there is no event to wait for when the load fails.
    Frames(10);
    EXPECT_EQ(inited, 0);
    EXPECT_EQ(image->sprite(), DynamicAsset::transparentSprite());
    EXPECT_FALSE(d->asset());
}

TEST_F(DynamicAssetTest, AtlasFrameIsShownByNameAndAnUnknownNameChangesNothing)
{
    Write(dataDir / "UI/icons.xml",
          R"(<TextureAtlas><SubTexture name="star" x="0" y="0" width="8" height="8"/></TextureAtlas>)");
    Write(dataDir / "UI/icons.png", Png(16, 16, Color32(255, 0, 0, 255)));
    auto* d = MakePicture("pic");
    // The frame name may be set before the atlas is loaded; it is applied when the atlas arrives.
    d->SetFrameName("star");
    d->SetUrl("UI/icons.xml");
    ASSERT_TRUE(RunUntil([&] { return inited > 0; }));
    EXPECT_EQ(d->asset()->type, ResAssetType::Sprites);
    ASSERT_TRUE(image->sprite());
    EXPECT_EQ(image->sprite()->name, "star");
    // The atlas file counts y from the top, the sprite rect from the bottom: 16 high - 0 - 8 = 8.
    EXPECT_EQ(image->sprite()->rect().y, 8);

    auto shown = image->sprite();
    d->SetFrameName("moon");
    EXPECT_EQ(image->sprite(), shown);
}

TEST_F(DynamicAssetTest, SharedRecordIsReleasedForBothByAutoDispose)
{
    auto* a = MakePicture("a");
    Image* imageA = image;
    auto* b = MakePicture("b");
    Image* imageB = image;
    // Set on one of the two only, yet destroying that one releases the record for both.
    a->autoDisposeAsset = true;
    a->SetUrl("Map/Wasteland.png");
    b->SetUrl("Map/Wasteland.png");
    ASSERT_TRUE(RunUntil([&] { return inited == 2; }));
    ASSERT_EQ(a->asset(), b->asset());
    // Held across the destroy so the same texture can be read again afterwards: 128 wide while
    // loaded, 1 once released.
    auto texture = imageB->sprite()->texture();
    ASSERT_EQ(texture->width(), 128);
    (void)imageA;

    Destroy(a->gameObject());
    // The destroy is given a frame to take effect before the record is looked up.
    Frames(1);
    EXPECT_EQ(ResManager::Instance()->GetAsset("Map/Wasteland.png", ResAssetPath::StreamingAssets), nullptr);
    EXPECT_EQ(texture->width(), 1) << "b's picture is gone with the record";
}

TEST_F(DynamicAssetTest, PreloadGroupLoadsDistinctUrlsThenShowsEveryComponent)
{
    std::vector<DynamicAsset*> pics;
    std::vector<Image*> images;
    for (const char* url : {"Map/Desert.png", "Map/Snowfield.png", "Map/Desert.png"})
    {
        auto* go = GameObject::CreateWith<RectTransform>("p");
        images.push_back(go->AddComponent<Image>());
        auto* d = go->AddComponent<DynamicAsset>();
        d->autoLoad = true; // the first frame would load it; Init runs first here
        d->SetUrl(url);
        pics.push_back(d);
    }
    std::vector<float> progress;
    bool done = false;
    DynamicAsset::Init(pics, [&] { done = true; }, [&](float f) { progress.push_back(f); });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    // Progress is reported once per distinct url, not per component: three pictures, two reports.
    EXPECT_EQ(progress.size(), 2u) << "two distinct urls";
    for (size_t i = 0; i < pics.size(); ++i)
        EXPECT_EQ(images[i]->sprite(), pics[i]->asset()->sprite()) << i;
    EXPECT_EQ(pics[0]->asset(), pics[2]->asset());
}

TEST_F(DynamicAssetTest, MaterialModeSwapsTheTextureAndRestoresOnDisable)
{
    auto* go = GameObject::Create("mesh");
    go->AddComponent<SpriteRenderer>();
    auto* d = go->AddComponent<DynamicAsset>();
    d->replaceMatTexture = true;
    d->restoreOnDisable = true;
    d->material = std::make_shared<Material>();
    // The texture that disabling must put back, as restoreOnDisable is on.
    d->prevTex = Texture2D::whiteTexture();
    // A counter of its own, because this object is not built by MakePicture and does not feed the
    // shared one.
    int shown = 0;
    d->onInited.Add([&] { ++shown; });
    d->SetUrl("Map/Desert.png");
    ASSERT_TRUE(RunUntil([&] { return shown > 0; }));
    EXPECT_EQ(d->material->GetTexture("_MainTex"), d->asset()->texture);
    d->SetEnabled(false);
    EXPECT_EQ(d->material->GetTexture("_MainTex"), Texture2D::whiteTexture());
}
