// SkillModel: the 40 positions, stacks and values written through to the store, the steps, heals
// and hero refresh of a take, the life-to-attack rule, the getters and the row queries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/data/GameConst.h"
#include "core/data/skills/SkillModel.h"
#include "engine/core/Debug.h"
#include "engine/store/Prefs.h"
#include "tests/core/data/shipped_models_fixture.h"

using engine::Prefs;
using ::testing::ElementsAre;

namespace
{
// Stands in for the hero tank: records what the model asks, and keeps a life with the clamp the
// hero applies (life + change x initial life, at most the maximum of the current skills).
class FakeHero : public ISkillHero
{
public:
    // One recorded call of HeroRecoverLife. The field order must match that method's parameters,
    // because the record is built there by position with a brace list.
    struct Heal
    {
        float change;
        RecoverLifeType type;
        float delay;
    };

    // Applies the change at once and only records the delay and type; the amount is taken from
    // initLife whatever type is passed. With life 100, change 0 and a life factor of 0.5 the
    // result is min(100 + 0, 50) = 50, so a call with a zero change still lowers the life.
    void HeroRecoverLife(float change, RecoverLifeType type, float delay) override
    {
        heals.push_back({change, type, delay});
        // The maximum is read from the model during the call, so the model must have stepped its
        // skill before it asks for the heal. With the old factor of 1 the clamp would leave a full
        // hero at 100.
        float maxLife = initLife * SkillModel::GetInstance().LifeTopAdd();
        life = std::min(life + change * initLife, maxLife);
    }
    void UpdateHeroSkillVal() override { ++refreshes; }

    // Kept in call order, so a test that expects one heal checks the size before it reads element
    // 0.
    std::vector<Heal> heals;
    int refreshes = 0;
    float initLife = 100;
    float life = 100;
};

class SkillModelTest : public ModelsTest
{
protected:
    // The rows are written before the instance is asked for, so that a model loaded by this call
    // reads them. Tests call it again to go on with another table.
    SkillModel& Model(const SkillTable& table)
    {
        WriteTable("tank_skill", table.Json());
        return SkillModel::GetInstance();
    }
    // Makes hero_ the leader the model talks to. The hook captures this, so it is valid only while
    // the fixture object lives. It hands out the address of the member, so assigning a new
    // FakeHero to hero_ resets the records without installing the hook again.
    void UseHero()
    {
        SkillModel::LeaderHook = [this] { return static_cast<ISkillHero*>(&hero_); };
    }

