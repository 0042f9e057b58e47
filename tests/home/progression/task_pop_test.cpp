// The daily-task list: the order of its rows, the row texts, collecting (rank-up popup once for the
// rank reached), the watch-video task, the all-done view and a new day while it is open.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core/data/GameData.h"
#include "core/data/models/PlayerModel.h"
#include "core/data/models/TaskModel.h"
#include "core/services/MyGameTimer.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/host/Network.h"
#include "home/progression/MilitaryLevelupPopCtr.h"
#include "home/progression/TaskItemCtr.h"
#include "home/progression/TaskPopCtr.h"
#include "home/shell/HomeTopBarCtr.h"
#include "platform/ads/PluginManager.h"
#include "tests/home/shell/home_fixture.h"

namespace
{
using namespace hometest;
using Task = TaskModel::MyTaskVO;

// Shipped task rows: 1 watches 3 videos, 2 destroys 30 enemies, 3 destroys 80.
Task Make(int id, int count, bool received = false)
{
    // The id picks the shipped row, whose count decides what currCount means: 30 finishes task 2
    // but leaves task 3 short of its 80.
    Task t;
    t.id = id;
    t.currCount = count;
    t.received = received;
    return t;
}

// The video task leads, then finished tasks waiting to be collected, then unfinished ones, and
// received ones come last. D (80 of 80) and A (30 of 30) are both finished, and D, later in the
// input, comes out ahead of A.
TEST(TaskOrder, TheInsertionPassOrdersTheExampleList)
{
    // This test has no fixture, so it clears the singleton itself to keep state from an earlier
    // test out of the sort.
    TaskModel::ResetInstance();
    Task W = Make(1, 0), A = Make(2, 30), B = Make(3, 0), C = Make(2, 30, true), D = Make(3, 80);
    // The list holds addresses of the locals and is compared by address, so A and C stay distinct
    // although both have id 2.
    std::vector<Task*> list{&W, &A, &B, &C, &D};
    TaskPopCtr::SortTasks(list);
    EXPECT_EQ(list, (std::vector<Task*>{&W, &D, &A, &B, &C}));

    // Finished entries end up in reverse list order; unfinished ones keep theirs.
    Task F1 = Make(2, 30), U1 = Make(3, 1), F2 = Make(3, 80), U2 = Make(2, 0);
    std::vector<Task*> mixed{&U1, &F1, &U2, &F2};
    TaskPopCtr::SortTasks(mixed);
    EXPECT_EQ(mixed, (std::vector<Task*>{&F2, &F1, &U1, &U2}));
}

TEST(TaskRowText, TitlesAndProgressFollowTheRow)
{
    struct Case
    {
        TaskType type;
        int count, curr;
        const char* info;
        const char* title;
        const char* progress;
        float fraction;
    };
    // The title always uses the row's count, while LevelGetDiamond and PassLevelOnce show progress
    // as a single step: 3 of 15 reads "0/1" and 10 of 10 reads "1/1". A count of one becomes
    // "once" in the English title but stays a digit in the Chinese one. The fraction is the shown
    // progress divided, so 12/30 gives 0.4.
    const Case cases[] = {
        {TaskType::Kill, 30, 12, "Destroy %d enemies", "Destroy 30 enemies", "12/30", 0.4f},
        {TaskType::Kill, 2, 2, "%d and %d", "2 and 2", "2/2", 1},
        {TaskType::UpgradeDrone, 1, 0, "Upgrade a drone %d times", "Upgrade a drone once", "0/1", 0},
        {TaskType::UpgradeDrone, 2, 1, "Upgrade a drone %d times", "Upgrade a drone 2 times", "1/2", 0.5f},
        {TaskType::UpgradeDrone, 1, 0, "升级无人机%d次", "升级无人机1次", "0/1", 0},
        {TaskType::PassLevel, 5, 0, "Clear a stage", "Clear a stage", "0/5", 0},
        {TaskType::LevelGetDiamond, 15, 3, "Win %d", "Win 15", "0/1", 0},
        {TaskType::PassLevelOnce, 10, 10, "x", "x", "1/1", 1},
        {TaskType::Kill, 0, 0, "broken row", "broken row", "0/0", 0}, // no division by zero
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.info);
        TaskVO row;
        row.type = c.type;
        row.count = c.count;
        row.info = c.info;
        // The helpers take the row beside the task, so an invented row works without giving the
        // task an id.
        Task task;
        task.currCount = c.curr;
        EXPECT_EQ(TaskItemCtr::TitleOf(row), c.title);
        EXPECT_EQ(TaskItemCtr::ProgressText(task, row), c.progress);
        EXPECT_FLOAT_EQ(TaskItemCtr::ProgressOf(task, row), c.fraction);
    }
}

