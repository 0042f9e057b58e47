// Military ranks, hero levels and the chapter's level list.
#include <gmock/gmock.h>

#include <map>
#include <set>

#include "core/data/GameData.h"
#include "engine/core/Debug.h"
#include "tests/core/data/models/model_fixture.h"

using engine::Prefs;
using ::testing::ElementsAre;

namespace
{
// --- Ranks ---

class PlayerModelTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // In the reward lists 0 is a filler, and 8 has no row in military_rewards below; the
        // reward test depends on both.
        Write("player", R"([
          {"level": 1, "exp": 50, "military_rank": "列兵", "military_rank_en": "Private"},
          {"level": 2, "exp": 100, "military_rank": "下士", "rewards": [0, 3]},
          {"level": 3, "exp": 150, "military_rank": "中士", "rewards": [1, 8, 3]}
        ])");
        Write("military_rewards", R"([{"id": 1, "count": 5, "type": "钻石"}, {"id": 3, "count": 100, "type": "金币"}])");
    }
    PlayerModel& model() { return PlayerModel::GetInstance(); }
    // Gives -1 for null, which matches no rank in the table.
    int LevelOf(const PlayerVO* rank) { return rank == nullptr ? -1 : rank->level; }
};

// Each start is the previous start plus the rank's own "exp", with the first rank fixed at 0: 0,
// then 0 + 100 = 100, then 100 + 150 = 250. A start is inclusive, so 99 is still rank 1 and 100 is
// rank 2.
TEST_F(PlayerModelTest, RanksStartAtTheSumOfTheExperienceAfterTheFirst)
{
    ASSERT_EQ(model().AllPlayers.size(), 3u);
    EXPECT_EQ(model().AllPlayers[0]._totalExp, 0); // its own 50 does not count
    EXPECT_EQ(model().AllPlayers[1]._totalExp, 100);
    EXPECT_EQ(model().AllPlayers[2]._totalExp, 250);
    for (auto [exp, level] : {std::pair{0, 1}, {99, 1}, {100, 2}, {249, 2}, {250, 3}, {99999, 3}, {-5, 3}})
        EXPECT_EQ(LevelOf(model().GetPlayerByExp(exp)), level) << exp;
}

// Above the last rank the last one is returned; below 1 the first one is, with a message.
TEST_F(PlayerModelTest, RankByLevelIsClamped)
{
    EXPECT_EQ(LevelOf(model().GetPlayVOByLevel(2)), 2);
    EXPECT_EQ(LevelOf(model().GetPlayVOByLevel(9)), 3);
    engine::LogCapture log;
    EXPECT_EQ(LevelOf(model().GetPlayVOByLevel(0)), 1);
    EXPECT_TRUE(log.Contains("PlayerModel: rank level 0 is below 1"));
}

// A filler 0 takes no place in the list, but an id without a row leaves a null in its place, so
// [1, 8, 3] gives three entries with null in the middle. Callers must check each entry.
TEST_F(PlayerModelTest, RewardsSkipZeroIdsAndKeepMissingOnesAsNone)
{
    PlayerModel& m = model();
    EXPECT_TRUE(m.RewardFrags(m.AllPlayers[0]).empty());
    EXPECT_THAT(m.RewardFrags(m.AllPlayers[1]), ElementsAre(m.GetMilitaryRewardById(3)));
    engine::LogCapture log;
    EXPECT_THAT(m.RewardFrags(m.AllPlayers[2]), ElementsAre(m.GetMilitaryRewardById(1), nullptr, m.GetMilitaryRewardById(3)));
    // The same address twice means the list is built once and kept. That is also why the missing
    // id 8 is logged once although the list is asked for three times.
    EXPECT_EQ(&m.RewardFrags(m.AllPlayers[2]), &m.RewardFrags(m.AllPlayers[2]));
    EXPECT_EQ(log.Count("military_rewards"), 1);
}

// Skills 1, 2 and 4 belong to rank 2. They are sorted by "level", and equal levels keep table
// order: 2 and 4 (level 1) come before 1 (level 3). Skill 3 belongs to rank 3 and is left out.
TEST_F(PlayerModelTest, SkillsOfARankAreThoseFirstOfferedAtItsLevelByQuality)
{
    Write("tank_skill", R"([
      {"id": 1, "player_level": 2, "level": 3}, {"id": 2, "player_level": 2, "level": 1},
      {"id": 3, "player_level": 3, "level": 2}, {"id": 4, "player_level": 2, "level": 1}
    ])");
    std::vector<int> ids;
    for (const SkillBaseVO* skill : model().Skills(model().AllPlayers[1]))
        ids.push_back(skill->id);
    EXPECT_THAT(ids, ElementsAre(2, 4, 1));
    EXPECT_TRUE(model().Skills(model().AllPlayers[0]).empty());
    // Like the rewards, the list is kept after the first call, so references to it can be
    // compared.
    EXPECT_EQ(&model().Skills(model().AllPlayers[1]), &model().Skills(model().AllPlayers[1]));
}

