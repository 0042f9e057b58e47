// Chapter selection: the page it opens on, what each page and pass box shows for a best level, the
// rules of playable and startable, Play with and without fuel, the resume offer, the box hand-over
// and the unlock effect of a chapter just reached.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "chapters_fixture.h"
#include "core/data/GameConst.h"
#include "engine/ui/Image.h"

namespace
{
using namespace chaptertest;
using BoxState = MapSelectPopCtr::BoxState;
using PageState = MapSelectItem::PageState;

// Checks chapter selection from two sides: the static rules for playable, startable, box state and
// box place are called directly, and the popup is opened and driven through its pager, Play, boxes
// and Back. Saved state goes in through GameData and TankLevelModel before Open, because the popup
// chooses its page, offers and pending effect from it while opening. Loading, turning pages and
// changing scene take time, so their results are read after Run or Frames. Preferences, the battle
// counter, the event log and the hand-over list outlast a single step, so loops and later halves
// of a test reset what they count on.
TEST_F(ChapterWorld, OpensOnTheSavedChapterAndCompletesTheGoStep)
{
    GameData::SetCurrMap("Jungle");
    MapSelectPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(GameData::Guide_TankGo_IsCompleted()) << "opening is the go step, played or not";
    EXPECT_EQ(pop->pageView->currentPage(), 2);
    EXPECT_EQ(pop->CurrentRow()->id, "Jungle");
    ASSERT_EQ(pop->pages().size(), MapModel::GetInstance().AllMaps.size());
    // The pager counts from 0 and this is the index of its last page: Desert, Snowfield, Jungle
    // and Wasteland are pages 0 to 3.
    EXPECT_EQ(pop->pageView->totalPage(), 3) << "one page per chapter, no more";
    EXPECT_EQ(CountEvents(MapSelectPopCtr::kShowEvent), 1);
    EXPECT_EQ(pop->pages()[1]->icon->url(), "Map/Snowfield.png");
    EXPECT_EQ(pop->pages()[0]->txtTitle->text(), "Chapter 1: Desert");
    // Pictures arrive after opening, and until then an icon may still show the transparent
    // placeholder.
    Run(0.5f);
    for (const auto& page : pop->pages())
        EXPECT_NE(page->icon->GetComponent<Image>()->sprite(), DynamicAsset::transparentSprite())
            << "every chapter of the table has its picture: " << page->mapVO->id;
}

// An unknown id must not keep the popup from opening; it falls back to page 0 and leaves a warning
// that names the id.
TEST_F(ChapterWorld, ASavedChapterTheTableLacksOpensOnTheFirstWithAWarning)
{
    GameData::SetCurrMap("Moon");
    // The capture has to exist before Open, since the warning is written while opening.
    LogCapture log;
    MapSelectPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->pageView->currentPage(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "saved chapter Moon"));
}

