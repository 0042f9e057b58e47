/*
 * Draws, stores and advances the day's task list. Progress calls find their task through
 * GetTasks(), which first checks the date, so the first call after midnight replaces the list
 * before anything is counted. Tasks point at rows of the loaded table, and the saved record holds
 * only ids and progress, so rows are looked up again on reading. References to tasks must not be
 * kept across GetTasks() calls, as a new list destroys the old entries.
 */
#include "core/data/models/TaskModel.h"

#include <algorithm>
#include <climits>

#include "core/data/GameData.h"
#include "core/data/tables/TableLoader.h"
#include "core/services/MyGameTimer.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/json/Json.h"
#include "engine/store/Prefs.h"
#include "platform/host/InternalSDK.h"

namespace
{
std::unique_ptr<TaskModel>& Instance()
{
    static std::unique_ptr<TaskModel> instance;
    return instance;
}

// Type 1 stays out of the random draw.
constexpr int kFirstDrawnType = 2;
} // namespace

const ::TaskVO* TaskModel::MyTaskVO::TaskVO() const
{
    // Only a found row is cached; an unknown id is searched again on each call.
    if (_taskVO == nullptr)
        _taskVO = TaskModel::GetInstance().GetTaskVOById(id);
    return _taskVO;
}

bool TaskModel::MyTaskVO::IsCompleted() const
{
    const ::TaskVO* row = TaskVO();
    return row != nullptr && currCount >= row->count;
}

TaskModel& TaskModel::GetInstance()
{
    auto& instance = Instance();
    if (!instance)
    {
        instance.reset(new TaskModel());
        // Runs after the instance is stored, so a GetInstance() call made while the list loads
        // finds it instead of building a second one.
        instance->GetTasks();
    }
    return *instance;
}

void TaskModel::ResetInstance()
{
    Instance().reset();
}

TaskModel::TaskModel() : _allTask(LoadTable<TaskListVO>().tasks)
{
    // The map points into _allTask, so that vector must not grow or be reordered afterwards.
    for (const ::TaskVO& row : _allTask)
        _tasksKV[row.type].push_back(&row);
}

const ::TaskVO* TaskModel::GetTaskVOById(int id) const
{
    for (const ::TaskVO& row : _allTask)
        if (row.id == id)
            return &row;
    return nullptr;
}

const ::TaskVO* TaskModel::GetVideoTaskVO() const
{
    auto it = _tasksKV.find(TaskType::VideoTimes);
    return it == _tasksKV.end() || it->second.empty() ? nullptr : it->second.front();
}

TaskModel::MyTaskListVO& TaskModel::GetTasks()
{
    const std::string today = MyGameTimer::GetTodayDateString();
    // An empty list is accepted only if it was drawn here; an empty one read from the save falls
    // through to a new draw.
    if (_hasList && _myTaskList.time == today && (!_myTaskList.tasks.empty() || _drawn))
        return _myTaskList;
    if (ReadSavedList(today))
        return _myTaskList;
    DrawList(today);
    return _myTaskList;
}

bool TaskModel::ReadSavedList(const std::string& today)
{
    const std::string text = engine::Prefs::GetString(KEY_MY_TASKS, "");
    if (text.empty())
        return false;
    MyTaskListVO saved;
    std::string problems;
    // A failed parse is only logged; the date check below decides whether anything of the record
    // is used.
    if (!engine::FromJson(text, saved, &problems))
        engine::Debug::LogWarning("MyTasks: unreadable record dropped (" + problems + ")");
    if (saved.time != today)
    {
        // Another day's list is never reused.
        _hasList = false;
        _drawn = false;
        _myTaskList = {};
        engine::Prefs::DeleteKey(KEY_MY_TASKS);
        engine::Prefs::Save();
        return false;
    }
    // A task whose row the table no longer has could be neither shown nor counted.
    const size_t before = saved.tasks.size();
    // Also fills the row pointer of each task that stays, which spares the later lookup.
    std::erase_if(saved.tasks,
                  [this](MyTaskVO& t)
                  {
                      t._taskVO = GetTaskVOById(t.id);
                      if (t._taskVO == nullptr)
                          engine::Debug::LogWarning("MyTasks: task id " + std::to_string(t.id) +
                                                    " is not in the table; dropped");
                      return t._taskVO == nullptr;
                  });
    _myTaskList = std::move(saved);
    _hasList = true;
    _drawn = false;
    if (_myTaskList.tasks.empty())
        return false;
    // Written back only when tasks were dropped, so an intact record costs no write.
    if (_myTaskList.tasks.size() != before)
        SaveMyTasks();
    return true;
}

