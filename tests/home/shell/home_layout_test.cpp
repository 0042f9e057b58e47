// The home screen as a player meets it, on the phone shapes the game supports (9:16 to 9:21, and a
// landscape window): the rows dock to the screen's edges, every popup opened from the screen lies
// on the screen above the screen's own graphics, the touch at a popup's close button reaches it, a
// stat tip shows over whatever lies around it, and labels keep clear of the bars, icons, pictures
// and screen edges beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/data/models/MergeModel.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "home/progression/MapSelectPopCtr.h"
#include "home/shell/HomeTopBarCtr.h"
#include "home/shell/HomeUICtr.h"
#include "home_fixture.h"

namespace
{
using namespace engine;
using namespace hometest;

struct Shape
{
    int w, h;
};

class HomeLayout : public HomeWorld, public ::testing::WithParamInterface<Shape>
{
protected:
    void SetUp() override
    {
        HomeWorld::SetUp();
        Screen::SetResolution(GetParam().w, GetParam().h, false);
    }

    // The object's rectangle in screen pixels (bottom-up).
    static Rect ScreenRect(const std::string& path)
    {
        GameObject* go = GameObject::Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go ? ScreenRect(go) : Rect();
    }
    static Rect ScreenRect(GameObject* go)
    {
        auto* rt = dynamic_cast<RectTransform*>(go->transform());
        Canvas* canvas = go->GetComponentInParent<Canvas>();
        if (!rt || !canvas)
            return Rect();
        Vector3 c[4];
        rt->GetWorldCorners(c);
        Vector3 a = canvas->rootCanvas()->WorldToScreenPoint(c[0]);
        Vector3 b = canvas->rootCanvas()->WorldToScreenPoint(c[2]);
        return Rect(a.x, a.y, b.x - a.x, b.y - a.y);
    }

    void ExpectOnScreen(const std::string& path)
    {
        Rect r = ScreenRect(path);
        const float w = static_cast<float>(GetParam().w), h = static_cast<float>(GetParam().h);
        EXPECT_GE(r.xMin(), -0.5f) << path;
        EXPECT_GE(r.yMin(), -0.5f) << path;
        EXPECT_LE(r.xMax(), w + 0.5f) << path;
        EXPECT_LE(r.yMax(), h + 0.5f) << path;
    }

    // The object the touch at the centre of path lands on.
    static GameObject* TopAt(const std::string& path)
    {
        Rect r = ScreenRect(path);
        PointerEventData data;
        data.position = r.center();
        std::vector<RaycastResult> hits;
        EventSystem::current()->RaycastAll(data, hits);
        return hits.empty() ? nullptr : hits.front().gameObject.get();
    }

    static const Canvas* LayerOf(const Canvas* c)
    {
        while (c && !c->drawsOwnLayer())
        {
            Transform* up = c->transform()->parent();
            c = up ? up->gameObject()->GetComponentInParent<Canvas>() : nullptr;
        }
        return c;
    }

    // Whether a is drawn after (over) b: by sorting layer, order, the nearer plane, then within one
    // layer by its place in the walk.
    static bool DrawnAfter(const Graphic& a, const Graphic& b)
    {
        const Canvas* ca = a.canvas();
        const Canvas* cb = b.canvas();
        if (ca->effectiveSortingLayer() != cb->effectiveSortingLayer())
            return ca->effectiveSortingLayer() > cb->effectiveSortingLayer();
        if (ca->effectiveSortingOrder() != cb->effectiveSortingOrder())
            return ca->effectiveSortingOrder() > cb->effectiveSortingOrder();
        if (ca->layerPlaneDistance() != cb->layerPlaneDistance())
            return ca->layerPlaneDistance() < cb->layerPlaneDistance();
        return LayerOf(ca) == LayerOf(cb) && a.depth() > b.depth();
    }

    static bool Seen(const Graphic& g)
    {
        if (!g.isActiveAndEnabled() || g.depth() < 0 || !g.canvas() || g.color().a <= 0)
            return false;
        for (Transform* t = g.transform(); t; t = t->parent())
            if (auto* group = t->gameObject()->GetComponent<CanvasGroup>())
                if (group->alpha() <= 0)
                    return false;
        return true;
    }