TEST_F(ChapterWorld, RecordAndBoxStatesFollowTheBestLevel)
{
    // Jungle: 20 levels; boxes at levels 5, 10 and 20, then the tank marker at 20.
    Pass({"Desert", "Snowfield"});
    MapVO& jungle = Row("Jungle");
    const auto& boxes = MapModel::GetInstance().Boxes(jungle);
    // The cases below hold four states and index the boxes by them, so a different count has to
    // stop the test here.
    ASSERT_EQ(boxes.size(), 4u);
    struct Case
    {
        int best;
        const char* record;
        BoxState states[4];
    };
    // A box opens at its level, not one past it: a best level of 5 opens the box at 5 and leaves
    // those at 10 and 20. The last entry is the tank marker, which has states of its own and is
    // never openable in these cases.
    const Case cases[] = {
        {0, "Best: <b>0/20</b>", {BoxState::NotYet, BoxState::NotYet, BoxState::NotYet, BoxState::TankAhead}},
        {5, "Best: <b>5/20</b>", {BoxState::Openable, BoxState::NotYet, BoxState::NotYet, BoxState::TankAhead}},
        {20, "Best: <b>20/20</b>",
         {BoxState::Openable, BoxState::Openable, BoxState::Openable, BoxState::TankReached}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.best);
        GameData::SaveMapMaxLevel("Jungle", c.best);
        EXPECT_EQ(MapSelectItem::RecordText(jungle), c.record);
        // The boxes are measured from the strip level, not directly from the best level, so that a
        // chapter closed to play counts as 0.
        const int lv = MapSelectPopCtr::StripLevel(jungle, MapSelectPopCtr::IsPlayable(jungle, ""));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(MapSelectPopCtr::StateOf(*boxes[k], boxes[k]->map_level, lv), c.states[k]) << "box " << k;
    }
    GameData::SaveReceivedMapReward(boxes[0]->id);
    // Level 20 is well past the box's 5, yet the saved collection wins over openable.
    EXPECT_EQ(MapSelectPopCtr::StateOf(*boxes[0], 5, 20), BoxState::Received);
    // A closed chapter measures its boxes from level 0, whatever its best level.
    EXPECT_EQ(MapSelectPopCtr::StripLevel(Row("Wasteland"), false), 0);
    // A closed chapter shows how many stages it has in place of a best level.
    EXPECT_EQ(MapSelectItem::RecordText(Row("Wasteland")), "Stages: <b>20</b>");
}

TEST_F(ChapterWorld, TheStripShowsTheStatesOnScreen)
{
    Pass({"Desert", "Snowfield"});
    GameData::SaveMapMaxLevel("Jungle", 5);
    GameData::SetCurrMap("Jungle");
    MapSelectPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    Run(1.0f);
    Transform* strip = pop->openBoxContainer.get();
    // Two children of the strip come before the boxes, so box k, counted from 0, is child k + 2.
    ASSERT_EQ(strip->childCount(), 2 + 4);
    EXPECT_EQ(LabelOf(strip->GetChild(2)), "Claim!");
    EXPECT_EQ(LabelOf(strip->GetChild(3)), "Reach stage 10");
    // The highlight is the box's last child.
    EXPECT_TRUE(strip->GetChild(2)->GetChild(strip->GetChild(2)->childCount() - 1)->gameObject()->activeSelf())
        << "an openable box is highlighted";
    EXPECT_TRUE(pop->isPlayEnabled());

    // Closed chapter: every box but a received one says it is a stage reward.
    pop->OnClickPage(false);
    Run(1.0f);
    EXPECT_EQ(pop->CurrentRow()->id, "Wasteland");
    EXPECT_FALSE(pop->isPlayEnabled());
    // The boxes are set again for the chapter now in view. Jungle's best level of 5 must not show
    // through, as a closed chapter is measured from 0.
    for (int i = 2; i < strip->childCount(); ++i)
        EXPECT_EQ(LabelOf(strip->GetChild(i)), "Stage reward");
    EXPECT_EQ(pop->lockedGroup()->transform()->GetChild(0)->gameObject()->GetComponent<Text>()->text(),
              "Clear Chapter 3 to unlock");
    EXPECT_TRUE(pop->btnPageLeft->gameObject()->activeSelf());
    EXPECT_FALSE(pop->btnPageRight->gameObject()->activeSelf()) << "the last page has no page after it";
    // The mark on the arrow is its child 0. Jungle's box at level 5 is reached and not collected,
    // which is enough to light it from Wasteland.
    EXPECT_TRUE(pop->btnPageLeft->transform()->GetChild(0)->gameObject()->activeSelf())
        << "an openable box waits in an earlier chapter";
}

