/*
 * Steps a small popup's opening and closing routines through simulated time and checks the panel's
 * scale, the mask's alpha, the block's active flag and the banner calls at chosen moments. The
 * fixture builds a root with the three parts, gathers them in one SmallPopAnim and puts a mock
 * behind PluginManager. The tests run Open and Close as coroutines on the root's behaviour and
 * advance them with StepSeconds, so the checks rest on accumulated time. Close ends by destroying
 * the root, which is why the closing tests watch it through a Ref.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "home/shell/SmallPopAnim.h"
#include "platform/ads/PluginManager.h"

namespace
{
using namespace engine;
using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

class FakeBridge : public IAdsBridge
{
public:
    MOCK_METHOD(bool, IsShowFullAds, (), (override));
    MOCK_METHOD(void, LoadBannerAd, (const std::string&), (override));
    MOCK_METHOD(void, ShowBannerAd, (const std::string&), (override));
    MOCK_METHOD(void, RemoveBannerAd, (const std::string&), (override));
    MOCK_METHOD(void, RemoveAllBanners, (), (override));
    MOCK_METHOD(bool, BannerIsReady, (const std::string&), (override));
    MOCK_METHOD(void, LoadVideoAd, (const std::string&), (override));
    MOCK_METHOD(void, ShowVideoAd, (const std::string&), (override));
    MOCK_METHOD(bool, VideoIsReady, (const std::string&), (override));
    MOCK_METHOD(int64_t, VideoECPM, (const std::string&), (override));
    MOCK_METHOD(void, LoadInterstitialAd, (const std::string&), (override));
    MOCK_METHOD(void, ShowInterstitialAd, (const std::string&), (override));
    MOCK_METHOD(bool, InterstitialIsReady, (const std::string&), (override));
    MOCK_METHOD(int64_t, InterstitialECPM, (const std::string&), (override));
};

// The smallest popup: a root with the three parts and a behaviour to run the routines on.
class PopHost : public Behaviour
{
};

class SmallPopAnimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bridge = std::make_shared<NiceMock<FakeBridge>>();
        // An unconfigured mock method returns false for bool, so readiness is switched on here for
        // every banner id.
        ON_CALL(*bridge, BannerIsReady(_)).WillByDefault(Return(true));
        PluginManager* ads = PluginManager::Instance();
        ads->SetNativeDebug(false);
        ads->SetAdsBridge(bridge);
        ads->bannerIDS = {"banner-1"};

        root = GameObject::CreateWith<RectTransform>("Pop");
        host = root->AddComponent<PopHost>();
        anim.block = GameObject::CreateWith<RectTransform>("Block", root->transform());
        anim.mask = GameObject::CreateWith<RectTransform>("Mask", root->transform())->AddComponent<Image>();
        anim.container = static_cast<RectTransform*>(
            GameObject::CreateWith<RectTransform>("Container", root->transform())->transform());
    }

    // The manager outlives the fixture, so it has to let go of the mock here; gmock checks
    // expectations when the mock is destroyed.
    void TearDown() override { PluginManager::Instance()->SetAdsBridge(nullptr); }

    App app;
    std::shared_ptr<NiceMock<FakeBridge>> bridge;
    GameObject* root = nullptr;
    PopHost* host = nullptr;
    SmallPopAnim anim;
};

TEST_F(SmallPopAnimTest, DefaultOpeningShowsTheBannerAndHoldsTheBlockUntilThePanelHasPopped)
{
    EXPECT_CALL(*bridge, ShowBannerAd("banner-1")).Times(1);
    // Starting inactive proves that Prepare itself switches the block on.
    anim.block->SetActive(false);
    anim.Prepare();
    EXPECT_TRUE(anim.block->activeSelf());
    EXPECT_EQ(anim.mask->color().a, 0.0f);
    EXPECT_EQ(anim.container->localScale(), Vector3(0, 0, 0));

    host->StartCoroutine(SmallPopAnim::Open(anim));
    app.StepSeconds(0.2f);
    EXPECT_NEAR(anim.mask->color().a, 0.7f, 1e-4f);
    EXPECT_TRUE(anim.block->activeSelf()); // the panel is still popping
    // 0.1 at 0, then up past 1 and back: 0.55 s in all.
    app.StepSeconds(0.3f);
    EXPECT_GT(anim.container->localScale().x, 0.92f);
    app.StepSeconds(0.3f);
    EXPECT_EQ(anim.container->localScale(), Vector3(1, 1, 1));
    EXPECT_FALSE(anim.block->activeSelf());
}

TEST_F(SmallPopAnimTest, CloseBlocksShrinksFadesDestroysThenRemovesTheBanner)
{
    host->StartCoroutine(SmallPopAnim::Open(anim));
    app.StepSeconds(1.0f);
    ASSERT_FALSE(anim.block->activeSelf());

    Ref<GameObject> pop(root);
    // This ban holds until VerifyAndClearExpectations: the banner has to stay while the popup is
    // still alive.
    EXPECT_CALL(*bridge, RemoveAllBanners()).Times(0);
    host->StartCoroutine(SmallPopAnim::Close(anim, pop));
    // No time has passed yet, so Close must switch the block on before its first wait.
    EXPECT_TRUE(anim.block->activeSelf());
    app.StepSeconds(0.09f); // the hold
    EXPECT_EQ(anim.container->localScale(), Vector3(1, 1, 1));
    // 0.51 s after Close began the panel is fully shrunk, yet the root lives on because the mask
    // is still fading from 0.7.
    app.StepSeconds(0.42f);
    ASSERT_TRUE(pop);
    EXPECT_EQ(anim.container->localScale(), Vector3(0, 0, 0));
    EXPECT_GT(anim.mask->color().a, 0.3f); // the mask waits for the panel
    ::testing::Mock::VerifyAndClearExpectations(bridge.get());
    EXPECT_CALL(*bridge, RemoveAllBanners()).Times(1);
    app.StepSeconds(0.2f);
    EXPECT_FALSE(pop);
}

TEST_F(SmallPopAnimTest, ClosingDuringTheOpeningWinsAndTheOpeningStopsWithThePopup)
{
    Ref<GameObject> pop(root);
    Coroutine opening = host->StartCoroutine(SmallPopAnim::Open(anim));
    app.StepSeconds(0.17f); // the panel has just started to pop: its pop would outlast the shrink
    // Open and Close both write the container's scale, so the opening is stopped before the
    // closing starts.
    host->StopCoroutine(opening);
    host->StartCoroutine(SmallPopAnim::Close(anim, pop));
    app.StepSeconds(0.6f);
    ASSERT_TRUE(pop);
    EXPECT_EQ(anim.container->localScale(), Vector3(0, 0, 0)); // the pop did not fight back
    // Alive at 0.6 s and gone at 0.8 s after Close began, so an interrupted opening does not hold
    // up the destruction.
    app.StepSeconds(0.2f);
    EXPECT_FALSE(pop);
}
} // namespace