// Opens the real home screen and reaches the list through the top bar. A test that needs prepared
// tasks edits them in the model and saves them before calling Open, because the rows are sorted
// and drawn while the list opens.
class TaskWorld : public HomeWorld
{
protected:
    void SetUp() override
    {
        HomeWorld::SetUp();
        PlayerModel::ResetInstance();
        host::Network::SetInternetReachability(host::NetworkReachability::ReachableViaLocalAreaNetwork);
        PluginManager::Instance()->SetNativeDebug(true); // videos are granted at once
    }
    void TearDown() override
    {
        // The rank test writes its own thresholds into this singleton, so it is reset here as well
        // as in SetUp to keep them out of later tests.
        PlayerModel::ResetInstance();
        HomeWorld::TearDown();
    }

    TaskPopCtr* Open()
    {
        LoadHome();
        HomeTopBarCtr::Instance()->OnClickTask();
        Run(0.6f);
        // The lookup goes by path, and an instantiated prefab has "(Clone)" after its name. If the
        // popup did not open, the result is null, which callers assert on before using it.
        GameObject* go = GameObject::Find("/Canvas/HomeUI/TaskPop(Clone)");
        return go ? go->GetComponent<TaskPopCtr>() : nullptr;
    }
    // Gives the visible rows in drawing order, skipping empty and hidden entries. The pointers are
    // borrowed from the popup, so fetch them again after a redraw.
    static std::vector<TaskItemCtr*> Rows(TaskPopCtr* pop)
    {
        std::vector<TaskItemCtr*> out;
        for (const auto& r : pop->items())
            if (r && r->gameObject()->activeSelf())
                out.push_back(r.get());
        return out;
    }
    static TaskItemCtr* RowOf(TaskPopCtr* pop, int id)
    {
        for (TaskItemCtr* r : Rows(pop))
            if (r->Data() && r->Data()->id == id)
                return r;
        return nullptr;
    }
    // Reads the button's own active flag; a hidden parent does not change the answer.
    static bool Shows(const Ref<GameObject>& button) { return button->activeSelf(); }
    // Counts direct children of the home UI that carry the popup component; each comparison adds 0
    // or 1.
    static int RankUpPopups()
    {
        int n = 0;
        Transform* home = HomeUICtr::Instance()->transform();
        for (int i = 0; i < home->childCount(); ++i)
            n += home->GetChild(i)->gameObject()->GetComponent<MilitaryLevelupPopCtr>() != nullptr;
        return n;
    }
};

TEST_F(TaskWorld, TenRowsInOrderWithTheirStateButtons)
{
    TaskPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    std::vector<TaskItemCtr*> rows = Rows(pop);
    ASSERT_EQ(rows.size(), 10u);
    // Rows are 160 units apart going down from zero, so the row at index 3 sits at -480.
    for (size_t k = 0; k < rows.size(); ++k)
        EXPECT_FLOAT_EQ(static_cast<RectTransform*>(rows[k]->transform())->anchoredPosition().y, -160.0f * k);
    // The watch-video task is drawn first and sorts first; nothing is finished yet.
    EXPECT_EQ(rows[0]->Data()->TaskVO()->type, TaskType::WatchVideo);
    EXPECT_TRUE(Shows(rows[0]->btnVideo));
    // Starts at 1 because the row at index 0 is the video task, which has its own button.
    for (size_t k = 1; k < rows.size(); ++k)
    {
        EXPECT_TRUE(Shows(rows[k]->btnNoComplete));
        EXPECT_FALSE(Shows(rows[k]->btnComplete));
    }
    // The first child of the container is the all-done view; the test for a fully received list
    // reads the same child.
    EXPECT_FALSE(pop->container->GetChild(0)->gameObject()->activeSelf()) << "the all-done view stays hidden";
    EXPECT_EQ(rows[1]->txtTitle->fontSize(), TaskItemCtr::kEnTitleFontSize);
}

