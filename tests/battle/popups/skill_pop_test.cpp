// The skill choice: the draws (tutorial trios, random), the reels, taking one, the two videos and
// the popup that cannot offer three skills.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/popups/TankSkillPopCtr.h"
#include "core/data/SaveKeys.h"
#include "core/data/tables/LocalizationModel.h"
#include "engine/core/Debug.h"
#include "popups_fixture.h"

namespace
{
using namespace popuptest;

class SkillPopWorld : public PopupWorld
{
protected:
    // The popup as a level-up opens it, run up to its draw.
    TankSkillPopCtr* Open()
    {
        if (!manager)
        {
            TankLevelModel::SetCurrLv(1);
            manager = LoadBattle();
        }
        if (!manager)
            return nullptr;
        if (level > 0)
            TankLevelModel::SetCurrLv(level);
        manager->ShowSelectSkillPop();
        TankSkillPopCtr* pop = TankSkillPopCtr::Instance();
        if (!pop)
            return nullptr;
        pop->OnClosed = [this, opener = pop->OnClosed]
        {
            ++closed;
            if (opener)
                opener();
        };
        for (int i = 0; i < 5 && pop->resultSkills.empty() && TankSkillPopCtr::Instance(); ++i)
            Frame();
        return TankSkillPopCtr::Instance();
    }

    static std::vector<int> Ids(const std::vector<SkillBaseVO*>& skills)
    {
        std::vector<int> ids;
        for (SkillBaseVO* s : skills)
            ids.push_back(s->id);
        return ids;
    }

    // The skill whose item stands in the window of column c once the reel stopped.
    static ButtonEffect* Shown(TankSkillPopCtr* pop, int c)
    {
        RectTransform* column = pop->columns()[static_cast<size_t>(c)].get();
        return column->GetChild(column->childCount() - 1)->gameObject()->GetComponent<ButtonEffect>();
    }

    // The flag counts by its presence alone.
    static void SetMergeDone(bool done)
    {
        if (done)
            GameData::SetGuide_TankMerge_IsCompleted(true);
        else
            Prefs::DeleteKey(SaveKeys::Guide_TankMerge);
    }

    static bool BlockOn(TankSkillPopCtr* pop) { return pop->block->gameObject()->activeSelf(); }

    static int Times(int id) { return Prefs::GetInt("skill_" + std::to_string(id) + "_times", 0); }

    // Every reel has stopped (the first spin: 1.5 s delay, 0.2 s stagger, 2 s turn).
    void RunSpin() { Run(4.0f); }

