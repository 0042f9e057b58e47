// The first-battle guide card: it holds the battle, its close button is dead until the card pops,
// and it plays and ends the same way whatever the clock.
#include <gtest/gtest.h>

#include "battle/popups/TankGameGuidePopCtr.h"
#include "popups_fixture.h"

namespace
{
using namespace popuptest;

class GuideWorld : public PopupWorld
{
protected:
    TankGameGuidePopCtr* Open()
    {
        manager = LoadBattle();
        TankGameGuidePopCtr* pop = TankGameGuidePopCtr::Open(Hud());
        Frame();
        return pop;
    }

    TankGameManager* manager = nullptr;
};

TEST_F(GuideWorld, TheCloseButtonWakesAsTheCardPopsAndClosingRestartsTheBattle)
{
    TankGameGuidePopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    EXPECT_FALSE(manager->IsPlaying);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    Run(0.6f);
    pop->OnClickClose();
    EXPECT_FALSE(pop->CloseLive()) << "dead for the first 0.65 s";
    Run(0.3f);
    EXPECT_NE(TankGameGuidePopCtr::Instance(), nullptr);
    ASSERT_TRUE(pop->CloseLive()) << "live as soon as the pop starts";
    ASSERT_TRUE(IsTweening(pop->container.get())) << "still popping";
    // A moving button is hard to hit; the press reaches it all the same.
    pop->OnClickClose();
    EXPECT_FALSE(pop->CloseLive());
    Run(0.8f);
    EXPECT_EQ(TankGameGuidePopCtr::Instance(), nullptr);
    EXPECT_TRUE(manager->IsPlaying);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(GuideWorld, OpeningAndClosingTakeTheSameTimeAtAnyTimeScale)
{
    for (float scale : {1.0f, 0.0f, 3.0f})
    {
        SCOPED_TRACE(scale);
        TankGameGuidePopCtr* pop = Open();
        ASSERT_NE(pop, nullptr);
        Time::SetTimeScale(scale);
        // 0.5 s wait, 0.15 s fade, 0.55 s pop.
        Run(1.3f);
        EXPECT_FLOAT_EQ(pop->container->localScale().x, 1);
        EXPECT_FLOAT_EQ(pop->mask->color().a, TankGameGuidePopCtr::kMaskAlpha);
        TapOn(pop->btnClose->transform());
        // 0.1 s wait, 0.4 s shrink, 0.15 s fade.
        Run(0.6f);
        EXPECT_NE(TankGameGuidePopCtr::Instance(), nullptr);
        Run(0.15f);
        EXPECT_EQ(TankGameGuidePopCtr::Instance(), nullptr);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1);
        EXPECT_TRUE(manager->IsPlaying);
    }
}
} // namespace
