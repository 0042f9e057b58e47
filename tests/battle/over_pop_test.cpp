// The run's end: what it pays and lists, the boxes opened into fragments, the doubling video, the
// record and the run's events, retry and back, and a payment that survives a killed process once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/popups/TankOverPopCtr.h"
#include "battle/popups/UnlockNewTankPopCtr.h"
#include "core/data/GameConst.h"
#include "core/data/SaveKeys.h"
#include "core/data/models/FragmentModel.h"
#include "core/services/PlayerPrefsX.h"
#include "core/widgets/common/AlertPopCtr.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/ui/Text.h"
#include "tests/battle/popup_fixture.h"

namespace
{
using namespace battletest;

// The run's boxes and best level are saved under this map, and its name is part of the event names
// checked below.
constexpr const char* kMap = "Desert";

// A test writes the run into the save with SetRun, loads the stopped battle and opens the popup,
// which reads that save, pays and clears it while frames run. The run must therefore be written
// before the popup opens, and Frames(3) is enough to see the payment but not the live buttons.
class OverPopWorld : public PopupWorld
{
protected:
    void SetUp() override
    {
        PopupWorld::SetUp();
        // Both guides count as done unless a case says otherwise; the one about the first battle's
        // end deletes its key again.
        GameData::SetGuide_TankMerge_IsCompleted(true);
        GameData::SetGuide_TankLevel_IsCompleted(true);
    }

    static void SetRun(int diamonds, int coins, const std::vector<int>& boxes)
    {
        GameData::SetLevelDimaond(diamonds);
        GameData::SetLevelCoin(coins);
        // Cleared first, so boxes of an earlier run in the same test cannot be paid with this one;
        // an empty list then leaves nothing saved.
        GameData::ClearFallBox(kMap);
        if (!boxes.empty())
            GameData::SaveFallBox(kMap, boxes);
    }

    TankOverPopCtr* Open()
    {
        // An existing battle is kept, so what a test has set on its manager is still there when
        // the popup opens.
        if (!TankGameManager::Instance())
            StillBattle();
        return TankOverPopCtr::Open(BattlePopups::HudRoot());
    }

    // Opened and run until its buttons are live.
    TankOverPopCtr* OpenAndFinish()
    {
        // Held by a Ref so that the loop ends if the popup is destroyed meanwhile; the result is
        // then null.
        Ref<TankOverPopCtr> pop(Open());
        for (int i = 0; i < 900 && pop && !pop->opened(); ++i)
            Frame();
        // A helper that returns a value cannot use ASSERT, so the callers check the pointer
        // themselves.
        EXPECT_TRUE(pop && pop->opened());
        return pop.get();
    }

    // Object names in child order, which is also the order of the cells; a popup without content
    // gives an empty list.
    static std::vector<std::string> Entries(TankOverPopCtr* pop)
    {
        std::vector<std::string> names;
        RectTransform* content = pop->Content();
        for (int i = 0; content && i < content->childCount(); ++i)
            names.push_back(content->GetChild(i)->gameObject()->name);
        return names;
    }

    // The index must be below the number of entries.
    static RectTransform* Entry(TankOverPopCtr* pop, int i)
    {
        return dynamic_cast<RectTransform*>(pop->Content()->GetChild(i));
    }

    static std::string EntryText(TankOverPopCtr* pop, int i)
    {
        return Entry(pop, i)->Find("Text")->gameObject()->GetComponent<Text>()->text();
    }

    // Counted from the save and not from the popup, so it shows what has really been stored; a
    // fragment never owned counts 0.
    static int FragsOwned()
    {
        int n = 0;
        for (const FragmentVO& f : FragmentModel::GetInstance().AllFragments)
            n += Prefs::GetInt(SaveKeys::Frag(f.id), 0);
        return n;
    }

