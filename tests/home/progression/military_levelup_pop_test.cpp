/*
 * Plays the rank-up popup from its opening through both ways of taking rewards to its closing, and
 * checks the balances, ad counter, task progress and tutorial hand-over it leaves behind. The
 * fixture opens an empty store, resets the shared models, builds a camera and two canvases, then
 * adds its own reward rows to the player model. A test opens the popup with a list of those row
 * ids, steps simulated frames, taps by calling the click handlers directly and reads the results
 * back. The rank has to be set before the first frame, and the buttons accept touches only once
 * the opening has played, which OpenAndWait covers. Models, network state and store are shared by
 * the whole process, so SetUp and TearDown both reset them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/data/GameData.h"
#include "core/data/SaveKeys.h"
#include "core/data/models/FragmentModel.h"
#include "core/data/models/PlayerModel.h"
#include "core/data/models/TaskModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/GameUtil.h"
#include "core/widgets/common/ButtonSound.h"
#include "core/widgets/common/GameTipCtr.h"
#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/host/Network.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "home/progression/MilitaryLevelupPopCtr.h"
#include "home/shell/HomeTopBarCtr.h"
#include "home/shell/HomeUICtr.h"
#include "platform/ads/AdmobAdsBridge.h"
#include "platform/ads/IAdsBridge.h"
#include "platform/ads/PluginManager.h"
#include "platform/host/AndroidVibrator.h"
#include "tests/support/support.h"

namespace
{
using namespace engine;

// Reward rows of the test's own, far from the table's ids.
constexpr int kCoinReward = 9001;
constexpr int kDiamondReward = 9002;
constexpr int kFragReward = 9003;
constexpr int kMissingFragReward = 9004;
// This row exists but has a type the popup does not pay, unlike kAbsentReward, which has no row at
// all. The first still gets an item on screen, the second gets none.
constexpr int kUnknownTypeReward = 9005;
constexpr int kAbsentReward = 9999; // not in the table: an empty entry

// Has to be a real row of the fragment table: FragmentItemShowsQualityAndName uses the looked-up
// row without a null check.
constexpr int kFragId = 2;
// Has to stay out of the fragment table, because the fallback test depends on the lookup failing.
constexpr int kMissingFragId = 777;

class RankUpPopTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 750;
    static constexpr int kHeight = 1334;

    void SetUp() override
    {
        // The path is kept in a member so that a test can close the store and open the same one
        // again to see what was written.
        storeDir = testsupport::MakeTempDir("rank-up-pop");
        Prefs::Open(storeDir);
        // A fixed time keeps time-dependent state, such as daily tasks, the same on each run.
        // TearDown goes back to the real clock.
        Clock::Set(1'700'000'000);
        host::Host::Reset();
        AndroidVibrator::ForgetDevice();
        Application::SetPlatform(RuntimePlatform::Android);
        // The language is set before the localization model is reset, so an instance built from
        // here on sees English. The fragment name check expects the English suffix " Fragment".
        Application::SetSystemLanguage(SystemLanguage::English);
        LocalizationModel::ResetInstance();
        TaskModel::ResetInstance();
        PlayerModel::ResetInstance();
        FragmentModel::ResetInstance();
        // This static list outlives a test, and the closing test counts its entries, so leftovers
        // would spoil that count.
        HomeUICtr::handOvers.clear();
        Time::SetTimeScale(1);
        // Replaces the click sound with a function that does nothing; TearDown clears the override
        // again.
        ButtonSoundOverride = [](const std::string&) {};
        // Debug ads pay at once when online; offline they answer (false, false) at once.
        PluginManager::Instance()->SetNativeDebug(true);
        SetOnline(true);
        Input::Install();
        Screen::SetResolution(kWidth, kHeight, false);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        camera = GameObject::Create("UICamera")->AddComponent<Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(5);
        // MakeCanvas hands the camera to the canvas, so both calls have to come after the camera
        // is made.
        canvas = MakeCanvas("Canvas");
        // Popups are placed under the first canvas; TipCount searches this one.
        topCanvas = MakeCanvas("TopCanvas");

        // The rows go in after PlayerModel was reset above, since a later reset would drop them.
        // The columns are id, count, type and a parameter, and the type strings are the Chinese
        // words for coin, diamond, fragment and tank.
        auto& rewards = PlayerModel::GetInstance()._allMilitaryRewards;
        rewards.push_back({kCoinReward, 150, "金币", 0});
        rewards.push_back({kDiamondReward, 30, "钻石", 0});
        // For a fragment the parameter is the fragment's row id, which also selects the save key
        // the count is added to.
        rewards.push_back({kFragReward, 4, "碎片", kFragId});
        rewards.push_back({kMissingFragReward, 5, "碎片", kMissingFragId});
        // Here the parameter is a tank id. The skipping test checks that tank 3 is still locked
        // after the take.
        rewards.push_back({kUnknownTypeReward, 1, "坦克", 3});
        // Open copies this row for each popup and gives the copy its own reward list, so the base
        // keeps an empty one.
        baseRank.level = 5;
        baseRank.military_rank = "Sergeant Major";
    }

    void TearDown() override
    {
        // Some tests turn printing off and leave it to this line to turn it on again.
        Debug::SetPrintEnabled(true);
        ButtonSoundOverride = nullptr;
        // The refused-video test ends offline, and reachability is global, so it is put back here.
        SetOnline(true);
        host::Host::Reset();
        AndroidVibrator::ForgetDevice();
        // Again the language changes before the localization model is reset, so the English texts
        // do not carry over into later tests.
        Application::SetSystemLanguage(SystemLanguage::Chinese);
        LocalizationModel::ResetInstance();
        TaskModel::ResetInstance();
        PlayerModel::ResetInstance();
        FragmentModel::ResetInstance();
        HomeUICtr::handOvers.clear();
        Clock::UseReal();
        Prefs::Close();
    }

    static void SetOnline(bool online)
    {
        host::Network::SetInternetReachability(online ? host::NetworkReachability::ReachableViaLocalAreaNetwork
                                                      : host::NetworkReachability::NotReachable);
    }

    // Needs the camera member to be set. Returns the transform because that is what popups are
    // parented to.
    Transform* MakeCanvas(const std::string& name)
    {
        GameObject* go = GameObject::CreateWith<RectTransform>(name);
        auto* c = go->AddComponent<Canvas>();
        c->SetRenderMode(RenderMode::ScreenSpaceCamera);
        c->SetWorldCamera(camera);
        c->SetPlaneDistance(100);
        go->AddComponent<GraphicRaycaster>();
        return go->transform();
    }

    // Placed as the home screen places it, with the rank set before the first frame.
    MilitaryLevelupPopCtr* Open(std::vector<int> rewardIds, bool withRank = true)
    {
        // A new row each time: the model keeps a row's rewards once asked.
        PlayerVO& rank = ranks.emplace_back(baseRank);
        // The ids are set on the copy in the deque, before the popup receives its address.
        rank.rewards = std::move(rewardIds);
        GameObject* prefab = Resources::Load<GameObject>(MilitaryLevelupPopCtr::kTemplatePath);
        // A prefab that fails to load gives null, and popObject then still refers to an earlier
        // popup, so callers assert on the result first.
        if (!prefab)
            return nullptr;
        GameObject* go = Instantiate(prefab, canvas, false);
        go->transform()->SetLocalPosition({0, 0, -1000});
        auto* pop = go->GetComponent<MilitaryLevelupPopCtr>();
        // Without a rank the popup has to choose one itself, which WithoutARankItUsesTheThirdRank
        // checks.
        if (pop && withRank)
            pop->SetPlayer(&rank);
        // The reference turns false once the object is destroyed, so tests can ask whether the
        // popup is gone without touching the raw pointer.
        popObject = Ref<GameObject>(go);
        return pop;
    }

    // Six seconds is longer than the whole opening. With three rewards that is 3.18 + 3 * 0.05 +
    // 0.3 + 1.5 = 5.13 s until the take-once button accepts touches.
    MilitaryLevelupPopCtr* OpenAndWait(std::vector<int> rewardIds)
    {
        MilitaryLevelupPopCtr* pop = Open(std::move(rewardIds));
        Run(6.0f);
        return pop;
    }

    void Frame() { app.Step(1.0f / 60.0f); }
    void Run(float seconds) { app.StepSeconds(seconds); }

    // Reads the count labels in child order. An item without a count child gives "?", so a wrong
    // layout fails the comparison instead of crashing, and a missing container gives an empty
    // list.
    static std::vector<std::string> ItemCounts(MilitaryLevelupPopCtr* pop)
    {
        std::vector<std::string> out;
        RectTransform* c = pop->itemContainer.get();
        for (int i = 0; c && i < c->childCount(); ++i)
        {
            Transform* t = c->GetChild(i)->Find(MilitaryLevelupPopCtr::kItemCount);
            out.push_back(t ? t->gameObject()->GetComponent<Text>()->text() : "?");
        }
        return out;
    }

    // A key that was never saved also reads as 0, so a test that needs to know nothing was written
    // asks Prefs::HasKey instead.
    static int Frag(int id) { return Prefs::GetInt(SaveKeys::Frag(id), 0); }

    // Gives the progress of the first video task in the current task list, or -1 if there is none.
    // In that case the video round of the take test fails, as it expects the value to rise by one.
    static int VideoTaskCount()
    {
        // A task can lack its table row, so the pointer is checked before its type is read.
        for (const TaskModel::MyTaskVO& t : TaskModel::GetInstance().GetTasks().tasks)
            if (t.TaskVO() && t.TaskVO()->type == TaskType::VideoTimes)
                return t.currCount;
        return -1;
    }

    int TipCount() const
    {
        return static_cast<int>(topCanvas->gameObject()->GetComponentsInChildren<GameTipCtr>().size());
    }

    // Declared first, so it is constructed before the other members and destroyed after them, the
    // popup reference included.
    App app;
    std::filesystem::path storeDir;
    Camera* camera = nullptr;
    Transform* canvas = nullptr;
    Transform* topCanvas = nullptr;
    PlayerVO baseRank;
    // A deque, because adding at its end leaves references to older elements valid. Popups are
    // given the address of their row, and a vector could move the rows when it grows.
    std::deque<PlayerVO> ranks;
    Ref<GameObject> popObject;
};

// Taking once and taking after a granted video differ only in the rate and the video's own
// bookkeeping.
TEST_F(RankUpPopTest, TakePaysEveryRewardAtItsRate)
{
    // The rate multiplies each reward: at 2 the round pays 300 coins, 60 diamonds and 8 fragments.
    struct Case
    {
        const char* name;
        bool video;
        int rate;
    };
    const Case cases[] = {{"once", false, 1}, {"video", true, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Emptying the store lets the second round compare diamonds and fragments as absolute
        // numbers, with nothing left from the first.
        Prefs::DeleteAll();
        // Comes after the store is emptied, so the tasks are built again without the first round's
        // progress.
        TaskModel::ResetInstance();
        // Coins are compared as a difference from this balance, so the test does not depend on
        // what a new player starts with.
        const int64_t coin0 = GameData::Coin();
        const int tasks0 = VideoTaskCount();

        MilitaryLevelupPopCtr* pop = OpenAndWait({kCoinReward, kDiamondReward, kFragReward});
        ASSERT_NE(pop, nullptr);
        ASSERT_TRUE(pop->isOpened());
        // Before the take the labels show the single amounts, whichever button is used later.
        EXPECT_EQ(ItemCounts(pop), (std::vector<std::string>{"x150", "x30", "x4"}));

        if (c.video)
            pop->OnClickVideo();
        else
            pop->OnClickCollect();

        EXPECT_EQ(GameData::Coin(), coin0 + 150 * c.rate);
        EXPECT_EQ(GameData::Diamond(), 30 * c.rate);
        EXPECT_EQ(Frag(kFragId), 4 * c.rate);
        EXPECT_EQ(GameData::WatchAd(), c.video ? 1 : 0);
        EXPECT_EQ(VideoTaskCount(), tasks0 + (c.video ? 1 : 0));
        // The counts show what was paid.
        const std::string coinText = c.rate == 2 ? "x300" : "x150";
        EXPECT_EQ(ItemCounts(pop).front(), coinText);
        EXPECT_EQ(ItemCounts(pop)[1], c.rate == 2 ? "x60" : "x30");
        // One second covers the 0.3 s wait and the 0.3 s fade that end in the popup's destruction.
        Run(1.0f);
        EXPECT_FALSE(popObject) << "the popup should be gone";
    }
}

TEST_F(RankUpPopTest, RewardsArePaidOnceWhateverIsTappedAfterwards)
{
    MilitaryLevelupPopCtr* pop = OpenAndWait({kDiamondReward, kFragReward});
    ASSERT_NE(pop, nullptr);
    // Both buttons have to be live beforehand, or finding them dead after the take would prove
    // nothing.
    ASSERT_TRUE(pop->btnClose->raycastTarget());
    ASSERT_TRUE(pop->btnVideo->raycastTarget());

    pop->OnClickCollect();
    EXPECT_FALSE(pop->btnClose->raycastTarget());
    EXPECT_FALSE(pop->btnVideo->raycastTarget());
    // These calls bypass the raycast flags, so the popup's own state has to refuse them.
    // Collect(2) even skips the button handlers and asks for the double rate.
    pop->OnClickCollect();
    pop->OnClickVideo();
    pop->Collect(2);
    Run(0.2f);

    // One payment at the single rate; any further one would have raised this to at least 60.
    EXPECT_EQ(GameData::Diamond(), 30);
    EXPECT_EQ(Frag(kFragId), 4);
    EXPECT_EQ(GameData::WatchAd(), 0);
}

// A back end with one video always ready that shows nothing: the reward comes when the test says.
class ReadyVideoBridge : public IAdsBridge
{
public:
    bool IsShowFullAds() override { return false; }
    void LoadBannerAd(const std::string&) override {}
    void ShowBannerAd(const std::string&) override {}
    void RemoveBannerAd(const std::string&) override {}
    void RemoveAllBanners() override {}
    bool BannerIsReady(const std::string&) override { return false; }
    void LoadVideoAd(const std::string&) override {}
    // Showing a video does nothing here, so the request stays pending until the test calls
    // OnVideoRewards itself.
    void ShowVideoAd(const std::string&) override {}
    // Ready for whatever id is asked, so the manager takes the video path instead of refusing.
    bool VideoIsReady(const std::string&) override { return true; }
    int64_t VideoECPM(const std::string&) override { return 1; }
    void LoadInterstitialAd(const std::string&) override {}
    void ShowInterstitialAd(const std::string&) override {}
    bool InterstitialIsReady(const std::string&) override { return false; }
    int64_t InterstitialECPM(const std::string&) override { return 0; }
};

TEST_F(RankUpPopTest, LateVideoRewardAfterTakeOncePaysNothing)
{
    PluginManager* ads = PluginManager::Instance();
    // The plugin manager is a singleton that outlives this test, so its video ids are kept and put
    // back at the end.
    std::vector<std::string> oldVideos = ads->videoIDS;
    // With debug ads on, the video would pay at once and leave no gap in which to take once. SetUp
    // turns them on again for the next test.
    ads->SetNativeDebug(false);
    ads->videoIDS = {"v"};
    ads->SetAdsBridge(std::make_shared<ReadyVideoBridge>());

    MilitaryLevelupPopCtr* pop = OpenAndWait({kDiamondReward});
    ASSERT_NE(pop, nullptr);
    // The player takes once while the video plays; its reward arrives afterwards.
    pop->OnClickVideo();
    // Shows that the video was requested and not yet answered, which is the state the rest of the
    // test depends on.
    EXPECT_TRUE(ads->HasPendingRewardRequest());
    pop->OnClickCollect();
    // The id matches the one configured above, so the pending request is answered after the
    // rewards were already taken.
    ads->OnVideoRewards("v");
    Run(0.2f);
    // The single take pays 30. The late answer must not add its 60, nor count as a watched ad.
    EXPECT_EQ(GameData::Diamond(), 30);
    EXPECT_EQ(GameData::WatchAd(), 0);

    ads->videoIDS = oldVideos;
    ads->SetAdsBridge(AdmobAdsBridge::Create());
}

TEST_F(RankUpPopTest, RefusedVideoShowsTipAndKeepsThePopupOpen)
{
    MilitaryLevelupPopCtr* pop = OpenAndWait({kCoinReward, kDiamondReward});
    ASSERT_NE(pop, nullptr);
    const int64_t coin0 = GameData::Coin();
    // Goes offline after the opening has played, so the debug ads refuse at once when the video is
    // tapped.
    SetOnline(false);

    pop->OnClickVideo();
    Frame();
    EXPECT_EQ(TipCount(), 1);
    EXPECT_EQ(GameData::Coin(), coin0);
    EXPECT_EQ(GameData::Diamond(), 0);
    EXPECT_EQ(GameData::WatchAd(), 0);
    // A refusal must release the taking state and leave the button live, or the player could no
    // longer collect.
    EXPECT_FALSE(pop->isTaking());
    EXPECT_TRUE(pop->btnClose->raycastTarget());

    // It can still be taken once.
    pop->OnClickCollect();
    EXPECT_EQ(GameData::Coin(), coin0 + 150);
    EXPECT_EQ(GameData::Diamond(), 30);
}

TEST_F(RankUpPopTest, FragmentsAreSavedUnderFragPlusTheRowId)
{
    Debug::SetPrintEnabled(false);
    // The fallback is the first row of the table. Its id has to differ from kFragId, since
    // otherwise 4 and 5 would add up to 9 under one key.
    const int fallbackId = FragmentModel::GetInstance().AllFragments.front().id;
    MilitaryLevelupPopCtr* pop = OpenAndWait({kFragReward, kMissingFragReward});
    ASSERT_NE(pop, nullptr);
    pop->OnClickCollect();

    EXPECT_EQ(Frag(kFragId), 4);
    // A fragment the table lacks is paid to the table's fallback row, never to the unknown id.
    EXPECT_EQ(Frag(fallbackId), 5);
    // Asks for the key itself, because a count of 0 would look the same as one never saved.
    EXPECT_FALSE(Prefs::HasKey(SaveKeys::Frag(kMissingFragId)));

    // Flushed at the take: the counts are in the file, not only in memory.
    Prefs::Close();
    Prefs::Open(storeDir);
    EXPECT_EQ(Frag(kFragId), 4);
    EXPECT_EQ(Frag(fallbackId), 5);
}

TEST_F(RankUpPopTest, FragmentItemShowsQualityAndName)
{
    MilitaryLevelupPopCtr* pop = OpenAndWait({kFragReward});
    ASSERT_NE(pop, nullptr);
    const FragmentVO* frag = FragmentModel::GetInstance().GetFragmentById(kFragId);
    Transform* item = pop->itemContainer->GetChild(0);
    Transform* level = item->Find(MilitaryLevelupPopCtr::kItemLevel);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->gameObject()->activeSelf());
    EXPECT_EQ(level->gameObject()->GetComponent<Text>()->text(), frag->_level);
    EXPECT_EQ(item->Find(MilitaryLevelupPopCtr::kItemName)->gameObject()->GetComponent<Text>()->text(),
              frag->name + " Fragment");
    // The image holds its tint as a Color, so it is converted to the Color32 form the table row
    // uses before comparing.
    EXPECT_EQ(Color32(item->gameObject()->GetComponent<Image>()->color()), frag->_color);
}

TEST_F(RankUpPopTest, EmptyEntriesAreSkippedAndUnknownTypesCreditNothing)
{
    Debug::SetPrintEnabled(false);
    const int64_t coin0 = GameData::Coin();
    MilitaryLevelupPopCtr* pop = Open({kAbsentReward, kCoinReward, kAbsentReward, kUnknownTypeReward});
    ASSERT_NE(pop, nullptr);
    Frame();
    // Four ids were given and two have rows. The list is read after one frame, before any item is
    // shown.
    EXPECT_EQ(pop->GetCount(), 2);
    Run(6.0f);
    // Only the template item's copies, the template itself moved out.
    ASSERT_EQ(pop->itemContainer->childCount(), 2);
    // The template moves up to the popup itself and stays inactive, so the container's child count
    // equals the number of rewards shown.
    EXPECT_EQ(pop->itemPrefab->parent(), pop->transform());
    EXPECT_FALSE(pop->itemPrefab->gameObject()->activeSelf());

    pop->OnClickCollect();
    EXPECT_EQ(GameData::Coin(), coin0 + 150);
    EXPECT_FALSE(GameData::IsTankUnlocked(3));
    // The unknown type keeps its item and its "x1" label although nothing is credited for it.
    EXPECT_EQ(ItemCounts(pop), (std::vector<std::string>{"x150", "x1"}));
}

TEST_F(RankUpPopTest, ItemAppearDelayKeepsTheArrayPosition)
{
    Debug::SetPrintEnabled(false);
    // Four empty entries put the coin at index 4 of the array but first among the items shown,
    // which tells the two ways of counting the delay apart.
    MilitaryLevelupPopCtr* pop = Open({kAbsentReward, kAbsentReward, kAbsentReward, kAbsentReward, kCoinReward});
    ASSERT_NE(pop, nullptr);
    Frame(); // the template item leaves the container
    // Through step 5; InitList runs when the title has faded in.
    for (int i = 0; i < 600 && pop->itemContainer->childCount() == 0; ++i)
        Frame();
    ASSERT_EQ(pop->itemContainer->childCount(), 1);
    Transform* item = pop->itemContainer->GetChild(0);
    // Position 4: 0.2 s before it starts to grow.
    Run(0.15f);
    EXPECT_EQ(item->localScale().x, 0.0f);
    // At 0.55 s in total the item has had 0.35 s to grow, enough to reach full size.
    Run(0.4f);
    EXPECT_NEAR(item->localScale().x, 1.0f, 1e-4f);
}

TEST_F(RankUpPopTest, UpToFourRewardsUseTheCompactLayout)
{
    struct Case
    {
        int rewards;
        bool compact;
    };
    // Four is the last compact count and five the first normal one, so the boundary is tested from
    // both sides; an empty list is compact too.
    const Case cases[] = {{0, true}, {4, true}, {5, false}};
    GameObject* prefab = Resources::Load<GameObject>(MilitaryLevelupPopCtr::kTemplatePath);
    ASSERT_NE(prefab, nullptr);
    auto* tpl = prefab->GetComponent<MilitaryLevelupPopCtr>();
    // The expected places are offsets from the template's own, so moving things in the prefab does
    // not break the test.
    const float badgeY = tpl->levelContainer->transform()->localPosition().y;
    const float titleY = tpl->txtTitle->transform()->localPosition().y;
    const float closeY = tpl->btnClose->transform()->localPosition().y;
    const float videoY = tpl->btnVideo->transform()->localPosition().y;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rewards);
        // The same id repeated counts as that many rewards; duplicates are not merged.
        MilitaryLevelupPopCtr* pop = Open(std::vector<int>(c.rewards, kCoinReward));
        ASSERT_NE(pop, nullptr);
        Frame();
        // With y pointing up, the compact layout lowers the badge by 70 and the title by 100 and
        // raises both buttons by 100, closing the gap left by missing rows.
        EXPECT_FLOAT_EQ(pop->levelContainer->transform()->localPosition().y, badgeY - (c.compact ? 70 : 0));
        EXPECT_FLOAT_EQ(pop->txtTitle->transform()->localPosition().y, titleY - (c.compact ? 100 : 0));
        EXPECT_FLOAT_EQ(pop->btnClose->transform()->localPosition().y, closeY + (c.compact ? 100 : 0));
        EXPECT_FLOAT_EQ(pop->btnVideo->transform()->localPosition().y, videoY + (c.compact ? 100 : 0));
        Destroy(pop->gameObject());
        Frame();
    }
}

TEST_F(RankUpPopTest, ButtonsTakeTouchesOnlyAtTheEndOfTheSequence)
{
    MilitaryLevelupPopCtr* pop = Open({kCoinReward});
    ASSERT_NE(pop, nullptr);
    Frame();
    // After a single frame the popup has started but shows neither the video button nor the badge,
    // and no button can be tapped.
    EXPECT_EQ(pop->btnVideo->transform()->localScale().x, 0.0f);
    EXPECT_FALSE(pop->btnVideo->raycastTarget());
    EXPECT_FALSE(pop->btnClose->raycastTarget());
    EXPECT_EQ(pop->levelContainer->alpha(), 0.0f);
    // 3.18 s plus 0.05 per reward, then the video button grows for 0.3 s.
    Run(3.7f);
    EXPECT_TRUE(pop->btnVideo->raycastTarget());
    EXPECT_FALSE(pop->btnClose->raycastTarget());
    EXPECT_FLOAT_EQ(pop->levelContainer->alpha(), 1.0f);
    EXPECT_EQ(pop->txtLevelName->text(), "Sergeant Major");
    // The take-once button follows 1.5 s later.
    Run(1.6f);
    // The total is now 5.3 s, past 3.53 + 1.5 = 5.03 s.
    EXPECT_TRUE(pop->btnClose->raycastTarget());
}

TEST_F(RankUpPopTest, WithoutRewardsItStillPlaysAndClosesCreditingNothing)
{
    const int64_t coin0 = GameData::Coin();
    MilitaryLevelupPopCtr* pop = OpenAndWait({});
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->isOpened());
    EXPECT_EQ(pop->itemContainer->childCount(), 0);
    pop->OnClickCollect();
    Run(1.0f);
    EXPECT_FALSE(popObject);
    EXPECT_EQ(GameData::Coin(), coin0);
    EXPECT_EQ(GameData::Diamond(), 0);
}

TEST_F(RankUpPopTest, WithoutARankItUsesTheThirdRank)
{
    MilitaryLevelupPopCtr* pop = Open({}, false);
    ASSERT_NE(pop, nullptr);
    Frame();
    ASSERT_NE(pop->Player(), nullptr);
    // Compares addresses, so the popup has to refer to the model's own row and not to a copy.
    EXPECT_EQ(pop->Player(), &PlayerModel::GetInstance().AllPlayers[2]);
}

// The popup fades for 0.3 s after 0.3 s, then goes; only an open military tutorial points on.
TEST_F(RankUpPopTest, ClosingDestroysThePopupAndPointsTheTutorialOnce)
{
    for (bool tutorialDone : {false, true})
    {
        SCOPED_TRACE(tutorialDone);
        // Also clears the tutorial flag, so the first round starts with the tutorial still open.
        Prefs::DeleteAll();
        HomeUICtr::handOvers.clear();
        if (tutorialDone)
            GameData::SetGuide_Military_IsCompleted(true);
        MilitaryLevelupPopCtr* pop = OpenAndWait({kCoinReward});
        ASSERT_NE(pop, nullptr);
        pop->OnClickCollect();
        // 0.45 s is the 0.3 s wait plus half of the 0.3 s fade, which puts the alpha strictly
        // between 0 and 1.
        Run(0.45f);
        ASSERT_TRUE(popObject) << "still fading";
        auto* group = popObject->GetComponent<CanvasGroup>();
        ASSERT_NE(group, nullptr);
        EXPECT_LT(group->alpha(), 1.0f);
        EXPECT_GT(group->alpha(), 0.0f);
        // The total of 0.75 s is past the 0.6 s at which the popup is destroyed.
        Run(0.3f);
        EXPECT_FALSE(popObject);
        const auto n = std::count(HomeUICtr::handOvers.begin(), HomeUICtr::handOvers.end(),
                                  std::string(MilitaryLevelupPopCtr::kGuideHandOver));
        EXPECT_EQ(n, tutorialDone ? 0 : 1);
        // Pointing at the rank bar does not end the tutorial: the rank list does.
        EXPECT_EQ(GameData::Guide_Military_IsCompleted(), tutorialDone);
    }
}

// A top bar with the counters and the diamond icon the flying icons head for.
TEST_F(RankUpPopTest, TakeRedrawsCoinsAtOnceAndFliesThreeDiamondsPerDiamondReward)
{
    GameObject* barGo = GameObject::CreateWith<RectTransform>("TopBar", canvas);
    auto* bar = barGo->AddComponent<HomeTopBarCtr>();
    GameObject* diamondBar = GameObject::CreateWith<RectTransform>("DiamondBar", barGo->transform());
    // The icon is not assigned to the bar here; it takes its place in the object tree under
    // DiamondBar.
    GameObject::CreateWith<RectTransform>("Icon", diamondBar->transform());
    bar->txtCoin = Ref<Text>(GameObject::CreateWith<RectTransform>("Coin", barGo->transform())->AddComponent<Text>());
    bar->txtDiamond =
        Ref<Text>(GameObject::CreateWith<RectTransform>("Diamond", barGo->transform())->AddComponent<Text>());
    // Counts the bar's direct children by name, with each comparison adding 0 or 1.
    auto flying = [barGo] {
        int n = 0;
        for (int i = 0; i < barGo->transform()->childCount(); ++i)
            n += barGo->transform()->GetChild(i)->gameObject()->name == "FlyIcon";
        return n;
    };

    MilitaryLevelupPopCtr* pop = OpenAndWait({kCoinReward, kDiamondReward, kDiamondReward});
    ASSERT_NE(pop, nullptr);
    ASSERT_EQ(flying(), 0);
    // The bar drew itself when it started; marks show what the take redraws.
    bar->txtCoin->SetText("old");
    bar->txtDiamond->SetText("old");
    pop->OnClickVideo();

    // Three icons for each of the two diamond rewards; the coin reward sends none.
    EXPECT_EQ(flying(), 6);
    EXPECT_EQ(bar->txtCoin->text(), GameUtil::ToShort(GameData::Coin()));
    // Diamonds follow when the icons arrive.
    EXPECT_EQ(bar->txtDiamond->text(), "old");
    Run(1.5f);
    // Two rewards of 30 at the video's double rate make 120.
    EXPECT_EQ(bar->txtDiamond->text(), GameUtil::ToShort(120));
}
} // namespace

// Needs no popup or fixture: loading each clip by its path is enough to find a missing one, and
// the path is printed on failure.
TEST(RankUpPopSounds, EverySoundOfTheOpeningIsInTheGame)
{
    // The opening plays the fanfare and the heal chime; a missing file would play silence.
    engine::Audio::Init();
    for (const char* path : {"Audio/rank_up", "Audio/heal", "Audio/diamond_fly"})
        EXPECT_NE(Resources::Load<engine::AudioClip>(path), nullptr) << path;
}
