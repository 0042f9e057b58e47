// The fuel gauge: catch-up over wall-clock time, the countdown, spending, refills and the tap.
#include <gtest/gtest.h>

#include "core/data/GameConst.h"
#include "core/data/GameData.h"
#include "core/widgets/common/AlertPopCtr.h"
#include "home/shell/EnergyBar.h"
#include "home_fixture.h"

namespace
{
using namespace hometest;

// Builds a gauge by hand, without the home scene. The gauge catches up when it starts inside
// MakeGauge, so the stored stamp and fuel must be set before that call. The pointers below are
// filled only when the gauge has its parts, and the box helpers must not be called without them.
class EnergyWorld : public HomeWorld
{
protected:
    // A gauge with its bar, label and countdown box, or with none of them.
    EnergyBar* MakeGauge(bool withParts = true)
    {
        GameObject* go = GameObject::CreateWith<RectTransform>("FuelBar");
        if (withParts)
        {
            bar = go->AddComponent<MyProgressBar>();
            // A full bar is therefore 200 wide, which the first-launch test reads from the fill.
            bar->maxWidth = 200;
            fill = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("Fill", go->transform())->transform());
            bar->target = Ref<RectTransform>(fill);
            label = GameObject::CreateWith<RectTransform>("Text", go->transform())->AddComponent<Text>();
            bar->text = Ref<Text>(label);
            box = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("TimeBar", go->transform())->transform());
            // This label must stay the first child of the box, because BoxText reads child 0.
            GameObject::CreateWith<RectTransform>("Text", box)->AddComponent<Text>();
        }
        // The object is inactive while the component is added, so the gauge does not wake before
        // its references are assigned. Activating it afterwards lets it wake with everything in
        // place.
        go->SetActive(false);
        auto* gauge = go->AddComponent<EnergyBar>();
        if (withParts)
        {
            gauge->progressBar = Ref<MyProgressBar>(bar);
            gauge->_timeBar = Ref<RectTransform>(box);
        }
        go->SetActive(true);
        Frame(); // starts
        return gauge;
    }

    // The default of -1 tells a stamp that was never stored from a real one.
    static int StoredStart() { return Prefs::GetInt("EnergyStartTime", -1); }
    bool BoxShown() const { return box->gameObject()->activeSelf(); }
    std::string BoxText() const { return box->GetChild(0)->gameObject()->GetComponent<Text>()->text(); }

    MyProgressBar* bar = nullptr;
    RectTransform* fill = nullptr;
    Text* label = nullptr;
    RectTransform* box = nullptr;
};

// With nothing stored, fuel reads 20, the stamp becomes the current time and a whole 600-second
// period remains, though the box stays hidden because the gauge is full.
TEST_F(EnergyWorld, FirstLaunchIsFullWithAHiddenCountdownStartedNow)
{
    EnergyBar* gauge = MakeGauge();
    EXPECT_EQ(GameData::Energy(), 20);
    EXPECT_EQ(StoredStart(), kNow);
    EXPECT_EQ(gauge->RemainingSeconds(), 600);
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(label->text(), "20/20");
    EXPECT_FLOAT_EQ(fill->sizeDelta().x, 200);
}