    TankGameManager* manager = nullptr;
    // The level the popup opens at; 0 keeps the loaded one.
    int level = 0;
    int closed = 0;
};

TEST_F(SkillPopWorld, TutorialLevelsOfferTheirTriosWithoutVideosAndLaterLevelsDraw)
{
    struct Case
    {
        const char* name;
        int level;
        bool mergeDone;
        std::vector<int> trio; // empty: a weighted draw
        bool videos;
        const char* titleKey;
    };
    const Case cases[] = {
        {"level 2", 2, false, {16, 20, 22}, false, "skillpop_title_guide"},
        {"level 3", 3, false, {21, 36, 37}, false, "skillpop_title"},
        {"level 4 before the merge tutorial", 4, false, {}, true, "skillpop_title"},
        {"level 2 after the merge tutorial", 2, true, {}, true, "skillpop_title"},
    };
    // Past the first-battle run, so that level 4 has a level-up at all.
    GameData::SetGuide_TankLevel_IsCompleted(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        manager = nullptr;
        SetMergeDone(c.mergeDone);
        level = c.level;
        TankSkillPopCtr* pop = Open();
        ASSERT_NE(pop, nullptr);
        ASSERT_EQ(pop->resultSkills.size(), 3u);
        if (!c.trio.empty())
        {
            EXPECT_EQ(Ids(pop->resultSkills), c.trio);
        }
        EXPECT_EQ(pop->btnVideo->gameObject()->activeSelf(), c.videos);
        EXPECT_EQ(pop->btnVideoGetAll->gameObject()->activeSelf(), c.videos);
        EXPECT_FLOAT_EQ(pop->lifeBar->anchoredPosition().y, c.videos ? -200.0f : -266.0f);
        EXPECT_EQ(pop->txtTitle->text(), LocalizationModel::GetInstance().GetValue(c.titleKey));
        Destroy(pop->gameObject());
        Frame();
    }
}

TEST_F(SkillPopWorld, ReelsHoldEverySkillAndStopOnTheDrawnOnesBeforeTheyCanBeTaken)
{
    GameData::SetGuide_TankMerge_IsCompleted(true);
    TankSkillPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    ASSERT_EQ(pop->columns().size(), 3u);
    const size_t rows = SkillModel::GetInstance().AllSkills().size();
    for (int c = 0; c < 3; ++c)
    {
        RectTransform* column = pop->columns()[static_cast<size_t>(c)].get();
        EXPECT_EQ(static_cast<size_t>(column->childCount()), rows);
        // The drawn one is on top.
        float top = column->GetChild(column->childCount() - 1)->localPosition().y;
        EXPECT_FLOAT_EQ(top, 200.0f * static_cast<float>(rows - 1));
        EXPECT_FLOAT_EQ(column->anchoredPosition().x, TankSkillPopCtr::kColumnX[c]);
        EXPECT_EQ(pop->txtNames[static_cast<size_t>(c)]->text(), pop->resultSkills[static_cast<size_t>(c)]->name);
    }
    EXPECT_TRUE(BlockOn(pop));
    EXPECT_FALSE(pop->btnVideo->Interactive());
    EXPECT_FALSE(Logged("view_showpop_skillselect"));

    Run(1.6f);
    EXPECT_TRUE(Logged("view_showpop_skillselect")) << "the panel is in";
    EXPECT_TRUE(BlockOn(pop)) << "still spinning";
    RunSpin();
    EXPECT_FALSE(BlockOn(pop));
    EXPECT_TRUE(pop->btnVideo->Interactive());
    EXPECT_TRUE(pop->btnVideoGetAll->Interactive());
    for (int c = 0; c < 3; ++c)
    {
        RectTransform* column = pop->columns()[static_cast<size_t>(c)].get();
        EXPECT_FLOAT_EQ(column->localPosition().y, 200.0f * (1.0f - static_cast<float>(rows)));
        EXPECT_FLOAT_EQ(pop->txtNames[static_cast<size_t>(c)]->color().a, 1);
    }
}

TEST_F(SkillPopWorld, TakingTheShownSkillGrantsItTipsAndClosesOnce)
{
    GameData::SetGuide_TankMerge_IsCompleted(true);
    TankSkillPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    RunSpin();
    SkillBaseVO* taken = pop->resultSkills[1];
    ASSERT_EQ(Times(taken->id), 0);

    TapOn(Shown(pop, 1)->transform());
    EXPECT_EQ(Times(taken->id), 1);
    EXPECT_EQ(TipTexts(), (std::vector<std::string>{
                              LocalizationModel::GetInstance().GetValue("skillpop_getskill_tip", {taken->name})}));
    EXPECT_EQ(Shown(pop, 1)->GetComponent<Image>()->color(), (Color{1, 180.0f / 255.0f, 0, 1}));
    EXPECT_TRUE(BlockOn(pop)) << "nothing more can be taken while it fades";
    pop->OnClickItem(Shown(pop, 0), *pop->resultSkills[0]);
    EXPECT_EQ(Times(pop->resultSkills[0]->id), 0);

    Run(0.5f);
    EXPECT_EQ(TankSkillPopCtr::Instance(), nullptr);
    EXPECT_EQ(closed, 1);
    Run(1);
    EXPECT_EQ(closed, 1);
}

TEST_F(SkillPopWorld, ARespinRedrawsAndSpinsAgainAndTakeAllGrantsTheThreeOncePerRun)
{
    GameData::SetGuide_TankMerge_IsCompleted(true);
    TankSkillPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    RunSpin();
    std::vector<int> first = Ids(pop->resultSkills);

    TapOn(pop->btnVideo->transform());
    EXPECT_EQ(GameData::WatchAd(), 1);
    EXPECT_TRUE(Logged("video_refreshskill_success"));
    EXPECT_TRUE(BlockOn(pop));
    EXPECT_FALSE(pop->btnVideo->Interactive());
    std::vector<int> second = Ids(pop->resultSkills);
    EXPECT_NE(second, first) << "a fresh draw (the seeded one differs)";
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_FLOAT_EQ(pop->columns()[static_cast<size_t>(c)]->localPosition().y, 0) << "back to the start";
        EXPECT_FLOAT_EQ(pop->txtNames[static_cast<size_t>(c)]->color().a, 0);
    }
    Run(3);
    EXPECT_FALSE(BlockOn(pop));

