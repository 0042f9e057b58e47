// The merge board's popups on the home screen: box opening, the new-level celebration, the cell
// unlock and the offline coins, each opened the way the game opens it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/data/GameConst.h"
#include "core/data/models/FragmentModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/widgets/common/GameTipCtr.h"
#include "engine/host/HostActivity.h"
#include "engine/host/Network.h"
#include "engine/math/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "home/merge/MergeCellUnlockPopCtr.h"
#include "home/merge/MergeNewTankPopCtr.h"
#include "home/merge/OfflineCoinPopCtr.h"
#include "home/shell/HomeGuideLayerCtr.h"
#include "home/store/OpenBoxPopCtr.h"
#include "platform/ads/PluginManager.h"
#include "tests/home/merge/merge_fixture.h"

namespace mergetest
{
namespace
{
// Each row gets the same id, 1, so these tests tell rewards apart by type, count and type_id. The
// last names the fragment or tank and stays 0 for coins and diamonds.
MapRewardVO Reward(const char* type, int count, int typeId = 0)
{
    MapRewardVO r;
    r.id = 1;
    r.type = type;
    r.count = count;
    r.type_id = typeId;
    return r;
}

// Searches every event logged since the last ClearLoggedEvents. With an empty key the name alone
// decides. Otherwise the event must also carry that key with exactly that value. The params are
// optional, so they are tested first, and count() goes before at(), which would throw on a missing
// key.
bool Logged(const std::string& name, const std::string& key = "", const std::string& value = "")
{
    for (const auto& e : host::HostActivity::loggedEvents())
        if (e.name == name && (key.empty() || (e.params && e.params->count(key) && e.params->at(key) == value)))
            return true;
    return false;
}

// Passes a null object through as null, so a popup that failed to open is reported by the test's
// ASSERT_NE instead of crashing here.
template <class T> T* PopOf(GameObject* go) { return go ? go->GetComponent<T>() : nullptr; }
} // namespace

class MergePopups : public MergeWorld
{
protected:
    // The base world comes up first. FragmentModel is a singleton, so it is dropped here and again
    // in TearDown to keep one test's fragments out of the next.
    void SetUp() override
    {
        MergeWorld::SetUp();
        FragmentModel::ResetInstance();
        host::Network::SetInternetReachability(host::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    void TearDown() override
    {
        // Simulated videos are process-wide, so they are switched off before the base world goes
        // down. The plugin manager may be gone by then, hence the null test.
        if (PluginManager* pm = PluginManager::Instance())
            pm->SetNativeDebug(false);
        FragmentModel::ResetInstance();
        MergeWorld::TearDown();
    }
    // Simulated ads grant a video at once.
    static void VideosGrant() { PluginManager::Instance()->SetNativeDebug(true); }

    // Opens a box with the rewards given outright instead of looked up from the box's ids. A null
    // map makes it a store box and any other map a chapter box, which decides the prefix of the
    // saved key. The box is a fixture member because its address goes to the popup, which outlives
    // this call.
    OpenBoxPopCtr* OpenBox(std::vector<MapRewardVO> rewards, MapVO* map = nullptr, std::function<void()> cb = nullptr)
    {
        box.id = 7;
        return PopOf<OpenBoxPopCtr>(HomeUICtr::Instance()->ShowOpenBox(map, &box, std::move(rewards),
                                                                      OpenBoxPopCtr::HONG, "test", std::move(cb)));
    }

    MapBoxVO box;
};

// ---------------------------------------------------------------------------------------------
// Box opening

TEST_F(MergePopups, TheRewardGridCentresShortRowsAndWrapsAfterThree)
{
    // Expected shift of the whole list. Columns are 225 apart, so one reward moves right by a full
    // column (225) and two by half a column (112.5), which centres them under three. A single
    // short row also moves down by 120. Four and seven rewards fill the first row, so the list
    // stays where the template has it.
    struct Case
    {
        int rewards;
        float listDx; // against the template's list position
        float listDy;
    };
    for (const Case c : {Case{1, 225, -120}, Case{2, 112.5f, -120}, Case{4, 0, 0}, Case{7, 0, 0}})
    {
        SCOPED_TRACE(c.rewards);
        LoadBoard();
        std::vector<MapRewardVO> rewards(static_cast<size_t>(c.rewards), Reward(GameConst::REWARD_TYPE_COIN, 10));
        OpenBoxPopCtr* pop = OpenBox(rewards);
        ASSERT_NE(pop, nullptr);
        // Taken before any time passes, while the list still stands at the template's position.
        // Read after the Run it would already include the shift.
        const Vector2 before = pop->listContainer->anchoredPosition();
        Run(0.6f); // title, a frame, the list built
        RectTransform* list = pop->listContainer.get();
        ASSERT_EQ(list->childCount(), c.rewards);
        EXPECT_NEAR(list->anchoredPosition().x - before.x, c.listDx, 0.01f);
        EXPECT_NEAR(list->anchoredPosition().y - before.y, c.listDy, 0.01f);
        // Centring moves only the container. The items keep their plain grid positions whatever
        // their number.
        for (int i = 0; i < c.rewards; ++i)
            EXPECT_EQ(static_cast<RectTransform*>(list->GetChild(i))->anchoredPosition(), OpenBoxPopCtr::GridPosition(i));
    }
    // Column is index modulo 3 and row is index divided by 3: item 3 lands in column 0 of row 1,
    // item 5 in column 2 of row 1, at x = 2 * 225 = 450.
    EXPECT_EQ(OpenBoxPopCtr::GridPosition(3), Vector2(0, -260.1f)) << "the fourth starts the second row";
    EXPECT_EQ(OpenBoxPopCtr::GridPosition(5), Vector2(450, -260.1f));
}

TEST_F(MergePopups, SevenRewardsComeOutAFifthOfASecondApartThenTheButtonsFollow)
{
    LoadBoard();
    OpenBoxPopCtr* pop = OpenBox(std::vector<MapRewardVO>(7, Reward(GameConst::REWARD_TYPE_DIAMOND, 1)));
    ASSERT_NE(pop, nullptr);
    // 0.25 title + frame + 0.2 mask + frame + 1.1 + 0.4: the list starts out at about 1.98 s.
    Run(2.0f);
    RectTransform* list = pop->listContainer.get();
    // Items start at 0, 0.2, 0.4, 0.6 s and so on. At 0.5 s item 2 is still growing, so its scale
    // is not checked, while item 3 must still be at exactly 0.
    Run(0.5f); // 0.5 s into the reveal: items 0 and 1 are out, 3 and later not yet
    EXPECT_NEAR(list->GetChild(0)->localScale().x, 1, 1e-4);
    EXPECT_NEAR(list->GetChild(1)->localScale().x, 1, 1e-4);
    EXPECT_EQ(list->GetChild(3)->localScale().x, 0);
    EXPECT_EQ(list->GetChild(6)->localScale().x, 0);
    // The video button is usable once the box has closed: 2.8 s plus 1.4 s for seven items.
    float opened = 2.5f;
    // Counts on from the 2.0 + 0.5 s already run, one frame at a time, until the blocker drops.
    // The limit of 6 s turns a blocker that never drops into a failed range check instead of an
    // endless loop.
    while (pop->block->activeSelf() && opened < 6)
    {
        Frame();
        opened += 1.0f / 60;
    }
    // The lower bound is 2.8 + 7 * 0.2 = 4.2 s. The extra 0.2 s allows for waits that end on whole
    // frames.
    EXPECT_GE(opened, 4.2f);
    EXPECT_LE(opened, 4.4f) << "a frame or so per wait";
    EXPECT_NEAR(list->GetChild(6)->localScale().x, 1, 1e-4);
    EXPECT_FALSE(pop->collectLive());
    // 1.95 s and then 0.1 s more bracket the 2 s delay, so a collect button that comes up early
    // fails as surely as one that comes late.
    Run(1.95f);
    EXPECT_FALSE(pop->collectLive());
    Run(0.1f);
    EXPECT_TRUE(pop->collectLive()) << "2 s after the video button";
}

TEST_F(MergePopups, AVideoPaysEveryRewardTwiceAndSavesTheBoxsReceivedKey)
{
    // The same id, 7, is saved under a different key for a store box and a chapter box, so the two
    // cannot mark each other as received.
    struct Case
    {
        bool chapter;
        const char* key;
    };
    for (const Case c : {Case{false, "storebox_7"}, Case{true, "box_7"}})
    {
        SCOPED_TRACE(c.key);
        LoadBoard();
        GameData::SetCoin(1000);
        GameData::SetDiamond(5);
        // Starting from 4, the doubled 3 of fragment 2 give 4 + 6 = 10. The row with type_id 0
        // must not be added to this fragment, or the sum would be higher.
        Prefs::SetInt("frag2", 4);
        Prefs::DeleteKey(c.key);
        const int watched = GameData::WatchAd();
        // Without this the second case would find the success event logged by the first.
        host::HostActivity::ClearLoggedEvents();
        MapVO chapter;
        int collected = 0;
        OpenBoxPopCtr* pop = OpenBox({Reward(GameConst::REWARD_TYPE_COIN, 250), Reward(GameConst::REWARD_TYPE_DIAMOND, 30),
                                      Reward(GameConst::REWARD_TYPE_FRAG, 3, 2), Reward(GameConst::REWARD_TYPE_FRAG, 9, 0),
                                      Reward(GameConst::REWARD_TYPE_TANK, 1, 3)},
                                     c.chapter ? &chapter : nullptr, [&collected] { ++collected; });
        ASSERT_NE(pop, nullptr);
        // Five items are out and the box closed at about 2.8 + 5 * 0.2 = 3.8 s, and the collect
        // button follows 2 s later, so after 6 s both buttons are usable.
        Run(6);
        VideosGrant();
        // The debug host grants the video inside this call, so the checks below need no frame in
        // between: coins 1000 + 2 * 250, diamonds 5 + 2 * 30, the key saved and the callback run
        // once.
        pop->OnClickVideo();
        EXPECT_EQ(GameData::Coin(), 1500);
        EXPECT_EQ(GameData::Diamond(), 65);
        EXPECT_EQ(Prefs::GetInt("frag2", 0), 10);
        EXPECT_EQ(Prefs::GetInt(c.key, 0), 1);
        EXPECT_EQ(collected, 1);
        EXPECT_EQ(GameData::WatchAd(), watched + 1);
        EXPECT_TRUE(Logged("video_openbox_success", "type", "test"));
        // A late tap pays nothing more.
        pop->OnClickClose();
        EXPECT_EQ(GameData::Coin(), 1500);
        EXPECT_EQ(collected, 1);
        Run(0.5f);
        EXPECT_EQ(FindObjectOfType<OpenBoxPopCtr>(), nullptr) << "closed";
        PluginManager::Instance()->SetNativeDebug(false);
    }
}

TEST_F(MergePopups, TheRedBoxOnTheBoardOpensTheBoxPopupWithItsRewards)
{
    // The board has to be saved before it is loaded, since LoadBoard builds the cells from the
    // saved one.
    SaveBoard({{2, Cell(MergeCellType::BOX_OPENBOX)}});
    LoadBoard();
    VideosGrant();
    CellAt(2)->OnClickCell();
    auto* pop = FindObjectOfType<OpenBoxPopCtr>();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->OpenBoxType, OpenBoxPopCtr::HONG);
    EXPECT_EQ(pop->Rewards.size(), CellAt(2)->redBoxRewards().size());
    // The expected total is worked out from the cell's own rewards before anything is paid. The
    // sum counts each diamond row once, because OnClickClose pays single even while videos would
    // be granted.
    int diamonds = GameData::Diamond();
    for (const MapRewardVO& r : CellAt(2)->redBoxRewards())
        if (r.type == GameConst::REWARD_TYPE_DIAMOND)
            diamonds += r.count;
    Run(7);
    pop->OnClickClose();
    EXPECT_EQ(GameData::Diamond(), diamonds);
    // This box carries id 0 and comes without a map, hence the store prefix.
    EXPECT_EQ(Prefs::GetInt("storebox_0", 0), 1);
}

TEST_F(MergePopups, AChapterBoxLeavesOutARewardTheTablesLack)
{
    LoadBoard();
    MapBoxVO chapterBox;
    chapterBox.id = 3;
    // This ShowOpenBox call takes no reward list, so the rewards are looked up by these ids.
    // 999999 has no row and must be dropped rather than kept as an empty entry, which would leave
    // a blank card in the list.
    chapterBox.rewards = {1, 999999};
    MapVO chapter;
    auto* pop = PopOf<OpenBoxPopCtr>(HomeUICtr::Instance()->ShowOpenBox(&chapter, &chapterBox, OpenBoxPopCtr::BAI,
                                                                       "test", nullptr));
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->Rewards.size(), 1u);
    Run(0.6f);
    EXPECT_EQ(pop->listContainer->childCount(), 1);
}

// ---------------------------------------------------------------------------------------------
// New-level celebration

TEST_F(MergePopups, TheFirstMergeOfTheTutorialIsCelebratedWithoutBannerAndLeadsToTheUseStep)
{
    LoadBoard();
    HomeUICtr* home = HomeUICtr::Instance();
    HomeGuideLayerCtr* layer = home->GuideLayer();
    ASSERT_NE(layer, nullptr);
    Prefs::DeleteKey("Guide_TankMerge"); // the flags count by presence
    // The merge step's hint is up when the merge opens the celebration.
    home->GuideMerge();
    Run(0.5f);
    ASSERT_TRUE(layer->Armed());
    // Cleared after the merge hint is up, so that the GuideDisableShow looked for below can only
    // come from the celebration.
    HomeUICtr::handOvers.clear();
    MergeCellVO vo = Tank(1, 2);
    // The callback writes into the same list as the home screen's hand-overs, which lets the end
    // of the test compare the order of the close and the use step.
    auto* pop = PopOf<MergeNewTankPopCtr>(home->ShowMergeNewTankPop(&vo, [] { HomeUICtr::handOvers.push_back("OnClosed"); }));
    ASSERT_NE(pop, nullptr);
    Frame();
    EXPECT_FALSE(pop->bannerShown());
    EXPECT_TRUE(Recorded("GuideDisableShow")) << "the overlay is off while it opens";
    EXPECT_TRUE(layer->gameObject()->activeSelf()) << "invisible, it still takes every touch";
    EXPECT_FALSE(layer->Armed());
    EXPECT_FALSE(layer->hand->gameObject()->activeSelf());
    // Together with the waits below this brackets the opening: at 1.5 s the step is not yet
    // marked, at 2.1 s it is, and by 2.6 s the buttons take touches.
    Run(1.5f);
    EXPECT_FALSE(GameData::Guide_TankMerge_IsCompleted());
    EXPECT_FALSE(pop->buttonsLive());
    Run(0.6f);
    EXPECT_TRUE(GameData::Guide_TankMerge_IsCompleted()) << "marked during the panel pop";
    EXPECT_TRUE(Recorded("GuideHighlight BtnOk"));
    Run(0.5f);
    ASSERT_TRUE(pop->buttonsLive());
    // The hole has closed onto the OK button, grown by 10 each way, with the tapping hand.
    auto* ok = dynamic_cast<RectTransform*>(pop->btnOk->transform());
    EXPECT_TRUE(layer->Armed());
    EXPECT_EQ(layer->_zone->sizeDelta(), ok->sizeDelta() + Vector2(10, 10));
    EXPECT_TRUE(layer->hand->gameObject()->activeSelf());

    // The model stands on the panel's canvas and under the labels' canvas.
    ASSERT_NE(pop->Model(), nullptr);
    // Sorting orders compare only within one sorting layer, so both are checked. The popup's
    // canvas is at popOrder, the model at popOrder + 1, the labels above that and the tutorial's
    // cover above the labels.
    const int popOrder = pop->GetComponent<Canvas>()->sortingOrder();
    auto* show = pop->Model()->gameObject()->GetComponent<HomeTankShow>();
    ASSERT_NE(show, nullptr);
    ASSERT_FALSE(show->TransRenders().empty());
    for (const Ref<Renderer>& r : show->TransRenders())
    {
        EXPECT_EQ(r->sortingLayerName(), "UI");
        EXPECT_EQ(r->sortingOrder(), popOrder + 1);
    }
    Canvas* labels = pop->btnOk->gameObject()->GetComponentInParent<Canvas>();
    EXPECT_GT(labels->sortingOrder(), popOrder + 1);
    const int uiLayer = SortingLayer::GetLayerValueFromName("UI");
    EXPECT_EQ(pop->GetComponent<Canvas>()->effectiveSortingLayer(), uiLayer) << "the model's layer";
    EXPECT_EQ(labels->effectiveSortingLayer(), uiLayer);

    // And under the tutorial's cover: drawn after the model, nearer the camera than any part of it.
    Canvas* cover = layer->GetComponent<Canvas>();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->effectiveSortingLayer(), uiLayer);
    EXPECT_GT(cover->sortingOrder(), labels->sortingOrder());
    Camera* cam = cover->eventCamera();
    ASSERT_NE(cam, nullptr);
    for (const Ref<Renderer>& r : show->TransRenders())
    {
        Bounds b;
        if (!r->GetWorldBounds(b))
            continue;
        const Vector3 lo = b.min(), hi = b.max();
        // The three bits of corner choose low or high on x, y and z: corner 5 (binary 101) is
        // hi.x, lo.y, hi.z. If all eight corners lie behind the cover's plane, the whole box does.
        for (int corner = 0; corner < 8; ++corner)
        {
            const Vector3 p(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
            // Distance along the camera's forward axis, which is what the plane distance measures.
            // The straight-line distance would be too large for corners off to the side.
            const float depth = Vector3::Dot(p - cam->transform()->position(), cam->transform()->forward());
            EXPECT_GT(depth, cover->layerPlaneDistance()) << r->gameObject()->name << " pokes through the cover";
        }
    }

    HomeUICtr::handOvers.clear();
    pop->OnClickClose();
    EXPECT_TRUE(Recorded("GuideDisableShow"));
    EXPECT_FALSE(layer->Armed());
    Run(1);
    const auto& h = HomeUICtr::handOvers;
    const auto closed = std::find(h.begin(), h.end(), "OnClosed");
    ASSERT_NE(closed, h.end());
    // The search starts at the OnClosed entry, so a use step handed over before the close would
    // not be found.
    EXPECT_NE(std::find(closed, h.end(), "GuideTankUse"), h.end()) << "the use step follows the close";
    EXPECT_EQ(FindObjectOfType<MergeNewTankPopCtr>(), nullptr);
    Run(0.5f);
    EXPECT_TRUE(layer->Armed()) << "the use hint's hole on the board";
    EXPECT_EQ(layer->DialogText()->text(), LocalizationModel::GetInstance().GetValue("guide_usetank"));
}

// Past the tutorial's merge and use steps the celebration shows its banner and leaves the overlay
// alone: an overlay switched off at its close would be left invisible, taking every touch.
TEST_F(MergePopups, ACelebrationPastTheTutorialLeavesTheOverlayAlone)
{
    // Both flags are set before the board loads, so neither tutorial step raises the overlay, as
    // the inactive check below confirms.
    GameData::SetGuide_TankMerge_IsCompleted(true);
    GameData::SetGuide_TankUse_IsCompleted(true);
    LoadBoard();
    HomeUICtr* home = HomeUICtr::Instance();
    HomeGuideLayerCtr* layer = home->GuideLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_FALSE(layer->gameObject()->activeSelf());
    HomeUICtr::handOvers.clear();
    MergeCellVO vo = Tank(1, 3);
    auto* pop = PopOf<MergeNewTankPopCtr>(home->ShowMergeNewTankPop(&vo));
    ASSERT_NE(pop, nullptr);
    Run(2.6f);
    ASSERT_TRUE(pop->buttonsLive());
    EXPECT_TRUE(pop->bannerShown());
    EXPECT_FALSE(layer->gameObject()->activeSelf()) << "no hand on OK";
    pop->OnClickClose();
    Run(1);
    EXPECT_EQ(FindObjectOfType<MergeNewTankPopCtr>(), nullptr);
    EXPECT_FALSE(layer->gameObject()->activeSelf());
    EXPECT_FALSE(Recorded("GuideDisableShow"));
    EXPECT_FALSE(RecordedStartingWith("GuideHighlight"));
}

// ---------------------------------------------------------------------------------------------
// Cell unlock

TEST_F(MergePopups, ACellCostsExactlyTwoHundredDiamondsSavedAtTheTap)
{
    // The two sides of the price: 200 pays and leaves 0, 199 is refused and stays untouched.
    struct Case
    {
        int diamonds;
        bool opens;
    };
    for (const Case c : {Case{200, true}, Case{199, false}})
    {
        SCOPED_TRACE(c.diamonds);
        // The paying case opens cell 0 for good, so each case starts by putting the default board
        // back.
        SaveBoard(MergeModel::DefaultBoard());
        LoadBoard();
        GameData::SetDiamond(c.diamonds);
        std::vector<bool> answers;
        CellAt(0)->OnClickCell();
        auto* pop = FindObjectOfType<MergeCellUnlockPopCtr>();
        ASSERT_NE(pop, nullptr);
        // The cell's own callback is copied before it is replaced and still called by the wrapper,
        // so the test records the answer and the cell gets it too.
        auto cellAnswer = pop->Callback;
        pop->Callback = [&answers, cellAnswer](bool paid) {
            answers.push_back(paid);
            cellAnswer(paid);
        };
        Run(0.3f);
        pop->OnClickDimaond();
        if (!c.opens)
        {
            EXPECT_EQ(GameData::Diamond(), 199);
            ASSERT_NE(GameTipCtr::instance(), nullptr);
            EXPECT_EQ(GameTipCtr::instance()->txtInfo->text(), "Not enough diamonds!");
            EXPECT_FALSE(pop->closing());
            // A refusal leaves the popup open. The cell gets its single false only from this
            // close.
            pop->OnClickClose();
            Run(1);
            EXPECT_EQ(answers, std::vector<bool>{false});
            EXPECT_EQ(Record(0).cellType, MergeCellType::LOCKED);
            continue;
        }
        EXPECT_EQ(GameData::Diamond(), 0);
        // Saved before the animation: a board read back from the store has the cell open.
        MergeModel::ResetInstance();
        EXPECT_EQ(Record(0).cellType, MergeCellType::NONE);
        EXPECT_TRUE(answers.empty()) << "the cell hears it after the close";
        Run(1);
        EXPECT_EQ(answers, std::vector<bool>{true});
        EXPECT_TRUE(Logged("unlock_mergecell_success", "unlocktype", "diamond"));
    }
}

// ---------------------------------------------------------------------------------------------
// Offline coins

TEST_F(MergePopups, TheTimeAwayIsPaidThreeTimesAfterAVideoOnlyOnTheFirstEntry)
{
    // The tank's time stamp lies 100 s back, and the expected reward is ten times kRateLv3, which
    // makes one payment per 10 s away.
    SaveBoard({{1, Tank(1, 3, static_cast<int>(hometest::kNow - 100))}});
    GameData::SetGuide_TankUse_IsCompleted(true);
    GameData::SetCoin(0);
    LoadBoard();
    Frames(3);
    auto* pop = FindObjectOfType<OfflineCoinPopCtr>();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->RewardCoin, 10 * kRateLv3);
    // The flag is static and so outlives the scene. It is what the second LoadBoard below meets.
    EXPECT_TRUE(HomeUICtr::offlinePopShowed);
    Run(0.2f); // the mask is up, the panel pops: the video is live
    EXPECT_TRUE(pop->videoLive());
    EXPECT_FALSE(pop->collectLive());
    // Collect must still be dead 1.7 s after the popup is found and live at 2.0 s.
    Run(1.5f);
    EXPECT_FALSE(pop->collectLive()) << "still fading in";
    Run(0.3f);
    EXPECT_TRUE(pop->collectLive());

    VideosGrant();
    // Fired through the button rather than the handler, so the wiring is tested as well. The later
    // collect press lands on a popup that has already paid and must add nothing.
    pop->btnVideo->onClick.Invoke();
    EXPECT_EQ(GameData::Coin(), 3 * 10 * kRateLv3);
    EXPECT_EQ(pop->txtCoin->text(), "120");
    pop->btnCollect->onClick.Invoke();
    EXPECT_EQ(GameData::Coin(), 3 * 10 * kRateLv3) << "paid once";
    Run(1.2f);
    EXPECT_EQ(FindObjectOfType<OfflineCoinPopCtr>(), nullptr);

    // The home screen again in the same run: no second offer.
    LoadBoard();
    Frames(3);
    EXPECT_EQ(FindObjectOfType<OfflineCoinPopCtr>(), nullptr);
}
} // namespace mergetest