// The language must change before the first model() call, since the rank name is picked while the
// table loads.
TEST_F(PlayerModelTest, RankNamesFollowTheDeviceLanguage)
{
    engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
    LocalizationModel::ResetInstance();
    EXPECT_EQ(model().AllPlayers[0].military_rank, "Private");
}

// Uses the bare fixture because one table is enough. The thresholds are inclusive: 9 is still
// level 1 and 10 is level 2, while anything from 30 up stays at level 3.
TEST_F(ModelTest, HeroLevelsByExperience)
{
    Write("level", R"([{"exp": 0, "level": 1}, {"exp": 10, "level": 2}, {"exp": 30, "level": 3}])");
    const LevelExpModel& m = LevelExpModel::GetInstance();
    for (auto [exp, level] : {std::pair{0, 1}, {9, 1}, {10, 2}, {29, 2}, {30, 3}, {500, 3}, {-1, 1}})
        EXPECT_EQ(m.GetLevelByExp(exp), level) << exp;
    EXPECT_EQ(m.GetExpByLevel(1), 0);
    EXPECT_EQ(m.GetExpByLevel(3), 30);
    // Past the last level the answer is the largest 32-bit int, a threshold that no int experience
    // can exceed. Adding to it would overflow.
    EXPECT_EQ(m.GetExpByLevel(4), 2147483647);
    engine::LogCapture log;
    EXPECT_EQ(m.GetExpByLevel(0), 0);
    EXPECT_TRUE(log.Contains("LevelExpModel: level 0 is below 1"));
}

// --- Level lists ---

constexpr const char* kMaps = R"([{"id": "Desert", "prev_id": ""}, {"id": "Snowfield", "prev_id": "Desert"}])";
// Ten levels: 4 air drop, 6 supply, 8 lucky wheel.
constexpr const char* kDesert = R"([
  {"lv": 1, "count": 3}, {"lv": 2, "count": 3}, {"lv": 3, "count": 3}, {"lv": 4, "count": 2, "type": 1},
  {"lv": 5, "count": 3}, {"lv": 6, "count": 4, "type": 2}, {"lv": 7, "count": 3}, {"lv": 8, "count": 3, "type": 3},
  {"lv": 9, "count": 3}, {"lv": 10, "count": 1}
])";

// The level list of a chapter is read from the folder named after its map id, so each id in kMaps
// needs its own "config" table here.
class TankLevelModelTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        Write("map", kMaps);
        Write("Desert/config", kDesert);
        Write("Snowfield/config", R"([{"lv": 1, "count": 2}, {"lv": 2, "count": 2}])");
        Write("map_box", "[]");
        Write("map_reward", "[]");
    }
    TankLevelModel& model() { return TankLevelModel::GetInstance(); }
    // The two flags open different things: the first ends the fixed tutorial variant, the second
    // allows special levels. Tests that need just one of them set it themselves.
    void FinishTutorials()
    {
        GameData::SetGuide_TankLevel_IsCompleted(true);
        GameData::SetGuide_TankMerge_IsCompleted(true);
    }
    // Draws at the level until one turns special; the number of draws it took, or 0.
    int DrawsUntilSpecial(int level, int limit)
    {
        TankLevelModel::SetCurrLv(level);
        for (int i = 1; i <= limit; ++i)
        {
            // The path is ignored here; the call matters because it also updates IsNormalLv and
            // CurrLv_SmallLv, which describe the latest draw.
            model().RandomLevelPath();
            if (!model().IsNormalLv)
                return i;
        }
        return 0;
    }
};

