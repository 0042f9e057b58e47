// The skill offers: who is a candidate for each kind, the weighted draw, the shuffles, the tutorial
// trios, and that no offer loops or fails when nothing can be drawn.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "core/data/GameData.h"
#include "core/data/skills/SkillModel.h"
#include "tests/core/data/shipped_models_fixture.h"

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace
{
// Keeps the order of the rows, which the tests of the draw order rely on. The pointers must not be
// null.
std::vector<int> Ids(const std::vector<SkillBaseVO*>& rows)
{
    std::vector<int> out;
    for (const SkillBaseVO* s : rows)
        out.push_back(s->id);
    return out;
}

class SkillOffersTest : public ModelsTest
{
protected:
    // Called several times within a test to move on to a changed table, with the rows written
    // before the instance is fetched.
    SkillModel& Model(const SkillTable& table)
    {
        WriteTable("tank_skill", table.Json());
        return SkillModel::GetInstance();
    }
    // Ids seen in any of n offers.
    template <class Draw> std::set<int> Seen(int n, Draw draw)
    {
        // A set drops order and repeats, so it answers only whether an id ever came up. Enough
        // rounds are needed before a missing id says anything about the candidates.
        std::set<int> seen;
        for (int i = 0; i < n; ++i)
            for (int id : draw())
                seen.insert(id);
        return seen;
    }
};

TEST_F(SkillOffersTest, WeightedDrawReturnsDistinctCandidatesInDrawOrder)
{
    SkillModel& m = Model(SkillTable().Open({3, 7}, 2));
    std::set<std::vector<int>> orders;
    // One offer shows a single order. Forty of them give both possible orders of ids 4 and 8 a
    // chance to appear.
    for (int i = 0; i < 40; ++i)
    {
        std::vector<int> ids = Ids(m.RandomSkill(3, 1));
        ASSERT_THAT(ids, UnorderedElementsAre(4, 8)) << "two candidates and count 3: both";
        orders.insert(ids);
    }
    EXPECT_EQ(orders.size(), 2u) << "the order depends on the draws";

    SkillModel& many = Model(SkillTable().OpenAll(1));
    for (int i = 0; i < 20; ++i)
    {
        std::vector<int> ids = Ids(many.RandomSkill(3, 1));
        ASSERT_EQ(ids.size(), 3u);
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 3u) << "distinct";
    }
    // A count of zero or below must give an empty offer and not start drawing.
    EXPECT_TRUE(many.RandomSkill(0, 1).empty());
    EXPECT_TRUE(many.RandomSkill(-2, 1).empty());
}

TEST_F(SkillOffersTest, HeavierSkillsComeFirstMoreOften)
{
    SkillTable table;
    table.Open({0, 1});
    table[0]["weight"] = 9;
    table[1]["weight"] = 1;
    SkillModel& m = Model(table);
    std::map<int, int> first;
    // With weights 9 and 1 about 1800 of the 2000 draws should start with id 1 and 200 with id 2.
    // The factor of 4 checked below holds as long as id 2 comes first fewer than 400 times, which
    // leaves wide room for chance.
    for (int i = 0; i < 2000; ++i)
        ++first[m.RandomSkill(1, 1).front()->id];
    EXPECT_GT(first[1], 4 * first[2]) << first[1] << " vs " << first[2];
    EXPECT_GT(first[2], 0);
}

TEST_F(SkillOffersTest, WeightlessCandidatesAreNeverDrawnAndTheDrawEnds)
{
    SkillTable table;
    table.Open({0, 1, 2, 3});
    for (int pos : {0, 1, 2, 3})
        table[pos]["weight"] = 0;
    table[2]["weight"] = 5; // the only weight: its chance is 1
    // A negative weight must count like no weight: id 4 is never drawn, and it does not spoil the
    // chance of id 3.
    table[3]["weight"] = -4;
    SkillModel& m = Model(table);
    for (int i = 0; i < 20; ++i)
        EXPECT_THAT(Ids(m.RandomSkill(3, 1)), ElementsAre(3)) << "fewer offers rather than an endless draw";

    table[2]["weight"] = 0;
    // Now no candidate has a positive weight, so a draw that waited for a hit would not end; the
    // offer has to be empty.
    SkillModel& none = Model(table);
    EXPECT_TRUE(none.RandomSkill(3, 1).empty());
    EXPECT_TRUE(Model(SkillTable()).RandomSkill(3, 1).empty()) << "no open skill at all";
}