    // Names every graphic on screen outside the tip that overlaps it and is drawn over it, and
    // checks the tip lies on the screen above the tapped icon, with its label's text inside the label.
    void ExpectTipOnTop(GameObject* tip, GameObject* icon, const std::string& what)
    {
        SCOPED_TRACE(what);
        ASSERT_NE(tip, nullptr);
        ASSERT_NE(icon, nullptr);
        const Rect r = ScreenRect(tip);
        ASSERT_GT(r.width, 0);
        EXPECT_GE(r.yMin(), ScreenRect(icon).yMax() - 0.5f) << "the tip hides the icon it names";
        const float w = static_cast<float>(GetParam().w), h = static_cast<float>(GetParam().h);
        EXPECT_GE(r.xMin(), -0.5f);
        EXPECT_GE(r.yMin(), -0.5f);
        EXPECT_LE(r.xMax(), w + 0.5f);
        EXPECT_LE(r.yMax(), h + 0.5f);
        std::vector<Graphic*> mine = tip->GetComponentsInChildren<Graphic>();
        ASSERT_FALSE(mine.empty());
        // A see-through backing lets the labels under the tip read faintly through its name.
        if (Graphic* backing = tip->GetComponent<Graphic>())
        {
            EXPECT_GE(backing->color().a, 1.0f) << "the rows under the tip show through it";
        }
        for (Graphic* other : FindObjectsOfType<Graphic>())
        {
            if (!Seen(*other) || std::find(mine.begin(), mine.end(), other) != mine.end())
                continue;
            const Rect o = ScreenRect(other->gameObject());
            const float overlapW = std::min(r.xMax(), o.xMax()) - std::max(r.xMin(), o.xMin());
            const float overlapH = std::min(r.yMax(), o.yMax()) - std::max(r.yMin(), o.yMin());
            if (overlapW < 1 || overlapH < 1)
                continue;
            for (Graphic* g : mine)
                EXPECT_TRUE(DrawnAfter(*g, *other)) << PathOf(other->gameObject()) << " is drawn over "
                                                    << PathOf(g->gameObject());
        }
        for (Text* label : tip->GetComponentsInChildren<Text>())
            EXPECT_LE(label->preferredWidth(), label->rectTransform()->rect().width + 0.5f)
                << "'" << label->text() << "' is wider than the tip";
    }

    // Screen pixels to a canvas unit: the layout rules below are in canvas units.
    static float Unit(GameObject* go)
    {
        Canvas* canvas = go ? go->GetComponentInParent<Canvas>() : nullptr;
        return canvas ? canvas->rootCanvas()->scaleFactor() : 1.0f;
    }

    // The screen span (left, right) of the letters a label draws, which its alignment places in
    // its rectangle and wrapping may break over lines.
    static std::pair<float, float> InkX(Text* label)
    {
        label->ForceMeshUpdate();
        const Rect box = label->rectTransform()->rect();
        const Rect screen = ScreenRect(label->gameObject());
        float lo = 1e9f, hi = -1e9f;
        for (const UICharInfo& c : label->characters())
        {
            if (c.charWidth <= 0)
                continue;
            lo = std::min(lo, c.cursorPos.x);
            hi = std::max(hi, c.cursorPos.x + c.charWidth);
        }
        if (lo > hi)
            return {screen.center().x, screen.center().x};
        const float k = box.width > 0 ? screen.width / box.width : 1.0f;
        return {screen.xMin() + (lo - box.xMin()) * k, screen.xMin() + (hi - box.xMin()) * k};
    }

    // A player past the home tutorial in the given language, on the home screen with today's
    // rewards closed.
    void MeetHome(SystemLanguage language)
    {
        Application::SetSystemLanguage(language);
        LocalizationModel::ResetInstance();
        MapModel::ResetInstance(); // the chapters' texts are read in the language of the day
        for (const char* step : {"Guide_TankMerge", "Guide_TankUse", "Guide_TankGo"})
            Prefs::SetInt(step, 1);
        HomeUICtr::handOvers.clear();
        LoadHome();
        Run(3);
        Click("/Canvas/HomeUI/DailyRewardsPop(Clone)/Container/BtnClose");
        Run(1);
    }

