// Chapters (order, passes, boxes ready to open) and the store (red dot, random box).
#include <gmock/gmock.h>

#include <set>

#include "core/data/GameData.h"
#include "core/services/MyGameTimer.h"
#include "engine/core/Debug.h"
#include "tests/core/data/models/model_fixture.h"

using engine::Prefs;
using ::testing::ElementsAre;

namespace
{
// The chapters form one chain through prev_id. The box lists cover the odd forms: a list that
// starts with 0, an id (99) that the box table lacks, and no list at all.
constexpr const char* kMaps = R"([
  {"id": "Desert", "prev_id": "", "map_box": [1, 2]},
  {"id": "Snowfield", "prev_id": "Desert", "map_box": [0, 3]},
  {"id": "Jungle", "prev_id": "Snowfield", "map_box": [4, 99]},
  {"id": "Wasteland", "prev_id": "Jungle"}
])";
// map_level is the level to reach in the chapter before the box can be opened. Box 4 names reward
// 77, which the reward table lacks.
constexpr const char* kMapBoxes = R"([
  {"id": 1, "map_level": 3, "rewards": [1]},
  {"id": 2, "map_level": 6, "rewards": [2, 1]},
  {"id": 3, "map_level": 1, "rewards": [1]},
  {"id": 4, "map_level": 1, "rewards": [1, 77]}
])";
// The type is matched as text: reward 1 is diamonds, reward 2 a tank, which makes box 2 a tank
// box.
constexpr const char* kMapRewards = R"([
  {"id": 1, "count": 10, "type": "钻石"},
  {"id": 2, "count": 1, "type": "坦克", "type_id": 3}
])";

class MapModelTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        Write("map", kMaps);
        Write("map_box", kMapBoxes);
        Write("map_reward", kMapRewards);
    }
    MapModel& model() { return MapModel::GetInstance(); }
    // Dereferences without a check, so use it just for ids in the table; look up a missing id
    // through GetMapById, which returns null.
    const MapVO& Map(const char* id) { return *model().GetMapById(id); }
};

// _mapIndex counts from 0, so Jungle, third in the table, has 2. Lookups for an unknown chapter or
// box give null.
TEST_F(MapModelTest, ChaptersKeepTheirTablePosition)
{
    ASSERT_EQ(model().AllMaps.size(), 4u);
    EXPECT_EQ(Map("Jungle")._mapIndex, 2);
    EXPECT_EQ(model().GetMapById("Moon"), nullptr);
    EXPECT_EQ(model().GetMapBoxById(5), nullptr);
    EXPECT_EQ(model().GetMapBoxRewardById(2)->type, "坦克");
}

// IsMapsPassed asks for the chapter itself and the whole chain before it; IsPrevMapsPassed leaves
// the chapter itself out. With Jungle and Snowfield passed, the missing Desert still makes both
// answers false.
TEST_F(MapModelTest, ChainOfPassedChapters)
{
    EXPECT_TRUE(model().IsPrevMapsPassed("Desert"));
    GameData::SaveMapPassed("Jungle");
    GameData::SaveMapPassed("Snowfield");
    EXPECT_FALSE(model().IsMapsPassed("Jungle")); // the first is not passed
    EXPECT_FALSE(model().IsPrevMapsPassed("Wasteland"));
    GameData::SaveMapPassed("Desert");
    EXPECT_TRUE(model().IsMapsPassed("Jungle"));
    EXPECT_TRUE(model().IsPrevMapsPassed("Wasteland"));
    EXPECT_FALSE(model().IsMapsPassed("Wasteland"));
    // A passed id the table lacks ends the chain.
    GameData::SaveMapPassed("Moon");
    EXPECT_TRUE(model().IsMapsPassed("Moon"));

    // The capture starts after the IsMapsPassed call, so the logged line comes from
    // IsPrevMapsPassed. That one needs the chapter's row to find where the chain starts, and
    // answers false without it.
    engine::LogCapture log;
    EXPECT_FALSE(model().IsPrevMapsPassed("Moon"));
    EXPECT_TRUE(log.Contains("MapModel: no chapter Moon"));
}