    FakeHero hero_;
};

TEST_F(SkillModelTest, ShippedTableHoldsFortyPositionsInIdOrderAndAFreshRunIsAtBase)
{
    SkillModel& m = SkillModel::GetInstance();
    // An assertion and not an expectation, because the loop below indexes up to position 39.
    ASSERT_EQ(m.AllSkills().size(), 40u);
    for (int pos = 0; pos < 40; ++pos)
    {
        const SkillBaseVO& s = m.AllSkills()[static_cast<size_t>(pos)];
        EXPECT_EQ(s.id, pos + 1);
        EXPECT_EQ(s.currTimes, 0);
        EXPECT_EQ(s.value, 0);
        // Must stop the test on failure: a level of 0 would make level - 1 negative, and the cast
        // to size_t would turn it into a huge index into the name and colour lists.
        ASSERT_GE(s.level, 1);
        EXPECT_EQ(s._level, GameConst::LEVEL_NAME()[static_cast<size_t>(s.level - 1)]) << pos;
        EXPECT_EQ(s._color, GameConst::LEVEL_BG_COLORS()[static_cast<size_t>(s.level - 1)]) << pos;
    }
    // Multipliers rest at 1 and gain the skill values on top. Crit and accuracy are plain sums, so
    // their base below is 0.
    for (float multiplier : {m.FireSpeedAdd(), m.AttackAdd(), m.DroneAttackAdd(), m.MoveAdd(), m.LifeTopAdd(),
                             m.FireRangeAdd(), m.BulletImplusAdd()})
        EXPECT_FLOAT_EQ(multiplier, 1.0f);
    EXPECT_FLOAT_EQ(m.CritAdd(), 0);
    EXPECT_FLOAT_EQ(m.AccuracyAdd(), 0);
    for (bool flag : {m.IsRecoverLifeWhenKillEnemy(),
                      m.IsHasHpAdd(),
                      m.IsHasShield(),
                      m.IsFireTwice(),
                      m.IsHasPlane01(),
                      m.IsHasGrenade(),
                      m.IsHasMissile(),
                      m.IsHasDoubleMissile(),
                      m.IsHasShotGunSkill(),
                      m.IsHasSonMotherBombSkill(),
                      m.IsHasBulletThroughSkill(),
                      m.IsLifeAutoAdd(),
                      m.IsHasLifeToAttack(),
                      m.IsHasInjury(),
                      m.IsHasDodge(),
                      m.IsHasCirclegun(),
                      m.IsHasBulletFire(),
                      m.IsHasClearEnemy(),
                      m.IsHasBulletFocusSkill(),
                      m.IsHasFrozenSkill()})
        EXPECT_FALSE(flag);
    EXPECT_FALSE(Prefs::HasKey("skill_1")) << "loading writes nothing";
}

TEST_F(SkillModelTest, ShortTableIsPaddedSoEveryPositionExistsAndTheGapIsNeverOffered)
{
    // Created before the model is loaded, since the message about the short table is logged during
    // loading.
    engine::LogCapture log;
    nlohmann::json rows = nlohmann::json::array();
    // Three usable rows with weight, free stacks and level 1 demands, so the later request for
    // five offers is limited by the number of rows and not by their conditions.
    for (int id = 1; id <= 3; ++id)
        rows.push_back(
            {{"id", id}, {"name", "s"}, {"times", 2}, {"weight", 1}, {"level", 1}, {"player_level", 1}});
    WriteTable("tank_skill", rows);
    SkillModel& shortModel = SkillModel::GetInstance();
    ASSERT_EQ(shortModel.AllSkills().size(), 40u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "tank_skill: 3 rows"));
    EXPECT_EQ(shortModel.AllSkills()[39].id, 40);
    shortModel.AddTimeAndValue(39);
    EXPECT_EQ(shortModel.AllSkills()[39].currTimes, 0) << "an empty position takes no stacks";
    EXPECT_FALSE(shortModel.IsHasFrozenSkill());
    EXPECT_FLOAT_EQ(shortModel.AttackAdd(), 1.0f);
    EXPECT_EQ(shortModel.RandomSkill(5, 1).size(), 3u) << "only the three real rows are offered";
    // Both ends of the range, one past the last position and one below the first, have to be
    // turned away without touching the list. The message is checked for 40.
    shortModel.AddTimeAndValue(40);
    shortModel.AddTimeAndValue(-1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no skill at position 40"));
}

TEST_F(SkillModelTest, EachStepMovesItsGetter)
{
    // One skill position, how often it is taken, and what one getter must then return. Position 3
    // taken twice gives 1 + 2 x 0.2 = 1.4. Position 17 gives 3.0 after one take and after three,
    // so its value does not pile up although its stacks do. The last two rows name getters which
    // their skill must leave at 1.
    struct Case
    {
        int pos;
        int takes;
        // Holds a pointer to a const member function; std::function calls it on the model passed
        // as the argument.
        std::function<float(const SkillModel&)> getter;
        float expected;
    } cases[] = {
        {0, 1, &SkillModel::FireSpeedAdd, 1.1f},     {1, 1, &SkillModel::FireSpeedAdd, 1.2f},
        {2, 1, &SkillModel::AttackAdd, 1.1f},        {3, 2, &SkillModel::AttackAdd, 1.4f},
        {4, 1, &SkillModel::CritAdd, 0.02f},         {5, 1, &SkillModel::CritAdd, 0.05f},
        {29, 1, &SkillModel::CritAdd, 0.1f},         {8, 1, &SkillModel::LifeTopAdd, 1.1f},
        {9, 1, &SkillModel::LifeTopAdd, 1.2f},       {10, 1, &SkillModel::FireRangeAdd, 1.1f},
        {11, 1, &SkillModel::FireRangeAdd, 1.2f},    {17, 1, &SkillModel::BulletImplusAdd, 3.0f},
        {17, 3, &SkillModel::BulletImplusAdd, 3.0f}, {25, 1, &SkillModel::MoveAdd, 1.1f},
        {26, 1, &SkillModel::MoveAdd, 1.2f},         {27, 1, &SkillModel::DroneAttackAdd, 1.2f},
        {30, 1, &SkillModel::AccuracyAdd, 0.1f},     {31, 2, &SkillModel::AccuracyAdd, 0.4f},
        {6, 1, &SkillModel::LifeTopAdd, 1.0f},       {12, 1, &SkillModel::AttackAdd, 1.0f},
    };
    for (const Case& c : cases)
    {
        // A limit of 5 stacks leaves room for the largest number of takes in the table, 3, so no
        // case is cut short by the limit.
        SkillModel& m = Model(SkillTable().OpenAll(5));
        for (int i = 0; i < c.takes; ++i)
            m.AddTimeAndValue(c.pos);
        // Compared with a tolerance because repeated float additions of 0.1 or 0.2 are not exact.
        EXPECT_NEAR(c.getter(m), c.expected, 1e-5f) << "position " << c.pos << " x" << c.takes;
        EXPECT_EQ(m.AllSkills()[static_cast<size_t>(c.pos)].currTimes, c.takes) << c.pos;
        // Takes are saved, so without this the next case would start with the stacks of this one.
        // Position 17 appears twice and would count 4 instead of 3.
        m.Clear();
    }
}

TEST_F(SkillModelTest, StacksAndValueAreWrittenThroughAndStopAtTimes)
{
    SkillTable table;
    table.Open({0}, 3);
    SkillModel& m = Model(table);
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i)
        m.AddTimeAndValue(0);
    // Three takes of 0.1 on the base of 1. The store holds the bare sum of 0.3 without the base,
    // under the id and not the position: position 0 is skill_1.
    EXPECT_NEAR(m.FireSpeedAdd(), 1.3f, 1e-5f);
    EXPECT_NEAR(Prefs::GetFloat("skill_1"), 0.3f, 1e-5f);
    EXPECT_EQ(Prefs::GetInt("skill_1_times"), 3);

