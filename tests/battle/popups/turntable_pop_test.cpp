// The lucky wheel: where a seeded spin ends, how often each sector wins, a diamond prize (run
// diamonds, the HUD counter a moment after the icons fly), a skill prize, the swap to the video
// wheel, the one hand-back whichever way it closes, and a wheel short of sectors.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/popups/TurntablePopCtr.h"
#include "bonus_pops_fixture.h"

namespace
{
using namespace specialtest;

class TurntablePopWorld : public SpecialPopWorld
{
protected:
    // The wheel as the door opens it, run until its spin button has popped in.
    TurntablePopCtr* Open()
    {
        StillBattle();
        int opened = EventCount("view_showpop_turntable");
        TurntablePopCtr* pop = TankSceneUICtr::Instance()->ShowTurntablePop([this] { ++closed; });
        for (int i = 0; i < 120 && pop &&
                        (EventCount("view_showpop_turntable") == opened || IsTweening(pop->btnTurn->transform()));
             ++i)
            Frame();
        return pop;
    }

    // A seed whose first draw of a sector among count is sector.
    static uint32_t SeedDrawing(int sector, int count = 6)
    {
        for (uint32_t s = 1;; ++s)
        {
            Random::InitState(s);
            if (Random::Range(0, count) == sector)
                return s;
        }
    }

    // Steps until f() holds (at most limit seconds); the time it took.
    template <class F> float Until(F f, float limit = 8)
    {
        float start = Time::time();
        while (!f() && Time::time() - start < limit)
            Frame();
        EXPECT_TRUE(f()) << "within " << limit << " s";
        return Time::time() - start;
    }

    // The free spin's prize paid and the video wheel up.
    void ToVideoWheel(TurntablePopCtr* pop)
    {
        pop->btnTurn->onClick.Invoke();
        Until([pop] { return Shown(pop->btnClose.get()); }, 10);
        Run(0.3f); // the video button's pop
    }

    static float DiscAngle(TurntablePopCtr* pop) { return pop->disc()->localEulerAngles().z; }

    // Angles equal as orientations.
    static void ExpectSameTurn(float a, float b)
    {
        float d = std::fmod(std::fabs(a - b), 360.0f);
        EXPECT_LT(std::min(d, 360 - d), 0.5f) << a << " vs " << b;
    }