// Paths read chapter, "Level" plus number, then number and variant. Variant 0 is the tutorial one,
// and even level 6, a supply row, uses it while the first tutorial is open.
TEST_F(TankLevelModelTest, BeforeTheFirstBattleEveryLevelIsTheTutorialVariant)
{
    EXPECT_EQ(TankLevelModel::CurrLv(), 1);
    EXPECT_EQ(model().RandomLevelPath(), "Desert/Level1/1_0");
    EXPECT_EQ(model().CurrLv_SmallLv, 0);
    EXPECT_TRUE(model().IsNormalLv);
    TankLevelModel::SetCurrLv(6);
    EXPECT_EQ(model().RandomLevelPath(), "Desert/Level6/6_0");
}

// SetCurrLv does not clamp, so 11 is stored as it is with a list of ten. Both path lookups then
// give nullopt and the current row is null, so callers must handle both, while the previous row is
// still level 10.
TEST_F(TankLevelModelTest, PastTheEndThereIsNoLevelAndTheSavedNumberStays)
{
    FinishTutorials();
    TankLevelModel::SetCurrLv(11);
    EXPECT_EQ(model().RandomLevelPath(), std::nullopt);
    EXPECT_EQ(model().GetFirstLevelPath(), std::nullopt);
    EXPECT_TRUE(model().IsAllLevelPass());
    engine::LogCapture log;
    EXPECT_EQ(model().GetCurrentLevelVO(), nullptr);
    EXPECT_TRUE(log.Contains("TankLevelModel: no current level"));
    EXPECT_EQ(model().GetPrevLevelVO()->lv, 10);
    EXPECT_EQ(TankLevelModel::CurrLv(), 11);
    EXPECT_EQ(Prefs::GetInt("CurrLv"), 11);

    // Standing on the last level already counts as all passed, though that level still has a path
    // to play.
    TankLevelModel::SetCurrLv(10);
    EXPECT_TRUE(model().IsAllLevelPass());
    EXPECT_EQ(model().GetFirstLevelPath(), "Desert/Level10/10_1");
    TankLevelModel::SetCurrLv(9);
    EXPECT_FALSE(model().IsAllLevelPass());
}

// Level 0 is read as level 1, and so is the level before it. GetFirstLevelPath uses variant 1 even
// while the tutorial is open, unlike RandomLevelPath, and none of the reads corrects the stored 0.
TEST_F(TankLevelModelTest, LevelZeroReadsAsTheFirstRow)
{
    TankLevelModel::SetCurrLv(0);
    EXPECT_EQ(model().GetCurrentLevelVO()->lv, 1);
    EXPECT_EQ(model().GetPrevLevelVO()->lv, 1);
    EXPECT_EQ(model().GetFirstLevelPath(), "Desert/Level1/1_1");
    FinishTutorials();
    EXPECT_NE(model().RandomLevelPath()->find("Desert/Level1/1_"), std::string::npos);
    EXPECT_EQ(TankLevelModel::CurrLv(), 0);
}

// Level 3 has a count of 3. With 200 even draws the chance of missing one of the variants is
// negligible, so the generator needs no seed here.
TEST_F(TankLevelModelTest, VariantsRunFromOneToTheRowCount)
{
    FinishTutorials();
    TankLevelModel::SetCurrLv(3);
    std::set<std::string> paths;
    std::set<int> variants;
    for (int i = 0; i < 200; ++i)
    {
        paths.insert(*model().RandomLevelPath());
        variants.insert(model().CurrLv_SmallLv);
        EXPECT_TRUE(model().IsNormalLv);
    }
    EXPECT_EQ(paths, (std::set<std::string>{"Desert/Level3/3_1", "Desert/Level3/3_2", "Desert/Level3/3_3"}));
    EXPECT_EQ(variants, (std::set<int>{1, 2, 3}));
}

// Repeats the model's draws by hand, so the order matters: first the variant, with bounds 1 and 5
// for a row count of 4, then the value compared with 0.1. An extra or swapped draw in
// RandomLevelPath would break it.
TEST_F(TankLevelModelTest, DrawOnASeededGeneratorIsAVariantThenTheSpecialChance)
{
    FinishTutorials();
    TankLevelModel::SetCurrLv(6);
    for (uint32_t seed : {1u, 2u, 3u, 42u, 5489u})
    {
        engine::Random::InitState(seed);
        int k = engine::Random::Range(1, 5);
        bool special = engine::Random::value() < 0.1f;
        // Seeding again makes the model consume the same sequence as the two draws above.
        engine::Random::InitState(seed);
        std::optional<std::string> path = model().RandomLevelPath();
        EXPECT_EQ(model().IsNormalLv, !special) << seed;
        if (special)
        {
            // A special supply draw replaces the layout path, and the variant is 4 whatever k was.
            EXPECT_EQ(path, "Desert/SupplyLevel") << seed;
            EXPECT_EQ(model().CurrLv_SmallLv, 4) << seed;
        }
        else
        {
            EXPECT_EQ(path, "Desert/Level6/6_" + std::to_string(k)) << seed;
            EXPECT_EQ(model().CurrLv_SmallLv, k) << seed;
        }
    }
}