    m.AddTimeAndValue(m.AllSkills()[0]); // the row form, by id
    // Three takes by position and one by row make four lines, though the fourth changes neither
    // the stacks nor the value.
    EXPECT_EQ(log.Count("添加技能:技能1"), 4) << "a take with full stacks still logs";
    EXPECT_EQ(Prefs::GetInt("skill_1_times"), 3);
    EXPECT_NEAR(Prefs::GetFloat("skill_1"), 0.3f, 1e-5f);

    // The run survives the reload between levels, and a restart.
    SkillModel::ResetInstance();
    // Closing and reopening the store makes the new model depend on what reached the file, not on
    // values still held in memory.
    Prefs::Close();
    Prefs::Open(engine::Prefs::Path().parent_path());
    SkillModel& again = SkillModel::GetInstance();
    EXPECT_EQ(again.AllSkills()[0].currTimes, 3);
    EXPECT_NEAR(again.FireSpeedAdd(), 1.3f, 1e-5f);
}

TEST_F(SkillModelTest, HealsGoToTheLeaderWithTheirFractionAndDelay)
{
    // Positions 6 and 7 are pure heals with the longer delay. Positions 8 and 9 also raise the
    // life maximum and heal by the same fraction. Position 18 asks for a change of 0, which still
    // makes the hero apply its new, lower maximum.
    struct Case
    {
        int pos;
        float change;
        float delay;
    } cases[] = {{6, 0.3f, 0.75f}, {7, 0.6f, 0.75f}, {8, 0.1f, 0.5f}, {9, 0.2f, 0.5f}, {18, 0.0f, 0.5f}};
    for (const Case& c : cases)
    {
        // The model is not cleared between cases. Each case takes a different position once, so
        // saved stacks of earlier cases do not fill the skill under test.
        SkillModel& m = Model(SkillTable().OpenAll(2));
        hero_ = FakeHero{};
        UseHero();
        m.AddTimeAndValue(c.pos);
        ASSERT_EQ(hero_.heals.size(), 1u) << c.pos;
        EXPECT_FLOAT_EQ(hero_.heals[0].change, c.change) << c.pos;
        EXPECT_EQ(hero_.heals[0].type, RecoverLifeType::InitLife);
        EXPECT_FLOAT_EQ(hero_.heals[0].delay, c.delay) << c.pos;
        EXPECT_EQ(hero_.refreshes, 1) << c.pos;
    }
    // Other skills refresh the hero without a heal; a full skill does neither.
    SkillModel& m = Model(SkillTable().Open({0}, 1));
    hero_ = FakeHero{};
    // The limit is 1: the first take refreshes the hero, the second finds the skill full and must
    // not refresh, so the count stays at 1.
    m.AddTimeAndValue(0);
    m.AddTimeAndValue(0);
    EXPECT_TRUE(hero_.heals.empty());
    EXPECT_EQ(hero_.refreshes, 1);
}

TEST_F(SkillModelTest, WithoutABattleTheTakeStillStepsAndSaves)
{
    // No hook is installed in this test, so the take has no hero from it to heal or refresh and
    // must still finish its step and its save.
    SkillModel& m = Model(SkillTable().OpenAll(1));
    m.AddTimeAndValue(8); // a heal and a step
    m.AddTimeAndValue(32);
    EXPECT_NEAR(m.LifeTopAdd(), 1.1f, 1e-5f);
    EXPECT_EQ(Prefs::GetInt("skill_9_times"), 1);
    EXPECT_NEAR(Prefs::GetFloat("skill_33"), 0.2f, 1e-5f);
}

