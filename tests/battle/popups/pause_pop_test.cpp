// The pause popup: the stopped battle and frozen clock, the skill icons and where the continue
// button goes, the switches, continue, and home through the confirmation.
#include <gtest/gtest.h>

#include "battle/popups/TankPausePopCtr.h"
#include "core/services/GameUtil.h"
#include "popups_fixture.h"

namespace
{
using namespace popuptest;

class PauseWorld : public PopupWorld
{
protected:
    TankPausePopCtr* Open()
    {
        if (!manager)
            manager = LoadBattle();
        return TankPausePopCtr::Open(Hud());
    }

    // Stacks of the skills at these table positions, in memory (as a run holds them).
    static void GiveStacks(const std::vector<std::pair<int, int>>& stacks)
    {
        auto& all = SkillModel::GetInstance().AllSkills();
        for (auto [pos, n] : stacks)
            all[static_cast<size_t>(pos)].currTimes = n;
    }

    static std::vector<RectTransform*> Icons(TankPausePopCtr* pop)
    {
        std::vector<RectTransform*> icons;
        for (int i = 0; i < pop->itemContainer->childCount(); ++i)
        {
            Transform* t = pop->itemContainer->GetChild(i);
            if (t->gameObject()->activeSelf())
                icons.push_back(static_cast<RectTransform*>(t));
        }
        return icons;
    }

    static float ContinueY(TankPausePopCtr* pop)
    {
        return static_cast<RectTransform*>(pop->btnCountine->transform())->anchoredPosition().y;
    }