void TaskModel::DrawList(const std::string& today)
{
    // Stops at INT_MAX, since one more would overflow the int.
    GameData::SetPlayDays(GameData::PlayDays() < INT_MAX ? GameData::PlayDays() + 1 : INT_MAX);

    std::vector<const ::TaskVO*> rows;
    if (!_allTask.empty())
        rows.push_back(&_allTask.front());
    else
        engine::Debug::LogError("task: the table has no rows; no tasks today");
    if (const ::TaskVO* video = GetVideoTaskVO())
        rows.push_back(video);
    else if (!_allTask.empty())
        engine::Debug::LogError("task: no row of type VideoTimes; the list goes without it");

    // Ends because each pass either adds a row of a type not yet listed or finds no open type and
    // breaks.
    while (rows.size() < static_cast<size_t>(TASK_READ_COUNT))
    {
        // Only types that still have rows and are not in the list yet: every draw adds a task.
        std::vector<TaskType> open;
        for (int t = kFirstDrawnType; t <= TYPE_COUNT; ++t)
        {
            const TaskType type = static_cast<TaskType>(t);
            auto it = _tasksKV.find(type);
            if (it == _tasksKV.end() || it->second.empty())
                continue;
            if (std::none_of(rows.begin(), rows.end(), [type](const ::TaskVO* r) { return r->type == type; }))
                open.push_back(type);
        }
        if (open.empty())
        {
            if (!_allTask.empty())
                engine::Debug::LogError("task: no task type left to draw; today's list holds " +
                                        std::to_string(rows.size()) + " of " +
                                        std::to_string(TASK_READ_COUNT) + " tasks");
            break;
        }
        // The type is drawn first and then one of its rows, so a type with one row is as likely as
        // a type with five.
        const TaskType type =
            open[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(open.size())))];
        const auto& ofType = _tasksKV[type];
        rows.push_back(
            ofType[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(ofType.size())))]);
    }

    _myTaskList = {};
    _myTaskList.time = today;
    for (const ::TaskVO* row : rows)
    {
        MyTaskVO task;
        task.id = row->id;
        task._taskVO = row;
        _myTaskList.tasks.push_back(task);
    }
    _hasList = true;
    _drawn = true;
    // An empty list is not written; _drawn alone remembers it until the process ends.
    if (!_myTaskList.tasks.empty())
        SaveMyTasks();
}

void TaskModel::SaveMyTasks()
{
    if (!_hasList)
        return;
    engine::Prefs::SetString(KEY_MY_TASKS, engine::ToJson(_myTaskList));
    engine::Prefs::Save();
}

TaskModel::MyTaskVO* TaskModel::FirstOfType(TaskType type)
{
    for (MyTaskVO& task : GetTasks().tasks)
    {
        const ::TaskVO* row = task.TaskVO();
        if (row != nullptr && row->type == type)
            return &task;
    }
    return nullptr;
}

void TaskModel::AddCount(TaskType type, int64_t count, bool reportVideo)
{
    if (count <= 0)
        return;
    MyTaskVO* task = FirstOfType(type);
    if (task == nullptr || task->IsCompleted())
        return;
    // The row cannot be null here, as FirstOfType returns only tasks whose row was found.
    const int target = task->TaskVO()->count;
    // Added in 64 bits and then capped, so a large int amount cannot wrap: 8 plus 5 against a
    // target of 10 stores 10.
    task->currCount =
        static_cast<int>(std::min<int64_t>(static_cast<int64_t>(task->currCount) + count, target));
    if (reportVideo && type == TaskType::VideoTimes)
        InternalSDK::LogEventWithName("watchads_oneday_" + std::to_string(task->currCount));
    SaveMyTasks();
}

// The argument's type picks the overload: an int amount can send the video event, an int64_t
// amount does not.
void TaskModel::AddTaskCount(TaskType type, int count)
{
    AddCount(type, count, true);
}

void TaskModel::AddTaskCount(TaskType type, int64_t count)
{
    AddCount(type, count, false);
}

void TaskModel::UpdateTaskCount(TaskType type, int count)
{
    MyTaskVO* task = FirstOfType(type);
    // With progress at 4, a reported 3 is ignored and a 7 replaces it; the values are not added.
    if (task == nullptr || task->IsCompleted() || task->currCount >= count)
        return;
    task->currCount = std::min(count, task->TaskVO()->count);
    SaveMyTasks();
}

// Pass an entry of GetTasks(), not a copy: SaveMyTasks writes the model's own list, so a mark on a
// copy would be lost.
void TaskModel::ReceiveTask(MyTaskVO& vo)
{
    const ::TaskVO* row = vo.TaskVO();
    if (row == nullptr || vo.received || vo.currCount < row->count)
        return;
    // Marked and saved before paying, so a second call for the same entry returns early.
    vo.received = true;
    SaveMyTasks();
    GameData::SetDiamond(GameData::Diamond() + row->diamond);
    GameData::SetPlayerExp(GameData::PlayerExp() + row->exp);
}

bool TaskModel::HaveNoReceivedTask()
{
    for (const MyTaskVO& task : GetTasks().tasks)
    {
        if (task.received)
            continue;
        const ::TaskVO* row = task.TaskVO();
        // An unreceived WatchVideo task counts even with no progress.
        if (task.IsCompleted() || (row != nullptr && row->type == TaskType::WatchVideo))
            return true;
    }
    return false;
}

// An empty list gives true.
bool TaskModel::IsTasksCompleted()
{
    for (const MyTaskVO& task : GetTasks().tasks)
        if (!task.IsCompleted() || !task.received)
            return false;
    return true;
}

void TaskModel::ClearTask()
{
    _myTaskList = {};
    _hasList = false;
    // Must be cleared too, so that the next GetTasks() draws again; that draw counts another play
    // day.
    _drawn = false;
    engine::Prefs::DeleteKey(KEY_MY_TASKS);
    engine::Prefs::Save();
}