TEST_F(SkillModelTest, BerserkerTradesLifeForAttackAndClampsTheLife)
{
    SkillModel& m = Model(SkillTable().Open({18}));
    UseHero();
    m.AddTimeAndValue(18);
    // All three getters move from one take while the saved value stays 0, so these changes cannot
    // be read back from that value.
    EXPECT_NEAR(m.AttackAdd(), 1.3f, 1e-5f);
    EXPECT_NEAR(m.MoveAdd(), 1.2f, 1e-5f);
    EXPECT_NEAR(m.LifeTopAdd(), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(hero_.life, 50) << "a hero at full life is clamped to the halved maximum";
    EXPECT_FLOAT_EQ(Prefs::GetFloat("skill_19"), 0) << "no value of its own";
}

TEST_F(SkillModelTest, LifeToAttackAddsOnEveryTakeAndResetsItsValueOnly)
{
    SkillTable table;
    // The limit of 1 makes the second and third take of position 32 go past full stacks, which is
    // the case that sets this skill apart from the others.
    table.Open({2, 32}, 1);
    SkillModel& m = Model(table);
    UseHero();
    m.AddTimeAndValue(2);
    m.AddTimeAndValue(32);
    EXPECT_EQ(m.AllSkills()[32].currTimes, 1);
    EXPECT_NEAR(m.AllSkills()[32].value, 0.2f, 1e-5f) << "the first take: one stack and 0.2";
    EXPECT_NEAR(m.AttackAdd(), 1.3f, 1e-5f);
    EXPECT_TRUE(m.IsHasLifeToAttack());
    // Remembered because the two takes above may already have refreshed the hero; only the growth
    // from here on counts.
    const int refreshes = hero_.refreshes;
    m.AddTimeAndValue(32);
    m.AddTimeAndValue(32);
    EXPECT_EQ(m.AllSkills()[32].currTimes, 1) << "stacks stay at times";
    // 1 + 0.1 from position 2 + 3 x 0.2 from position 32. The two takes past the limit also
    // refresh the hero, unlike a full ordinary skill.
    EXPECT_NEAR(m.AttackAdd(), 1.7f, 1e-5f) << "every later take adds 0.2";
    EXPECT_NEAR(Prefs::GetFloat("skill_33"), 0.6f, 1e-5f);
    EXPECT_EQ(hero_.refreshes, refreshes + 2);

    // Sets the value to 0 and keeps the stack, so the skill remains owned and can gather value
    // again.
    m.ResetValue(32);
    EXPECT_NEAR(m.AttackAdd(), 1.1f, 1e-5f) << "back to 1 + v[2] + v[3]";
    EXPECT_TRUE(Prefs::HasKey("skill_33"));
    // The default of -1 separates a stored 0 from a missing key.
    EXPECT_FLOAT_EQ(Prefs::GetFloat("skill_33", -1), 0);
    EXPECT_EQ(Prefs::GetInt("skill_33_times"), 1);

    // Without stacks the rule does nothing, and ResetValue leaves a skill without stacks alone.
    m.Clear();
    // After the clear there are no stacks, so this call must not write a zero and bring the
    // removed key back.
    m.ResetValue(32);
    EXPECT_FALSE(Prefs::HasKey("skill_33"));
    // A position outside the list must be ignored; the test only needs the call to return.
    m.ResetValue(99);
}

TEST_F(SkillModelTest, ClearEndsTheRunForThisAndTheNextProcess)
{
    SkillModel& m = Model(SkillTable().OpenAll(3));
    // The first and last position, a switch skill, and the skill with its own value rule, so the
    // clear is tried on different kinds of skill.
    for (int pos : {0, 14, 32, 39})
        m.AddTimeAndValue(pos);
    ASSERT_TRUE(m.IsHasShield());
    m.Clear();
    for (const SkillBaseVO& s : m.AllSkills())
    {
        EXPECT_EQ(s.currTimes, 0);
        EXPECT_EQ(s.value, 0);
        // The keys have to be gone, not merely zero, both for the value and for the stack count.
        EXPECT_FALSE(Prefs::HasKey("skill_" + std::to_string(s.id)));
        EXPECT_FALSE(Prefs::HasKey("skill_" + std::to_string(s.id) + "_times"));
    }
    const auto folder = Prefs::Path().parent_path();
    SkillModel::ResetInstance();
    Prefs::Close();
    Prefs::Open(folder);
    for (const SkillBaseVO& s : SkillModel::GetInstance().AllSkills())
        EXPECT_EQ(s.currTimes, 0) << s.id;
}

TEST_F(SkillModelTest, DebugRowsCountAsOwnedAndTakeOneStackAtLoadOnlyOnce)
{
    SkillTable table;
    // Two stacks are allowed, so a wrongly repeated take at the second load would show as 2 and
    // not be hidden by the limit.
    table.Open({14, 0}, 2);
    table[14]["isDebug"] = true;
    table[0]["isDebug"] = true;
    table[35]["isDebug"] = true; // no stacks to take, still owned
    WriteTable("tank_skill", table.Json());
    SkillModel& m = SkillModel::GetInstance();
    EXPECT_TRUE(m.IsHasShield());
    EXPECT_TRUE(m.IsHasCirclegun());
    EXPECT_EQ(m.AllSkills()[14].currTimes, 1);
    EXPECT_NEAR(m.FireSpeedAdd(), 1.1f, 1e-5f);
    EXPECT_EQ(Prefs::GetInt("skill_15_times"), 1);

    SkillModel::ResetInstance();
    EXPECT_EQ(SkillModel::GetInstance().AllSkills()[14].currTimes, 1) << "saved stacks: no second take";
}

TEST_F(SkillModelTest, QualityNameOnlyForLevelsOneToFive)
{
    SkillTable table;
    // Levels just below, at the top of and just above the range 1 to 5. Level 5 maps to index 4 of
    // the name list; the other two get an empty name instead of an index outside it.
    table[0]["level"] = 0;
    table[1]["level"] = 5;
    table[2]["level"] = 6;
    WriteTable("tank_skill", table.Json());
    SkillModel& m = SkillModel::GetInstance();
    EXPECT_EQ(m.AllSkills()[0]._level, "");
    EXPECT_EQ(m.AllSkills()[1]._level, GameConst::LEVEL_NAME()[4]);
    EXPECT_EQ(m.AllSkills()[2]._level, "");
}

TEST_F(SkillModelTest, NamesFollowTheDeviceLanguage)
{
    engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
    // The name is chosen while the table is loaded, so after a language change both models are
    // dropped and the next access loads them again.
    LocalizationModel::ResetInstance();
    SkillModel::ResetInstance();
    EXPECT_EQ(SkillModel::GetInstance().AllSkills()[0].name,
              SkillModel::GetInstance().AllSkills()[0].name_en);
    engine::Application::SetSystemLanguage(engine::SystemLanguage::Chinese);
    LocalizationModel::ResetInstance();
    SkillModel::ResetInstance();
    EXPECT_NE(SkillModel::GetInstance().AllSkills()[0].name,
              SkillModel::GetInstance().AllSkills()[0].name_en);
}

TEST_F(SkillModelTest, RowQueriesAndIsEnable)
{
    SkillModel& m = SkillModel::GetInstance(); // shipped: ids 23, 24, 25 belong to tanks 1, 2, 3
    auto ids = [](const std::vector<SkillBaseVO*>& rows)
    {
        std::vector<int> out;
        for (const SkillBaseVO* s : rows)
            out.push_back(s->id);
        return out;
    };
    EXPECT_THAT(ids(m.GetTankSpecialSkill(2)), ElementsAre(24));
    EXPECT_TRUE(m.GetTankSpecialSkill(9).empty());
    // This loop would also pass on an empty result; the check after it shows that the query does
    // find rows for level 1.
    for (const SkillBaseVO* s : m.GetSkillsByLv(5))
        EXPECT_EQ(s->player_level, 5);
    EXPECT_FALSE(m.GetSkillsByLv(1).empty());

    SkillBaseVO row;
    row.times = 2;
    row.player_level = 3;
    // The row allows 2 stacks and needs level 3. With tankId 0 it fits any tank: level 3 is
    // enough, level 2 is not, and 2 of 2 stacks refuse it even at level 9. With tankId 2 it is
    // enabled for tank 2 and refused for tank 1.
    struct Case
    {
        int tankId;
        int currTimes;
        int requireLv;
        int askTank;
        bool enabled;
    } cases[] = {
        {0, 0, 3, 1, true},  {0, 0, 2, 1, false}, {0, 2, 9, 1, false},
        {2, 0, 3, 1, false}, {2, 0, 3, 2, true},  {0, 1, 4, 7, true},
    };
    for (const Case& c : cases)
    {
        row.tankId = c.tankId;
        row.currTimes = c.currTimes;
        EXPECT_EQ(SkillModel::IsEnable(row, c.requireLv, c.askTank), c.enabled)
            << c.tankId << " " << c.currTimes << " " << c.requireLv << " " << c.askTank;
    }
}
} // namespace