// The question is whether the previous chapter is open, which depends on the one before it. Jungle
// looks at Snowfield, and Snowfield needs Desert passed. Desert has no previous chapter, and
// Snowfield's previous one has none before it, so both are true from the start.
TEST_F(MapModelTest, PreviousUnlockLooksTwoChaptersBack)
{
    EXPECT_TRUE(model().IsPrevMapUnlocked(Map("Desert")));
    EXPECT_TRUE(model().IsPrevMapUnlocked(Map("Snowfield")));
    EXPECT_FALSE(model().IsPrevMapUnlocked(Map("Jungle")));
    GameData::SaveMapPassed("Snowfield"); // the chapter just before does not matter
    EXPECT_FALSE(model().IsPrevMapUnlocked(Map("Jungle")));
    GameData::SaveMapPassed("Desert");
    EXPECT_TRUE(model().IsPrevMapUnlocked(Map("Jungle")));

    MapVO orphan;
    orphan.prev_id = "Moon"; // a previous chapter the table lacks
    EXPECT_TRUE(model().IsPrevMapUnlocked(orphan));
}

// Both chapters are marked as passed because an unpassed one would end the walk before it came
// round again. The table is replaced before the first model() call, so no reset is needed.
TEST_F(MapModelTest, ChainThatLoopsStops)
{
    Write("map", R"([{"id": "A", "prev_id": "B"}, {"id": "B", "prev_id": "A"}])");
    GameData::SaveMapPassed("A");
    GameData::SaveMapPassed("B");
    engine::LogCapture log;
    EXPECT_FALSE(model().IsMapsPassed("A"));
    EXPECT_FALSE(model().IsPrevMapsPassed("B"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "form a loop"));
}

TEST_F(MapModelTest, BoxesAndRewardsAreResolvedOnce)
{
    const auto& desert = model().Boxes(Map("Desert"));
    ASSERT_EQ(desert.size(), 2u);
    EXPECT_EQ(desert[1]->id, 2);
    // The same address on a second call shows that the resolved list is kept, not built again.
    EXPECT_EQ(&model().Boxes(Map("Desert")), &desert);
    // Rewards keep the order of the box's own list, here 2 then 1, not the order of the reward
    // table.
    EXPECT_THAT(model().Rewards(*desert[1]), ElementsAre(model().GetMapBoxRewardById(2), model().GetMapBoxRewardById(1)));
    EXPECT_TRUE(model().Boxes(Map("Snowfield")).empty()); // starts with 0
    EXPECT_TRUE(model().Boxes(Map("Wasteland")).empty());

    engine::LogCapture log;
    // An id without a row keeps its place as a null pointer, so positions still match the table's
    // list and callers have to check each entry. The two log lines are for box 99 and reward 77.
    const auto& jungle = model().Boxes(Map("Jungle"));
    ASSERT_EQ(jungle.size(), 2u);
    EXPECT_EQ(jungle[1], nullptr);
    EXPECT_THAT(model().Rewards(*jungle[0]), ElementsAre(model().GetMapBoxRewardById(1), nullptr));
    EXPECT_EQ(log.Count("MapModel:"), 2);
}

// Box 1 needs level 3, so level 2 is not enough and level 3 is. Once box 1 is received, level 10
// also reaches box 2 (level 6), but that one holds a tank. Desert has no previous chapter, so
// playability does not get in the way here.
TEST_F(MapModelTest, BoxIsReadyWhenReachedNotTakenNotATankAndTheChapterIsPlayable)
{
    const MapVO& desert = Map("Desert");
    EXPECT_FALSE(model()._CheckMapVOOpenBox(desert));
    GameData::SaveMapMaxLevel("Desert", 2);
    EXPECT_FALSE(model()._CheckMapVOOpenBox(desert));
    GameData::SaveMapMaxLevel("Desert", 3);
    EXPECT_TRUE(model()._CheckMapVOOpenBox(desert));
    EXPECT_TRUE(model().IsHasCanOpenBox());

    // Box 2 is reached too, but a tank box is never opened from chapter selection.
    GameData::SaveReceivedMapReward(1, "");
    GameData::SaveMapMaxLevel("Desert", 10);
    EXPECT_FALSE(model()._CheckMapVOOpenBox(desert));
    EXPECT_FALSE(model().IsHasCanOpenBox());

    // No boxes at all.
    GameData::SaveMapMaxLevel("Snowfield", 10);
    EXPECT_FALSE(model()._CheckMapVOOpenBox(Map("Snowfield")));
}