// The shipped English titles read as sentences for every count: a task done once says "once", not
// "1 times"; every placeholder is filled.
TEST_F(TaskWorld, ShippedEnglishTitlesReadForEveryCount)
{
    // The character before the 1 must not be a digit, so "1 times" is caught but "21 times"
    // passes.
    const std::regex oneTimes("(^|[^0-9])1 times");
    // With an empty table the loop below would check nothing and the test would still succeed.
    ASSERT_FALSE(TaskModel::GetInstance().AllTasks().empty());
    for (const TaskVO& row : TaskModel::GetInstance().AllTasks())
    {
        const std::string title = TaskItemCtr::TitleOf(row);
        EXPECT_FALSE(std::regex_search(title, oneTimes)) << "task " << row.id << " reads \"" << title << "\"";
        // A percent sign left in the title means a placeholder was not replaced.
        EXPECT_EQ(title.find('%'), std::string::npos) << "task " << row.id << " reads \"" << title << "\"";
    }
}

TEST_F(TaskWorld, CollectingExperienceAcrossTwoRanksOpensTheRankUpPopupOnce)
{
    // Ranks two and three start at 10 and 20 experience here, so one task's 15 or more crosses both.
    auto& ranks = PlayerModel::GetInstance().AllPlayers;
    // The table is indexed from zero while levels count from one, so ranks[2] is the level 3
    // expected of the popup further down.
    ranks[1]._totalExp = 10;
    ranks[2]._totalExp = 20;
    TaskModel& model = TaskModel::GetInstance();
    Task* task = nullptr;
    // Takes the first task that fits. Experience starts at zero, so a reward of at least 20 is
    // needed to reach rank three in one collect. The video task is left out because it is
    // collected through its own button.
    for (Task& t : model.GetTasks().tasks)
        if (t.TaskVO()->type != TaskType::WatchVideo && t.TaskVO()->exp >= 20 && !task)
            task = &t;
    ASSERT_NE(task, nullptr);
    // Filling the count marks the task as finished but not received. It has to happen before Open
    // for the row to be sorted to index 1 and show its collect button.
    task->currCount = task->TaskVO()->count;
    model.SaveMyTasks();
    const int diamonds = GameData::Diamond();

    TaskPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    TaskItemCtr* row = RowOf(pop, task->id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Rows(pop)[1], row) << "a finished task goes before the unfinished ones";
    ASSERT_TRUE(Shows(row->btnComplete));
    // Drops the hand-overs recorded while the screen opened, so the count below covers just this
    // click.
    HomeUICtr::handOvers.clear();
    // The click handler runs inside Invoke, so the reward, the button and the popup can be checked
    // without running a frame.
    row->btnComplete->GetComponent<ButtonEffect>()->onClick.Invoke();
    EXPECT_TRUE(task->received);
    EXPECT_EQ(GameData::Diamond(), diamonds + task->TaskVO()->diamond);
    EXPECT_EQ(GameData::PlayerExp(), task->TaskVO()->exp);
    EXPECT_TRUE(Shows(row->btnReceived));
    EXPECT_EQ(RankUpPopups(), 1);
    // Checks the request as well as the popup: one entry means that crossing two ranks asked for a
    // single popup.
    EXPECT_EQ(std::count(HomeUICtr::handOvers.begin(), HomeUICtr::handOvers.end(), "SetMilitaryLevelup"), 1);
    Transform* home = HomeUICtr::Instance()->transform();
    for (int i = 0; i < home->childCount(); ++i)
        if (auto* up = home->GetChild(i)->gameObject()->GetComponent<MilitaryLevelupPopCtr>())
        {
            EXPECT_EQ(up->Player()->level, 3) << "for the rank reached";
        }
    EXPECT_EQ(Prefs::GetInt(HomeTopBarCtr::kLevelDotKey, 0), 1);
    // The row is now received and would go to the end in a fresh sort, yet it keeps index 1 under
    // the player's finger.
    EXPECT_EQ(Rows(pop)[1], row) << "the list is not sorted again after a collect";
}