    // Calls the button's handlers directly, so neither its place on screen nor what covers it
    // matters.
    static void Click(CanvasGroup* button) { button->GetComponent<ButtonEffect>()->onClick.Invoke(); }
};

TEST_F(OverPopWorld, ARunIsPaidListedAndItsBoxesOpenedIntoOneFragmentEach)
{
    struct Case
    {
        const char* name;
        int diamonds, coins;
        std::vector<int> boxes;
        int drone, droneLv; // drone 2 at level 3 adds 0.1 of the diamonds
        // Currencies come first and the boxes last, which is why the box entries can be found from
        // the end.
        std::vector<std::string> entries;
        // At 0.1 of the diamonds, 30 give 3, while 5 give half a diamond, which pays 0 but keeps
        // its entry.
        int droneBonus;
        // 124 for each row of four: 3 currencies and 11 boxes make 14 entries, so 4 rows and 496.
        float contentHeight;
    };
    const std::vector<int> eleven = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3};
    std::vector<std::string> elevenEntries = {"diamond", "drone_diamond", "coin"};
    elevenEntries.insert(elevenEntries.end(), 11, "box");
    const Case cases[] = {
        {"only coins", 0, 250, {}, 0, 1, {"coin"}, 0, 124},
        {"one box", 0, 0, {2}, 0, 1, {"box"}, 0, 124},
        {"bonus rounds to x0", 5, 0, {3}, 2, 3, {"diamond", "drone_diamond", "box"}, 0, 124},
        {"eleven boxes after three currencies", 30, 90, eleven, 2, 3, elevenEntries, 3, 496},
    };
    // The cases share one save, so wallet, fragments, drone and run are set anew in each round.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        host::HostActivity::ClearLoggedEvents();
        GameData::SetDiamond(0);
        GameData::SetCoin(0);
        for (const FragmentVO& f : FragmentModel::GetInstance().AllFragments)
            Prefs::DeleteKey(SaveKeys::Frag(f.id));
        GameData::SetCurrDrone(c.drone);
        // Drone 0 means none, so there is no level to save for it.
        if (c.drone)
            GameData::SaveDroneUsedLevel(c.drone, c.droneLv);
        SetRun(c.diamonds, c.coins, c.boxes);
        StillBattle();

        Ref<TankOverPopCtr> pop(Open());
        ASSERT_TRUE(pop);
        Frames(3); // the list is built on the second frame: paid at once
        EXPECT_EQ(Entries(pop.get()), c.entries);
        // The drone's share comes on top: 30 and 3 make 33.
        EXPECT_EQ(GameData::Diamond(), c.diamonds + c.droneBonus);
        EXPECT_EQ(GameData::Coin(), c.coins);
        EXPECT_EQ(pop->droneRewardDiamond(), c.droneBonus);
        EXPECT_EQ(FragsOwned(), static_cast<int>(c.boxes.size())) << "each box one fragment, saved with the pay";
        // The run's own amounts are emptied along with the payment, so opening the popup again
        // finds nothing to pay.
        EXPECT_EQ(GameData::LevelDimaond(), 0);
        EXPECT_EQ(GameData::LevelCoin(), 0);
        EXPECT_TRUE(GameData::GetFallBoxes(kMap).empty());
        EXPECT_FLOAT_EQ(pop->Content()->sizeDelta().y, c.contentHeight);
        if (c.name == std::string("eleven boxes after three currencies"))
        {
            // Column 3 of row 0, then four a row: the last at column 1 of row 3.
            EXPECT_EQ(Entry(pop.get(), 3)->anchoredPosition(), Vector2(441, 0));
            EXPECT_EQ(Entry(pop.get(), 4)->anchoredPosition(), Vector2(0, -128));
            // Entry 13 is 3 * 4 + 1, so x is 1 * 147 and y is 3 * -128.
            EXPECT_EQ(Entry(pop.get(), 13)->anchoredPosition(), Vector2(147, -384));
            EXPECT_EQ(EntryText(pop.get(), 1), "x3");
        }
        if (c.droneBonus == 0 && c.drone)
        {
            EXPECT_EQ(EntryText(pop.get(), 1), "x0");
        }

        for (int i = 0; i < 900 && !pop->opened(); ++i)
            Frame();
        ASSERT_TRUE(pop->opened());
        // Checked with ASSERT because the loop below indexes this list by box.
        ASSERT_EQ(pop->rewardsFrags().size(), c.boxes.size());
        for (size_t i = 0; i < c.boxes.size(); ++i)
        {
            // Box numbers start at 1 and the list at 0, so box 2 is AllBox[1].
            const FragBoxVO& box = FragmentModel::GetInstance().AllBox[static_cast<size_t>(c.boxes[i] - 1)];
            int id = pop->rewardsFrags()[i].id;
            // The fragment is drawn at random, so the test asks only that it belongs to its own
            // box; the rewards stand in the order of the boxes.
            EXPECT_NE(std::find(box.fragment_id.begin(), box.fragment_id.end(), id), box.fragment_id.end());
            // Skips the currencies: with 14 entries and 11 boxes, box 0 is entry 3.
            EXPECT_EQ(EntryText(pop.get(), static_cast<int>(c.entries.size() - c.boxes.size() + i)), "x1");
        }
        EXPECT_TRUE(pop->btnVideo->gameObject()->activeSelf());
        EXPECT_TRUE(pop->btnBack->blocksRaycasts());
    }
}