TEST_F(SkillOffersTest, RankDecidesWhatIsOfferedAndWhetherTheChoiceOpens)
{
    SkillTable table;
    table.Open({0, 1, 2, 3});
    table[3]["player_level"] = 3; // rank 3 starts at 300 experience in the shipped ranks
    SkillModel& m = Model(table);
    GameData::SetCurrTank(1);
    // Thirty full offers from three candidates. Id 4 is open but needs rank 3, so it must be
    // absent at rank 1.
    EXPECT_EQ(Seen(30, [&] { return Ids(m.RandomSkill(3, 1)); }), (std::set<int>{1, 2, 3}));
    EXPECT_TRUE(m.HasEnabledSkill());
    EXPECT_EQ(m.CurrentRankLevel(), 1);

    // One point below the threshold and then the threshold itself, which already belongs to the
    // higher rank.
    GameData::SetPlayerExp(299);
    EXPECT_EQ(m.CurrentRankLevel(), 2);
    GameData::SetPlayerExp(300);
    EXPECT_EQ(m.CurrentRankLevel(), 3);
    EXPECT_TRUE(Seen(30, [&] { return Ids(m.RandomSkill(3, 1)); }).count(4));

    GameData::SetPlayerExp(0);
    // The experience is back at 0, so id 4 is out again, and with id 1 full only ids 2 and 3
    // remain. The choice needs three.
    m.AddTimeAndValue(0); // full now
    EXPECT_FALSE(m.HasEnabledSkill()) << "two left below the rank";
}

TEST_F(SkillOffersTest, TankSkillsOnlyForTheirTankAndNeverInTheGeneralOffers)
{
    // Shipped layout of the tank skills: id 23 tank 1, id 24 tank 2, id 25 tank 3.
    SkillTable table;
    table.OpenAll(1);
    table[22]["tankId"] = 1;
    table[23]["tankId"] = 2;
    table[24]["tankId"] = 3;
    // All rows get the same good quality, so the supply station and the air drop cannot leave out
    // ids 23 to 25 because of a low level; only the tank rule can do it.
    for (int pos = 0; pos < 40; ++pos)
        table[pos]["level"] = 3;
    SkillModel& tanks = Model(table);
    std::set<int> forTank2 = Seen(300, [&] { return Ids(tanks.RandomSkill(3, 2)); });
    std::set<int> forTank1 = Seen(300, [&] { return Ids(tanks.RandomSkill(3, 1)); });
    EXPECT_TRUE(forTank2.count(24));
    EXPECT_FALSE(forTank2.count(23) || forTank2.count(25));
    EXPECT_FALSE(forTank1.count(24));
    // Neither general offer is told which tank is driven, so skills bound to a tank must stay out
    // of both.
    std::set<int> general = Seen(300, [&] { return Ids(tanks.RandomSupplyStationSkill(3)); });
    for (int i = 0; i < 300; ++i)
        general.insert(tanks.RandomAirDropSkill()->id);
    for (int id : {23, 24, 25})
        EXPECT_FALSE(general.count(id)) << id;
}

TEST_F(SkillOffersTest, DroneAttackOnlyWithADrone)
{
    SkillTable table;
    table.Open({27, 0, 1, 2, 3});
    for (int pos : {27, 0, 1, 2, 3})
        table[pos]["level"] = 3;
    SkillModel& m = Model(table);
    // Joins the ids of all three kinds of offer. It draws anew at each call, so it reflects the
    // drone set just before.
    auto all = [&]
    {
        std::set<int> seen = Seen(100, [&] { return Ids(m.RandomSkill(3, 1)); });
        for (int id : Seen(100, [&] { return Ids(m.RandomSupplyStationSkill(3)); }))
            seen.insert(id);
        for (int i = 0; i < 100; ++i)
            seen.insert(m.RandomAirDropSkill()->id);
        return seen;
    };
    GameData::SetCurrDrone(0);
    EXPECT_FALSE(m.IsCanDroneSkill(m.AllSkills()[27]));
    EXPECT_TRUE(m.IsCanDroneSkill(m.AllSkills()[0]));
    EXPECT_FALSE(all().count(28));
    GameData::SetCurrDrone(2);
    EXPECT_TRUE(m.IsCanDroneSkill(m.AllSkills()[27]));
    EXPECT_TRUE(all().count(28));
}

