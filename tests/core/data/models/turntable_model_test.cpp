// TurntableModel: the two wheels from one table, and the six sectors of a spin (skills first, then
// table rows, all shuffled).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/data/models/TurntableModel.h"
#include "engine/core/Debug.h"
#include "tests/core/data/shipped_models_fixture.h"

namespace
{
// Builds a sixteen-row table and checks how TurntableModel splits it by type into a free and a
// video wheel, and how a spin fills six sectors from skills and rows. Parts takes a spin apart
// into skills and icon names, so tests can judge the mix without depending on the shuffled order.
// Tables have to be written before the model is first asked for, and tests that replace the skill
// table do so through WriteTable, which also resets the models.
nlohmann::json Wheel()
{
    nlohmann::json rows = nlohmann::json::array();
    // These rows carry no type, so they reach the free wheel through the default; the video rows
    // below say type 2.
    for (int i = 1; i <= 8; ++i)
        rows.push_back({{"iconName", "free" + std::to_string(i)},
                        {"diamond", i},
                        {"info", "免费" + std::to_string(i)},
                        {"info_en", "Free " + std::to_string(i)}});
    for (int i = 1; i <= 7; ++i)
        rows.push_back({{"iconName", "video" + std::to_string(i)},
                        {"diamond", 100 + i},
                        {"info", "视频"},
                        {"info_en", "Video"},
                        {"type", 2}});
    rows.push_back(
        {{"iconName", "stray"}, {"diamond", 999}, {"info", "其他"}, {"info_en", "Other"}, {"type", 3}});
    return rows;
}

// The skill pointers are kept as the sectors carry them and are not owned; comparing them shows
// whether a skill appears twice.
struct Split
{
    std::vector<const SkillBaseVO*> skills;
    std::vector<std::string> icons;
};

Split Parts(const std::vector<TurntableVO>& sectors)
{
    Split s;
    for (const TurntableVO& t : sectors)
    {
        // A set skill pointer marks a skill sector. The checks sit here so that each test using
        // Parts also verifies that such a sector has no diamonds or icon.
        if (t.skill != nullptr)
        {
            EXPECT_EQ(t.type, TurntableType::FREE) << "skill sectors carry FREE on both wheels";
            EXPECT_EQ(t.diamond, 0);
            EXPECT_EQ(t.iconName, "");
            s.skills.push_back(t.skill);
        }
        else
            s.icons.push_back(t.iconName);
    }
    return s;
}

class TurntableModelTest : public ModelsTest
{
protected:
    void SetUp() override
    {
        ModelsTest::SetUp();
        folder_.Write("turntable", Wheel().dump());
    }
};

TEST_F(TurntableModelTest, TableSplitsIntoTwoWheelsAndDropsOtherTypes)
{
    TurntableModel& m = TurntableModel::GetInstance();
    ASSERT_EQ(m.FreeTurns().size(), 8u);
    ASSERT_EQ(m.VideoTurns().size(), 7u);
    EXPECT_EQ(m.FreeTurns()[0].iconName, "free1");
    EXPECT_EQ(m.VideoTurns()[6].iconName, "video7");
    // Rows are drawn at random, so a single spin could miss a stray row by luck; twenty spins of
    // both wheels make that unlikely.
    for (int i = 0; i < 20; ++i)
        for (const std::vector<TurntableVO>& spin : {m.GetFrees(), m.GetVideos()})
            for (const TurntableVO& t : spin)
                EXPECT_NE(t.iconName, "stray") << "type 3 is on neither wheel";
}

TEST_F(TurntableModelTest, ThreeSkillsAndThreeRowsWhileSkillsAreAvailable)
{
    TurntableModel& m = TurntableModel::GetInstance(); // the shipped skills: a fresh run has plenty open
    struct Case
    {
        const char* wheel;
        // A pointer to the member function lets one loop run the same checks on both wheels.
        std::vector<TurntableVO> (TurntableModel::*spin)();
        const char* prefix;
    } cases[] = {{"free", &TurntableModel::GetFrees, "free"}, {"video", &TurntableModel::GetVideos, "video"}};
    for (const Case& c : cases)
    {
        std::vector<TurntableVO> sectors = (m.*c.spin)();
        ASSERT_EQ(sectors.size(), 6u) << c.wheel;
        Split s = Parts(sectors);
        EXPECT_EQ(s.skills.size(), 3u) << c.wheel;
        EXPECT_EQ(std::set<const SkillBaseVO*>(s.skills.begin(), s.skills.end()).size(), 3u);
        ASSERT_EQ(s.icons.size(), 3u) << c.wheel;
        EXPECT_EQ(std::set<std::string>(s.icons.begin(), s.icons.end()).size(), 3u) << "distinct rows";
        // Searching backwards from position 0 can match at the start alone, so this tests for the
        // prefix.
        for (const std::string& icon : s.icons)
            EXPECT_EQ(icon.rfind(c.prefix, 0), 0u) << c.wheel << " wheel shows " << icon;
        for (const SkillBaseVO* skill : s.skills)
            EXPECT_EQ(skill->tankId == 0 || skill->tankId == 1, true);
    }
}

TEST_F(TurntableModelTest, SixRowsWhenNoSkillIsLeft)
{
    // The default rows of SkillTable have no stacks to take, so no skill is offered and table rows
    // must fill all six sectors.
    WriteTable("tank_skill", SkillTable().Json()); // every skill full
    TurntableModel& m = TurntableModel::GetInstance();
    for (const std::vector<TurntableVO>& spin : {m.GetFrees(), m.GetVideos()})
    {
        Split s = Parts(spin);
        EXPECT_TRUE(s.skills.empty());
        EXPECT_EQ(s.icons.size(), 6u);
        EXPECT_EQ(std::set<std::string>(s.icons.begin(), s.icons.end()).size(), 6u);
    }
}

TEST_F(TurntableModelTest, OrderAndChosenRowsChangeFromSpinToSpin)
{
    // Without skills the six icons describe the whole wheel, so comparing them compares complete
    // spins.
    WriteTable("tank_skill", SkillTable().Json());
    TurntableModel& m = TurntableModel::GetInstance();
    // orders keeps the sequence while choices ignores it, which separates a new shuffle from a new
    // selection. Eight rows allow 28 selections of six and 20160 sequences, so ten spins should
    // seldom repeat.
    std::set<std::vector<std::string>> orders;
    std::set<std::set<std::string>> choices;
    for (int i = 0; i < 10; ++i)
    {
        std::vector<std::string> icons = Parts(m.GetFrees()).icons;
        orders.insert(icons);
        choices.insert(std::set<std::string>(icons.begin(), icons.end()));
    }
    EXPECT_GT(orders.size(), 5u);
    EXPECT_GT(choices.size(), 1u) << "8 free rows: the six shown vary";
}

TEST_F(TurntableModelTest, EnglishDeviceShowsEnglishTexts)
{
    engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
    // Has to come after the language change and before the model is made, so the texts are taken
    // in English.
    LocalizationModel::ResetInstance();
    TurntableModel& m = TurntableModel::GetInstance();
    EXPECT_EQ(m.FreeTurns()[0].info, "Free 1");
    EXPECT_EQ(m.VideoTurns()[0].info, "Video");
}

TEST_F(TurntableModelTest, TooFewRowsGiveASmallerWheelAndALoggedError)
{
    WriteTable("tank_skill", SkillTable().Json());
    // Both rows lack a type and so belong to the free wheel. It shows the two it has instead of
    // repeating them up to six, while the video wheel stays empty and logs the error.
    folder_.Write("turntable", R"([{"iconName": "a", "diamond": 1}, {"iconName": "b", "diamond": 2}])");
    engine::LogCapture log;
    TurntableModel& m = TurntableModel::GetInstance();
    EXPECT_EQ(m.GetFrees().size(), 2u);
    EXPECT_TRUE(m.GetVideos().empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "turntable: the video wheel has only 0 sectors"));
}
} // namespace