TEST_F(TaskWorld, TheVideoTaskCollectsTheMomentItsLastVideoEnds)
{
    TaskModel& model = TaskModel::GetInstance();
    Task* video = nullptr;
    for (Task& t : model.GetTasks().tasks)
        if (t.TaskVO()->type == TaskType::WatchVideo)
            video = &t;
    ASSERT_NE(video, nullptr);
    // One video short of the target, so a single view both finishes and collects the task.
    video->currCount = video->TaskVO()->count - 1;
    model.SaveMyTasks();
    TaskPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    TaskItemCtr* row = RowOf(pop, video->id);
    ASSERT_TRUE(Shows(row->btnVideo));
    const int diamonds = GameData::Diamond();
    row->btnVideo->GetComponent<ButtonEffect>()->onClick.Invoke();
    // The redraw follows the end of the video, so frames must run before the rows are read again.
    Frames(2);
    EXPECT_TRUE(video->received);
    EXPECT_EQ(GameData::Diamond(), diamonds + video->TaskVO()->diamond);
    EXPECT_EQ(GameData::WatchAd(), 1);
    // The redraw can give a row object another task, so the row is looked up again by task id.
    row = RowOf(pop, video->id);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(Shows(row->btnReceived));
    EXPECT_EQ(Rows(pop).back(), row) << "received rows go to the end when the list is redrawn";
    for (TaskItemCtr* r : Rows(pop))
        if (r->Data()->TaskVO()->type == TaskType::VideoTimes)
        {
            // This was the first video of the day, hence the 1 in front of the slash.
            EXPECT_EQ(r->progressBar->text->text(), "1/" + std::to_string(r->Data()->TaskVO()->count))
                << "the day's video count is in the redrawn row";
        }
}

TEST_F(TaskWorld, EveryTaskReceivedShowsTheAllDoneView)
{
    TaskModel& model = TaskModel::GetInstance();
    // The received flag alone decides this view; the counts are left as they are.
    for (Task& t : model.GetTasks().tasks)
        t.received = true;
    model.SaveMyTasks();
    TaskPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    // The two views exclude each other: the all-done view comes on and the list goes off.
    EXPECT_TRUE(pop->container->GetChild(0)->gameObject()->activeSelf());
    EXPECT_FALSE(pop->listContainer->gameObject()->activeSelf());
}

TEST_F(TaskWorld, ANewDayRedrawsTenNewTasksWithinThreeFrames)
{
    TaskPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    TaskModel& model = TaskModel::GetInstance();
    // Everything is marked received while the list is open, so a row still bound to yesterday's
    // task would fail the received check below.
    for (Task& t : model.GetTasks().tasks)
        t.received = true;
    model.SaveMyTasks();
    // Kept as a copy, because the popup replaces its date when the day changes.
    const std::string day1 = pop->today();

    // 86400 seconds is one whole day, so the date changes whatever time the clock started from.
    Clock::Advance(86400);
    Frames(3);
    const std::string day2 = MyGameTimer::GetTodayDateString();
    ASSERT_NE(day1, day2);
    EXPECT_EQ(pop->today(), day2);
    EXPECT_EQ(model.GetTasks().time, day2);
    std::vector<TaskItemCtr*> rows = Rows(pop);
    ASSERT_EQ(rows.size(), 10u);
    for (TaskItemCtr* r : rows)
    {
        EXPECT_FALSE(r->Data()->received) << "the new day's tasks";
        // Each row must point into the model's current task vector. The elements are contiguous,
        // so an address between the first and the last belongs to it, and a pointer kept from the
        // old day's storage would show up here.
        EXPECT_GE(r->Data(), &model.GetTasks().tasks.front());
        EXPECT_LE(r->Data(), &model.GetTasks().tasks.back());
    }
    EXPECT_TRUE(HomeTopBarCtr::Instance()->taskDot->gameObject()->activeSelf()) << "the red dot follows";
}

TEST_F(TaskWorld, CloseRestoresTheHomeScreen)
{
    TaskPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    EXPECT_FALSE(HomeUICtr::Instance()->GetComponent<Canvas>()->enabled()) << "covered while open";
    // The handle turns false once the object is destroyed, whereas the raw pointer would dangle,
    // so the check after closing uses the handle.
    Ref<TaskPopCtr> ref(pop);
    pop->OnClickClose();
    Run(0.6f);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(HomeUICtr::Instance()->GetComponent<Canvas>()->enabled());
}
} // namespace