TEST_F(SkillOffersTest, TutorialTriosAreFixedWhateverTheirStacks)
{
    // With no stacks left, the normal offers would be empty; the trios skip that condition. The
    // numbers expected below are ids, one above the position.
    SkillModel& m = Model(SkillTable()); // nothing open: every row full
    EXPECT_THAT(Ids(m.GuideSkill(2)), ElementsAre(16, 20, 22));
    EXPECT_THAT(Ids(m.GuideSkill(3)), ElementsAre(21, 36, 37));
    for (int lv : {0, 1, 4})
        EXPECT_TRUE(m.GuideSkill(lv).empty()) << lv;
}

TEST_F(SkillOffersTest, SupplyStationPrefersBetterSkillsAndNeverGivesMoreThanThree)
{
    SkillTable table;
    table.Open({0, 1, 2, 3, 4, 5, 6});
    // Five better skills against two of level 1 at positions 5 and 6. Five are enough for an offer
    // of three, so ids 6 and 7 must not appear.
    for (int pos : {0, 1, 2, 3, 4})
        table[pos]["level"] = 2;
    SkillModel& m = Model(table);
    std::set<int> seen;
    for (int i = 0; i < 50; ++i)
    {
        std::vector<int> ids = Ids(m.RandomSupplyStationSkill(3));
        ASSERT_EQ(ids.size(), 3u);
        seen.insert(ids.begin(), ids.end());
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5})) << "none of level 1 while five better ones are open";

    // Two better ones: the level-1 skills join the pool; count only decides that.
    SkillTable few;
    few.Open({0, 1, 5, 6});
    few[0]["level"] = 4;
    few[1]["level"] = 4;
    SkillModel& small = Model(few);
    std::set<int> pool = Seen(50, [&] { return Ids(small.RandomSupplyStationSkill(3)); });
    // Two better skills cannot fill a count of 3, so all four enter the pool. With a count of 2
    // they suffice and the pool stays at ids 1 and 2. A count of 10 widens the pool but still
    // gives three.
    EXPECT_EQ(pool, (std::set<int>{1, 2, 6, 7}));
    EXPECT_EQ(small.RandomSupplyStationSkill(10).size(), 3u);
    EXPECT_EQ(Seen(50, [&] { return Ids(small.RandomSupplyStationSkill(2)); }), (std::set<int>{1, 2}));
    EXPECT_TRUE(Model(SkillTable()).RandomSupplyStationSkill(3).empty());
}

TEST_F(SkillOffersTest, AirDropPoolAndItsFallbacks)
{
    SkillTable table;
    table.Open({0, 6, 7, 8, 9, 12, 13});
    // Ids 1 and 14 keep a low level, so after the ban on ids 7 to 10 only id 13 is left as a good
    // air drop.
    for (int pos : {6, 7, 8, 9, 12})
        table[pos]["level"] = 4; // 7-10 are never an air drop, whatever their level
    SkillModel& m = Model(table);
    std::set<int> seen;
    for (int i = 0; i < 50; ++i)
        seen.insert(m.RandomAirDropSkill()->id);
    EXPECT_EQ(seen, (std::set<int>{13}));

    m.AddTimeAndValue(12); // the only good one is full: any general open one but 7-10
    seen.clear();
    for (int i = 0; i < 50; ++i)
        seen.insert(m.RandomAirDropSkill()->id);
    EXPECT_EQ(seen, (std::set<int>{1, 14}));

    // Fills the two fallback skills as well. Ids 7 to 10 still have free stacks, but they may not
    // be dropped, so the result is null.
    m.AddTimeAndValue(0);
    m.AddTimeAndValue(13);
    EXPECT_EQ(m.RandomAirDropSkill(), nullptr) << "only heals left: no skill, the popup shows the heal";
}
} // namespace
