// TaskModel: the day's list and its saved record, play days, progress, pay-out, the red dot, the
// video event, and a draw that stays bounded on broken content.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/data/GameData.h"
#include "core/data/models/TaskModel.h"
#include "engine/core/Debug.h"
#include "engine/host/HostActivity.h"
#include "engine/store/Prefs.h"
#include "tests/core/data/shipped_models_fixture.h"

using engine::Prefs;
using engine::host::HostActivity;

namespace
{
// Takes TaskModel through days, restarts and progress calls on small tables, checking the list in
// memory, the record saved under MyTasks and the play days in GameData against each other.
// GetTasks returns the list held or saved for today, or draws a new one. Progress calls raise
// currCount up to the row's target, and ReceiveTask then pays the reward once. ResetInstance plays
// the part of a restart: references to the old tasks end there, and the new model has the saved
// record to go by.
nlohmann::json Row(int id, int type, int count, int diamond = 10, int exp = 5)
{
    // nlohmann turns a list of pairs that each start with a string into an object, so this builds
    // one table row.
    return {{"id", id},         {"type", type},         {"count", count},
            {"info", "任务%d"}, {"info_en", "Task %d"}, {"diamond", diamond},
            {"exp", exp}};
}

// One row per type but ExchangeCoin, so every list holds the same ten tasks (in a drawn order).
nlohmann::json Tasks()
{
    return {Row(1, 1, 3),  Row(2, 9, 5), Row(3, 2, 3),    Row(4, 3, 10), Row(5, 4, 2),
            Row(6, 5, 15), Row(7, 6, 5), Row(8, 7, 2000), Row(9, 8, 10), Row(10, 10, 1)};
}

// WriteTable also resets the models, so the ten rows replace the shipped task table before a test
// first calls M().
class TaskModelTest : public ModelsTest
{
protected:
    void SetUp() override
    {
        ModelsTest::SetUp();
        WriteTable("task", Tasks());
    }
    // Asks for the instance on each call instead of keeping a reference, so it still works after
    // ResetInstance.
    static TaskModel& M() { return TaskModel::GetInstance(); }
    // The first task of the list with that row type.
    static TaskModel::MyTaskVO& Task(TaskType type)
    {
        // Hands out a reference into the model's own list, so tests can watch or set currCount
        // through it. It must not be used after a reset or a new draw.
        for (TaskModel::MyTaskVO& t : M().GetTasks().tasks)
            if (t.TaskVO()->type == type)
                return t;
        // Some reference has to be returned even when the type is missing, so the failure is
        // recorded and the first task is returned; this needs a list that is not empty.
        ADD_FAILURE() << "no task of type " << static_cast<int>(type);
        return M().GetTasks().tasks.front();
    }
    static std::vector<std::string> EventNames()
    {
        std::vector<std::string> names;
        for (const auto& e : HostActivity::loggedEvents())
            names.push_back(e.name);
        return names;
    }
};

TEST_F(TaskModelTest, FirstDayDrawsTenTasksAndSavesThemExactly)
{
    // Copying is enough without a reset here, since no model has been made yet in this test.
    folder_.CopyShipped(); // the shipped table: several rows per type, all types
    TaskModel& m = M();
    // Making the model already counts the first play day, before GetTasks is called.
    EXPECT_EQ(GameData::PlayDays(), 1);
    const TaskModel::MyTaskListVO& list = m.GetTasks();
    ASSERT_EQ(list.tasks.size(), 10u);
    EXPECT_EQ(list.time, engine::Clock::TodayText());
    // The first two places are fixed: the table's first row, then the video task. The other eight
    // are drawn.
    EXPECT_EQ(list.tasks[0].id, m.AllTasks().front().id);
    EXPECT_EQ(list.tasks[1].id, m.GetVideoTaskVO()->id);
    std::set<TaskType> types;
    for (const auto& t : list.tasks)
    {
        ASSERT_NE(t.TaskVO(), nullptr);
        types.insert(t.TaskVO()->type);
        EXPECT_EQ(t.currCount, 0);
        EXPECT_FALSE(t.received);
    }
    EXPECT_EQ(types.size(), 10u) << "the eight drawn tasks have eight other types";

    // The saved text is built by hand to pin its key order and the absence of spaces, not just its
    // values.
    std::string expected = "{\"time\":\"" + engine::Clock::TodayText() + "\",\"tasks\":[";
    for (size_t i = 0; i < list.tasks.size(); ++i)
        expected += (i ? "," : "") + std::string("{\"id\":") + std::to_string(list.tasks[i].id) +
                    ",\"currCount\":0,\"received\":false}";
    expected += "]}";
    EXPECT_EQ(Prefs::GetString("MyTasks"), expected);

    // Asking again the same day, also after a restart, keeps the list and counts no day.
    m.GetTasks();
    // Place five is a drawn one, so finding the same id after the restart shows that the record
    // was loaded and not drawn again.
    const int sixth = list.tasks[5].id;
    TaskModel::ResetInstance();
    EXPECT_EQ(M().GetTasks().tasks[5].id, sixth);
    EXPECT_EQ(Prefs::GetString("MyTasks"), expected);
    EXPECT_EQ(GameData::PlayDays(), 1);
}

TEST_F(TaskModelTest, NextDayDrawsAFreshList)
{
    M().AddTaskCount(TaskType::Kill, 4);
    const std::string yesterday = Prefs::GetString("MyTasks");
    // Moves the clock without resetting the model, so the running instance has to notice the new
    // date by itself.
    GoToDay(1);
    const TaskModel::MyTaskListVO& list = M().GetTasks();
    EXPECT_EQ(GameData::PlayDays(), 2);
    EXPECT_EQ(list.time, engine::Clock::TodayText());
    for (const auto& t : list.tasks)
        EXPECT_EQ(t.currCount, 0);
    EXPECT_NE(Prefs::GetString("MyTasks"), yesterday);

    // An old record found at start-up is deleted and never reused.
    GoToDay(2);
    TaskModel::ResetInstance();
    // Written after the reset and before the next M() call, so the new model finds a record dated
    // two days back. It has to draw again, which takes the play days from 2 to 3.
    Prefs::SetString("MyTasks", yesterday);
    EXPECT_EQ(M().GetTasks().time, engine::Clock::TodayText());
    EXPECT_EQ(GameData::PlayDays(), 3);
}

TEST_F(TaskModelTest, ProgressByAmountStopsAtTheTarget)
{
    M().AddTaskCount(TaskType::Kill, 1);
    TaskModel::MyTaskVO& kill = Task(TaskType::Kill); // target 3
    // One step is already counted, so 1 + 5 = 6 is cut to the target 3. The reference taken above
    // sees it because the task is updated in place.
    M().AddTaskCount(TaskType::Kill, 5);
    EXPECT_EQ(kill.currCount, 3);
    M().AddTaskCount(TaskType::Kill, 1);
    EXPECT_EQ(kill.currCount, 3);
    // Id 3 is the Kill row; the comma after the count keeps a longer number such as 30 from
    // matching.
    EXPECT_NE(Prefs::GetString("MyTasks").find("{\"id\":3,\"currCount\":3,"), std::string::npos);

    TaskModel::MyTaskVO& spend = Task(TaskType::SpendCoin);
    // The amount does not fit in 32 bits and is passed as int64_t, which selects the 64-bit form
    // of the call.
    M().AddTaskCount(TaskType::SpendCoin, int64_t{5'000'000'000});
    EXPECT_EQ(spend.currCount, spend.TaskVO()->count) << "a 64-bit amount clamps to the target";
    M().AddTaskCount(TaskType::None, 3); // no such task: nothing
    M().AddTaskCount(TaskType::MergeTimes, 0);
    M().AddTaskCount(TaskType::MergeTimes, -2);
    EXPECT_EQ(Task(TaskType::MergeTimes).currCount, 0);
}

TEST_F(TaskModelTest, ProgressToAValueNeverGoesDown)
{
    TaskModel::MyTaskVO& once = Task(TaskType::PassLevelOnce);
    const int target = once.TaskVO()->count; // 10
    // The result is the larger of the old count and the value reached, capped at the target of 10:
    // 2 then 4 gives 4, 6 then 4 stays 6, and 13 gives 10.
    struct Case
    {
        int before;
        int reached;
        int after;
    } cases[] = {{2, 4, 4}, {6, 4, 6}, {0, target + 3, target}, {target, target + 1, target}};
    for (const Case& c : cases)
    {
        // Sets the starting count through the reference, so the cases do not depend on each other.
        once.currCount = c.before;
        M().UpdateTaskCount(TaskType::PassLevelOnce, c.reached);
        EXPECT_EQ(once.currCount, c.after) << c.before << " -> " << c.reached;
    }
}

TEST_F(TaskModelTest, ReceiveTaskPaysOnceAndOnlyWhenComplete)
{
    TaskModel::MyTaskVO& kill = Task(TaskType::Kill);
    const ::TaskVO row = *kill.TaskVO(); // a copy: the model is made again below
    // Called at count 0 on purpose: an unfinished task must be neither marked nor paid.
    M().ReceiveTask(kill);
    EXPECT_FALSE(kill.received);
    EXPECT_EQ(GameData::Diamond(), 0);

    M().AddTaskCount(TaskType::Kill, row.count);
    M().ReceiveTask(kill);
    // The second call must change nothing; with the default row the balance stays at 10 diamonds
    // and 5 experience.
    M().ReceiveTask(kill);
    EXPECT_TRUE(kill.received);
    EXPECT_EQ(GameData::Diamond(), row.diamond);
    EXPECT_EQ(GameData::PlayerExp(), row.exp);

    TaskModel::ResetInstance();
    // Fetched again because kill pointed into the model that was just reset.
    TaskModel::MyTaskVO& again = Task(TaskType::Kill);
    EXPECT_TRUE(again.received) << "collection is saved";
    M().ReceiveTask(again);
    EXPECT_EQ(GameData::Diamond(), row.diamond);
}

TEST_F(TaskModelTest, RedDotForAWaitingRewardOrTheVideoTask)
{
    EXPECT_TRUE(M().HaveNoReceivedTask()) << "the WatchVideo task shows the dot even at 0";
    TaskModel::MyTaskVO& watch = Task(TaskType::WatchVideo);
    M().AddTaskCount(TaskType::WatchVideo, watch.TaskVO()->count);
    // Collecting the WatchVideo reward is what turns the dot off, as no other task is complete at
    // this point.
    M().ReceiveTask(watch);
    EXPECT_FALSE(M().HaveNoReceivedTask());
    // The amount is cut to the target, leaving a finished but uncollected task, which turns the
    // dot on again.
    M().AddTaskCount(TaskType::MergeTimes, 1000);
    EXPECT_TRUE(M().HaveNoReceivedTask());
    EXPECT_FALSE(M().IsTasksCompleted());

    // Completes the tasks by setting their counts directly. WatchVideo is already collected, so
    // receiving it again has no further effect.
    for (TaskModel::MyTaskVO& t : M().GetTasks().tasks)
    {
        t.currCount = t.TaskVO()->count;
        M().ReceiveTask(t);
    }
    EXPECT_TRUE(M().IsTasksCompleted());
    EXPECT_FALSE(M().HaveNoReceivedTask());
}

TEST_F(TaskModelTest, EachVideoStepIsReported)
{
    const int target = Task(TaskType::VideoTimes).TaskVO()->count;
    // Two calls more than the target: with a target of 5 there are seven calls but five events,
    // numbered 1 to 5 by the new count. The plain 1 selects the int form, which is the one that
    // reports.
    for (int i = 0; i < target + 2; ++i)
        M().AddTaskCount(TaskType::VideoTimes, 1);
    std::vector<std::string> expected;
    for (int n = 1; n <= target; ++n)
        expected.push_back("watchads_oneday_" + std::to_string(n));
    EXPECT_EQ(EventNames(), expected);
    EXPECT_FALSE(HostActivity::loggedEvents().front().params.has_value()) << "an event without values";

    HostActivity::ClearLoggedEvents();
    M().ClearTask();
    M().AddTaskCount(TaskType::VideoTimes, int64_t{1});
    EXPECT_EQ(Task(TaskType::VideoTimes).currCount, 1);
    EXPECT_TRUE(EventNames().empty()) << "the 64-bit form sends nothing";
}

TEST_F(TaskModelTest, ClearTaskDrawsANewListOnTheNextRequest)
{
    M().AddTaskCount(TaskType::Kill, 2);
    M().ClearTask();
    EXPECT_FALSE(Prefs::HasKey("MyTasks"));
    EXPECT_EQ(Task(TaskType::Kill).currCount, 0);
    // A cleared list counts as a new play day when it is drawn again, even though the clock has
    // not moved.
    EXPECT_EQ(GameData::PlayDays(), 2);
    EXPECT_TRUE(Prefs::HasKey("MyTasks"));
}

TEST_F(TaskModelTest, SavedTaskOfAnUnknownIdIsDropped)
{
    const std::string today = engine::Clock::TodayText();
    // Stored before the first M() call, so the model loads this record instead of drawing. The
    // unknown task is removed from the list and the saved text, and the list is not filled up to
    // ten again.
    Prefs::SetString("MyTasks", "{\"time\":\"" + today +
                                    "\",\"tasks\":[{\"id\":1,\"currCount\":2,\"received\":false},"
                                    "{\"id\":999,\"currCount\":1,\"received\":false}]}");
    engine::LogCapture log;
    const TaskModel::MyTaskListVO& list = M().GetTasks();
    ASSERT_EQ(list.tasks.size(), 1u);
    EXPECT_EQ(list.tasks[0].currCount, 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "task id 999"));
    EXPECT_EQ(Prefs::GetString("MyTasks"),
              "{\"time\":\"" + today + "\",\"tasks\":[{\"id\":1,\"currCount\":2,\"received\":false}]}");
    EXPECT_EQ(GameData::PlayDays(), 0) << "today's list was found, no new day";
}

TEST_F(TaskModelTest, BrokenContentGivesAShorterListNeverAnEndlessDraw)
{
    // In ids, 0 accepts any row. The first case has five rows but gives four tasks: two fixed
    // ones, then one each of types 2 and 3, because the two type 2 rows may not both be drawn.
    struct Case
    {
        const char* what;
        nlohmann::json rows;
        std::vector<int> ids; // expected ids, in any order after the fixed ones
        const char* error;
    } cases[] = {
        {"three types only",
         {Row(1, 1, 1), Row(2, 9, 2), Row(3, 2, 3), Row(4, 2, 3), Row(5, 3, 1)},
         {1, 2, 0, 0},
         "no task type left to draw"},
        {"no VideoTimes row",
         {Row(1, 1, 1), Row(2, 2, 2), Row(3, 3, 3)},
         {1, 0, 0},
         "no row of type VideoTimes"},
        {"an empty table", nlohmann::json::array(), {}, "the table has no rows"},
    };
    for (const Case& c : cases)
    {
        // The new table, the deleted record and the zeroed play days make each case a first day;
        // all three must come before M() builds the model.
        WriteTable("task", c.rows);
        Prefs::DeleteKey("MyTasks");
        GameData::SetPlayDays(0);
        engine::LogCapture log;
        const TaskModel::MyTaskListVO& list = M().GetTasks();
        ASSERT_EQ(list.tasks.size(), c.ids.size()) << c.what;
        std::set<TaskType> types;
        for (size_t i = 0; i < list.tasks.size(); ++i)
        {
            ASSERT_NE(list.tasks[i].TaskVO(), nullptr) << c.what;
            types.insert(list.tasks[i].TaskVO()->type);
            if (c.ids[i] != 0)
            {
                EXPECT_EQ(list.tasks[i].id, c.ids[i]) << c.what << " #" << i;
            }
        }
        EXPECT_EQ(types.size(), list.tasks.size()) << c.what;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error)) << c.what;
        // Further calls on a short or empty list must not be taken for a missing list, or each
        // would count another play day.
        M().GetTasks();
        M().AddTaskCount(TaskType::Kill, 1);
        EXPECT_EQ(GameData::PlayDays(), 1) << c.what << ": one play day, whatever the calls";
    }
    // Refers to the last case, the empty table; the key was deleted at the start of that pass.
    EXPECT_FALSE(Prefs::HasKey("MyTasks")) << "an empty list is not saved";
    EXPECT_FALSE(M().HaveNoReceivedTask());
}
} // namespace
