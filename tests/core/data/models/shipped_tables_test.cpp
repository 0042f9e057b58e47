// The models over the tables the game ships: what the rest of the game takes for granted.
#include <gmock/gmock.h>

#include "core/data/GameConst.h"
#include "core/data/GameData.h"
#include "engine/core/Debug.h"
#include "tests/core/data/models/model_fixture.h"

namespace
{
// Reads the shipped tables through the models built on them: whether they hold rows and load
// without an error, whether references from one table into another resolve, and whether a fresh
// save starts where those tables say. The fixture runs the base set-up first and then switches to
// the shipped tables, so each test asks for its models after that switch. Two tests also capture
// the log, because a bad row can show up as a message instead of an empty result.
class ShippedTables : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        UseShippedTables();
    }
};

TEST_F(ShippedTables, EveryModelLoadsWithoutAComplaint)
{
    // Opened before the models are asked for, so that what they log while loading is collected.
    engine::LogCapture log;
    EXPECT_FALSE(TankModel::GetInstance().AllTanks.empty());
    EXPECT_FALSE(EquipModel::GetInstance()._tankEquipKV.empty());
    EXPECT_FALSE(DroneModel::GetInstance().AllLevels.empty());
    EXPECT_FALSE(FragmentModel::GetInstance().AllFragments.empty());
    EXPECT_FALSE(MergeModel::GetInstance().AllMerges.empty());
    EXPECT_FALSE(MapModel::GetInstance().AllMaps.empty());
    EXPECT_FALSE(StoreModel::GetInstance().AllStore.empty());
    EXPECT_FALSE(PlayerModel::GetInstance().AllPlayers.empty());
    EXPECT_FALSE(LevelExpModel::GetInstance().AllLevelExps.empty());
    EXPECT_FALSE(TankLevelModel::GetInstance().AllLevels.empty());
    for (const auto& entry : log.Entries())
        EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.message;
}

TEST_F(ShippedTables, EveryJoinResolvesToRealRows)
{
    engine::LogCapture log;
    MapModel& maps = MapModel::GetInstance();
    for (const MapVO& map : maps.AllMaps)
        for (const MapBoxVO* box : maps.Boxes(map))
        {
            // An assertion, because the box is dereferenced in the loop below; a null reward is
            // only reported, so the remaining ones are still checked.
            ASSERT_NE(box, nullptr) << map.id;
            for (const MapRewardVO* reward : maps.Rewards(*box))
                EXPECT_NE(reward, nullptr) << map.id << " box " << box->id;
        }
    StoreModel& store = StoreModel::GetInstance();
    for (const StoreVO& offer : store.AllStore)
        if (offer.type == StoreType::Reward_OpenBox)
            for (const MapBoxVO* box : store.RewardsBox(offer))
            {
                ASSERT_NE(box, nullptr) << offer.id;
                for (const MapRewardVO* reward : store.Rewards(*box))
                    EXPECT_NE(reward, nullptr) << "offer " << offer.id << " box " << box->id;
            }
    ASSERT_NE(store.RandomBox(), nullptr);
    PlayerModel& ranks = PlayerModel::GetInstance();
    for (const PlayerVO& rank : ranks.AllPlayers)
        for (const MapRewardVO* reward : ranks.RewardFrags(rank))
            EXPECT_NE(reward, nullptr) << "rank " << rank.level;
    FragmentModel& fragments = FragmentModel::GetInstance();
    // Sizes are compared, so an id that finds no fragment shows up as a shorter result: three ids
    // with two rows found gives 2 against 3.
    for (const FragBoxVO& box : fragments.AllBox)
        EXPECT_EQ(fragments.GetFragmentsByBoxId(box.id).size(), box.fragment_id.size()) << box.id;
    EXPECT_EQ(log.Count(":"), 0);
}

TEST_F(ShippedTables, ANewGameStartsOnTheFirstLevelOfTheFirstChapterWithAFreeTankToBuy)
{
    EXPECT_EQ(TankLevelModel::CurrentChapterId(), MapModel::GetInstance().AllMaps.front().id);
    EXPECT_EQ(TankLevelModel::GetInstance().RandomLevelPath(), "Desert/Level1/1_0");
    // The second half lets the check pass where the level 1_1 resource is absent too; if it is
    // present, the first level must exist as well.
    EXPECT_TRUE(engine::Resources::Exists(*TankLevelModel::GetInstance().GetFirstLevelPath()) ||
                !engine::Resources::Exists("Desert/Level1/1_1"));
    MergeModel& merge = MergeModel::GetInstance();
    EXPECT_EQ(merge.MergeCells, MergeModel::DefaultBoard());
    GameData::SetCoin(GameData::Coin());
    const MergeVO* offer = merge.RecommendMergeVO();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->tank_id, 1);
    EXPECT_EQ(offer->level, 1);
    EXPECT_EQ(DroneModel::GetInstance().GetDroneLevelVO(0, 1)->droneId, 1);
}

TEST_F(ShippedTables, TheVideoTankUnlocksAtItsCount)
{
    TankModel& tanks = TankModel::GetInstance();
    for (const TankBasicVO& tank : tanks.AllTanks)
        if (tank.unlocktype == DroneUnlockType::VIDEO)
        {
            // The count is set to exactly the tank's value, so reaching it must be enough;
            // exceeding it is not required.
            GameData::SetWatchAd(tank.value);
            tanks.UpdateTankUnlock();
            EXPECT_TRUE(GameData::IsTankUnlocked(tank.id)) << tank.id;
        }
    // Guards the loop above: with no VIDEO row it would check nothing, and no unlock would have
    // recorded a showcase.
    EXPECT_FALSE(TankModel::RecordedShowcases.empty());
}
} // namespace