// Every box's picture lies inside its frame, the crates and the chapter's tank, ahead or reached: at
// their native sizes the tank's level badge and chevrons hung out of the box, over the neighbouring
// label, and the crates over the frame's rim.
TEST_F(ChapterWorld, TheBoxPicturesLieInsideTheirBoxes)
{
    struct Case
    {
        const char* name;
        int best;
    };
    // Desert's tank marker is passed by level 10, so the two cases show both of its pictures.
    const Case cases[] = {{"tank ahead", 0}, {"tank reached", 10}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameData::SaveMapMaxLevel("Desert", c.best);
        GameData::SetCurrMap("Desert");
        MapSelectPopCtr* pop = Open();
        ASSERT_NE(pop, nullptr);
        Run(1.0f);
        Transform* strip = pop->openBoxContainer.get();
        ASSERT_EQ(strip->childCount(), 2 + 4);
        for (int k = 2; k < strip->childCount(); ++k)
        {
            SCOPED_TRACE("box " + std::to_string(k - 1));
            auto* box = dynamic_cast<RectTransform*>(strip->GetChild(k));
            auto* picture = dynamic_cast<RectTransform*>(box->GetChild(0));
            ASSERT_NE(picture->gameObject()->GetComponent<Image>()->sprite(), nullptr);
            const Vector2 half = picture->sizeDelta() / 2, room = box->sizeDelta() / 2;
            // The position is the offset from the box's middle, so offset plus half the picture
            // may not exceed half the box. A picture 80 wide, 6 off the middle of a box 100 wide,
            // reaches 46 of the 50 allowed.
            EXPECT_LE(std::abs(picture->anchoredPosition().x) + half.x, room.x);
            EXPECT_LE(std::abs(picture->anchoredPosition().y) + half.y, room.y);
        }
        // The popup has to be gone before the next case opens one with another best level.
        pop->OnClickBack();
        Run(1.0f);
    }
}

// Playable needs the whole chain before the chapter, while startable asks about the chapter just
// before it. With Snowfield passed but not Desert, Jungle is startable yet neither playable nor
// shown open.
TEST_F(ChapterWorld, PlayableWalksTheChainStartableLooksOneChapterBack)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> passed;
        const char* chapter;
        // The id of the chapter whose unlock effect is still to play, empty for none. A chapter
        // named here isn't playable until then, though it stays startable and its page already
        // counts as open.
        const char* newUnlocked;
        bool playable, startable;
        PageState page;
    };
    const Case cases[] = {
        {"the first chapter", {}, "Desert", "", true, true, PageState::Open},
        {"the first chapter awaiting its effect", {}, "Desert", "Desert", false, true, PageState::Open},
        {"previous passed, one before not", {"Snowfield"}, "Jungle", "", false, true, PageState::Closed},
        {"the whole chain passed", {"Desert", "Snowfield"}, "Jungle", "", true, true, PageState::Open},
        {"nothing passed", {}, "Jungle", "", false, false, PageState::Closed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Chapters passed in one case would otherwise complete the chain of the next.
        Prefs::DeleteAll();
        for (const char* id : c.passed)
            GameData::SaveMapPassed(id);
        MapVO& row = Row(c.chapter);
        EXPECT_EQ(MapSelectPopCtr::IsPlayable(row, c.newUnlocked), c.playable);
        EXPECT_EQ(MapSelectPopCtr::IsStartable(row), c.startable);
        EXPECT_EQ(MapSelectItem::StateOf(row), c.page);
    }
}

