// The merge board's timers on a frozen wall clock: box drops, the bull and its buffs, auto-merge
// time and the auto-merge animation, the home screen's auto-merge button and the auto-merge panel.
#include <gtest/gtest.h>

#include <string>

#include "core/services/MyGameTimer.h"
#include "engine/host/HostActivity.h"
#include "engine/host/Network.h"
#include "home/merge/AutoMergePopCtr.h"
#include "home/merge/MergeBuffPopCtr.h"
#include "platform/ads/PluginManager.h"
#include "tests/home/merge/merge_fixture.h"

namespace mergetest
{
namespace
{
// Fetches the model through GetInstance() on each call, so after a ResetInstance() it counts the
// board read back from the save, not the old one in memory.
int CountOf(MergeCellType type)
{
    int n = 0;
    for (const MergeCellVO& c : MergeModel::GetInstance().MergeCells)
        n += c.cellType == type;
    return n;
}

// Sums the three box kinds, since a drop may be of any of them and most tests here care only that
// a box came.
int Boxes()
{
    return CountOf(MergeCellType::BOX_NORMAL) + CountOf(MergeCellType::BOX_SPECIAL) +
           CountOf(MergeCellType::BOX_OPENBOX);
}

// With an empty key the event name alone is enough. With a key, the event must carry parameters
// that hold exactly this value. The log keeps earlier events, so tests clear it before the step
// they check.
bool Logged(const std::string& name, const std::string& key = "", const std::string& value = "")
{
    for (const auto& e : host::HostActivity::loggedEvents())
        if (e.name == name && (key.empty() || (e.params && e.params->count(key) && e.params->at(key) == value)))
            return true;
    return false;
}

// A sprite with nothing but a name: that is enough for the bull, whose buff kind is read from its
// picture's name.
std::shared_ptr<Sprite> Named(const std::string& name)
{
    auto s = std::make_shared<Sprite>();
    s->name = name;
    return s;
}
} // namespace

class BoardTimers : public MergeWorld
{
protected:
    void SetUp() override
    {
        MergeWorld::SetUp();
        // The tests that watch videos run with a network present, so being offline is not a reason
        // for them to fail.
        host::Network::SetInternetReachability(host::NetworkReachability::ReachableViaLocalAreaNetwork);
        // A static flag outlives the world of one test, so it is put back here rather than left as
        // an earlier test set it.
        AutoMergePopCtr::isGuide = false;
    }
    void TearDown() override
    {
        // The native debug mode is switched off while the manager still exists, before the base
        // class takes the world down. A world without a manager has nothing to reset.
        if (PluginManager* pm = PluginManager::Instance())
            pm->SetNativeDebug(false);
        MergeWorld::TearDown();
    }
    // From here on a video click pays out within the call itself: the tests check the reward right
    // after OnClickVideo(), with no frame between. It uses the manager unchecked, so call it once
    // the board is loaded.
    static void VideosGrant() { PluginManager::Instance()->SetNativeDebug(true); }

