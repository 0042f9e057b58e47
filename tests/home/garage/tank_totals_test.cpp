/*
 * Checks the numbers behind the tank stats in three stages. TankTotals adds the tank's own values
 * at a level to the current row of each part, the fill functions turn attack and life into bar
 * fractions, and TankStatTexts formats the totals for display. For() looks the tank up by id and
 * may return nothing, while Of() takes a tank row directly, which lets a test hand in a damaged
 * one. The cases pin down the edges: missing rows, levels outside the table, values beyond the bar
 * and rounding.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Debug.h"
#include "home/garage/TankTotals.h"
#include "tests/home/garage/garage_fixture.h"

namespace
{
using namespace garagetest;

class TankTotalsTest : public GarageTest
{
};

struct TotalsCase
{
    const char* what;
    int level;
    // -1 stands for a part with no saved level, which adds nothing to the totals.
    std::array<int, kTankPartCount> parts; // saved row index: shell, armor, battery, sight, engine
    float life, attack, defend, partsCrit, fireRate, randOffset, range, moveSpeed;
};

TEST_F(TankTotalsTest, TankRowAtTheLevelPlusTheCurrentRowOfEveryPart)
{
    // Level 5 alone gives 1000 life and 500 attack; the engine's first row adds 30 life and 1 move
    // speed and takes 0.02 off the fire rate, hence 1030, 6 and 0.78. In the last case sight index
    // 9 gives the same 0.05 offset as index 2, the top row.
    const TotalsCase cases[] = {
        {"no parts, level 1", 1, {-1, -1, -1, -1, -1}, 200, 100, 20, 0, 0.8f, 0.2f, 8, 5},
        {"only the engine", 5, {-1, -1, -1, -1, 0}, 1030, 500, 20, 0, 0.78f, 0.2f, 8, 6},
        {"every part at its top row, level 15", 15, {2, 2, 2, 2, 2}, 3390, 1710, 50, 0.09f, 0.59f, 0.05f, 12.5f, 8},
        {"mixed, an index past the end reads the last row", 10, {0, 1, -1, 9, -1}, 2200, 1050, 40, 0.07f, 0.8f,
         0.05f, 11, 5},
    };
    for (const TotalsCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        InstallParts(c.parts);
        std::optional<TankTotals> t = TankTotals::For(kTankId, c.level);
        ASSERT_TRUE(t.has_value());
        EXPECT_NEAR(t->life, c.life, 1e-3);
        EXPECT_NEAR(t->attack, c.attack, 1e-3);
        EXPECT_NEAR(t->defend, c.defend, 1e-4);
        EXPECT_NEAR(t->partsCrit, c.partsCrit, 1e-6);
        // 0.05 is the tank's own critical chance; the parts' share is kept in a separate field as
        // well as in this sum.
        EXPECT_NEAR(t->crit, 0.05f + c.partsCrit, 1e-6);
        EXPECT_NEAR(t->fireRate, c.fireRate, 1e-6);
        EXPECT_NEAR(t->randOffset, c.randOffset, 1e-6);
        EXPECT_NEAR(t->range, c.range, 1e-5);
        EXPECT_NEAR(t->moveSpeed, c.moveSpeed, 1e-5);
    }
}

TEST_F(TankTotalsTest, MissingRowsAddNothingAndAMissingTankHasNoTotals)
{
    EXPECT_FALSE(TankTotals::For(4242, 1).has_value());

    // A tank whose parts have no rows at all, although levels are saved for them.
    TankBasicVO bare = MakeTank();
    // A new id keeps the fixture's part rows from matching this tank, while the saved index 2
    // still asks for a row. The lookups must then give null, and the totals must be the tank's
    // own: 3 x 100 attack and 3 x 200 life.
    bare.id = kTankId + 1;
    TankModel::GetInstance().AllTanks.push_back(bare);
    for (const char* part : TankPartNames())
        EquipModel::SaveTankPartLevel(bare.id, part, 2);
    for (const EquipVO* row : CurrentTankPartRows(bare.id))
        EXPECT_EQ(row, nullptr);
    std::optional<TankTotals> t = TankTotals::For(bare.id, 3);
    ASSERT_TRUE(t.has_value());
    EXPECT_FLOAT_EQ(t->attack, 300);
    EXPECT_FLOAT_EQ(t->life, 600);
    EXPECT_FLOAT_EQ(t->fireRate, 0.8f);
}

TEST_F(TankTotalsTest, ALevelOutsideTheRowReadsTheNearestLevelWithAWarning)
{
    TankBasicVO tank = MakeTank();
    LogCapture log;
    // Level 0 reads level 1, with 100 attack, and level 20 reads the last one, 15, with 15 x 200 =
    // 3000 life.
    EXPECT_FLOAT_EQ(TankTotals::Of(tank, 0, {}).attack, 100);
    EXPECT_FLOAT_EQ(TankTotals::Of(tank, 20, {}).life, 3000);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "at level 20"));

    // With no levels at all there is no nearest one to read, so the attack is 0 and a different
    // warning is logged.
    tank.attack.clear();
    EXPECT_FLOAT_EQ(TankTotals::Of(tank, 1, {}).attack, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no attack levels"));
}

TEST(TankTotalsFill, BarFillIsValueOverTheDisplayMaximumWithinZeroAndOne)
{
    struct Case
    {
        float value, fill;
    };
    // Both bars are measured against 3000: 750 fills a quarter, 4500 stays at full and -10 at
    // empty.
    for (const Case& c : {Case{1500, 0.5f}, Case{750, 0.25f}, Case{3000, 1}, Case{4500, 1}, Case{-10, 0}})
    {
        SCOPED_TRACE(c.value);
        TankTotals t;
        t.attack = c.value;
        t.life = c.value;
        EXPECT_FLOAT_EQ(t.AttackFill(), c.fill);
        EXPECT_FLOAT_EQ(t.LifeFill(), c.fill);
    }
}

TEST(TankStatTextsTest, NumberFormatsOfEveryText)
{
    struct Case
    {
        const char* what;
        TankTotals in;
        TankStatTexts out;
    };
    auto totals = [](float attack, float life, float defend, float baseCrit, float partsCrit, float fireRate,
                     float randOffset, float range, float moveSpeed) {
        TankTotals t;
        t.attack = attack;
        t.life = life;
        t.defend = defend;
        t.baseCrit = baseCrit;
        t.partsCrit = partsCrit;
        // These totals are put together by hand, so the sum that For() would supply has to be
        // filled in here.
        t.crit = baseCrit + partsCrit;
        t.fireRate = fireRate;
        t.randOffset = randOffset;
        t.range = range;
        t.moveSpeed = moveSpeed;
        return t;
    };
    // Attack speed is (1 - fire rate) x 100 rounded to a whole number: 0.59 gives 41, 0.994 gives
    // 0.6 and so 1, and -19 gives 2,000 with a separator, which life does not get. Accuracy is (1
    // - offset) x 100 held within 0 and 100, so -0.5 reads 100% and 1.3 reads 0%.
    const Case cases[] = {
        {"whole numbers", totals(1710, 3390, 50, 0.05f, 0.1f, 0.59f, 0.05f, 12, 8),
         {"1710", "3390", "50", "15%", "41", "95%", "12", "8"}},
        {"fractions keep their decimals, no trailing zeros", totals(1234.5f, 1234567, 12.25f, 0.125f, 0, 0.994f,
                                                                    0.125f, 12.5f, 0.3f),
         {"1234.5", "1234567", "12.25", "12.5%", "1", "87.5%", "12.5", "0.3"}},
        {"accuracy is held within 0 and 100 %, attack speed is not", totals(0, 0, 0, 0, 0, 1.25f, -0.5f, 0, 0),
         {"0", "0", "0", "0%", "-25", "100%", "0", "0"}},
        {"accuracy floor; attack speed is grouped", totals(1, 1, 1, 0.3f, 0, -19, 1.3f, 1, 1),
         {"1", "1", "1", "30%", "2,000", "0%", "1", "1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TankStatTexts s = TankStatTexts::From(c.in);
        // Compared field by field, so that a failure names the text that is wrong.
        EXPECT_EQ(s.attack, c.out.attack);
        EXPECT_EQ(s.life, c.out.life);
        EXPECT_EQ(s.defend, c.out.defend);
        EXPECT_EQ(s.crit, c.out.crit);
        EXPECT_EQ(s.attackSpeed, c.out.attackSpeed);
        EXPECT_EQ(s.accuracy, c.out.accuracy);
        EXPECT_EQ(s.range, c.out.range);
        EXPECT_EQ(s.moveSpeed, c.out.moveSpeed);
    }
}
} // namespace