    static std::string PathOf(GameObject* go)
    {
        std::string out;
        for (Transform* t = go->transform(); t; t = t->parent())
            out = "/" + t->gameObject()->name + out;
        return out;
    }

    static void Click(const std::string& path)
    {
        GameObject* go = GameObject::Find(path);
        ASSERT_NE(go, nullptr) << path;
        go->GetComponent<ButtonEffect>()->onClick.Invoke();
    }
};

TEST_P(HomeLayout, TopAndBottomRowsDockToTheScreenEdges)
{
    LoadHome();
    const float h = static_cast<float>(GetParam().h);
    // The canvas's unit at this size (the reference area 750 x 1334 fits on screen).
    const float unit = std::min(GetParam().w / 750.0f, h / 1334.0f);
    // The garage, drone and store buttons belong to the merge board.
    for (const char* b : {"MergeView/BtnPartLevel", "BtnMapSelect", "MergeView/BtnDroneStore", "MergeView/BtnStore"})
    {
        std::string path = std::string("/Canvas/HomeUI/") + b;
        ExpectOnScreen(path);
        EXPECT_LT(ScreenRect(path).yMin(), 40 * unit) << path << " floats above the bottom";
    }
    for (const char* b : {"BtnSetting", "UserLevelBar", "BtnDailyRewards", "BtnTask"})
    {
        std::string path = std::string("/TopCanvas/TopBar/") + b;
        ExpectOnScreen(path);
        EXPECT_GT(ScreenRect(path).yMax(), h - 260 * unit) << path << " hangs below the top bar";
    }
    ExpectOnScreen("/Canvas/HomeUI/FuelBar");
}

TEST_P(HomeLayout, SettingsAndDailyRewardsFromTheTopBarLieOnScreenAboveEverything)
{
    LoadHome();
    PutTutorialAway();
    Click("/TopCanvas/TopBar/BtnSetting");
    Run(1.5f);
    const std::string pop = "/TopCanvas/TopBar/SettingPop(Clone)";
    for (const char* part : {"/Container", "/Container/Title", "/Container/BtnClose"})
        ExpectOnScreen(pop + part);
    EXPECT_EQ(TopAt(pop + "/Container/BtnClose"), GameObject::Find(pop + "/Container/BtnClose"));
    // The mask dims the whole screen and takes its touches.
    EXPECT_EQ(TopAt("/TopCanvas/TopBar/UserLevelBar"), GameObject::Find(pop + "/Mask"));
    EXPECT_EQ(TopAt("/Canvas/HomeUI/MergeView/BtnStore"), GameObject::Find(pop + "/Mask"));
    Click(pop + "/Container/BtnClose");
    Run(1);
    EXPECT_EQ(GameObject::Find(pop), nullptr);

    Click("/TopCanvas/TopBar/BtnDailyRewards");
    Run(2);
    const std::string daily = "/TopCanvas/TopBar/DailyRewardsPop(Clone)";
    for (const char* part : {"/Container", "/Container/Title", "/Container/BtnClose"})
        ExpectOnScreen(daily + part);
    EXPECT_EQ(TopAt(daily + "/Container/BtnClose"), GameObject::Find(daily + "/Container/BtnClose"));
}

TEST_P(HomeLayout, TheRankListCoversTheTopBarAndItsBackButtonTakesTheTouch)
{
    LoadHome();
    PutTutorialAway();
    Click("/TopCanvas/TopBar/UserLevelBar");
    Run(1.5f);
    const std::string back = "/Canvas/HomeUI/MilitaryRankPop(Clone)/Container/TopBar/BtnBack";
    ExpectOnScreen(back);
    EXPECT_EQ(TopAt(back), GameObject::Find(back));
    Click(back);
    Run(1.5f);
    EXPECT_EQ(GameObject::Find("/Canvas/HomeUI/MilitaryRankPop(Clone)"), nullptr);
    EXPECT_EQ(TopAt("/TopCanvas/TopBar/UserLevelBar"), GameObject::Find("/TopCanvas/TopBar/UserLevelBar"));
}

// The stat-name tip of the tank panel, the garage and the new-tank celebration pops up above the tapped icon, over the
// side buttons and the stat rows around it on an opaque backing, inside the screen, with room for
// the longest name in either language.
TEST_P(HomeLayout, AStatTipShowsWhollyOverEverythingAroundIt)
{
    for (SystemLanguage language : {SystemLanguage::English, SystemLanguage::Chinese})
    {
        SCOPED_TRACE(language == SystemLanguage::English ? "en" : "zh");
        // Past the home tutorial, whose overlay would cover the panels.
        MeetHome(language);
        const std::string panel = "/Canvas/HomeUI/TankInfoView";
        for (int i = 0; i < 6; ++i)
        {
            const std::string icon = panel + "/StatIcon_" + std::to_string(i);
            Click(icon);
            Run(0.3f);
            ExpectTipOnTop(GameObject::Find(panel + "/Tip"), GameObject::Find(icon), "tank panel, stat " + std::to_string(i));
        }
        Run(2);

        Click("/Canvas/HomeUI/MergeView/BtnPartLevel");
        Run(1.5f);
        const std::string garage = "/Canvas/HomeUI/PartLevelPop(Clone)/Container/InfoPanel";
        ASSERT_NE(GameObject::Find(garage), nullptr);
        for (int i = 0; i < 6; ++i)
        {
            const std::string icon = garage + "/Stat_" + std::to_string(i);
            Click(icon);
            Run(0.3f);
            ExpectTipOnTop(GameObject::Find(garage + "/Tip"), GameObject::Find(icon), "garage, stat " + std::to_string(i));
        }
        Click("/Canvas/HomeUI/PartLevelPop(Clone)/Container/TopBar/BtnBack");
        Run(1.5f);

        // The new-tank celebration's panel.
        MergeCellVO vo(MergeCellType::TANK, 1, 2);
        GameObject* pop = HomeUICtr::Instance()->ShowMergeNewTankPop(&vo);
        ASSERT_NE(pop, nullptr);
        Run(2);
        Transform* view = pop->transform()->Find("Container/TankInfoView");
        ASSERT_NE(view, nullptr);
        for (int i = 0; i < 6; ++i)
        {
            Transform* icon = view->Find("StatIcon_" + std::to_string(i));
            ASSERT_NE(icon, nullptr);
            Click(PathOf(icon->gameObject()));
            Run(0.3f);
            ExpectTipOnTop(view->Find("Tip")->gameObject(), icon->gameObject(), "new tank, stat " + std::to_string(i));
        }
    }
}

// The garage's skill cards sit inside its info panel, under their title.
TEST_P(HomeLayout, TheGarageSkillCardsLieInsideTheInfoPanel)
{
    LoadHome();
    PutTutorialAway();
    Click("/Canvas/HomeUI/MergeView/BtnPartLevel");
    Run(1.5f);
    const std::string panel = "/Canvas/HomeUI/PartLevelPop(Clone)/Container/InfoPanel";
    const Rect box = ScreenRect(panel);
    const Rect title = ScreenRect(panel + "/SkillsTitle");
    GameObject* skills = GameObject::Find(panel + "/Skills");
    ASSERT_NE(skills, nullptr);
    int shown = 0;
    for (int i = 0; i < skills->transform()->childCount(); ++i)
    {
        GameObject* card = skills->transform()->GetChild(i)->gameObject();
        if (!card->activeInHierarchy())
            continue;
        ++shown;
        const Rect r = ScreenRect(card);
        EXPECT_GE(r.yMin(), box.yMin() - 0.5f) << card->name << " hangs below the panel";
        EXPECT_GE(r.xMin(), box.xMin() - 0.5f) << card->name;
        EXPECT_LE(r.xMax(), box.xMax() + 0.5f) << card->name;
        EXPECT_LE(r.yMax(), title.yMin() + 0.5f) << card->name << " covers its title";
    }
    EXPECT_GT(shown, 0);
}

constexpr SystemLanguage kLanguages[] = {SystemLanguage::English, SystemLanguage::Chinese};
const char* Tag(SystemLanguage l) { return l == SystemLanguage::English ? "en" : "zh"; }

// A bar's name ends well left of its bar: closer, "Attack" ran into the bar's filled end.
TEST_P(HomeLayout, ABarsNameStandsClearOfItsBar)
{
    constexpr float kGap = 16; // canvas units between the name's last letter and the bar
    struct Case
    {
        const char* where;
        const char* name;
        const char* bar;
    };
    const std::string home = "/Canvas/HomeUI/TankInfoView/", garage = "/Canvas/HomeUI/PartLevelPop(Clone)/Container/InfoPanel/";
    const Case homeCases[] = {{"tank panel", "AttackLabel", "Attack"}, {"tank panel", "LifeLabel", "Life"}};
    const Case garageCases[] = {{"garage", "AttackBar/Name", "AttackBar"}, {"garage", "LifeBar/Name", "LifeBar"}};
    auto check = [&](const std::string& root, const Case& c) {
        SCOPED_TRACE(std::string(c.where) + " " + c.name);
        GameObject* name = GameObject::Find(root + c.name);
        ASSERT_NE(name, nullptr);
        Text* label = name->GetComponent<Text>();
        ASSERT_NE(label, nullptr);
        ASSERT_FALSE(label->text().empty());
        const Rect bar = ScreenRect(root + c.bar);
        const float gap = (bar.xMin() - InkX(label).second) / Unit(name);
        EXPECT_GE(gap, kGap) << "'" << label->text() << "' ends " << gap << " units from its bar";
    };
    for (SystemLanguage language : kLanguages)
    {
        SCOPED_TRACE(Tag(language));
        MeetHome(language);
        for (const Case& c : homeCases)
            check(home, c);
        Click("/Canvas/HomeUI/MergeView/BtnPartLevel");
        Run(1.5f);
        for (const Case& c : garageCases)
            check(garage, c);
        Click("/Canvas/HomeUI/PartLevelPop(Clone)/Container/TopBar/BtnBack");
        Run(1.5f);
    }
}

// A skill card's quality ("Epic") lies under its icon inside the card, not over the icon's foot, and
// the icon still fills most of the card's height.
TEST_P(HomeLayout, ASkillCardsQualityLiesClearOfItsIcon)
{
    for (SystemLanguage language : kLanguages)
    {
        SCOPED_TRACE(Tag(language));
        MeetHome(language);
        Click("/Canvas/HomeUI/MergeView/BtnPartLevel");
        Run(1.5f);
        GameObject* skills = GameObject::Find("/Canvas/HomeUI/PartLevelPop(Clone)/Container/InfoPanel/Skills");
        ASSERT_NE(skills, nullptr);
        int shown = 0;
        for (int i = 0; i < skills->transform()->childCount(); ++i)
        {
            Transform* card = skills->transform()->GetChild(i);
            if (!card->gameObject()->activeInHierarchy())
                continue;
            ++shown;
            const Rect box = ScreenRect(card->gameObject());
            const Rect icon = ScreenRect(card->GetChild(0)->gameObject());
            Transform* quality = card->Find("TextLevel");
            ASSERT_NE(quality, nullptr);
            const Rect q = ScreenRect(quality->gameObject());
            EXPECT_LE(q.yMax(), icon.yMin() + 0.5f) << "the quality covers the icon's foot";
            EXPECT_GE(q.yMin(), box.yMin() - 0.5f) << "the quality hangs out of the card";
            EXPECT_GE(icon.yMin(), box.yMin() - 0.5f);
            EXPECT_LE(icon.yMax(), box.yMax() + 0.5f);
            EXPECT_GE(icon.height, 0.6f * box.height) << "the icon shrank to a speck";
        }
        EXPECT_GT(shown, 0);
        Click("/Canvas/HomeUI/PartLevelPop(Clone)/Container/TopBar/BtnBack");
        Run(1.5f);
    }
}

// The tank panel sits inside the tank's backdrop, below the backdrop's rim.
TEST_P(HomeLayout, TheTankPanelLiesInsideTheBackdropsRim)
{
    constexpr float kRim = 12; // canvas units of the backdrop's dark edge and light rim
    for (SystemLanguage language : kLanguages)
    {
        SCOPED_TRACE(Tag(language));
        MeetHome(language);
        GameObject* backdrop = GameObject::Find("/Canvas/HomeUI/TankBg");
        ASSERT_NE(backdrop, nullptr);
        const float rim = kRim * Unit(backdrop);
        const Rect bg = ScreenRect(backdrop);
        const Rect panel = ScreenRect("/Canvas/HomeUI/TankInfoView");
        EXPECT_LE(panel.yMax(), bg.yMax() - rim + 0.5f) << "the panel covers the backdrop's top rim";
        EXPECT_GE(panel.xMin(), bg.xMin() + rim - 0.5f);
        EXPECT_LE(panel.xMax(), bg.xMax() - rim + 0.5f);
        EXPECT_GE(panel.yMin(), bg.yMin() + rim - 0.5f);
    }
}

// On a chapter's page the page arrows stand beside the picture at its height, and the reward
// labels under the boxes keep off the screen's edges and off each other.
TEST_P(HomeLayout, TheChapterPagesArrowsAndRewardLabelsKeepClear)
{
    constexpr float kEdge = 40; // canvas units from a label's letters to the screen's edge, as the picture keeps
    constexpr float kApart = 12; // canvas units between neighbouring labels' letters
    const std::string pop = "/Canvas/HomeUI/MapSelectPop(Clone)/View/Container/";
    for (SystemLanguage language : kLanguages)
    {
        SCOPED_TRACE(Tag(language));
        MeetHome(language);
        Click("/Canvas/HomeUI/BtnMapSelect");
        Run(1.5f);
        GameObject* frameGo = GameObject::Find(pop + "PageView/Content/Page_Desert/Frame");
        ASSERT_NE(frameGo, nullptr);
        const float unit = Unit(frameGo);
        const Rect frame = ScreenRect(frameGo);
        MapSelectPopCtr* chapters = MapSelectPopCtr::Instance();
        ASSERT_NE(chapters, nullptr);
        for (ButtonEffect* arrow : {chapters->btnPageLeft.get(), chapters->btnPageRight.get()})
        {
            ASSERT_NE(arrow, nullptr);
            GameObject* go = arrow->gameObject();
            if (!go->activeInHierarchy())
                continue;
            SCOPED_TRACE(go->name);
            ExpectOnScreen(PathOf(go));
            const Rect r = ScreenRect(go);
            const bool right = r.center().x > frame.center().x;
            EXPECT_TRUE(right ? r.xMin() >= frame.xMax() - 0.5f : r.xMax() <= frame.xMin() + 0.5f)
                << "the arrow overlaps the picture's edge";
            EXPECT_NEAR(r.center().y, frame.center().y, 2 * unit) << "the arrow is not at the picture's height";
        }

        GameObject* strip = GameObject::Find(pop + "OpenBox");
        ASSERT_NE(strip, nullptr);
        std::vector<std::pair<float, float>> inks;
        for (int i = 0; i < strip->transform()->childCount(); ++i)
        {
            Transform* box = strip->transform()->GetChild(i);
            Transform* label = box->Find("Label");
            if (!label || !box->gameObject()->activeInHierarchy())
                continue;
            Text* text = label->gameObject()->GetComponent<Text>();
            ASSERT_NE(text, nullptr);
            const auto ink = InkX(text);
            EXPECT_GE(ink.first / unit, kEdge) << "'" << text->text() << "' runs to the left edge";
            EXPECT_LE(ink.second / unit, GetParam().w / unit - kEdge) << "'" << text->text() << "' runs to the right edge";
            inks.push_back(ink);
        }
        ASSERT_GE(inks.size(), 2u);
        std::sort(inks.begin(), inks.end());
        for (size_t i = 1; i < inks.size(); ++i)
            EXPECT_GE((inks[i].first - inks[i - 1].second) / unit, kApart) << "labels " << i - 1 << " and " << i << " touch";
        Click(pop + "BtnBack");
        Run(1);
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, HomeLayout,
                         ::testing::Values(Shape{450, 800}, Shape{540, 1170}, Shape{1080, 2400}, Shape{800, 450}),
                         [](const ::testing::TestParamInfo<Shape>& i)
                         { return std::to_string(i.param.w) + "x" + std::to_string(i.param.h); });
} // namespace
