// What the player reads on the home screen and its popups: every label in the player's language,
// the stats panel with its bars, named stats and icons, and rank rewards that stay inside their
// rank's row with their texts on a dark plate.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core/data/GameConst.h"
#include "core/data/models/DroneModel.h"
#include "core/data/models/FragmentModel.h"
#include "core/data/models/PlayerModel.h"
#include "core/data/models/TankModel.h"
#include "core/widgets/common/ButtonEffect.h"
#include "core/widgets/common/MyProgressBar.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "home/garage/TankInfoViewCtr.h"
#include "home/progression/MilitaryRankGroup.h"
#include "home/progression/MilitaryRankItem.h"
#include "home/progression/MilitaryRankPopCtr.h"
#include "home/shell/HomeUICtr.h"
#include "home_fixture.h"

namespace
{
using namespace engine;
using namespace hometest;

// Invokes the button's handler directly, with no touch or raycast, so nothing lying over the
// button matters. An assert that fails here leaves only this helper, which is why callers check
// for the popup themselves.
void Click(const std::string& path)
{
    GameObject* go = GameObject::Find(path);
    ASSERT_NE(go, nullptr) << path;
    go->GetComponent<ButtonEffect>()->onClick.Invoke();
}

// Every active text under the roots, with its path.
void CollectTexts(Transform* t, const std::string& path, std::vector<std::pair<std::string, std::string>>& out)
{
    GameObject* go = t->gameObject();
    // Children of an inactive object are inactive too, so the whole branch can be dropped here.
    if (!go->activeInHierarchy())
        return;
    const std::string here = path + "/" + go->name;
    if (auto* text = go->GetComponent<Text>(); text && text->isActiveAndEnabled())
        out.emplace_back(here, text->text());
    for (int i = 0; i < t->childCount(); ++i)
        CollectTexts(t->GetChild(i), here, out);
}

std::vector<std::pair<std::string, std::string>> ScreenTexts()
{
    // Paths are built from an empty start, so they read "/Canvas/HomeUI/..." in the form
    // GameObject::Find takes, and a reported label can be looked up directly. A root that doesn't
    // exist is skipped.
    std::vector<std::pair<std::string, std::string>> out;
    for (const char* root : {"/Canvas", "/TopCanvas"})
        if (GameObject* go = GameObject::Find(root))
            CollectTexts(go->transform(), "", out);
    return out;
}

struct Language
{
    SystemLanguage language;
    const char* name;
    std::regex foreign; // what must not show in this language
};

class HomeTexts : public HomeWorld, public ::testing::WithParamInterface<const char*>
{
protected:
    // The tables read their language when they load: none may keep this test's.
    static void ResetTables()
    {
        LocalizationModel::ResetInstance();
        TankModel::ResetInstance();
        DroneModel::ResetInstance();
        PlayerModel::ResetInstance();
        FragmentModel::ResetInstance();
        GameConst::Reset();
    }
    // Resets the tables after the test as well, since the reset inside the test clears only what
    // was loaded before it.
    void TearDown() override
    {
        HomeWorld::TearDown();
        ResetTables();
    }
};

// The home screen and each popup of its top bar, in both languages: Chinese shows no English word
// (a level is written "Lv"), English no Chinese character.
TEST_P(HomeTexts, EveryLabelIsInThePlayersLanguage)
{
    const std::string lang = GetParam();
    const bool zh = lang == "zh";
    // The language has to be set before the tables are reset and the scene is loaded; a table
    // filled earlier would keep its old texts.
    Application::SetSystemLanguage(zh ? SystemLanguage::ChineseSimplified : SystemLanguage::English);
    ResetTables();
    // For Chinese, two Latin letters in a row count as foreign, so a lone letter such as the x in
    // "x5" passes. For English, the pattern finds three-byte UTF-8 sequences with a lead byte from
    // E4 to E9, which takes in the main block of Chinese characters, U+4E00 to U+9FFF. ASCII text
    // can't match it.
    const std::regex foreign = zh ? std::regex("[A-Za-z]{2,}") : std::regex("[\xE4-\xE9][\x80-\xBF]{2}");
    auto check = [&](const char* where)
    {
        for (auto& [path, text] : ScreenTexts())
        {
            // Takes out the level mark before the search: "Lv3" becomes "3" and passes in Chinese,
            // while "Level 3" stays whole and fails.
            std::string shown = std::regex_replace(text, std::regex("Lv"), "");
            EXPECT_FALSE(std::regex_search(shown, foreign)) << where << ": " << path << " reads \"" << text << "\"";
        }
    };
    LoadHome();
    Run(1);
    check("home");
    const std::vector<std::pair<const char*, const char*>> popups = {
        {"/TopCanvas/TopBar/BtnSetting", "/TopCanvas/TopBar/SettingPop(Clone)"},
        {"/TopCanvas/TopBar/BtnDailyRewards", "/TopCanvas/TopBar/DailyRewardsPop(Clone)"},
        {"/TopCanvas/TopBar/UserLevelBar", "/Canvas/HomeUI/MilitaryRankPop(Clone)"},
    };
    for (auto [button, pop] : popups)
    {
        Click(button);
        // Gives the popup time to open and fill its texts. The check then reads both canvases
        // again, so labels of the home screen that changed meanwhile are covered too.
        Run(2.5f);
        ASSERT_NE(GameObject::Find(pop), nullptr) << pop;
        check(pop);
        // Removes the popup at once, so the next round reads the home screen with one popup only.
        DestroyImmediate(GameObject::Find(pop));
        Frames(1);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, HomeTexts, ::testing::Values("zh", "en"));

TEST_F(HomeWorld, TheStatsPanelShowsBarsNamedStatsAndTheirIcons)
{
    HomeUICtr* home = LoadHome();
    // Lets the delayed update of the panel go through before its texts are read.
    Run(1.5f);
    TankInfoViewCtr* info = home->TankInfo();
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->attackPro.get(), nullptr);
    ASSERT_NE(info->lifePro.get(), nullptr);
    for (MyProgressBar* bar : {info->attackPro.get(), info->lifePro.get()})
    {
        ASSERT_NE(bar->text.get(), nullptr);
        EXPECT_FALSE(bar->text->text().empty());
    }
    for (Text* t : {info->txtDefend.get(), info->txtCritance.get(), info->txtAttackSpeed.get(), info->txtRange.get(),
                    info->txtAccuracy.get(), info->txtMoveSpeed.get()})
    {
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->text().empty());
    }
    // One icon per stat, in the tip's order, each with its localised name beside it.
    ASSERT_EQ(info->tipIcons.size(), 6u);
    const LocalizationModel& local = LocalizationModel::GetInstance();
    const char* names[] = {"comm_defend", "comm_fire_crit2", "comm_bullet_speed", "comm_fire_far", "comm_ydmz", "comm_ydsd"};
    Transform* panel = info->transform();
    for (size_t i = 0; i < 6; ++i)
    {
        Transform* icon = info->tipIcons[i].get();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->gameObject()->name, "StatIcon_" + std::to_string(i));
        bool labelled = false;
        // A stat counts as labelled once one direct child of the panel holds a Text equal to its
        // localised name.
        for (int c = 0; c < panel->childCount(); ++c)
            if (auto* t = panel->GetChild(c)->gameObject()->GetComponent<Text>())
                labelled |= t->text() == local.GetValue(names[i]);
        EXPECT_TRUE(labelled) << names[i];
    }
    // Uses the third icon, so a tip that showed the first stat whatever was pressed would fail.
    info->tipIcons[2]->gameObject()->GetComponent<ButtonEffect>()->onClick.Invoke();
    Run(0.3f);
    EXPECT_EQ(info->tip->GetChild(0)->gameObject()->GetComponent<Text>()->text(), local.GetValue(names[2]));
}

