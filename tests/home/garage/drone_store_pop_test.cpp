/*
 * Drives the drone garage popup inside the home scene and checks what it shows, charges, saves and
 * reports. A test sets balances, levels and unlocks in the saved data, opens the popup, acts
 * through a button or a direct handler call, then reads back labels, saved values, tips and logged
 * events. Run lets game time pass, so it follows opening, closing and changes that show up in a
 * later frame. Tests that edit the drone tables work on the model's own rows and leave it to the
 * fixture's TearDown to reset them.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/data/models/TaskModel.h"
#include "core/services/GameUtil.h"
#include "engine/core/App.h"
#include "engine/host/Ads.h"
#include "engine/host/Host.h"
#include "home/garage/DroneStorePopCtr.h"
#include "tests/home/garage/garage_home_fixture.h"

namespace
{
using namespace garagehome;
using host::AdShowScript;
using host::AdsSdk;

// Drone 1 is free, 2 costs 200 diamonds, 3 costs 30000 coins, 4 is a login drone. Drone 1's level 4
// is bought with a video, level 10 is its top.
class DroneStorePopTest : public GarageHome
{
protected:
    void SetUp() override
    {
        GarageHome::SetUp();
        GameData::SaveMapPassed("Desert"); // the drone garage opens after the first chapter
    }

    // Opens the popup the way the home screen does and gives it a second to settle. The result is
    // null when the opener refused, so callers assert on it first.
    DroneStorePopCtr* Open()
    {
        home->ShowDroneStorePop();
        Run(1.0f);
        Transform* t = home->transform()->Find("DroneStorePop(Clone)");
        return t ? t->gameObject()->GetComponent<DroneStorePopCtr>() : nullptr;
    }

    // Cards are stored from index 0 while drone ids start at 1, so drone 3 is card 2. The id is
    // not range-checked.
    static RectTransform* Card(DroneStorePopCtr* pop, int droneId) { return pop->droneCards()[droneId - 1].get(); }
    static std::string UseLabel(DroneStorePopCtr* pop) { return TextOf(pop->btnUse); }
    static std::string UseSprite(DroneStorePopCtr* pop)
    {
        const auto& sprite = pop->btnUse->gameObject()->GetComponent<Image>()->sprite();
        return sprite ? sprite->name : "";
    }
    static std::string UpgradeLabel(DroneStorePopCtr* pop) { return TextOf(pop->btnUpgrade->transform()->Find("Text")); }
    // The gain text beside a bar; it is empty when there is no gain to show, as for a drone not
    // owned or at its top level.
    static std::string Gain(const Ref<MyProgressBar>& bar) { return TextOf(bar->transform()->Find("TxtChangeVal")); }
    Transform* HomeDrone() const { return home->homeDrone->target.get(); }
};

TEST_F(DroneStorePopTest, UsingTheDroneInUseRecallsIt)
{
    DroneStorePopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    EXPECT_NE(Event("view_show_drone"), nullptr);
    EXPECT_EQ(pop->currDroneId(), 1) << "no drone in use: the garage shows drone 1";
    EXPECT_EQ(UseLabel(pop), "Use");
    Image* useImage = pop->btnUse->gameObject()->GetComponent<Image>();
    // Taken before the click, because using the drone swaps the sprite from buttonY to buttonB and
    // the size must survive that.
    const Vector2 useSize = pop->btnUse->sizeDelta();
    EXPECT_EQ(UseSprite(pop), "buttonY");
    ASSERT_NE(pop->displayModel(), nullptr);
    EXPECT_EQ(pop->displayModel()->gameObject()->name, "Drone1_Show(Clone)");
    EXPECT_FALSE(home->homeTank->gameObject()->activeSelf()) << "the home models hide behind the garage";

    Click(pop->btnUse.get());
    EXPECT_EQ(GameData::CurrDrone(), 1);
    ASSERT_NE(HomeDrone(), nullptr);
    EXPECT_EQ(HomeDrone()->gameObject()->name, "Drone1_Show(Clone)");
    EXPECT_EQ(Tip(), "Hummingbird joins the fight");
    EXPECT_EQ(UseLabel(pop), "Recall");
    EXPECT_EQ(UseSprite(pop), "buttonB");
    EXPECT_EQ(pop->btnUse->sizeDelta(), useSize) << "a button keeps its laid-out size, not its sprite's";
    EXPECT_EQ(useImage->type(), Image::Type::Sliced);
    const host::AnalyticsEvent* use = Event("use_drone");
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->params->at("drone_id"), "1");

    // The log still holds the use_drone event of the first click; uncleared, the null check below
    // would find that one.
    HostActivity::ClearLoggedEvents();
    Click(pop->btnUse.get());
    EXPECT_EQ(GameData::CurrDrone(), 0);
    EXPECT_EQ(HomeDrone(), nullptr);
    EXPECT_EQ(Tip(), "Drone recalled");
    EXPECT_EQ(UseLabel(pop), "Use");
    EXPECT_EQ(Event("use_drone"), nullptr) << "a recall is no use";

    Click(pop->btnBack.get());
    // The popup is gone only after some time has passed, so the home screen is checked after this
    // wait.
    Run(1.5f);
    EXPECT_EQ(home->transform()->Find("DroneStorePop(Clone)"), nullptr);
    EXPECT_TRUE(home->homeTank->gameObject()->activeSelf());
    EXPECT_TRUE(home->homeDrone->gameObject()->activeSelf());
}

TEST_F(DroneStorePopTest, BuyingTakesTheDronesCurrency)
{
    struct Case
    {
        int drone;
        bool coins;
        const char* shortTip;
    };
    // One drone per currency, taken through the same steps: refused one short of the price, then
    // bought at exactly the price.
    for (const Case& c : {Case{3, true, "Not enough coins!"}, Case{2, false, "Not enough diamonds!"}})
    {
        SCOPED_TRACE("drone " + std::to_string(c.drone));
        const DroneBasicVO* row = DroneModel::GetInstance().GetDroneBasicVOById(c.drone);
        ASSERT_NE(row, nullptr);
        auto setBalance = [&](int64_t v) {
            if (c.coins)
                GameData::SetCoin(v);
            else
                GameData::SetDiamond(static_cast<int>(v));
        };
        // Diamonds are widened to int64_t so that both branches have one type and compare with the
        // coin case.
        auto balance = [&] { return c.coins ? GameData::Coin() : static_cast<int64_t>(GameData::Diamond()); };
        // One below the price: 29999 coins for drone 3, 199 diamonds for drone 2.
        setBalance(row->value - 1);
        DroneStorePopCtr* pop = Open();
        ASSERT_NE(pop, nullptr);
        Click(Card(pop, c.drone));
        Run(0.1f);
        ASSERT_TRUE(Shown(pop->unlockByDiamond));
        EXPECT_FALSE(Shown(pop->btnUse));
        Text* price = pop->unlockByDiamond->Find("TextVal")->gameObject()->GetComponent<Text>();
        EXPECT_EQ(price->text(), std::to_string(row->value));
        // Red marks a price the balance cannot cover.
        EXPECT_EQ(price->color(), Color(1, 0, 0, 1));
        // Not owned: the bars fill to the current level only and show no gains.
        EXPECT_EQ(Gain(pop->attackPro), "");

        pop->OnClickBuy();
        EXPECT_EQ(Tip(), c.shortTip);
        EXPECT_FALSE(GameData::IsDroneUnlocked(c.drone));
        // A refused purchase must leave the balance as it was.
        EXPECT_EQ(balance(), row->value - 1);

        setBalance(row->value);
        // The popup stays open while the balance changes; a few frames are enough for the price to
        // turn white.
        Run(0.1f);
        EXPECT_EQ(price->color(), Color::white());
        pop->OnClickBuy();
        EXPECT_EQ(balance(), 0);
        EXPECT_TRUE(GameData::IsDroneUnlocked(c.drone));
        EXPECT_FALSE(Card(pop, c.drone)->Find("Lock")->gameObject()->activeSelf());
        EXPECT_FALSE(Shown(pop->unlockByDiamond));
        EXPECT_TRUE(Shown(pop->btnUse));
        EXPECT_NE(Event("unlocked_drone_" + std::to_string(c.drone)), nullptr);
        EXPECT_EQ(Tip(), "Drone unlocked: " + row->name);
        // The next case opens a popup of the same name, so this one has to be gone before Open
        // searches for it.
        pop->OnClickBack();
        Run(1.5f);
    }
}

TEST_F(DroneStorePopTest, TheTutorialStepEndsAtTheFirstUseAfterTheFirstChapter)
{
    for (bool passed : {false, true})
    {
        SCOPED_TRACE(passed ? "chapter passed" : "chapter not passed");
        // SetUp has already marked the chapter as passed, so the first round must write 0 over it.
        Prefs::SetInt("Desert_passed", passed ? 1 : 0);
        Prefs::DeleteKey("Guide_DroneUse");
        // The first round leaves drone 1 in use. Without this reset, the second round's click
        // would recall it and not count as a use.
        GameData::SetCurrDrone(0);
        // The list is static and keeps growing, so entries from before this round would be matched
        // too.
        HomeUICtr::handOvers.clear();
        // Opened directly: the home screen's opener refuses before the first chapter is passed.
        GameObject* go = home->OpenPopup(DroneStorePopCtr::kTemplatePath, HomeUICtr::Placement::FullScreen, 0);
        ASSERT_NE(go, nullptr);
        Run(1.0f);
        auto* pop = go->GetComponent<DroneStorePopCtr>();
        EXPECT_EQ(HandedOver("GuidePointAt BtnUse guide_use_drone"), passed);
        Click(pop->btnUse.get());
        EXPECT_EQ(GameData::Guide_DroneUse_IsCompleted(), passed);
        EXPECT_EQ(HandedOver("HideGuideLayer"), passed);
        pop->OnClickBack();
        Run(1.5f);
    }
}

TEST_F(DroneStorePopTest, UpgradesByCoinsAndByVideoUpToTheTop)
{
    // Level 2 has no skill and level 3 has one, so a single upgrade shows the icon going from grey
    // to normal.
    GameData::SaveDroneUsedLevel(1, 2);
    const DroneLevelVO* lv3 = DroneModel::GetInstance().GetDroneLevelVO(1, 3);
    ASSERT_NE(lv3, nullptr);
    ASSERT_EQ(DroneModel::GetInstance().GetDroneLevelVO(1, 2)->SkillType, DroneSkillType::None);
    ASSERT_NE(lv3->SkillType, DroneSkillType::None);
    // The price of an upgrade stands in the row of the level it leads to, so level 3's row is what
    // level 2 pays.
    GameData::SetCoin(lv3->costCoin - 1);
    DroneStorePopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    Image* skillIcon = pop->skillBar->Find("Icon")->gameObject()->GetComponent<Image>();
    EXPECT_EQ(skillIcon->material(), ButtonEffect::GrayMaterial()) << "no skill at this level yet: grey";
    EXPECT_EQ(UpgradeLabel(pop), "Upgrade");
    EXPECT_EQ(TextOf(pop->btnUpgrade->transform()->Find("TextVal")), GameUtil::ToShort(lv3->costCoin));
    EXPECT_NE(Gain(pop->attackPro), "") << "owned: the next level's gain shows";
    pop->OnClickUpgrade();
    EXPECT_EQ(Tip(), "Not enough coins!");
    EXPECT_EQ(GameData::GetDroneUsedLevel(1), 2);

    GameData::SetCoin(lv3->costCoin);
    pop->OnClickUpgrade();
    EXPECT_EQ(GameData::GetDroneUsedLevel(1), 3);
    EXPECT_EQ(GameData::Coin(), 0);
    EXPECT_NE(Event("upgrade_drone"), nullptr);
    EXPECT_EQ(skillIcon->material(), nullptr) << "the skill came with this level";

    // Level 4 is a free upgrade by video: no price, and no cost.
    EXPECT_EQ(UpgradeLabel(pop), "Free Upgrade");
    EXPECT_EQ(TextOf(pop->btnUpgrade->transform()->Find("TextVal")), "");
    // The balance is 0 by now, so this upgrade can only succeed if no coins are asked. The
    // fixture's debug host grants the video at once, which is why the level is checked without a
    // Run.
    const int watched = GameData::WatchAd();
    pop->OnClickUpgrade();
    EXPECT_EQ(GameData::GetDroneUsedLevel(1), 4);
    EXPECT_EQ(GameData::WatchAd(), watched + 1);
    EXPECT_NE(Event("video_droneupgrade_success"), nullptr);

    // The level is saved behind the open popup's back, so the popup must be told to read it again.
    GameData::SaveDroneUsedLevel(1, 10);
    pop->UpdateDroneProperty();
    EXPECT_TRUE(DroneStorePopCtr::IsTopLevel(1, 10));
    EXPECT_EQ(UpgradeLabel(pop), "Max Level");
    EXPECT_FALSE(pop->btnUpgrade->Interactive());
    for (const Ref<MyProgressBar>& bar : {pop->attackPro, pop->attackSpeedPro, pop->farPro, pop->critPro})
        EXPECT_EQ(Gain(bar), "");
    // Calling the handler directly goes past the disabled button, so the handler itself has to
    // refuse at the top level.
    pop->OnClickUpgrade();
    EXPECT_EQ(GameData::GetDroneUsedLevel(1), 10);
}

TEST_F(DroneStorePopTest, AVideoUpgradePaysTheDroneAndRowOfTheClick)
{
    // A real video this time: the answer comes a second after the click.
    struct Poll
    {
        // decltype does not evaluate its operand, so only the initializer registers a hook. It
        // polls the host on each input phase, which moves the scripted video along as Run passes
        // time.
        decltype(FrameHooks::Add(FramePhase::Input, [] {})) id =
            FrameHooks::Add(FramePhase::Input, [] { host::Host::Poll(Time::deltaTime(), Time::unscaledDeltaTime()); });
        // Removing the hook in the destructor also covers an ASSERT that returns early, so the
        // hook does not outlive this test.
        ~Poll() { FrameHooks::Remove(id); }
    } poll;
    PluginManager* ads = PluginManager::Instance();
    // SetUp switched debug on, which grants videos at once; the delayed script needs it off.
    ads->SetNativeDebug(false);
    ads->videoIDS = {"video-a"};
    ads->InitAds();
    // The reward comes one second into the video, leaving time to switch drones between click and
    // answer.
    AdsSdk::ScriptShows("video-a", {AdShowScript::RewardThenClose(1.0f)});
    ads->PreloadAllAds();
    Run(1.5f);

    // Drone 1 stands one step below its video level, and drone 2 is owned at level 2, so a reward
    // paid to the wrong drone would show as level 3 there.
    GameData::SaveDroneUsedLevel(1, 3);
    GameData::SaveDroneUnlock(2);
    GameData::SaveDroneUsedLevel(2, 2);
    DroneStorePopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    pop->OnClickUpgrade();
    Click(Card(pop, 2)); // another drone is on view when the reward arrives
    Run(2.0f);
    EXPECT_EQ(GameData::GetDroneUsedLevel(1), 4);
    EXPECT_EQ(GameData::GetDroneUsedLevel(2), 2);
    const host::AnalyticsEvent* e = Event("upgrade_drone");
    ASSERT_NE(e, nullptr);
    // The event must name drone 1 and the level reached, 4, although drone 2 is on view when it is
    // logged.
    EXPECT_EQ(e->params->at("drone_level"), DroneModel::GetInstance().GetDroneBasicVOById(1)->name + "_4");
}

TEST_F(DroneStorePopTest, ALevelTheTableLacksReadsTheNearestRow)
{
    DroneModel& model = DroneModel::GetInstance();
    model.GetDroneLevelVO(1, 1);
    // A reference to the model's own list: dropping the level 6 pointer here makes later lookups
    // miss it.
    std::vector<DroneLevelVO*>& rows = model._droneLevelsKV[1];
    std::erase_if(rows, [](const DroneLevelVO* r) { return r->level == 6; });
    LogCapture log;
    DroneLevelVO* row = DroneStorePopCtr::LevelRow(1, 6);
    ASSERT_NE(row, nullptr);
    // Levels 5 and 7 are equally near to 6, so either one passes.
    EXPECT_EQ(std::abs(row->level - 6), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "drone 1 has no level 6"));

    GameData::SaveDroneUsedLevel(1, 6);
    DroneStorePopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    // The title keeps the saved level 6; the neighbouring row lends its values but not its number.
    EXPECT_EQ(TextOf(pop->txtSelectName), "Hummingbird <color=#FFE300>Lv6</color>");
    EXPECT_TRUE(Shown(pop->btnUpgrade));
}

TEST_F(DroneStorePopTest, ARowAskingCoinsAndDiamondsShowsAndChargesBoth)
{
    DroneLevelVO* lv3 = DroneModel::GetInstance().GetDroneLevelVO(1, 3);
    ASSERT_NE(lv3, nullptr);
    // This writes into the model's own row, which the popup reads when it opens.
    lv3->costDiamond = 7;
    GameData::SaveDroneUsedLevel(1, 2);
    GameData::SetCoin(lv3->costCoin);
    // Coins are enough and diamonds are one short of 7, so only the second price can cause the
    // refusal.
    GameData::SetDiamond(6);
    DroneStorePopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    Transform* up = pop->btnUpgrade->transform();
    EXPECT_EQ(TextOf(up->Find("TextVal")), GameUtil::ToShort(lv3->costCoin));
    ASSERT_TRUE(Shown(up->Find("TextVal2")));
    EXPECT_EQ(TextOf(up->Find("TextVal2")), "7");
    pop->OnClickUpgrade();
    EXPECT_EQ(Tip(), "Not enough diamonds!");
    // Both prices must be checked before either is taken; charging coins first would lose them on
    // this refusal.
    EXPECT_EQ(GameData::Coin(), lv3->costCoin);

    GameData::SetDiamond(7);
    pop->OnClickUpgrade();
    EXPECT_EQ(GameData::Diamond(), 0);
    EXPECT_EQ(GameData::Coin(), 0);
    EXPECT_EQ(GameData::GetDroneUsedLevel(1), 3);
}
} // namespace