    TankGameManager* manager = nullptr;
};

TEST_F(PauseWorld, TheBattleStopsAtOnceAndTheClockFromTheSecondFrame)
{
    TankPausePopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    Frame();
    EXPECT_FALSE(manager->IsPlaying);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(pop->container->alpha(), 0);
    EXPECT_TRUE(pop->block->activeSelf());
    Frame();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    // The fade runs on the unscaled clock.
    Run(0.4f);
    EXPECT_FLOAT_EQ(pop->container->alpha(), 1);
    EXPECT_FALSE(pop->block->activeSelf());
    EXPECT_TRUE(Logged("view_showpop_gamepause"));

    TapOn(pop->btnCountine->transform());
    EXPECT_TRUE(pop->block->activeSelf());
    Run(0.3f);
    EXPECT_EQ(TankPausePopCtr::Instance(), nullptr);
    EXPECT_TRUE(manager->IsPlaying);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(PauseWorld, ADecidedLevelKeepsItsClockAndContinueSetsItToOne)
{
    manager = LoadBattle();
    for (auto& e : manager->Enemy())
        e->Hide();
    Frame();
    ASSERT_TRUE(manager->IsCompleted());
    Time::SetTimeScale(0.5f);
    TankPausePopCtr* pop = Open();
    Run(0.5f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    pop->OnClickCoutinue();
    Run(0.5f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(PauseWorld, OneIconPerStackAtMostFifteenAndTheContinueButtonMakesRoomBelowThem)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> stacks;
        size_t icons;
        float continueY; // from a button placed at 0
        Vector2 last;    // the last icon's anchored position
    };
    const Case cases[] = {
        {"one", {{3, 1}}, 1, -120, {0, 0}},
        {"four", {{0, 2}, {5, 2}}, 4, -120, {420, 0}},
        {"five", {{0, 3}, {5, 2}}, 5, -220, {560, 0}},
        {"nine", {{0, 3}, {5, 3}, {9, 3}}, 9, -220, {420, -200}},
        {"ten", {{0, 5}, {5, 5}}, 10, -320, {560, -200}},
        {"twenty", {{0, 5}, {5, 5}, {9, 5}, {12, 5}}, 15, -320, {560, -400}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (SkillBaseVO& s : SkillModel::GetInstance().AllSkills())
            s.currTimes = 0;
        GiveStacks(c.stacks);
        TankPausePopCtr* pop = Open();
        ASSERT_NE(pop, nullptr);
        static_cast<RectTransform*>(pop->btnCountine->transform())->SetAnchoredPosition({0, 0});
        Frames(2);
        std::vector<RectTransform*> icons = Icons(pop);
        ASSERT_EQ(icons.size(), c.icons);
        EXPECT_EQ(icons.back()->anchoredPosition(), c.last);
        EXPECT_FLOAT_EQ(ContinueY(pop), c.continueY);
        EXPECT_TRUE(pop->txtDes->gameObject()->activeSelf());
        Destroy(pop->gameObject());
        Frame();
    }
}

TEST_F(PauseWorld, AStackedSkillShowsItsIconOncePerStackAndTheButtonOnlyMovesDown)
{
    GiveStacks({{2, 3}});
    TankPausePopCtr* pop = Open();
    const float placed = ContinueY(pop);
    ASSERT_LT(placed, -120) << "the template's button already stands below one row";
    Frames(2);
    std::vector<RectTransform*> icons = Icons(pop);
    ASSERT_EQ(icons.size(), 3u);
    const SkillBaseVO& skill = SkillModel::GetInstance().AllSkills()[2];
    for (RectTransform* icon : icons)
    {
        EXPECT_EQ(icon->GetChild(1)->gameObject()->GetComponent<Text>()->text(), skill.name);
        EXPECT_EQ(icon->gameObject()->GetComponent<Image>()->color(), Color(skill._color));
    }
    EXPECT_FLOAT_EQ(ContinueY(pop), placed);
}

TEST_F(PauseWorld, WithoutSkillsNoIconsTheTitleMovesDownAndTheButtonStays)
{
    TankPausePopCtr* pop = Open();
    const float placed = ContinueY(pop);
    Frames(2);
    EXPECT_TRUE(Icons(pop).empty());
    EXPECT_FALSE(pop->txtDes->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(pop->titleBar->anchoredPosition().y, -400);
    EXPECT_FLOAT_EQ(ContinueY(pop), placed);
}

TEST_F(PauseWorld, SoundOffMutesAtOnceAndIsSaved)
{
    TankPausePopCtr* pop = Open();
    Run(0.5f);
    ASSERT_TRUE(GameUtil::SoundEnable());
    EXPECT_FALSE(pop->btnMusic->Gray());
    TapOn(pop->btnMusic->transform());
    EXPECT_TRUE(pop->btnMusic->Gray());
    EXPECT_FALSE(GameUtil::SoundEnable());
    EXPECT_FLOAT_EQ(AudioManager::volume(), 0);
    TapOn(pop->btnVirate->transform());
    EXPECT_FALSE(GameUtil::VirateEnable());

    // The next pause shows both off.
    Destroy(pop->gameObject());
    Frame();
    pop = Open();
    Frame();
    EXPECT_TRUE(pop->btnMusic->Gray());
    EXPECT_TRUE(pop->btnVirate->Gray());
    TapOn(pop->btnMusic->transform());
    Run(0.5f);
    TapOn(pop->btnMusic->transform());
    EXPECT_TRUE(GameUtil::SoundEnable());
    EXPECT_FLOAT_EQ(AudioManager::volume(), 1);
}

TEST_F(PauseWorld, HomeAsksFirstAndAYesGivesUpTheRunAndLeavesAtTimeScaleOne)
{
    GiveStacks({{1, 1}});
    TankPausePopCtr* pop = Open();
    Run(0.5f);
    GameData::SetLevelExp(40);
    GameData::SetLevelCoin(300);
    TankLevelModel::SetCurrLv(2);

    // No keeps the pause.
    TapOn(pop->btnHome->transform());
    Run(1);
    AlertPopCtr* alert = GameObject::Find("/Canvas")->GetComponentInChildren<AlertPopCtr>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->txtTitle->text(), LocalizationModel::GetInstance().GetValue("alert_backhome_title"));
    TapOn(alert->btnNo->transform());
    Run(1);
    EXPECT_NE(TankPausePopCtr::Instance(), nullptr);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(GameData::LevelCoin(), 300);

    TapOn(pop->btnHome->transform());
    Run(1);
    alert = GameObject::Find("/Canvas")->GetComponentInChildren<AlertPopCtr>();
    ASSERT_NE(alert, nullptr);
    TapOn(alert->btnYes->transform());
    Frames(3);
    EXPECT_EQ(GameData::LevelExp(), 0);
    EXPECT_EQ(GameData::LevelCoin(), 0);
    EXPECT_EQ(TankLevelModel::CurrLv(), 1);
    EXPECT_EQ(SkillModel::GetInstance().AllSkills()[1].currTimes, 0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    Run(0.5f); // behind the black cover
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "HomeScene");
}
} // namespace