TEST_F(ChapterWorld, AnEarlyUnlockHoldsForTheTableWindowAndEndsByItsCountdown)
{
    MapVO& jungle = Row("Jungle");
    // Passing Desert unlocks Snowfield but not Jungle. That leaves Jungle with an unlocked chapter
    // before it, the position in which its page offers the early unlock.
    GameData::SaveMapPassed("Desert");
    EXPECT_TRUE(MapModel::GetInstance().IsPrevMapUnlocked(jungle));
    GameData::SaveMapEarlyUnlock("Jungle");
    EXPECT_TRUE(MapSelectPopCtr::IsPlayable(jungle, ""));
    EXPECT_TRUE(MapSelectPopCtr::IsStartable(jungle));
    // The end of the window is exclusive: one second short of it the chapter is still playable,
    // and at the full length it is closed. The length comes to 1000 days.
    Clock::Advance(GameConst::MAP_EARLY_UNLCOK_TIME - 1);
    EXPECT_TRUE(MapSelectPopCtr::IsPlayable(jungle, "")) << "the window is 86,400,000 s, as the table says";
    Clock::Advance(1);
    EXPECT_FALSE(MapSelectPopCtr::IsPlayable(jungle, ""));

    // Bought from the page: the video pays, the page opens and counts down the rest of the window.
    Prefs::DeleteAll();
    GameData::SaveMapPassed("Desert");
    GameData::SetCurrMap("Jungle");
    // With the debug flag set the video is granted at once, so two frames are enough for the
    // unlock to be saved.
    PluginManager::Instance()->SetNativeDebug(true);
    MapSelectPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    MapSelectItem* page = pop->pages()[2].get();
    EXPECT_TRUE(page->btnEarlyUnlock->gameObject()->activeSelf());
    page->btnEarlyUnlock->onClick.Invoke();
    Frames(2);
    EXPECT_TRUE(GameData::IsMapEarlyUnlocked("Jungle"));
    EXPECT_EQ(GameData::WatchAd(), 1);
    EXPECT_EQ(CountEvents(MapSelectItem::kEarlyUnlockEvent), 1);
    EXPECT_FALSE(page->btnEarlyUnlock->gameObject()->activeSelf());
    EXPECT_FALSE(page->lockImg->activeSelf());
    EXPECT_TRUE(page->HasTimer());
    EXPECT_EQ(page->TimerSeconds(), GameConst::MAP_EARLY_UNLCOK_TIME);
    // The page itself changes at once, but Play is looked at after a short run, here and again
    // when the window closes.
    Run(0.5f);
    EXPECT_TRUE(pop->isPlayEnabled());

    // Advancing the clock runs no frame. The page notices the end of the window in the run that
    // follows.
    Clock::Advance(GameConst::MAP_EARLY_UNLCOK_TIME);
    Run(0.2f);
    EXPECT_FALSE(page->HasTimer());
    EXPECT_TRUE(page->lockImg->activeSelf()) << "closed again once the window is over";
    Run(0.5f);
    EXPECT_FALSE(pop->isPlayEnabled());
}

// Five is exactly the price of a battle, so a comparison that asked for more than the price would
// fail here. The fuel, the saved chapter and the event are settled within the press, while the
// scene changes later.
TEST_F(ChapterWorld, PlayWithEnoughFuelSpendsItAndChangesToTheBattle)
{
    GameData::SetEnergy(5);
    MapSelectPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    ASSERT_TRUE(pop->isPlayEnabled());
    pop->OnClickPlay();
    EXPECT_EQ(GameData::Energy(), 0);
    EXPECT_EQ(GameData::CurrMap(), "Desert");
    EXPECT_TRUE(GameData::Guide_TankFight_IsCompleted());
    EXPECT_EQ(CountEvents(MapSelectPopCtr::kFightEvent), 1);
    const auto& events = host::HostActivity::loggedEvents();
    auto fight = std::find_if(events.begin(), events.end(), [](const auto& e) { return e.name == "click_fight"; });
    ASSERT_NE(fight, events.end());
    // The value joins the chapter id and the current level, here level 1.
    EXPECT_EQ(fight->params->at("map_id_lv"), "Desert_1");
    EXPECT_EQ(fight->params->at("mapId"), "Desert");
    EXPECT_NE(GameObject::Find("IconTip(Clone)"), nullptr) << "the -5 tip rises from the button";
    Run(1.5f);
    EXPECT_EQ(battles, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "GameScene");
}