TEST_F(OverPopWorld, AnEmptyRunOffersNoVideoAndRaisesTheCentredButtons)
{
    SetRun(0, 0, {});
    StillBattle();
    Ref<TankOverPopCtr> pop(Open());
    ASSERT_TRUE(pop);
    auto* back = dynamic_cast<RectTransform*>(pop->btnBack->transform());
    auto* retry = dynamic_cast<RectTransform*>(pop->btnCountinue->transform());
    // Read before the first frames, since building the empty list moves both buttons.
    float backY = back->anchoredPosition().y, retryY = retry->anchoredPosition().y;
    Frames(3);
    EXPECT_FALSE(pop->btnVideo->gameObject()->activeSelf());
    EXPECT_FALSE(pop->rewardView->gameObject()->activeSelf());
    EXPECT_TRUE(Entries(pop.get()).empty());
    // Without the video button the pair moves to the middle, x 0, with back raised by 300 and
    // retry by 100.
    EXPECT_EQ(back->anchoredPosition(), Vector2(0, backY + 300));
    EXPECT_EQ(retry->anchoredPosition(), Vector2(0, retryY + 100));
    for (int i = 0; i < 900 && !pop->opened(); ++i)
        Frame();
    EXPECT_TRUE(pop->opened());
    // Gives the buttons' entrance time to end; it must finish at the raised place and not at the
    // old one.
    Run(0.5f);
    EXPECT_NEAR(back->anchoredPosition().y, backY + 300, 0.01f) << "risen back where it was put";
}

TEST_F(OverPopWorld, TheVideoPaysEverythingOnceMoreAndBackThenCountsNoReturn)
{
    GameData::SetDiamond(0);
    GameData::SetCoin(0);
    GameData::SetCurrDrone(2);
    GameData::SaveDroneUsedLevel(2, 3);
    SetRun(30, 90, {1, 4});
    // A start other than 0, so that a reset can be told from a count that was never touched.
    TankGameManager::BACK_HOME_COUNT = 4;
    Ref<TankOverPopCtr> pop(OpenAndFinish());
    ASSERT_TRUE(pop);
    EXPECT_EQ(GameData::Diamond(), 33);
    const int frags = FragsOwned();
    // The debug host grants the video at once, so the second payment can be checked without
    // running a frame.
    pop->OnClickVideo();
    EXPECT_TRUE(pop->clickVideo());
    // The drone's share is doubled too: 33 and 33 make 66.
    EXPECT_EQ(GameData::Diamond(), 66);
    EXPECT_EQ(GameData::Coin(), 180);
    EXPECT_EQ(FragsOwned(), frags + 2);
    // The entries are diamond, drone share, coin and two boxes, so index 3 is the first box.
    EXPECT_EQ(EntryText(pop.get(), 0), "x60");
    EXPECT_EQ(EntryText(pop.get(), 1), "x6");
    EXPECT_EQ(EntryText(pop.get(), 3), "x2");
    EXPECT_EQ(EventCount("video_gameoverreward_success"), 1);
    EXPECT_FALSE(pop->btnVideo->GetComponent<ButtonEffect>()->Interactive());
    // Called past the disabled button, so the handler itself has to refuse a second payment.
    pop->OnClickVideo();
    EXPECT_EQ(GameData::Diamond(), 66) << "once";

    Click(pop->btnBack.get());
    // No frame runs between the two taps, so the first must already block the second.
    Click(pop->btnBack.get());
    EXPECT_EQ(TankGameManager::BACK_HOME_COUNT, 0);
    EXPECT_EQ(JumpedCount("HomeScene 0"), 1) << "a double tap leaves once";
}