// Box 4 is reached at level 1, yet Jungle is closed while Snowfield is not passed; the early
// unlock opens it without that pass.
TEST_F(MapModelTest, LockedChapterBoxWaitsForThePreviousPassOrAnEarlyUnlock)
{
    GameData::SaveMapMaxLevel("Jungle", 1);
    EXPECT_FALSE(model()._CheckMapVOOpenBox(Map("Jungle")));
    GameData::SaveMapEarlyUnlock("Jungle");
    EXPECT_TRUE(model()._CheckMapVOOpenBox(Map("Jungle")));
    GameData::SaveMapMaxLevel("Desert", 3);
    // Desert (0) and Jungle (2) have boxes ready.
    EXPECT_TRUE(model().IsHasPrevOpenBox(1));
    // Both searches leave out the given index itself: nothing lies before 0, and nothing ready
    // lies after 2, although Desert and Jungle themselves have ready boxes.
    EXPECT_FALSE(model().IsHasPrevOpenBox(0));
    EXPECT_TRUE(model().IsHasNextOpenBox(1));
    EXPECT_FALSE(model().IsHasNextOpenBox(2));
    GameData::SaveReceivedMapReward(4, "store"); // a store receipt is another key
    EXPECT_TRUE(model().IsHasNextOpenBox(1));
    GameData::SaveReceivedMapReward(4, "");
    EXPECT_FALSE(model().IsHasNextOpenBox(1));
}

TEST_F(MapModelTest, IntrosLoadOnFirstUse)
{
    // The model is created before the intro table is written, so the rows can be found just
    // because GetMapIntros reads the table when it is first asked. The result keeps table order
    // within a paragraph.
    model();
    Write("map_intro", R"([{"img": "a", "paragraph": 1}, {"img": "b", "paragraph": 2}, {"img": "c", "paragraph": 1}])");
    std::vector<std::string> images;
    for (const MapIntroVO* intro : model().GetMapIntros(1))
        images.push_back(intro->img);
    EXPECT_THAT(images, ElementsAre("a", "c"));
    EXPECT_TRUE(model().GetMapIntros(3).empty());
}

// --- Store ---

constexpr const char* kStore = R"([
  {"id": 1, "type": 1, "watchad": true, "timesOneDay": 2, "value": [20]},
  {"id": 2, "type": 2, "watchad": true, "timesOneDay": 3, "costDiamond": 50, "value": [1, 2, 9]},
  {"id": 3, "type": 2, "value": [3]},
  {"id": 4, "type": 3, "costDiamond": 10, "value": [1800]}
])";
// Offers of type 2 list these ids in "value". Offer 2 also names box 9, which has no row here.
constexpr const char* kStoreBoxes = R"([
  {"id": 1, "rewards": [1, 2]},
  {"id": 2, "rewards": [3]},
  {"id": 3, "rewards": [1]}
])";
// Store boxes draw on this table of rewards, separate from the chapter rewards although the ids
// overlap.
constexpr const char* kStoreRewards = R"([
  {"id": 1, "count": 10, "type": "钻石"},
  {"id": 2, "count": 3, "type": "碎片", "type_id": 4},
  {"id": 3, "count": 500, "type": "金币"}
])";

class StoreModelTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        Write("store", kStore);
        Write("store_box", kStoreBoxes);
        Write("store_box_frag", kStoreRewards);
        engine::Clock::Set(kMidday); // far from a date change in any time zone
    }
    static constexpr int64_t kMidday = 1700049600; // 2023-11-15 12:00:00 UTC
    StoreModel& model() { return StoreModel::GetInstance(); }
    // A use of the free video offer at the current time: next one in 180 s.
    void UseFreeOffer(int usesLeft)
    {
        // The key suffix is the offer id. The date has to be written along with the count, because
        // the count holds for that date alone; on another date timesOneDay applies again.
        Prefs::SetString("store_today_1", MyGameTimer::GetTodayDateString());
        Prefs::SetInt("store_count_1", usesLeft);
        // The stamp is the moment the offer is free again, not the moment it was used.
        Prefs::SetInt("storeads_time_1", MyGameTimer::From1970Timestamp() + 180);
    }
};