    TapOn(pop->btnVideoGetAll->transform());
    for (int id : second)
        EXPECT_EQ(Times(id), 1) << id;
    EXPECT_EQ(GameData::LevelSkillGetAllCount(), 1);
    EXPECT_EQ(GameData::WatchAd(), 2);
    EXPECT_TRUE(Logged("video_getallskill_success"));
    std::vector<float> ys = TipYs();
    std::sort(ys.begin(), ys.end());
    EXPECT_EQ(ys, (std::vector<float>{0, 100, 200}));
    Run(0.5f);
    EXPECT_EQ(closed, 1);

    // The next level-up of the run: no take-all, the re-spin in the middle.
    closed = 0;
    pop = Open();
    ASSERT_NE(pop, nullptr);
    EXPECT_FALSE(pop->btnVideoGetAll->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(static_cast<RectTransform*>(pop->btnVideo->transform())->anchoredPosition().x, 0);
}

TEST_F(SkillPopWorld, ANotReadyVideoTipsAndChangesNothing)
{
    GameData::SetGuide_TankMerge_IsCompleted(true);
    TankSkillPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    RunSpin();
    std::vector<int> shown = Ids(pop->resultSkills);
    SetOnline(false);
    pop->OnClickVideo();
    pop->OnClickVideoGetAll();
    Frame();
    EXPECT_EQ(Ids(pop->resultSkills), shown);
    EXPECT_EQ(GameData::WatchAd(), 0);
    EXPECT_EQ(GameData::LevelSkillGetAllCount(), 0);
    EXPECT_FALSE(BlockOn(pop));
    EXPECT_FALSE(TipTexts().empty());
}

TEST_F(SkillPopWorld, TheSpinSoundStartsWithTheReelsAndStopsWithTheLast)
{
    GameData::SetGuide_TankMerge_IsCompleted(true);
    TankSkillPopCtr* pop = Open(); // the draw ran in this frame
    ASSERT_NE(pop, nullptr);
    Run(1.7f);
    EXPECT_FALSE(Sounding("skill_spin"));
    Run(0.2f);
    EXPECT_TRUE(Sounding("skill_spin")) << "1.8 s after the draw";
    Run(1.7f);
    EXPECT_TRUE(Sounding("skill_spin"));
    Run(0.2f);
    EXPECT_FALSE(Sounding("skill_spin")) << "the third reel stopped at 3.7 s";

    pop->OnClickVideo();
    Run(0.6f);
    EXPECT_FALSE(Sounding("skill_spin"));
    Run(0.2f);
    EXPECT_TRUE(Sounding("skill_spin")) << "0.7 s after a re-spin";
}

TEST_F(SkillPopWorld, WithoutThreeSkillsToDrawThePopupClosesAtOnce)
{
    GameData::SetGuide_TankMerge_IsCompleted(true);
    manager = LoadBattle();
    for (SkillBaseVO& s : SkillModel::GetInstance().AllSkills())
        s.weight = 0;
    LogCapture log;
    TankSkillPopCtr* pop = TankSkillPopCtr::Open(Hud());
    ASSERT_NE(pop, nullptr);
    pop->OnClosed = [this] { ++closed; };
    Frames(3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, TankSkillPopCtr::kTooFewError));
    EXPECT_EQ(TankSkillPopCtr::Instance(), nullptr);
    EXPECT_EQ(closed, 1);
}

TEST_F(SkillPopWorld, TheBattleHoldsItsDoorWhileTheChoiceIsOpen)
{
    GameData::SetGuide_TankMerge_IsCompleted(true);
    TankSkillPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    EXPECT_FALSE(manager->joystick->gameObject()->activeSelf());
    RunSpin();
    TapOn(Shown(pop, 2)->transform());
    Run(0.5f);
    EXPECT_EQ(TankSkillPopCtr::Instance(), nullptr);
    EXPECT_FALSE(manager->IsColliderDoor()) << "the closing lets the door be entered again";
}
} // namespace