TEST_F(HomeWorld, RankRewardsStayInTheirRowWithTheirTextsOnADarkPlate)
{
    LoadHome();
    Click("/TopCanvas/TopBar/UserLevelBar");
    Run(1.5f);
    auto* pop = GameObject::Find("/Canvas/HomeUI/MilitaryRankPop(Clone)")->GetComponent<MilitaryRankPopCtr>();
    ASSERT_NE(pop, nullptr);
    int seen = 0;
    for (const auto& groupRef : pop->groups())
    {
        MilitaryRankGroup* group = groupRef.get();
        auto* groupRect = static_cast<RectTransform*>(group->transform());
        // World corners run from bottom left to top left, top right and bottom right, so index 0
        // gives the lower edge and index 1 the upper one. This holds for all corner arrays in this
        // test.
        Vector3 g[4];
        groupRect->GetWorldCorners(g);
        for (const auto& item : group->Items())
        {
            MilitaryRankItem* view = item.itemCtr.get();
            // An item without a view has nothing to measure and is not counted. The final check on
            // the count keeps the test from passing with no item looked at.
            if (!view)
                continue;
            ++seen;
            Vector3 c[4];
            static_cast<RectTransform*>(view->transform())->GetWorldCorners(c);
            EXPECT_GE(c[0].y, g[0].y - 1e-3f) << "an item sticks out under its rank";
            EXPECT_LE(c[1].y, g[1].y + 1e-3f);
            Transform* plate = view->transform()->Find("Plate");
            ASSERT_NE(plate, nullptr);
            const Color pc = plate->gameObject()->GetComponent<Image>()->color();
            // Dark means a mean below 0.3 per channel: (0.1, 0.1, 0.2) sums to 0.4 and passes, mid
            // grey sums to 1.5 and fails. The alpha limit keeps a bright background from showing
            // through too much.
            EXPECT_LT(pc.r + pc.g + pc.b, 0.9f);
            EXPECT_GE(pc.a, 0.6f);
            // The plate lies under the name and the count.
            Vector3 p[4], t[4];
            static_cast<RectTransform*>(plate)->GetWorldCorners(p);
            // Only the heights are compared: both texts must lie between the lower and upper edge
            // of the plate, with a small tolerance for rounding.
            for (Text* text : {view->txtTitle.get(), view->txtCount.get()})
            {
                text->rectTransform()->GetWorldCorners(t);
                EXPECT_GE(t[0].y, p[0].y - 1e-3f);
                EXPECT_LE(t[1].y, p[1].y + 1e-3f);
            }
        }
    }
    EXPECT_GT(seen, 2);
}
} // namespace
