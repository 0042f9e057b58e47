// The one rewarded-video path: what a granted, refused or unwanted answer does, and in which order.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/data/GameData.h"
#include "core/data/models/TankModel.h"
#include "core/services/RewardedVideo.h"
#include "core/widgets/common/GameTipCtr.h"
#include "engine/host/HostActivity.h"
#include "platform/ads/PluginManager.h"
#include "tests/core/widgets/common/widget_fixture.h"

namespace
{
using namespace widgettest;
using engine::host::HostActivity;

// Starts each test from a known tank model, showcase list and event log. The ad answer arrives
// inside RewardedVideo::Show, so tests check the results right after the call, without stepping
// frames.
class RewardedVideoTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Debug ads pay at once when online; offline answers (false, false) at once.
        PluginManager::Instance()->SetNativeDebug(true);
        // The showcase list is static and is cleared on its own, since one test expects exactly
        // one entry and not a difference.
        TankModel::ResetInstance();
        TankModel::RecordedShowcases.clear();
        HostActivity::ClearLoggedEvents();
    }

    void TearDown() override
    {
        TankModel::RecordedShowcases.clear();
        TankModel::ResetInstance();
        WidgetTest::TearDown();
    }

    static int VideoTaskCount()
    {
        // Entries without a TaskVO are skipped before their type is read. With no video task the
        // result is -1 both before and after a grant, so the check for tasks + 1 fails instead of
        // passing unnoticed.
        for (const TaskModel::MyTaskVO& t : TaskModel::GetInstance().GetTasks().tasks)
            if (t.TaskVO() && t.TaskVO()->type == TaskType::VideoTimes)
                return t.currCount;
        return -1;
    }

    static std::vector<std::string> EventNames()
    {
        std::vector<std::string> out;
        for (const auto& e : HostActivity::loggedEvents())
            out.push_back(e.name);
        return out;
    }

    int Tips() const { return static_cast<int>(topCanvas->gameObject()->GetComponentsInChildren<GameTipCtr>().size()); }

    // The first tank unlocked by videos, one video short of its count.
    const TankBasicVO& OneVideoShortOfATank()
    {
        // The watched count is set one below the tank's value: a tank that needs 5 videos starts
        // at 4, and the next counted video unlocks it. The reference points into the model's list,
        // so the model must not be reset while a test uses it.
        for (const TankBasicVO& tank : TankModel::GetInstance().AllTanks)
            if (tank.unlocktype == DroneUnlockType::VIDEO)
            {
                GameData::SetWatchAd(tank.value - 1);
                return tank;
            }
        // ADD_FAILURE records the failure but does not return, so the function still has to give
        // back some tank.
        ADD_FAILURE() << "the shipped tanks have no video tank";
        return TankModel::GetInstance().AllTanks.front();
    }
};

TEST_F(RewardedVideoTest, AGrantedVideoCountsUnlocksPaysThenCountsTheTaskAndLogs)
{
    const TankBasicVO& tank = OneVideoShortOfATank();
    const int watched = GameData::WatchAd();
    const int tasks = VideoTaskCount();
    struct Seen
    {
        int watched, tasks;
        bool unlocked;
        size_t showcases;
    };
    // Filled only inside onGranted, so it holds the state at the moment of payout. It stays empty
    // if the callback never runs, and the ASSERT below stops the test before it is read.
    std::optional<Seen> seen;
    RewardedVideo::Show({.onGranted = [&] {
                             seen = Seen{GameData::WatchAd(), VideoTaskCount(), GameData::IsTankUnlocked(tank.id),
                                         TankModel::RecordedShowcases.size()};
                         },
                         .successEvent = "video_test_success"});

    ASSERT_TRUE(seen.has_value());
    // Before the payout: the count and the unlock (with its showcase); the task step comes after.
    EXPECT_EQ(seen->watched, watched + 1);
    EXPECT_TRUE(seen->unlocked);
    EXPECT_EQ(seen->showcases, 1u);
    // The task count is still the old one in the callback and one higher after Show returns;
    // together the two checks pin the task step behind the payout.
    EXPECT_EQ(seen->tasks, tasks);
    EXPECT_EQ(VideoTaskCount(), tasks + 1);
    std::vector<std::string> events = EventNames();
    // Without this guard, fewer than three events would make size() - 3 wrap round to a huge
    // index. Counting from the back leaves room for events logged earlier.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[events.size() - 3], "unlocked_tank_" + std::to_string(tank.id));
    // The event carries the raised count: with no task progress before, it is "watchads_oneday_1".
    EXPECT_EQ(events[events.size() - 2], "watchads_oneday_" + std::to_string(tasks + 1));
    EXPECT_EQ(events.back(), "video_test_success");
    EXPECT_EQ(Tips(), 0);
}

TEST_F(RewardedVideoTest, ARefusedOrUnwantedAnswerPaysAndCountsNothing)
{
    struct Case
    {
        const char* name;
        bool online;
        bool wanted;
        int tips; // the video-not-ready tip only when the popup still wants the video
    };
    // Online decides whether the debug ad grants, wanted is what stillWanted returns. The middle
    // row is a grant that arrives after the popup lost interest, and it must not pay either.
    const Case cases[] = {
        {"no video ready", false, true, 1},
        {"paid meanwhile, granted", true, false, 0},
        {"paid meanwhile, refused", false, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        host::Network::SetInternetReachability(c.online ? host::NetworkReachability::ReachableViaLocalAreaNetwork
                                                        : host::NetworkReachability::NotReachable);
        const int watched = GameData::WatchAd();
        const int tasks = VideoTaskCount();
        // Tips from an earlier row may still hang under the canvas, so only the difference is
        // compared.
        const int tipsBefore = Tips();
        HostActivity::ClearLoggedEvents();
        // The event log is cleared and the counts are read afresh for each row, because all rows
        // share one fixture.
        bool paid = false;
        RewardedVideo::Show({.stillWanted = [&] { return c.wanted; },
                             .onGranted = [&] { paid = true; },
                             .successEvent = "video_test_success"});
        EXPECT_FALSE(paid);
        EXPECT_EQ(GameData::WatchAd(), watched);
        EXPECT_EQ(VideoTaskCount(), tasks);
        EXPECT_TRUE(EventNames().empty());
        EXPECT_EQ(Tips() - tipsBefore, c.tips);
    }
}

TEST_F(RewardedVideoTest, CountWatchedAloneCountsAndUnlocksWithoutTheTask)
{
    const TankBasicVO& tank = OneVideoShortOfATank();
    const int watched = GameData::WatchAd();
    const int tasks = VideoTaskCount();
    // Called without Show, so no callback, task step or success event is involved; the task count
    // must stay where it was.
    RewardedVideo::CountWatched();
    EXPECT_EQ(GameData::WatchAd(), watched + 1);
    EXPECT_TRUE(GameData::IsTankUnlocked(tank.id));
    EXPECT_EQ(VideoTaskCount(), tasks);
}
} // namespace