// The stamp is compared with the current second: after 179 s one second is missing, and at 180 s,
// when both are equal, the offer counts. Offer 2 has to stay out of this, as 50 diamonds would
// light the dot too.
TEST_F(StoreModelTest, FreeVideoOfferCountsAgainOnceItsWaitIsOverAndOnANewDay)
{
    EXPECT_TRUE(model().HasStoreEnableItems()); // never used
    UseFreeOffer(1);
    engine::Clock::Advance(100);
    EXPECT_FALSE(model().HasStoreEnableItems()); // stamp 80 s ahead
    engine::Clock::Advance(79);
    EXPECT_FALSE(model().HasStoreEnableItems());
    engine::Clock::Advance(1);
    EXPECT_TRUE(model().HasStoreEnableItems()); // 180 s after the use

    UseFreeOffer(0);
    // 600 s is well past the 180 s wait, so the refusal comes from the used-up count.
    engine::Clock::Advance(600);
    EXPECT_FALSE(model().HasStoreEnableItems()); // no uses left today
    engine::Clock::Advance(86400);
    EXPECT_TRUE(model().HasStoreEnableItems()); // a new date brings timesOneDay back
}

TEST_F(StoreModelTest, DiamondVideoOfferCountsWhileTheDiamondsCoverIt)
{
    // Using up offer 1 leaves the answer to offer 2, which costs 50 diamonds: 49 is too few, 50 is
    // enough.
    UseFreeOffer(0);
    GameData::SetDiamond(49);
    EXPECT_FALSE(model().HasStoreEnableItems());
    GameData::SetDiamond(50);
    EXPECT_TRUE(model().HasStoreEnableItems());
    // With today's date and no uses left, offer 2 is refused even though its price is covered.
    Prefs::SetString("store_today_2", MyGameTimer::GetTodayDateString());
    Prefs::SetInt("store_count_2", 0);
    EXPECT_FALSE(model().HasStoreEnableItems());
    // Offers 3 and 4 are not paid by video: diamonds alone never light the dot.
    GameData::SetDiamond(100000);
    EXPECT_FALSE(model().HasStoreEnableItems());
}

// As with chapter boxes, the list keeps one entry for each named id: offer 2 gives three entries,
// the last one null because box 9 is unknown.
TEST_F(StoreModelTest, OfferBoxesResolveWithTheirRewards)
{
    engine::LogCapture log;
    const auto& boxes = model().RewardsBox(*model().GetStoreById(2));
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0]->id, 1);
    EXPECT_EQ(boxes[2], nullptr);
    EXPECT_TRUE(log.Contains("StoreModel: offer 2 names box 9"));
    EXPECT_THAT(model().Rewards(*boxes[0]),
                ElementsAre(model().GetStoreBoxRewardById(1), model().GetStoreBoxRewardById(2)));
    EXPECT_EQ(model().GetStoreBoxRewardById(3)->count, 500);
}

TEST_F(StoreModelTest, RandomBoxDrawsUniformlyFromTheFirstOpenBoxOffer)
{
    const auto& boxes = model().RewardsBox(*model().GetStoreById(2));
    // Seeding twice with 7 makes the test's own draw and the one inside RandomBox the same. The
    // model therefore has to draw with the same range, 0 to 2, and take nothing from the generator
    // before that.
    engine::Random::InitState(7);
    int expected = engine::Random::Range(0, 3);
    engine::Random::InitState(7);
    EXPECT_EQ(model().RandomBox(), boxes[expected]);

    std::set<const MapBoxVO*> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(model().RandomBox());
    // The null entry for box 9 takes part in the draw, so RandomBox can return null even when an
    // offer exists. Box 3 belongs to offer 3, the second of type 2, and does not turn up. The
    // earlier seed makes all 200 draws repeatable.
    EXPECT_EQ(seen, (std::set<const MapBoxVO*>{boxes[0], boxes[1], nullptr}));
}

TEST_F(StoreModelTest, RandomBoxWithoutABoxIsNone)
{
    // Offer 1 is the first of type 2 and is empty. RandomBox stops there with null and does not go
    // on to offer 2, which does hold a box.
    Write("store", R"([{"id": 1, "type": 2, "value": []}, {"id": 2, "type": 2, "value": [1]}])");
    engine::LogCapture log;
    EXPECT_EQ(model().RandomBox(), nullptr);
    EXPECT_TRUE(log.Contains("StoreModel: the open-box offer 1 holds no box"));

    Write("store", R"([{"id": 1, "type": 1, "value": [20]}])");
    // The model already holds the earlier table, so it has to be dropped before the new text is
    // seen.
    StoreModel::ResetInstance();
    EXPECT_EQ(model().RandomBox(), nullptr);
    EXPECT_TRUE(log.Contains("StoreModel: no open-box offer"));
}
} // namespace
