// The air drop's offer: the level passed as it opens, the video's skill and full heal (also for an
// interstitial in its place), no video ready, closing without it, a second visit, and no skill left.
#include <gtest/gtest.h>

#include "battle/popups/AirDropPopCtr.h"
#include "bonus_pops_fixture.h"

namespace
{
using namespace specialtest;

// The tests go through the HUD as a tap on the crate would, and keep the battle's manager so that
// a helper can reach the hero and a second opening uses the same battle.
class AirDropPopWorld : public SpecialPopWorld
{
protected:
    // The crate's popup as the HUD opens it, run until its panel is up and its block is off.
    AirDropPopCtr* Open()
    {
        // A test that prepares the battle first sets the manager itself, and its preparation is
        // not lost to a new load.
        if (!manager)
            manager = StillBattle();
        TankSceneUICtr::Instance()->ShowDropAirBox();
        AirDropPopCtr* pop = AirDropPopCtr::Instance();
        WaitOpen(pop);
        return pop;
    }

    void WaitOpen(AirDropPopCtr* pop)
    {
        // The block and the panel's tween may end on different frames, so both are awaited, for
        // 120 frames at most; a null popup ends the loop at once.
        for (int i = 0; i < 120 && pop && (pop->block->activeSelf() || IsTweening(pop->container.get())); ++i)
            Frame();
    }

    Tank* Hero() { return manager ? manager->leader.get() : nullptr; }