TEST_F(OverPopWorld, BackWithoutTheVideoCountsAReturnAndRetryCostsFiveFuelOnce)
{
    SetRun(0, 10, {});
    Ref<TankOverPopCtr> pop(OpenAndFinish());
    ASSERT_TRUE(pop);
    // Leaving without the video adds one, 2 to 3, where leaving after it sets the count to 0.
    TankGameManager::BACK_HOME_COUNT = 2;
    Click(pop->btnBack.get());
    EXPECT_EQ(TankGameManager::BACK_HOME_COUNT, 3);

    // Jumps and events of the first popup would otherwise mix with the retry's.
    TankGameManager::handOvers.clear();
    host::HostActivity::ClearLoggedEvents();
    SetRun(0, 10, {});
    GameData::SetEnergy(12);
    // The return just asked for is still pending, so this lets it through and loads a new battle;
    // Open alone would keep the old one.
    StillBattle();
    pop = Ref<TankOverPopCtr>(OpenAndFinish());
    ASSERT_TRUE(pop);
    Click(pop->btnCountinue.get());
    Click(pop->btnCountinue.get());
    // A second charge would leave 2 instead of 7.
    EXPECT_EQ(GameData::Energy(), 7);
    EXPECT_EQ(JumpedCount("GameScene 0"), 1);
    const host::AnalyticsEvent* e = LastEvent("click_refight");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->params, (host::EventParams{{"map_id_lv", "Desert_1"}, {"mapId", "Desert"}}));
}

TEST_F(OverPopWorld, OutOfFuelTheVideoAlertRefillsEvenWithoutAFuelBar)
{
    SetRun(0, 10, {});
    // Below the price of 5, so the tap brings up the alert and not the jump.
    GameData::SetEnergy(3);
    Ref<TankOverPopCtr> pop(OpenAndFinish());
    ASSERT_TRUE(pop);
    Click(pop->btnCountinue.get());
    EXPECT_EQ(JumpedCount("GameScene 0"), 0);
    GameObject* canvas = GameObject::Find("/Canvas");
    std::vector<AlertPopCtr*> alerts = canvas->GetComponentsInChildren<AlertPopCtr>();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(alerts[0]->isVideoAlert);
    // Lets the alert finish opening before its button is used.
    Run(1.0f);
    alerts[0]->btnYes->GetComponent<ButtonEffect>()->onClick.Invoke();
    EXPECT_EQ(GameData::Energy(), GameConst::MAX_ENERGY) << "the paid refill is not lost";
    EXPECT_EQ(EventCount("video_fillenergy_success"), 1);
    Run(1.0f);
    // The refused tap must not use up the single retry, so the same button works once there is
    // fuel.
    Click(pop->btnCountinue.get());
    EXPECT_EQ(GameData::Energy(), GameConst::MAX_ENERGY - 5);
    EXPECT_EQ(JumpedCount("GameScene 0"), 1);
}