TEST_F(ChapterWorld, PlayWithoutEnoughFuelOffersTheRefillVideo)
{
    // One short of the price of 5.
    GameData::SetEnergy(4);
    MapSelectPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    pop->OnClickPlay();
    Frames(1);
    AlertPopCtr* alert = Alert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVideoAlert);
    EXPECT_EQ(alert->txtTitle->text(), "Out of Fuel");
    EXPECT_EQ(GameData::Energy(), 4) << "nothing is spent";
    EXPECT_TRUE(GameData::Guide_TankFight_IsCompleted());

    // The flag is set after the press on Play, because it also puts the level prompt in front of a
    // battle.
    PluginManager::Instance()->SetNativeDebug(true); // the video is granted at once
    Run(1.0f);
    Press(alert->btnYes.get());
    Run(1.0f);
    // The refill brings the fuel to 20.
    EXPECT_EQ(GameData::Energy(), 20);
    EXPECT_EQ(CountEvents("video_fillenergy_success"), 1);
    EXPECT_EQ(battles, 0) << "the refill does not start the battle";
}

// The handler is called directly, past the disabled button, so it is its own check that has to
// stop the battle. With nothing passed, the chapter before Wasteland is missing and no fuel, event
// or scene change may follow.
TEST_F(ChapterWorld, PlayOnAChapterThatIsNotStartableDoesNothing)
{
    GameData::SetCurrMap("Wasteland");
    MapSelectPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    pop->OnClickPlay();
    Run(1.5f);
    EXPECT_EQ(GameData::Energy(), 20);
    EXPECT_EQ(CountEvents(MapSelectPopCtr::kFightEvent), 0);
    EXPECT_EQ(battles, 0);
}

TEST_F(ChapterWorld, TheResumeOfferCarriesOnForFreeOrDropsTheRun)
{
    for (bool yes : {true, false})
    {
        SCOPED_TRACE(yes ? "yes" : "no");
        battles = 0;
        // A recorded run and a waiting unlock are set together to show which comes first: the
        // resume offer does, and the unlock is kept.
        GameData::SetHaveFightRecord(true);
        GameData::SetHasNewChapterUnlocked(std::string("Snowfield"));
        GameData::SaveMapPassed("Desert");
        TankLevelModel::SetCurrLv(4);
        GameData::SetLevelCoin(300);
        MapSelectPopCtr* pop = Open();
        ASSERT_NE(pop, nullptr);
        AlertPopCtr* alert = Alert();
        ASSERT_NE(alert, nullptr);
        EXPECT_FALSE(alert->isVideoAlert);
        EXPECT_EQ(alert->txtYes->text(), "Carry On");
        EXPECT_EQ(alert->txtNo->text(), "Start Over");
        EXPECT_EQ(pop->newUnlockedMap(), "Snowfield") << "the unlock effect waits for a later opening";
        Run(0.5f);
        Press(yes ? alert->btnYes.get() : alert->btnNo.get());
        // Carrying on leads to the battle and keeps record and level. Starting over stays in
        // chapter selection, drops the record, sets the level from 4 back to 1 and the run's 300
        // coins to 0.
        Run(1.5f);
        EXPECT_EQ(GameData::Energy(), 20) << "no fuel is spent either way";
        if (yes)
        {
            EXPECT_EQ(battles, 1);
            EXPECT_TRUE(GameData::HaveFightRecord());
            EXPECT_EQ(TankLevelModel::CurrLv(), 4);
            SceneManager::LoadScene("HomeScene");
            Frames(2);
        }
        else
        {
            EXPECT_EQ(battles, 0);
            EXPECT_FALSE(GameData::HaveFightRecord());
            EXPECT_EQ(TankLevelModel::CurrLv(), 1);
            EXPECT_EQ(GameData::LevelCoin(), 0);
        }
        // The saved entry must survive both answers, or the effect would be lost for the later
        // opening.
        EXPECT_EQ(GameData::HasNewChapterUnlocked(), std::optional<std::string>("Snowfield"));
        // The second pass needs the state as before the first, without its record or pending
        // unlock.
        Prefs::DeleteAll();
    }
}