    TankGameManager* manager = nullptr;
};

TEST_F(AirDropPopWorld, OpeningPassesTheLevelAndClosingWithoutTheVideoGrantsNothing)
{
    GameData::SetCurrMap("Desert");
    // Set before the battle loads. Opening the offer passes level 4, so the current level becomes
    // 5 and the best saved is 4.
    TankLevelModel::SetCurrLv(4);
    AirDropPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(TankLevelModel::CurrLv(), 5);
    EXPECT_EQ(GameData::GetMapMaxLevel("Desert"), 4);
    EXPECT_EQ(EventCount("view_showpop_airdrop"), 1);
    EXPECT_EQ(pop->txtTip->text(), manager->CurrMapVO()->airdropTip_en);
    EXPECT_EQ(pop->txtTip->fontSize(), 23);
    ASSERT_NE(pop->randSkill(), nullptr);
    EXPECT_TRUE(Shown(pop->item2.get()));
    EXPECT_EQ(ChildText(pop->item2.get(), "TextName")->text(), pop->randSkill()->name_en);
    EXPECT_EQ(pop->item2->gameObject()->GetComponent<Image>()->color(), Color(pop->randSkill()->_color));

    // Stacks and life are noted before closing, with the life set low so that an unwanted heal
    // would show.
    int stacks = pop->randSkill()->currTimes;
    Hero()->LifeVal = 10;
    pop->btnClose->GetComponent<ButtonEffect>()->onClick.Invoke();
    // Outlasts the closing animation, after which the popup is switched off.
    Run(0.6f);
    ASSERT_EQ(AirDropPopCtr::Instance(), pop) << "hidden, not destroyed";
    EXPECT_FALSE(pop->gameObject()->activeSelf());
    EXPECT_EQ(pop->randSkill()->currTimes, stacks);
    EXPECT_FLOAT_EQ(Hero()->LifeVal, 10);
    EXPECT_EQ(GameData::WatchAd(), 0);

    // Back on the crate: the same offer, the level not passed again, no second event.
    TankSceneUICtr::Instance()->ShowDropAirBox();
    // The same object is shown again, so the pointer from the first visit still holds.
    WaitOpen(pop);
    EXPECT_TRUE(pop->gameObject()->activeSelf());
    EXPECT_EQ(TankLevelModel::CurrLv(), 5);
    EXPECT_EQ(EventCount("view_showpop_airdrop"), 1);
    EXPECT_TRUE(pop->btnVideo->Interactive());
}

TEST_F(AirDropPopWorld, APaidVideoOrAnInterstitialGrantsTheSkillAndFillsTheLife)
{
    struct Case
    {
        const char* name;
        bool interstitial; // no video ready: an interstitial is shown in its place and pays
    };
    for (const Case& c : {Case{"video", false}, Case{"interstitial", true}})
    {
        SCOPED_TRACE(c.name);
        host::HostActivity::ClearLoggedEvents();
        // Opened before the stub goes in, so both cases start from the same offer and differ only
        // in who pays.
        AirDropPopCtr* pop = Open();
        ASSERT_NE(pop, nullptr);
        std::shared_ptr<StubAdsBridge> bridge;
        // False means no video is ready, which makes the stub report an interstitial instead.
        if (c.interstitial)
            bridge = UseStubAds(false);
        const SkillBaseVO* skill = pop->randSkill();
        ASSERT_NE(skill, nullptr);
        int stacks = skill->currTimes;
        Hero()->LifeVal = 1;
        // Everything up to the closing is checked without a frame, so the grant has to happen
        // within the click.
        pop->btnVideo->onClick.Invoke();

        EXPECT_EQ(skill->currTimes, stacks + 1);
        EXPECT_FLOAT_EQ(Hero()->LifeVal, Hero()->HeroLifeMax());
        // The saved life is filled as well as the hero's own.
        EXPECT_FLOAT_EQ(GameData::LifeValue(), Hero()->HeroLifeMax());
        EXPECT_EQ(GameData::WatchAd(), 1);
        EXPECT_EQ(EventCount("video_airdrop_success"), 1);
        EXPECT_TRUE(Tipped("Skill gained: " + skill->name_en));
        EXPECT_FALSE(pop->btnVideo->Interactive());
        EXPECT_EQ(pop->btnVideo->GetComponentInChildren<Text>()->text(), "Claimed");
        if (bridge)
        {
            EXPECT_EQ(bridge->interstitials, 1);
        }
        Run(0.6f);
        EXPECT_FALSE(pop->gameObject()->activeSelf()) << "it closes by itself";

        // A second visit: the button stays off and says so; a tap pays nothing more.
        TankSceneUICtr::Instance()->ShowDropAirBox();
        WaitOpen(pop);
        EXPECT_FALSE(pop->btnVideo->Interactive());
        EXPECT_EQ(pop->btnVideo->GetComponentInChildren<Text>()->text(), "Claimed");
        // Goes past the disabled button, so the handler itself must remember that the offer was
        // claimed.
        pop->OnClickVideo();
        EXPECT_EQ(skill->currTimes, stacks + 1);
        EXPECT_EQ(GameData::WatchAd(), 1);
        // Rebuilds the whole world between the cases; the last SetUp is matched by the framework's
        // own TearDown.
        TearDown();
        SetUp();
        // The old manager went with its battle, so Open has to load a new one.
        manager = nullptr;
    }
}

TEST_F(AirDropPopWorld, WithoutAVideoTheTipShowsAndTheOfferStays)
{
    AirDropPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    // Cut off after opening, so the offer is there but no video can be had; the fixture restores
    // the network.
    host::Network::SetInternetReachability(host::NetworkReachability::NotReachable);
    int stacks = pop->randSkill()->currTimes;
    pop->OnClickVideo();
    EXPECT_TRUE(Tipped(GameTipCtr::VideoNotReadyText(false, false)));
    EXPECT_EQ(pop->randSkill()->currTimes, stacks);
    EXPECT_TRUE(pop->btnVideo->Interactive());
    // As long as a closing takes, to show that none has begun.
    Run(0.6f);
    EXPECT_TRUE(pop->gameObject()->activeSelf());
    EXPECT_EQ(GameData::WatchAd(), 0);
}

TEST_F(AirDropPopWorld, WithNoSkillLeftTheVideoOnlyHeals)
{
    // Loaded here so that the skills are filled in this battle before the popup picks its offer.
    manager = StillBattle();
    FillEverySkill();
    AirDropPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->randSkill(), nullptr);
    EXPECT_FALSE(Shown(pop->item2.get()));
    EXPECT_TRUE(Shown(pop->item1.get()));
    Hero()->LifeVal = 5;
    pop->btnVideo->onClick.Invoke();
    EXPECT_FLOAT_EQ(Hero()->LifeVal, Hero()->HeroLifeMax());
    EXPECT_EQ(EventCount("video_airdrop_success"), 1);
    // The heal may bring tips of its own, so they are searched for the skill text and not counted.
    for (const std::string& t : TipTexts())
        EXPECT_EQ(t.find("Skill gained"), std::string::npos) << t;
    Run(0.6f);
    EXPECT_FALSE(pop->gameObject()->activeSelf());
}
} // namespace