TEST_F(OverPopWorld, TheRecordAndTheRunsEvents)
{
    struct Case
    {
        const char* name;
        int lv;
        bool passed;
        int best;
        bool tutorialDone;
        bool banner;
        // Null where no banner is due, and then no text is compared. The first battle's end has
        // its own text although level 4 also beats the old best of 0.
        const char* key;
        // The level died on does not count: dying on 5 saves 4, while dying on 3 leaves a best of
        // 6 alone. A level that was passed counts itself.
        int savedBest;
    };
    const int last = 10; // the Desert's last level
    const Case cases[] = {
        {"died on level 1", 1, false, 0, true, false, nullptr, 0},
        {"died on level 5, a new best", 5, false, 2, true, true, "overpop_newrecord", 4},
        {"died below the best", 3, false, 6, true, false, nullptr, 6},
        {"the chapter passed again", last, true, last, true, true, "overpop_tgcg", last},
        {"the first battle's end", 4, false, 0, false, true, "overpop_ggcg", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        host::HostActivity::ClearLoggedEvents();
        // Set in both directions, because a finished popup marks the guide as done and would spoil
        // the next case.
        if (c.tutorialDone)
            GameData::SetGuide_TankLevel_IsCompleted(true);
        else
            Prefs::DeleteKey(SaveKeys::Guide_TankLevel);
        GameData::SaveMapMaxLevel(kMap, c.best);
        GameData::SetLevelTime(42);
        SetRun(0, 5, {});
        TankGameManager* m = StillBattle();
        // Level and outcome are set after loading, on the battle the popup will read, and before
        // it opens.
        TankLevelModel::SetCurrLv(c.lv);
        m->IsLevelPassed = c.passed;
        Ref<TankOverPopCtr> pop(Open());
        // Long enough for the events to be logged and the banner to fade in.
        Run(3.0f);
        ASSERT_TRUE(pop);
        std::string L = std::to_string(c.lv);
        const host::AnalyticsEvent* over = LastEvent("level_over");
        ASSERT_NE(over, nullptr);
        EXPECT_EQ(over->params, (host::EventParams{{"map_id_lv", "Desert_" + L}, {"mapId", "Desert"}}));
        EXPECT_EQ(EventCount("levelover_Desert_" + L), 1);
        const host::AnalyticsEvent* chapter = LastEvent("levelover_Desert");
        ASSERT_NE(chapter, nullptr);
        EXPECT_EQ(chapter->params, (host::EventParams{{"time", "42"}, {"mapLv", L}}));
        EXPECT_EQ(GameData::GetMapMaxLevel(kMap), c.savedBest);
        // The banner is judged by its alpha, and anything up to 0.9 counts as not shown.
        EXPECT_EQ(pop->newRecordBar->alpha() > 0.9f, c.banner);
        if (c.key)
        {
            EXPECT_EQ(pop->newRecordBar->transform()->Find("Text")->gameObject()->GetComponent<Text>()->text(),
                      LocalizationModel::GetInstance().GetValue(c.key));
        }
        EXPECT_EQ(EventCount("chapter_passed_Desert"), c.key && std::string(c.key) == "overpop_tgcg" ? 1 : 0);
        // The guide and the run's level are checked only after the popup has fully opened.
        for (int i = 0; i < 900 && !pop->opened(); ++i)
            Frame();
        EXPECT_TRUE(GameData::Guide_TankLevel_IsCompleted());
        EXPECT_EQ(TankLevelModel::CurrLv(), 1) << "the run is cleared";
    }
}

TEST_F(OverPopWorld, APaymentInterruptedBeforeTheClearIsNotPaidAgain)
{
    GameData::SetDiamond(0);
    GameData::SetCoin(0);
    SetRun(7, 70, {1, 2});
    StillBattle();
    Ref<TankOverPopCtr> pop(Open());
    // Far enough for the payment, but stopped before the popup finishes opening.
    Frames(3);
    ASSERT_TRUE(pop);
    const int frags = FragsOwned();
    EXPECT_EQ(frags, 2);

    // The process dies before the opening clears the run: what was saved is all there is.
    std::filesystem::path dir = Prefs::Path().parent_path();
    // Closing and opening the same folder reads the values back from disk, so the checks below see
    // what was stored.
    Prefs::Close();
    Prefs::Open(dir);
    EXPECT_EQ(GameData::Diamond(), 7);
    EXPECT_EQ(GameData::Coin(), 70);
    // Leaves the old battle and its popup, so that the next one starts from the save alone.
    SceneManager::LoadScene("TempScene");
    Frames(2);

    // The next time the run ends (nothing was cleared) it has nothing left to pay.
    StillBattle();
    pop = Ref<TankOverPopCtr>(Open());
    Frames(3);
    ASSERT_TRUE(pop);
    // No entries at all: the amounts and the boxes went out of the save when they were paid.
    EXPECT_TRUE(Entries(pop.get()).empty());
    EXPECT_EQ(GameData::Diamond(), 7);
    EXPECT_EQ(GameData::Coin(), 70);
    EXPECT_EQ(FragsOwned(), 2);
}

TEST_F(OverPopWorld, AFallenBoxThatIsNoBoxIsSkipped)
{
    // Box numbers start at 1, so 0 lies below the list and 99 beyond it; box 2 alone gives an
    // entry and a fragment.
    SetRun(0, 0, {2, 99, 0});
    StillBattle();
    Ref<TankOverPopCtr> pop(Open());
    Frames(3);
    ASSERT_TRUE(pop);
    EXPECT_EQ(Entries(pop.get()), std::vector<std::string>{"box"});
    EXPECT_EQ(FragsOwned(), 1);
}

TEST_F(OverPopWorld, ATankTheRunUnlockedIsCelebratedOnceTheButtonsAreLive)
{
    SetRun(0, 10, {});
    TankGameManager* m = StillBattle();
    // Set on the manager of the loaded battle before the popup opens, since loading makes a new
    // one.
    m->NewTankUnlockedId = 3;
    Ref<TankOverPopCtr> pop(Open());
    // The popup is already up at this point but its buttons are not live, so the showcase must
    // still be waiting.
    Run(1.0f);
    EXPECT_EQ(GameObject::Find("/Canvas/UnlockNewTankPop(Clone)"), nullptr);
    for (int i = 0; i < 900 && !pop->opened(); ++i)
        Frame();
    GameObject* showcase = GameObject::Find("/Canvas/UnlockNewTankPop(Clone)");
    ASSERT_NE(showcase, nullptr);
    EXPECT_EQ(showcase->GetComponent<UnlockNewTankPopCtr>()->NewTankId, 3);
}
} // namespace
