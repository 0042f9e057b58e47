// The home screen as a player meets it, on the phone shapes the game supports (9:16 to 9:21, and a
// landscape window): the rows dock to the screen's edges, every popup opened from the screen lies
// on the screen above the screen's own graphics, and the touch at a popup's close button reaches it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/widgets/common/ButtonEffect.h"
#include "engine/ui/EventSystem.h"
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
        if (!go)
            return Rect();
        auto* rt = dynamic_cast<RectTransform*>(go->transform());
        Canvas* canvas = go->GetComponentInParent<Canvas>();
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

INSTANTIATE_TEST_SUITE_P(PhoneShapes, HomeLayout,
                         ::testing::Values(Shape{450, 800}, Shape{540, 1170}, Shape{1080, 2400}, Shape{800, 450}),
                         [](const ::testing::TestParamInfo<Shape>& i)
                         { return std::to_string(i.param.w) + "x" + std::to_string(i.param.h); });
} // namespace