// At one in ten, 2000 draws give about 200 specials with a spread of roughly 13, so the limits of
// 140 and 260 are wide. The fixed seed makes the count repeatable.
TEST_F(TankLevelModelTest, SupplyTurnsSpecialAboutOneDrawInTenUntilItWasShown)
{
    FinishTutorials();
    engine::Random::InitState(99);
    int special = 0;
    TankLevelModel::SetCurrLv(6);
    for (int i = 0; i < 2000; ++i)
    {
        std::optional<std::string> path = model().RandomLevelPath();
        if (!model().IsNormalLv)
        {
            ++special;
            EXPECT_EQ(path, "Desert/SupplyLevel");
        }
    }
    EXPECT_GT(special, 140);
    EXPECT_LT(special, 260);

    GameData::SaveShowedLevel(LevelType::Supply);
    // At one in ten, 300 draws without a special would be next to impossible, so 0 shows that
    // recording the kind turned it off.
    EXPECT_EQ(DrawsUntilSpecial(6, 300), 0);
    EXPECT_EQ(model().RandomLevelPath()->find("Desert/Level6/6_"), 0u);
}

// Three conditions are taken in turn: the merge tutorial, a row with a special type, and whether
// that kind was already shown. The last one holds back supply and lucky wheel but not air drops.
TEST_F(TankLevelModelTest, SpecialKindsNeedTheMergeTutorialAndOnlyAirDropsRepeat)
{
    GameData::SetGuide_TankLevel_IsCompleted(true);
    engine::Random::InitState(5);
    EXPECT_EQ(DrawsUntilSpecial(6, 300), 0); // merge tutorial not done
    GameData::SetGuide_TankMerge_IsCompleted(true);
    EXPECT_EQ(DrawsUntilSpecial(1, 300), 0); // a normal row never turns special

    // An air-drop row keeps its layout path; recording it changes nothing.
    GameData::SaveShowedLevel(LevelType::AirDrop);
    EXPECT_GT(DrawsUntilSpecial(4, 300), 0);
    // The last draw was special, yet its variant still lies within the row's count of 2.
    EXPECT_TRUE(model().CurrLv_SmallLv >= 1 && model().CurrLv_SmallLv <= 2);
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(model().RandomLevelPath()->rfind("Desert/Level4/4_", 0), 0u);

    EXPECT_GT(DrawsUntilSpecial(8, 300), 0);
    GameData::SaveShowedLevel(LevelType::Turntable);
    EXPECT_EQ(DrawsUntilSpecial(8, 300), 0);
}

// Changing the chapter does not touch the loaded list; LoadLevelConfig must follow, or the levels
// of the old chapter stay in use.
TEST_F(TankLevelModelTest, ListFollowsTheChapterOnReload)
{
    EXPECT_EQ(model().AllLevels.size(), 10u);
    GameData::SetCurrMap("Snowfield");
    EXPECT_EQ(model().AllLevels.size(), 10u); // kept until reloaded
    model().LoadLevelConfig();
    EXPECT_EQ(model().AllLevels.size(), 2u);
    EXPECT_EQ(model().GetFirstLevelPath(), "Snowfield/Level1/1_1");
}

// A saved chapter counts only if its id is in the "map" table; otherwise Desert is used for the
// id, the level list and the paths. The fallback applies to reading alone, and the saved text
// stays as it was.
TEST_F(TankLevelModelTest, UnknownSavedChapterReadsAsDesert)
{
    for (const char* saved : {"../../etc", "Moon", ""})
    {
        GameData::SetCurrMap(saved);
        // A new capture for each value, so every one of them has to log its own warning.
        engine::LogCapture log;
        EXPECT_EQ(TankLevelModel::CurrentChapterId(), "Desert") << saved;
        model().LoadLevelConfig();
        EXPECT_EQ(model().AllLevels.size(), 10u) << saved;
        EXPECT_EQ(model().RandomLevelPath(), "Desert/Level1/1_0") << saved;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "is not in \"map\"")) << saved;
        EXPECT_EQ(GameData::CurrMap(), saved);
    }
}
} // namespace
