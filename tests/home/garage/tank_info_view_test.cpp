/*
 * Tests the tank stat panel on widgets built by hand, without a shipped layout. The fixture wires
 * texts, two bars, a tip and six icons into the controller, and Start() then runs the first frame.
 * UpdateTankInfo writes the texts and sets the bars moving, while ShowTip places and animates a
 * single shared tip, so the tests step the clock to look at the animations at chosen moments.
 * Tests that change the wiring do so before Start(), since the controller sets itself up there.
 * The last group also checks the tip's clamping and name parsing as plain functions.
 */
#include <gtest/gtest.h>

#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/Debug.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "home/garage/StatTip.h"
#include "home/garage/TankInfoViewCtr.h"
#include "tests/home/garage/garage_fixture.h"

namespace
{
using namespace garagetest;

// Also the bars' maximum width, so a fill of one half is 100 wide.
constexpr float kBarWidth = 200;
constexpr float kTipWidth = 200;

RectTransform* MakeRect(const std::string& name, Transform* parent, const Vector2& pos, const Vector2& size)
{
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

// "as before" marks a text the controller has not written yet. The font size of 30 is the starting
// point for the size check after Start().
Text* MakeText(const std::string& name, Transform* parent)
{
    Text* t = MakeRect(name, parent, {0, 0}, {100, 30})->gameObject()->AddComponent<Text>();
    t->SetText("as before");
    t->SetFontSize(30);
    return t;
}

class TankInfoViewTest : public GarageTest
{
protected:
    // Builds and wires the panel but runs no frame, which leaves each test free to remove or add
    // widgets before it calls Start().
    void SetUp() override
    {
        GarageTest::SetUp();
        // The root is 750 wide and has no parent; its width sets the limits the tip is held
        // within.
        screen = MakeRect("Screen", nullptr, {0, 0}, {750, 1334});
        panel = MakeRect("Panel", screen, {0, 0}, {600, 400});
        GameObject* go = panel->gameObject();
        view = go->AddComponent<TankInfoViewCtr>();
        view->txtTitle = MakeText("Title", panel);
        view->attackPro = MakeBar("AttackBar");
        view->lifePro = MakeBar("LifeBar");
        view->txtDefend = MakeText("Defend", panel);
        view->txtCritance = MakeText("Crit", panel);
        view->txtAttackSpeed = MakeText("AttackSpeed", panel);
        view->txtRange = MakeText("Range", panel);
        view->txtAccuracy = MakeText("Accuracy", panel);
        view->txtMoveSpeed = MakeText("MoveSpeed", panel);
        view->tip = MakeRect("Tip", panel, {0, 0}, {kTipWidth, 50});
        tipLabel = MakeText("Label", view->tip.get());
        // The number at the end of the name picks the stat. The icons stand 60 apart from -150, so
        // icon 2 is at x -30 and icon 4 at x 90.
        for (int i = 0; i < 6; ++i)
        {
            RectTransform* icon = MakeRect("icon_" + std::to_string(i), panel, {-150.0f + 60 * i, -50}, {40, 40});
            // The icon's first child, from whose height the tip's position is taken. ShowTip
            // relies on the child order here, so nothing may be added before it.
            MakeRect("Anchor", icon, {0, 30}, {10, 10});
            icons.push_back(icon);
        }
    }

    MyProgressBar* MakeBar(const std::string& name)
    {
        RectTransform* root = MakeRect(name, panel, {0, 100}, {kBarWidth, 20});
        auto* bar = root->gameObject()->AddComponent<MyProgressBar>();
        // With a minimum of 0 an emptied bar has no width at all, which the restart test relies
        // on.
        bar->minWidth = 0;
        bar->maxWidth = kBarWidth;
        bar->target = MakeRect("Fill", root, {0, 0}, {50, 20});
        bar->text = MakeText("Value", root);
        return bar;
    }

    // One frame is enough for newly added components to run their own start. A test may call it
    // again after adding another view.
    void Start() { app.Step(1.0f / 60.0f); }
    void Run(float seconds) { app.StepSeconds(seconds); }
    float Width(const Ref<MyProgressBar>& bar) const { return bar->target->sizeDelta().x; }
    float TipScale() const { return view->tip->localScale().x; }
    Vector2 TipPos() const { return view->tip->anchoredPosition(); }

    RectTransform* screen = nullptr;
    RectTransform* panel = nullptr;
    TankInfoViewCtr* view = nullptr;
    Text* tipLabel = nullptr;
    std::vector<RectTransform*> icons;
};

TEST_F(TankInfoViewTest, FillsTitleBarsAndEveryStatFromTheTankAndItsParts)
{
    Start();
    InstallParts({2, 2, 2, 2, 2});
    view->UpdateTankInfo(kTankId, 15);

    // Texts are complete right after the call; the bars need time and are checked further down.
    EXPECT_EQ(view->txtTitle->text(), "Tester Lv15");
    EXPECT_EQ(view->attackPro->text->text(), "1710");
    EXPECT_EQ(view->lifePro->text->text(), "3390");
    EXPECT_EQ(view->txtDefend->text(), "50");
    EXPECT_EQ(view->txtCritance->text(), "14%");
    EXPECT_EQ(view->txtAttackSpeed->text(), "41");
    EXPECT_EQ(view->txtAccuracy->text(), "95%");
    EXPECT_EQ(view->txtRange->text(), "12.5");
    EXPECT_EQ(view->txtMoveSpeed->text(), "8");

    // A bar first runs down to empty and then up to its value, so the final width is read after
    // both parts. Attack 1710 of 3000 ends at 114 of 200.
    Run(0.6f);
    EXPECT_NEAR(Width(view->attackPro), 1710.0f / 3000 * kBarWidth, 1e-3);
    EXPECT_FLOAT_EQ(Width(view->lifePro), kBarWidth); // 3390 is past the display maximum
}

TEST_F(TankInfoViewTest, InstallingAnyPartChangesTheView)
{
    Start();
    view->UpdateTankInfo(kTankId, 4);
    EXPECT_EQ(view->txtTitle->text(), "Tester Lv4");
    EXPECT_EQ(view->lifePro->text->text(), "800");
    EXPECT_EQ(view->txtMoveSpeed->text(), "5");
    EXPECT_EQ(view->txtAttackSpeed->text(), "20");

    // -1 leaves a part without a saved level. The engine's second row adds 60 life and 2 move
    // speed and raises the attack speed from 20 to 24, so one part reaches three texts.
    InstallParts({-1, -1, -1, -1, 1}); // the engine's second row
    view->UpdateTankInfo(kTankId, 4);
    EXPECT_EQ(view->lifePro->text->text(), "860");
    EXPECT_EQ(view->txtMoveSpeed->text(), "7");
    EXPECT_EQ(view->txtAttackSpeed->text(), "24");
}

TEST_F(TankInfoViewTest, AnUnknownTankLeavesEverythingAsItWas)
{
    Start();
    // The fill still has the width it was built with. An unknown tank must neither write a text
    // nor start a tween that would move it later.
    float before = Width(view->attackPro);
    view->UpdateTankInfo(4242, 3);
    EXPECT_EQ(view->txtTitle->text(), "as before");
    EXPECT_EQ(view->attackPro->text->text(), "as before");
    EXPECT_EQ(view->txtAccuracy->text(), "as before");
    EXPECT_FALSE(IsTweening(view->attackPro->target.get()));
    Run(0.5f);
    EXPECT_EQ(Width(view->attackPro), before);
}

TEST_F(TankInfoViewTest, ATemplateWithoutSomeWidgetsStillGetsTheRest)
{
    // The fields are cleared before the first frame, so the controller's own start has to cope
    // with the gaps as well as the update.
    view->txtRange = nullptr;
    view->tip = nullptr;
    view->lifePro = nullptr;
    Start();
    view->UpdateTankInfo(kTankId, 2);
    EXPECT_EQ(view->txtDefend->text(), "20");
    EXPECT_EQ(view->txtMoveSpeed->text(), "5");
    EXPECT_EQ(view->attackPro->text->text(), "200");
    view->ShowTip(icons[0]); // no tip in this template
}

TEST_F(TankInfoViewTest, ASecondCallRestartsTheBarsFromWhereTheyAre)
{
    Start();
    view->UpdateTankInfo(kTankId, 15);
    Run(0.3f); // empty, then on the way up to 100 (attack 1500)
    float midway = Width(view->attackPro);
    // The bounds make sure the bar is really on its way, neither empty nor already at 100;
    // otherwise the comparison below would prove nothing.
    ASSERT_GT(midway, 1);
    ASSERT_LT(midway, 99);

    // Two frames later the width must lie between 0 and the midway value. A bar that snapped to
    // empty would read 0, and one that carried on upwards would be wider.
    view->UpdateTankInfo(kTankId, 15);
    app.Step(1.0f / 60.0f);
    app.Step(1.0f / 60.0f);
    EXPECT_LT(Width(view->attackPro), midway); // heading for empty first
    EXPECT_GT(Width(view->attackPro), 0);
    Run(0.6f);
    EXPECT_NEAR(Width(view->attackPro), 100, 1e-3);
}

TEST_F(TankInfoViewTest, StartNamesTheTipsInTheDeviceLanguageAndHidesTheTip)
{
    // Made visible on purpose, so that the zero scale after Start() can come from the controller
    // alone.
    view->tip->SetLocalScale({1, 1, 1});
    Start();
    EXPECT_EQ(view->txtTitle->fontSize(), 27);
    EXPECT_EQ(view->_tipNames, (std::array<std::string, 6>{"Defence", "Critical Chance", "Attack Speed", "Range",
                                                           "Accuracy", "Move Speed"}));
    EXPECT_EQ(TipScale(), 0);

    // The language is read when a view starts, so a second view is created after the switch. Its
    // title keeps size 30, while the English one went down to 27.
    SetLanguage(SystemLanguage::Chinese);
    auto* chinese = MakeRect("Other", screen, {0, 0}, {10, 10})->gameObject()->AddComponent<TankInfoViewCtr>();
    chinese->txtTitle = MakeText("Title", chinese->transform());
    Start();
    EXPECT_EQ(chinese->txtTitle->fontSize(), 30);
    EXPECT_EQ(chinese->_tipNames[0], "防御");
    EXPECT_EQ(chinese->_tipNames[4], "命中率");
}

TEST_F(TankInfoViewTest, TipRisesAboveTheIconShowsItsNameAndHidesAfterAWhile)
{
    Start();
    view->ShowTip(icons[2]); // icon at (-30, -50), its first child 30 higher
    EXPECT_EQ(tipLabel->text(), "Attack Speed");
    // The x is the icon's own. The anchor sits at -50 + 30 = -20, and the tip's centre ends up 20
    // above that.
    EXPECT_EQ(TipPos(), Vector2(-30, 0));
    Run(0.3f);
    EXPECT_FLOAT_EQ(TipScale(), 1);
    // This is 1.7 s after the tap. The tip is still full size because the 1.5 s wait starts once
    // it has grown, not at the tap.
    Run(1.4f);
    EXPECT_FLOAT_EQ(TipScale(), 1); // still inside the 1.5 s
    Run(0.4f);
    EXPECT_FLOAT_EQ(TipScale(), 0);
}

TEST_F(TankInfoViewTest, TappingAnotherIconMovesTheSameTipAndRestartsItsTiming)
{
    Start();
    view->ShowTip(icons[0]);
    Run(1.0f);
    view->ShowTip(icons[4]);
    EXPECT_EQ(tipLabel->text(), "Accuracy");
    EXPECT_EQ(TipPos(), Vector2(90, 0));
    // That makes 2.6 s since the first tap but 1.6 s since the second. If the first tip's timing
    // were still running, it would have shrunk the shared tip already.
    Run(1.6f); // the first tip would have gone by now
    EXPECT_FLOAT_EQ(TipScale(), 1);
    Run(0.4f);
    EXPECT_FLOAT_EQ(TipScale(), 0);
}

TEST_F(TankInfoViewTest, ATipPastAScreenEdgeIsShiftedOntoThatEdge)
{
    Start();
    struct Case
    {
        float panelX, iconX, tipX;
    };
    // Screen 750 wide, tip 200 wide: its centre may go from -275 to 275 in screen terms.
    for (const Case& c : {Case{0, -330, -275}, Case{0, 330, 275}, Case{0, 200, 200}, Case{50, 300, 225},
                          Case{-100, -200, -175}})
    {
        SCOPED_TRACE(c.iconX);
        // The limits apply in screen terms, so the panel's offset is added first and taken off
        // again. With the panel at 50, an icon at 300 is at 350 on the screen, is held at 275 and
        // gives 225 in the panel.
        panel->SetAnchoredPosition({c.panelX, 0});
        icons[1]->SetAnchoredPosition({c.iconX, -50});
        view->ShowTip(icons[1]);
        // Read without running a frame: the position is set at once and only the scale is
        // animated.
        EXPECT_FLOAT_EQ(TipPos().x, c.tipX);
    }
}

TEST(StatTipClamp, EdgeLandsOnTheScreenEdge)
{
    EXPECT_FLOAT_EQ(stattip::ClampX(-330, 200, 0, 750), -275);
    EXPECT_FLOAT_EQ(stattip::ClampX(330, 200, 0, 750), 275);
    EXPECT_FLOAT_EQ(stattip::ClampX(275, 200, 0, 750), 275);
    // The third argument is the parent's offset. A tip 100 wide may reach 375 - 50 = 325; 0 + 400
    // is past that, and 325 - 400 gives -75.
    EXPECT_FLOAT_EQ(stattip::ClampX(0, 100, 400, 750), -75);
}

TEST_F(TankInfoViewTest, AnIconWithoutAStatSuffixIsIgnored)
{
    Start();
    LogCapture log;
    // The names cover no suffix, a suffix that is no number, two numbers outside 0 to 5 and an
    // empty suffix. Each one logs once and leaves the tip hidden with its old text.
    for (const char* name : {"icon", "icon_x", "icon_9", "icon_-1", "icon_"})
    {
        SCOPED_TRACE(name);
        icons[3]->gameObject()->name = name;
        view->ShowTip(icons[3]);
        EXPECT_EQ(tipLabel->text(), "as before");
    }
    EXPECT_EQ(log.Count("no stat tip for icon"), 5);
    Run(0.5f);
    EXPECT_EQ(TipScale(), 0);

    // The number may stand between underscores, and the part before it may be empty.
    EXPECT_EQ(stattip::IndexFromName("stat_3_icon"), 3);
    EXPECT_EQ(stattip::IndexFromName("_5"), 5);
}

TEST_F(TankInfoViewTest, ClickingAWiredIconShowsItsTip)
{
    auto* effect = icons[1]->gameObject()->AddComponent<ButtonEffect>();
    auto* button = icons[5]->gameObject()->AddComponent<Button>();
    // Both kinds of clickable are accepted. Icon 5 is second in this list yet shows "Move Speed",
    // so the stat follows the name and not the place in the list. The list has to be filled before
    // the first frame, when the clicks are connected.
    view->tipIcons = {icons[1], icons[5]};
    Start();
    effect->onClick.Invoke();
    EXPECT_EQ(tipLabel->text(), "Critical Chance");
    button->onClick.Invoke();
    EXPECT_EQ(tipLabel->text(), "Move Speed");
}
} // namespace