    int closed = 0;
};

TEST_F(TurntablePopWorld, ASeededSpinEndsWhereItsSectorStandsUnderThePointer)
{
    TurntablePopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    ASSERT_EQ(pop->data().size(), 6u);
    EXPECT_EQ(pop->disc()->childCount(), 6);
    EXPECT_EQ(EventCount("view_showpop_turntable"), 1);
    EXPECT_TRUE(GameData::IsShowLevel(LevelType::Turntable)) << "the wheel is marked shown for the run";

    Random::InitState(SeedDrawing(3));
    pop->btnTurn->onClick.Invoke();
    EXPECT_EQ(EventCount("turntable_free"), 1);
    EXPECT_FALSE(pop->btnTurn->Interactive());
    EXPECT_EQ(pop->prize(), 3);
    EXPECT_FLOAT_EQ(pop->targetAngle(), -1260);
    Run(1.6f);
    // Half way through the in-out ease: half the angle.
    ExpectSameTurn(DiscAngle(pop), -630);
    Run(1.65f);
    ExpectSameTurn(DiscAngle(pop), -1260);
    // Sector 3 stands where sector 0 stood: straight up from the disc's centre.
    Vector3 centre = pop->disc()->position();
    Vector3 icon = pop->disc()->GetChild(3)->Find("Icon")->position();
    EXPECT_NEAR(icon.x, centre.x, 0.01f);
    EXPECT_GT(icon.y, centre.y);
    pop->btnTurn->onClick.Invoke();
    EXPECT_EQ(EventCount("turntable_free"), 1) << "one free spin";
}

TEST_F(TurntablePopWorld, EachSectorWinsAboutOneTimeInSix)
{
    TurntablePopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    Random::InitState(11);
    int wins[6] = {};
    const int spins = 600;
    for (int i = 0; i < spins; ++i)
    {
        pop->Rotate();
        ASSERT_GE(pop->prize(), 0);
        ASSERT_LT(pop->prize(), 6);
        ++wins[pop->prize()];
        ExpectSameTurn(pop->targetAngle(), -(1080.0f + 60.0f * static_cast<float>(pop->prize())));
    }
    for (int s = 0; s < 6; ++s)
        EXPECT_NEAR(wins[s], spins / 6, 40) << "sector " << s;
}

TEST_F(TurntablePopWorld, ADiamondPrizeGoesToTheRunAndTheCounterFollowsTheIcons)
{
    FillEverySkill(); // every sector a table row of diamonds
    GameData::SetDiamond(7);
    GameData::SetLevelDimaond(3);
    TurntablePopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    TankSceneUICtr* hud = TankSceneUICtr::Instance();
    hud->UpdateExpBar(false);
    Random::InitState(SeedDrawing(0));
    float spun = Time::time();
    pop->btnTurn->onClick.Invoke();
    int prize = pop->data()[0].diamond;
    ASSERT_GT(prize, 0);
    Until([] { return GameData::LevelDimaond() != 3; });
    float paid = Time::time() - spun;
    EXPECT_NEAR(paid, 3.2f + 0.3f, 0.05f) << "the spin, then 0.3 s";
    EXPECT_EQ(GameData::LevelDimaond(), 3 + prize);
    EXPECT_EQ(GameData::Diamond(), 7) << "not the bank";
    int icons = 0;
    for (int i = 0; i < hud->transform()->childCount(); ++i)
        icons += hud->transform()->GetChild(i)->gameObject()->name == "FlyIcon";
    EXPECT_EQ(icons, 3);
    EXPECT_TRUE(Tipped("Diamonds <color=#FFB312>+" + std::to_string(prize) + "</color>"));
    Run(0.3f);
    EXPECT_EQ(hud->DiamondText()->text(), "3") << "the counter waits for the icons";
    Run(0.1f);
    EXPECT_EQ(hud->DiamondText()->text(), std::to_string(3 + prize));

    // The video wheel follows: its title, look and rows, the disc back at 0.
    Until([pop] { return Shown(pop->btnClose.get()); }, 4);
    EXPECT_TRUE(pop->videoWheel());
    EXPECT_TRUE(Shown(pop->btnVideo.get()));
    Text* title = pop->titlebar->gameObject()->GetComponentInChildren<Text>();
    EXPECT_EQ(title->text(), "Super Wheel");
    EXPECT_EQ(title->color(), TurntablePopCtr::kVideoTitleColor);
    EXPECT_EQ(pop->img1->sprite(), pop->sp1);
    EXPECT_EQ(pop->img2->sprite(), pop->sp2);
    EXPECT_EQ(pop->img3->sprite(), pop->sp3);
    ExpectSameTurn(DiscAngle(pop), 0);
    for (const TurntableVO& vo : pop->data())
        EXPECT_EQ(vo.type, TurntableType::VIDEO);

    // Closing it without a spin gives nothing more and hands the run back once.
    EXPECT_EQ(closed, 0);
    pop->btnClose->onClick.Invoke();
    pop->OnClickClose();
    Run(2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(GameData::LevelDimaond(), 3 + prize);
}

TEST_F(TurntablePopWorld, ASkillPrizeIsTaken)
{
    TurntablePopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    int sector = -1;
    for (size_t i = 0; i < pop->data().size(); ++i)
        if (pop->data()[i].skill)
            sector = static_cast<int>(i);
    ASSERT_GE(sector, 0) << "the free wheel offers skills";
    const SkillBaseVO* skill = pop->data()[static_cast<size_t>(sector)].skill;
    int stacks = skill->currTimes;
    Random::InitState(SeedDrawing(sector));
    pop->btnTurn->onClick.Invoke();
    Until([skill, stacks] { return skill->currTimes != stacks; });
    EXPECT_EQ(skill->currTimes, stacks + 1);
    EXPECT_TRUE(Tipped("Skill gained: " + skill->name_en));
    EXPECT_EQ(GameData::LevelDimaond(), 0);
}

TEST_F(TurntablePopWorld, TheVideoSpinHandsTheRunBackOnceWhicheverWayItCloses)
{
    struct Case
    {
        const char* name;
        bool pressClose; // the close button pressed while the scheduled close waits
    };
    for (const Case& c : {Case{"the scheduled close", false}, Case{"the button before it", true}})
    {
        SCOPED_TRACE(c.name);
        closed = 0;
        host::HostActivity::ClearLoggedEvents();
        TurntablePopCtr* pop = Open();
        ASSERT_NE(pop, nullptr);
        ToVideoWheel(pop);
        int diamonds = GameData::LevelDimaond();
        int skills = 0;
        for (const SkillBaseVO& s : SkillModel::GetInstance().AllSkills())
            skills += s.currTimes;

        pop->btnVideo->onClick.Invoke();
        EXPECT_EQ(EventCount("video_turntable_success"), 1);
        EXPECT_EQ(GameData::WatchAd(), 1);
        EXPECT_FALSE(pop->btnVideo->Interactive());
        int prize = pop->prize();
        ASSERT_GE(prize, 0);
        // Paid after the spin and 0.3 s; the hand-back 1 s later.
        Run(3.6f);
        int skillsNow = 0;
        for (const SkillBaseVO& s : SkillModel::GetInstance().AllSkills())
            skillsNow += s.currTimes;
        const TurntableVO& won = pop->data()[static_cast<size_t>(prize)];
        if (won.skill)
        {
            EXPECT_EQ(skillsNow, skills + 1);
        }
        else
        {
            EXPECT_EQ(GameData::LevelDimaond(), diamonds + won.diamond);
        }
        ExpectSameTurn(DiscAngle(pop), -(1080.0f + 60.0f * static_cast<float>(prize)));
        EXPECT_EQ(closed, 0);
        if (c.pressClose)
        {
            pop->btnClose->onClick.Invoke();
            EXPECT_EQ(closed, 1);
        }
        else
        {
            Run(0.8f);
            EXPECT_EQ(closed, 0);
        }
        Run(0.6f);
        EXPECT_EQ(closed, 1);
        pop->OnClickClose();
        pop->btnVideo->onClick.Invoke();
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(GameData::WatchAd(), 1) << "nothing more to spin";
        TearDown();
        SetUp();
    }
}

TEST_F(TurntablePopWorld, AWheelShortOfSectorsSpinsOverThoseItHas)
{
    FillEverySkill();
    auto& rows = const_cast<std::vector<TurntableVO>&>(TurntableModel::GetInstance().FreeTurns());
    rows.resize(4);
    TurntablePopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    ASSERT_EQ(pop->data().size(), 4u);
    EXPECT_EQ(pop->disc()->childCount(), 4);
    for (int i = 0; i < 100; ++i)
    {
        pop->Rotate();
        ASSERT_GE(pop->prize(), 0);
        ASSERT_LT(pop->prize(), 4);
    }
    // A spin to its end still pays and swaps to the video wheel.
    int before = GameData::LevelDimaond();
    ToVideoWheel(pop);
    EXPECT_GT(GameData::LevelDimaond(), before);
    EXPECT_TRUE(pop->videoWheel());
}

TEST_F(TurntablePopWorld, TheWheelsSoundsAndSectorIconsExist)
{
    for (const char* path : {TurntablePopCtr::kSpinSound, TurntablePopCtr::kWheelSound, TurntablePopCtr::kStopSound})
        EXPECT_TRUE(Resources::Exists(path)) << path;
    TurntablePopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    for (const auto* rows : {&TurntableModel::GetInstance().FreeTurns(), &TurntableModel::GetInstance().VideoTurns()})
        for (const TurntableVO& vo : *rows)
            EXPECT_NE(pop->commAtlas->GetSprite(vo.iconName), nullptr) << vo.iconName;
    for (int i = 0; i < pop->disc()->childCount(); ++i)
    {
        Image* icon = pop->disc()->GetChild(i)->GetChild(0)->gameObject()->GetComponent<Image>();
        ASSERT_NE(icon->sprite(), nullptr) << "sector " << i;
        EXPECT_FLOAT_EQ(static_cast<RectTransform*>(icon->transform())->sizeDelta().x, 90);
    }
}
} // namespace