    // The bull's offer opened from the board with a bull of the given picture.
    MergeBuffPopCtr* OpenOffer(const std::string& sprite)
    {
        MergeViewCtr* board = MergeViewCtr::Instance();
        // The picture has to be swapped before the click, because the offer takes its kind from
        // it. The frame after the click lets the popup come up. The result is null if none did, so
        // callers assert it.
        board->mergeBuff->SetSprite(Named(sprite));
        board->OnClickMergeBuff();
        Frame();
        return FindObjectOfType<MergeBuffPopCtr>();
    }
};

TEST_F(BoardTimers, BoxesDropEveryFifteenToThirtyFiveSecondsOnlyAfterTheUseStep)
{
    MergeViewCtr* board = LoadBoard();
    EXPECT_GE(board->BoxTime(), 15);
    EXPECT_LE(board->BoxTime(), 35);
    // 36 s is longer than the longest wait of 35 s, so an empty board here proves that the guide
    // step holds the drops back and not just a long draw.
    Run(36);
    EXPECT_EQ(Boxes(), 0) << "not before the use-tank step";

    GameData::SetGuide_TankUse_IsCompleted(true);
    // The wait is drawn at random, so the test reads what is left and brackets the drop: nothing
    // at 0.1 s before it, one box at 0.1 s after it.
    const float wait = board->BoxTime();
    Run(wait - 0.1f);
    EXPECT_EQ(Boxes(), 0);
    Run(0.2f);
    EXPECT_EQ(Boxes(), 1);
    EXPECT_EQ(Record(1).cellType == MergeCellType::NONE, false) << "the first empty cell in index order";
    // The new wait has already run for about 0.1 s when it is read, so a draw of 15 shows as
    // roughly 14.9. The lower bound leaves room for that.
    EXPECT_GE(board->BoxTime(), 14.5f);
    EXPECT_LE(board->BoxTime(), 35);

    // The blue buff cuts the wait to 5 s and drops a box every 5 s after.
    board->StartBuff(MergeBuffType::BLUE, 60, 300);
    // The wait already drawn may be up to 35 s. Starting the buff must shorten that one too, not
    // just the waits drawn later.
    EXPECT_LE(board->BoxTime(), 5);
    Run(board->BoxTime() + 0.05f);
    EXPECT_EQ(Boxes(), 2);
    Run(5);
    EXPECT_EQ(Boxes(), 3);
    // A saved board keeps them.
    MergeModel::ResetInstance();
    EXPECT_EQ(Boxes(), 3);
}

TEST_F(BoardTimers, AtMostOneSpecialAndOneRedBoxStandOnTheBoardAfterTheirCoolDowns)
{
    GameData::SetGuide_TankUse_IsCompleted(true);
    // A fixed seed makes the draws repeat, which the last check needs: that at least one of nine
    // boxes is not plain is likely but not certain.
    Random::InitState(7);
    // Just opened: neither kind may drop.
    Prefs::SetInt("SpecialBOXCDTime", static_cast<int>(hometest::kNow - 100));
    // With the clock frozen, the openings stay 100 s and 200 s old through the whole first run, so
    // neither cool-down can end halfway.
    Prefs::SetInt("RedBOXCDTime", static_cast<int>(hometest::kNow - 200));
    MergeViewCtr* board = LoadBoard();
    // A buff of 1000 s outlasts both runs of 46 s below, which keeps the drops at 5 s apart.
    board->StartBuff(MergeBuffType::BLUE, 1000, 300);
    // Nine drops at 5 s each fill the nine empty cells of the default board, and the extra second
    // makes sure the last has landed.
    Run(5 * 9 + 1);
    EXPECT_EQ(CountOf(MergeCellType::BOX_NORMAL), 9) << "every empty cell took a plain box";

    // Long after the last openings: the first drops may be either kind, but one of each at most.
    for (int i = 1; i < 20; ++i)
        if (Record(i).cellType == MergeCellType::BOX_NORMAL)
            Record(i).cellType = MergeCellType::NONE;
    // The saved openings are now 1100 s and 1200 s old, so both cool-downs are over. The cells
    // emptied above give room for nine new draws.
    Clock::Set(hometest::kNow + 1000);
    Run(5 * 9 + 1);
    EXPECT_EQ(Boxes(), 9);
    EXPECT_LE(CountOf(MergeCellType::BOX_SPECIAL), 1);
    EXPECT_LE(CountOf(MergeCellType::BOX_OPENBOX), 1);
    EXPECT_GE(CountOf(MergeCellType::BOX_SPECIAL) + CountOf(MergeCellType::BOX_OPENBOX), 1)
        << "with nine draws one of them came";
    Clock::Set(hometest::kNow);
}

TEST_F(BoardTimers, TheBullShowsFifteenSecondsAfterStartOrAfterTheSavedCoolDown)
{
    // The bull waits out the saved cool-down and then 15 s more. 100 s ahead gives 115, a time
    // already past counts as 0 and gives 15, and 100000 s ahead is cut to 300 and gives 315.
    struct Case
    {
        int savedAhead; // "BuffCDTime" - now; 0: absent
        float shows;
    };
    for (const Case c : {Case{0, 15}, Case{100, 115}, Case{-50, 15}, Case{100000, 315}})
    {
        SCOPED_TRACE(c.savedAhead);
        if (c.savedAhead != 0)
            Prefs::SetInt("BuffCDTime", static_cast<int>(hometest::kNow + c.savedAhead));
        else
            Prefs::DeleteKey("BuffCDTime");
        MergeViewCtr* board = LoadBoard();
        // The check brackets the moment: hidden 0.2 s before it, shown 0.1 s after it.
        Run(c.shows - 0.2f);
        EXPECT_FALSE(board->BullShown());
        Run(0.3f);
        EXPECT_TRUE(board->BullShown());
    }
}

TEST_F(BoardTimers, TheFreeGreenBuffRunsFifteenSecondsAndTheNextBullComesAfterThreeMinutes)
{
    MergeViewCtr* board = LoadBoard();
    Run(15.2f);
    ASSERT_TRUE(board->BullShown());
    host::HostActivity::ClearLoggedEvents();
    MergeBuffPopCtr* offer = OpenOffer("green bull");
    ASSERT_NE(offer, nullptr);
    Run(0.6f);
    EXPECT_EQ(offer->buffType(), MergeBuffType::GREEN);
    offer->OnClickDefault();
    EXPECT_EQ(board->BuffType(), MergeBuffType::GREEN);
    // Green raises the product rate and leaves the time rate at 1. Yellow, in the next test, works
    // on the time rate instead.
    EXPECT_EQ(MergeViewCtr::Buff_Product_Rate, 5);
    EXPECT_EQ(MergeViewCtr::Buff_Time_Rate, 1);
    // The cool-down is saved as a wall-clock end counted from the choice, not from the end of the
    // buff: 180 s includes the 15 s the buff runs.
    EXPECT_EQ(Prefs::GetInt("BuffCDTime", 0), hometest::kNow + 180);
    EXPECT_FALSE(board->BullShown());
    EXPECT_TRUE(board->buffEffect->gameObject()->activeSelf());
    EXPECT_TRUE(Logged("merge_buff", "type_time", "GREEN_15"));
    EXPECT_FALSE(Logged("video_buff_success")) << "the free choice is no video";
    Run(15.2f);
    EXPECT_EQ(board->BuffType(), MergeBuffType::NONE);
    EXPECT_EQ(MergeViewCtr::Buff_Product_Rate, 1);
    Run(1);
    EXPECT_FALSE(board->buffEffect->gameObject()->activeSelf()) << "the tint faded out";
    EXPECT_FALSE(board->BullShown());
    // 16.2 s have run since the choice, so these 163.3 s lead to about 179.5 s, still inside the
    // cool-down. The half second after that reaches the 180. The first 15 s wait of a fresh board
    // is not added here.
    Run(180 - 16.4f - 0.3f);
    EXPECT_FALSE(board->BullShown());
    Run(0.5f);
    EXPECT_TRUE(board->BullShown());
}

TEST_F(BoardTimers, TheVideoBuffRunsAMinuteWithFiveMinutesOfCoolDown)
{
    MergeViewCtr* board = LoadBoard();
    Run(15.2f);
    host::HostActivity::ClearLoggedEvents();
    // Taken before the video, so the check below tests the step of one and not a total that
    // depends on the saved data.
    const int watched = GameData::WatchAd();
    MergeBuffPopCtr* offer = OpenOffer("yellow bull");
    ASSERT_NE(offer, nullptr);
    Run(0.6f);
    VideosGrant();
    offer->OnClickVideo();
    EXPECT_EQ(board->BuffType(), MergeBuffType::YELLOW);
    EXPECT_FLOAT_EQ(MergeViewCtr::Buff_Time_Rate, 0.222f);
    EXPECT_EQ(Prefs::GetInt("BuffCDTime", 0), hometest::kNow + 300);
    EXPECT_EQ(GameData::WatchAd(), watched + 1);
    EXPECT_TRUE(Logged("video_buff_success"));
    EXPECT_TRUE(Logged("merge_buff", "type_time", "YELLOW_60"));
    // 59.5 s and then 1 s more put the two checks on either side of the 60 s end.
    Run(59.5f);
    EXPECT_EQ(board->BuffType(), MergeBuffType::YELLOW);
    Run(1);
    EXPECT_EQ(board->BuffType(), MergeBuffType::NONE);
}

TEST_F(BoardTimers, TheBuffKindComesFromTheSpriteNameAndClosingKeepsTheBull)
{
    // The order of the tests inside KindOf matters: yellow wins over green when a name holds both,
    // and a name with neither falls back to blue.
    EXPECT_EQ(MergeBuffPopCtr::KindOf("yellow green bull"), MergeBuffType::YELLOW);
    EXPECT_EQ(MergeBuffPopCtr::KindOf("green bull"), MergeBuffType::GREEN);
    EXPECT_EQ(MergeBuffPopCtr::KindOf("bull"), MergeBuffType::BLUE);

    MergeViewCtr* board = LoadBoard();
    Run(15.2f);
    // The key is removed first, so that its absence at the end shows that closing the offer wrote
    // none.
    Prefs::DeleteKey("BuffCDTime");
    MergeBuffPopCtr* offer = OpenOffer("blue bull");
    ASSERT_NE(offer, nullptr);
    Run(0.6f);
    offer->Close();
    Run(1);
    EXPECT_EQ(FindObjectOfType<MergeBuffPopCtr>(), nullptr);
    EXPECT_TRUE(board->BullShown());
    EXPECT_EQ(board->BuffType(), MergeBuffType::NONE);
    EXPECT_FALSE(Prefs::HasKey("BuffCDTime")) << "no cool-down without a choice";
}

TEST_F(BoardTimers, AutoMergeTimeNeverReachesPastTenMinutes)
{
    MergeViewCtr* board = LoadBoard();
    EXPECT_EQ(board->AutoMergeTimer(), nullptr);
    Prefs::SetInt("AutoMergeTime", static_cast<int>(hometest::kNow + 500));
    // 500 s are left and 300 s are added, which would make 800. Both the running timer and the
    // saved end are cut to 600.
    board->AddAutoMergeTime(300);
    ASSERT_NE(board->AutoMergeTimer(), nullptr);
    EXPECT_EQ(board->AutoMergeTimer()->Duration(), 600);
    EXPECT_EQ(Prefs::GetInt("AutoMergeTime", 0), hometest::kNow + 600);

    // A saved end far ahead (the clock was set back) counts as ten minutes.
    Prefs::SetInt("AutoMergeTime", static_cast<int>(hometest::kNow + 5000));
    board = LoadBoard();
    ASSERT_NE(board->AutoMergeTimer(), nullptr);
    EXPECT_EQ(board->AutoMergeTimer()->Duration(), 600);

    // It runs out on the wall clock and its key goes.
    Clock::Set(hometest::kNow + 601);
    Frames(3);
    EXPECT_EQ(board->AutoMergeTimer(), nullptr);
    EXPECT_FALSE(Prefs::HasKey("AutoMergeTime"));
    Clock::Set(hometest::kNow);

    // Whole hours drop out of this format: 3725 s is 1 h 2 min 5 s and shows as 02 : 05. Within
    // the ten-minute limit that never matters.
    EXPECT_EQ(MergeViewCtr::FormatTime(3725), "02 : 05");
    EXPECT_EQ(MergeViewCtr::FormatTime(600), "10 : 00");
    EXPECT_EQ(MergeViewCtr::FormatTime(0), "00 : 00");
    EXPECT_EQ(AutoMergePopCtr::FormatTime(545), "9分5秒");
    EXPECT_EQ(AutoMergePopCtr::FormatTime(0), "0分0秒");
}

TEST_F(BoardTimers, AutoMergeMergesTheFirstPairWaitsForPopupsAndLeavesTheTopLevel)
{
    // The two level 15 tanks come first in index order, so the search has to pass over them to
    // reach the level 2 pair in cells 3 and 6.
    SaveBoard({{1, Tank(1, 15)}, {2, Tank(1, 15)}, {3, Tank(1, 2)}, {6, Tank(1, 2)}});
    MergeViewCtr* board = LoadBoard();
    GameObject* pop = GameObject::Create("SomePop");
    pop->SetTag("Pop");
    board->AddAutoMergeTime(120);
    Frames(4);
    ASSERT_TRUE(board->AutoMergeAnimating());
    Run(2);
    // The record is compared using its own productTime, so a stamp moved by production does not
    // count. Only type, tank and level must be unchanged.
    EXPECT_EQ(Record(3), Tank(1, 2, Record(3).productTime)) << "held while a popup is open";
    Destroy(pop);
    Run(1);
    EXPECT_EQ(Record(3).cellType, MergeCellType::NONE);
    EXPECT_EQ(Record(6).tankLevel, 3);
    EXPECT_EQ(Record(1).tankLevel, 15);
    EXPECT_EQ(Record(2).tankLevel, 15);
    // Both cells have to come out of the animation unlocked and the moved one back in its place,
    // or the player could no longer drag them.
    EXPECT_FALSE(CellAt(3)->LockDrag);
    EXPECT_FALSE(CellAt(6)->LockDrag);
    EXPECT_EQ(static_cast<RectTransform*>(CellAt(3)->transform())->anchoredPosition(), MergeViewCtr::CellPosition(3));
    Run(1);
    EXPECT_FALSE(board->AutoMergeAnimating()) << "two top-level tanks never merge";
}

TEST_F(BoardTimers, TheHomeButtonGrantsTwoMinutesFreeOnceThenFiveForAVideo)
{
    MergeViewCtr* board = LoadBoard();
    HomeUICtr* home = HomeUICtr::Instance();
    home->ShowAutoMergePop();
    ASSERT_NE(board->AutoMergeTimer(), nullptr);
    EXPECT_EQ(board->AutoMergeTimer()->Duration(), 120);
    EXPECT_TRUE(GameData::Guide_AutoMerge_IsCompleted());
    ASSERT_NE(board->AutoMergeVideo(), nullptr);
    EXPECT_TRUE(board->AutoMergeVideo()->activeSelf());

    host::HostActivity::ClearLoggedEvents();
    const int watched = GameData::WatchAd();
    VideosGrant();
    home->ShowAutoMergePop();
    // The clock is frozen, so the free 120 s are still whole when the video adds 300.
    EXPECT_EQ(board->AutoMergeTimer()->Duration(), 420);
    EXPECT_EQ(GameData::WatchAd(), watched + 1);
    EXPECT_TRUE(Logged("video_automerge_success"));
}

TEST_F(BoardTimers, TheFifthVideoOfThePanelPaysTwoHundredDiamondsOnce)
{
    MergeViewCtr* board = LoadBoard();
    GameData::SetDiamond(10);
    // Starting from 3, the first click makes the fourth video, which pays nothing, and the second
    // click makes the fifth.
    Prefs::SetInt(AutoMergePopCtr::KEY_MERGE_VIDEO_COUNT, 3);
    GameObject* prefab = Resources::Load<GameObject>("UI/Home/AutoMergePop");
    ASSERT_NE(prefab, nullptr);
    auto* pop = Instantiate(prefab, HomeUICtr::Instance()->transform(), false)->GetComponent<AutoMergePopCtr>();
    ASSERT_NE(pop, nullptr);
    Run(0.7f);
    VideosGrant();
    pop->OnClickVideo();
    EXPECT_EQ(Prefs::GetInt(AutoMergePopCtr::KEY_MERGE_VIDEO_COUNT, 0), 4);
    EXPECT_EQ(GameData::Diamond(), 10);
    int shown = 0;
    for (const auto& pip : pop->pros)
        shown += pip->activeSelf();
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(board->AutoMergeTimer()->Duration(), 120);
    pop->OnClickVideo();
    EXPECT_EQ(GameData::Diamond(), 210);
    // The default of -1 tells a saved 0 from a missing key: the count is written back as 0, not
    // deleted.
    EXPECT_EQ(Prefs::GetInt(AutoMergePopCtr::KEY_MERGE_VIDEO_COUNT, -1), 0);
    shown = 0;
    for (const auto& pip : pop->pros)
        shown += pip->activeSelf();
    EXPECT_EQ(shown, 0);
    pop->OnClickClose();
    Run(1);

    // A game killed after the fifth count was saved but before the bonus: the next panel pays it,
    // and only once.
    Prefs::SetInt(AutoMergePopCtr::KEY_MERGE_VIDEO_COUNT, 5);
    // The first panel finds the 5, pays 200 on top of 210 and sets the count to 0. The second
    // finds 0 and pays nothing, so the sum stays at 410.
    for (int i = 0; i < 2; ++i)
    {
        Instantiate(prefab, HomeUICtr::Instance()->transform(), false);
        Run(0.7f);
        FindObjectOfType<AutoMergePopCtr>()->OnClickClose();
        Run(1);
    }
    EXPECT_EQ(GameData::Diamond(), 410);
    EXPECT_EQ(Prefs::GetInt(AutoMergePopCtr::KEY_MERGE_VIDEO_COUNT, -1), 0);
}
} // namespace mergetest