TEST_F(EnergyWorld, CatchUpCreditsWholePeriodsAndKeepsTheRest)
{
    struct Case
    {
        const char* name;
        int sinceStart; // seconds between the stored period start and now
        int energy;
        int expectEnergy;
        int expectStart; // relative to now
        int expectCountdown;
        const char* expectText; // countdown box, or null when hidden
    };
    // 1500 seconds are two periods of 600 and 300 left over: fuel goes from 10 to 12, and the
    // stamp lands 300 seconds before now so the remainder still counts. Six periods at 19 stop at
    // 20, and the remainder is dropped by stamping now. A stamp in the future costs no fuel and is
    // also replaced by now.
    const Case cases[] = {
        {"two periods and a half", 1500, 10, 12, -300, 300, "05 : 00"},
        {"an hour at 19 is capped", 3600, 19, 20, 0, 600, nullptr},
        {"clock set back", -100, 10, 10, 0, 600, "10 : 00"},
        {"no time passed", 0, 7, 7, 0, 600, "10 : 00"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case needs a clean world, otherwise the previous gauge and its stored values would
        // take part in the next one.
        App::ResetWorld();
        Prefs::SetInt("EnergyStartTime", static_cast<int>(kNow - c.sinceStart));
        GameData::SetEnergy(c.energy);
        EnergyBar* gauge = MakeGauge();
        EXPECT_EQ(GameData::Energy(), c.expectEnergy);
        EXPECT_EQ(StoredStart(), kNow + c.expectStart);
        EXPECT_EQ(gauge->RemainingSeconds(), c.expectCountdown);
        EXPECT_EQ(label->text(), std::to_string(c.expectEnergy) + "/20");
        app.StepFrames(3); // physics steps draw the countdown
        EXPECT_EQ(BoxShown(), c.expectText != nullptr);
        if (c.expectText)
        {
            EXPECT_EQ(BoxText(), c.expectText);
        }
    }
}

TEST_F(EnergyWorld, RegainsOneUnitPerPeriodUpToTheTopMovingTheStampOn)
{
    // No stamp is stored yet, so the first period begins at kNow when the gauge starts.
    GameData::SetEnergy(18);
    EnergyBar* gauge = MakeGauge();
    app.StepFrames(2);
    EXPECT_TRUE(BoxShown());

    // One second before the period ends nothing is credited yet, which pins the boundary at
    // exactly 600.
    Clock::Advance(599);
    app.StepFrames(2);
    EXPECT_EQ(GameData::Energy(), 18);
    EXPECT_EQ(BoxText(), "00 : 01");

    Clock::Advance(1);
    app.StepFrames(2);
    EXPECT_EQ(GameData::Energy(), 19);
    // The stamp moves on by the period just credited, so the next unit is due at kNow + 1200.
    EXPECT_EQ(StoredStart(), kNow + 600);
    EXPECT_EQ(gauge->RemainingSeconds(), 600);

    Clock::Advance(600);
    app.StepFrames(2);
    EXPECT_EQ(GameData::Energy(), 20);
    EXPECT_EQ(gauge->RemainingSeconds(), -1); // full: no countdown
    EXPECT_FALSE(BoxShown());
    Run(0.3f);
    EXPECT_EQ(label->text(), "20/20");

    // Two more periods pass while full and add nothing.
    Clock::Advance(1200);
    app.StepFrames(2);
    EXPECT_EQ(GameData::Energy(), 20);
}

TEST_F(EnergyWorld, SpendingAfterAStartWhileFullUsesTheLeftOverCountdownThenAFreshPeriod)
{
    // The stamp is half a period old. Starting while full keeps it, so 300 seconds remain even
    // though no fuel is missing.
    Prefs::SetInt("EnergyStartTime", static_cast<int>(kNow - 300));
    EnergyBar* gauge = MakeGauge();
    ASSERT_EQ(gauge->RemainingSeconds(), 300);

    // Fuel is changed in the saved data without telling the gauge, which notices the drop in its
    // own steps.
    GameData::SetEnergy(15); // a chapter started
    Clock::Advance(300);
    app.StepFrames(2);
    EXPECT_EQ(GameData::Energy(), 16) << "the first unit comes sooner than a whole period";

    // A refill drops the countdown but leaves the stamp; the next spend starts a fresh period.
    int stamp = StoredStart();
    // Recover fills from 16 to 20 in one go, whatever is left of the current period.
    gauge->Recover();
    EXPECT_EQ(GameData::Energy(), 20);
    EXPECT_EQ(gauge->RemainingSeconds(), -1);
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(StoredStart(), stamp);

    Clock::Advance(50);
    GameData::SetEnergy(15);
    app.StepFrames(2);
    EXPECT_EQ(gauge->RemainingSeconds(), 600);
    // The clock has moved 300 and then 50 seconds, so the fresh period is stamped at kNow + 350,
    // the moment the spending was noticed, and not at the older stamp.
    EXPECT_EQ(StoredStart(), kNow + 350);
}

// Chapter selection and the battle fill the fuel without the gauge; the gauge and the saved fuel
// agree on what full is.
TEST_F(EnergyWorld, FuelFilledWithoutTheGaugeReadsAsFullAndStartsNoCountdown)
{
    GameData::SetEnergy(GameConst::MAX_ENERGY);
    EnergyBar* gauge = MakeGauge();
    app.StepFrames(3);
    EXPECT_EQ(label->text(), "20/20");
    EXPECT_FALSE(BoxShown());

    GameData::SetEnergy(GameConst::MAX_ENERGY + 5); // more than the bar holds reads as full
    EXPECT_EQ(GameData::Energy(), 20);
    // Adding 3 to a full gauge must stay at 20. The raw stored value is read below as well, since
    // the getter caps what it returns and would hide a larger number.
    gauge->AddEnergy(3);
    EXPECT_EQ(GameData::Energy(), 20);
    EXPECT_EQ(Prefs::GetInt("Energy", -1), 20) << "the gauge stores no more than the saved fuel reads";
}

TEST_F(EnergyWorld, RegainedFocusCreditsTheBackgroundTime)
{
    GameData::SetEnergy(10);
    EnergyBar* gauge = MakeGauge();
    // 1250 seconds are two periods and 50 seconds, which gives 2 units and leaves 550 on the
    // countdown.
    Clock::Advance(1250);
    // Losing focus credits nothing. No frame runs in between, so the two units come from the call
    // that regains focus.
    gauge->OnApplicationFocus(false);
    EXPECT_EQ(GameData::Energy(), 10);
    gauge->OnApplicationFocus(true);
    EXPECT_EQ(GameData::Energy(), 12);
    EXPECT_EQ(gauge->RemainingSeconds(), 550);
}

TEST_F(EnergyWorld, WorksWithoutBarLabelOrCountdownBox)
{
    // Exactly two periods, so fuel goes from 5 to 7: the fuel rules work the same when there is
    // nothing to draw on.
    Prefs::SetInt("EnergyStartTime", static_cast<int>(kNow - 1200));
    GameData::SetEnergy(5);
    EnergyBar* gauge = MakeGauge(false);
    EXPECT_EQ(GameData::Energy(), 7);
    app.StepFrames(3);
    // Called directly because it draws the bar, and here it has to cope with empty references.
    gauge->UpdateProBarShow(true);
    gauge->Recover();
    EXPECT_EQ(GameData::Energy(), 20);
}

TEST_F(EnergyWorld, TapShowsTheFullNoticeAtTwentyAndOtherwiseOffersAVideoRefill)
{
    // The shared dialogs open under "/Canvas".
    GameObject::CreateWith<RectTransform>("Canvas")->AddComponent<Canvas>();
    EnergyBar* gauge = MakeGauge();

    gauge->OnClickEnergyBar();
    auto pops = FindObjectsOfType<AlertPopCtr>();
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_FALSE(pops[0]->isVideoAlert);
    // Compared through the localization key, so the check does not depend on the wording.
    EXPECT_EQ(pops[0]->txtInfo->text(), LocalizationModel::GetInstance().GetValue("alert_fuel_isfull"));
    // Destroy takes effect at the end of the frame. Without the Frame call the search below would
    // still find the first dialog and count two.
    Destroy(pops[0]->gameObject());
    Frame();

    // The tap comes with no frame in between, so it has to judge by the saved fuel as it is now.
    GameData::SetEnergy(3);
    gauge->OnClickEnergyBar();
    pops = FindObjectsOfType<AlertPopCtr>();
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_TRUE(pops[0]->isVideoAlert);
    // A declined or failed video leaves the fuel at 3; the same dialog is then answered with
    // success, which fills it to 20.
    pops[0]->OnCallback(false);
    EXPECT_EQ(GameData::Energy(), 3);
    pops[0]->OnCallback(true); // the video paid
    EXPECT_EQ(GameData::Energy(), 20);
    auto& events = host::HostActivity::loggedEvents();
    ASSERT_FALSE(events.empty());
    // The success event must be the last one logged, after the refill was granted.
    EXPECT_EQ(events.back().name, "video_fillenergy_success");
}
} // namespace