// The pending chapter decides the page. Once the effect has played, both the popup's copy and the
// saved entry are empty, so a later opening has nothing to repeat.
TEST_F(ChapterWorld, ANewlyReachedChapterPlaysItsUnlockEffectOnce)
{
    GameData::SaveMapPassed("Desert");
    GameData::SetHasNewChapterUnlocked(std::string("Snowfield"));
    MapSelectPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->pageView->currentPage(), 1) << "the pager turns to the new chapter";
    EXPECT_FALSE(pop->isPlayEnabled()) << "its Play waits for the effect";
    // This is read before any time is run, as the touch block goes away with the end of the
    // effect.
    EXPECT_TRUE(pop->block->gameObject()->activeSelf()) << "touches are held off meanwhile";
    Run(1.5f);
    EXPECT_FALSE(pop->block->gameObject()->activeSelf());
    EXPECT_EQ(pop->newUnlockedMap(), "");
    EXPECT_FALSE(GameData::HasNewChapterUnlocked().has_value());
    EXPECT_TRUE(pop->isPlayEnabled());
}

TEST_F(ChapterWorld, AnOpenableBoxGoesToBoxOpeningAndItsCollectionRefreshesTheDots)
{
    // Level 3 reaches Desert's first box and not its second, so one strip holds a box that takes a
    // tap and one that does not.
    GameData::SaveMapMaxLevel("Desert", 3);
    MapSelectPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    Run(1.0f);
    Transform* first = pop->openBoxContainer->GetChild(2);
    // The list is static and may hold entries from before; the checks below read its front and its
    // size.
    HomeUICtr::handOvers.clear();
    first->gameObject()->GetComponent<ButtonEffect>()->onClick.Invoke();
    EXPECT_EQ(HomeUICtr::handOvers.front(), "ShowOpenBox 1 baibox");
    pop->openBoxContainer->GetChild(3)->gameObject()->GetComponent<ButtonEffect>()->onClick.Invoke();
    EXPECT_EQ(HomeUICtr::handOvers.size(), 1u) << "a box not yet reached takes no tap";

    int dots = 0;
    Messenger::AddListener(GameConst::RED_DOT_MAP_OPENBOX, MessengerCallback<>([&dots] { ++dots; }));
    // The collection is saved before the popup is told, since it redraws the boxes from the saved
    // state. The 1 is the box id seen in the hand-over above.
    GameData::SaveReceivedMapReward(1);
    pop->OnBoxCollected();
    Run(1.0f);
    EXPECT_EQ(dots, 1);
    EXPECT_EQ(LabelOf(pop->openBoxContainer->GetChild(2)), "Claimed");
}

// The outer boxes keep 52 from the ends and the rest share the space between. For four boxes on
// 620 the step is (620 - 104) / 3 = 172, which puts box 1 at 52 + 172 = 224. A single box has no
// step, as that would divide by zero, and takes half the width, 310.
TEST(ChapterStrip, BoxesSpreadOverTheStripAndASingleBoxSitsInTheMiddle)
{
    struct Case
    {
        int k, n;
        float width, x;
    };
    const Case cases[] = {
        {0, 4, 620, 52}, {1, 4, 620, 224}, {3, 4, 620, 568}, {0, 2, 620, 52}, {1, 2, 620, 568}, {0, 1, 620, 310},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MapSelectPopCtr::BoxX(c.k, c.n, c.width), c.x) << c.k << " of " << c.n;
}

TEST_F(ChapterWorld, BackRestoresTheHomeScreenAndReturnsTheBoxesToThePool)
{
    MapSelectPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    Run(1.0f);
    ASSERT_GT(pop->openBoxContainer->childCount(), 2);
    Ref<MapSelectPopCtr> ref(pop);
    // Goes through the button's own click event, so its connection to the handler is covered too.
    pop->btnBack->gameObject()->GetComponent<ButtonEffect>()->onClick.Invoke();
    Run(1.0f);
    // Besides the object itself, the static instance must be cleared, or later callers would take
    // the popup for open.
    EXPECT_FALSE(ref);
    EXPECT_EQ(MapSelectPopCtr::Instance(), nullptr);
    EXPECT_TRUE(HomeUICtr::Instance()->GetComponent<Canvas>()->enabled()) << "the home screen is back on";
}
} // namespace
