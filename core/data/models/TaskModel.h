#pragma once
// TaskModel: the day's ten tasks. Each calendar day the first request draws a list from the table
// "task": its first row, the first VideoTimes row, then one row of each of eight further types
// drawn from types 2 to 11. The list and each task's progress are saved as the JSON record
// "MyTasks" after every change:
//
//     {"time":"2024-05-01","tasks":[{"id":1,"currCount":0,"received":false},...]}
//
// Progress is reported from all over the game (AddTaskCount, UpdateTaskCount); only the first task
// of a type counts. A new list also counts a play day ("PlayDays").
//
// Created on the first GetInstance(), which loads the table and asks for today's list.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/data/Types.h"
#include "core/data/tables/TableLists.h"

class TaskModel
{
public:
    using TaskListVO = TaskModelLists::TaskListVO;

    // One task of today's list.
    struct MyTaskVO
    {
        int id = 0;
        int currCount = 0;
        bool received = false;

        // The task row, looked up by id on first use (none for an id the table lacks).
        const ::TaskVO* TaskVO() const;
        // Progress reached the row's target.
        bool IsCompleted() const;

        template <class A> void Fields(A& a)
        {
            a("id", id);
            a("currCount", currCount);
            a("received", received);
        }

    private:
        friend class TaskModel;
        mutable const ::TaskVO* _taskVO = nullptr;
    };

    struct MyTaskListVO
    {
        std::string time; // the date the list belongs to (MyGameTimer::GetTodayDateString)
        std::vector<MyTaskVO> tasks;

        template <class A> void Fields(A& a)
        {
            a("time", time);
            a("tasks", tasks);
        }
    };

    static constexpr const char* KEY_MY_TASKS = "MyTasks";
    static constexpr int TYPE_COUNT = 11;
    static constexpr int TASK_READ_COUNT = 10;

    static TaskModel& GetInstance();
    // Forgets the instance; the next GetInstance() loads the table and today's list again (tests).
    static void ResetInstance();

    // Today's list: the cached one, else the one saved for today, else a new one (saved). The
    // entries are the ones the model keeps and saves.
    MyTaskListVO& GetTasks();
    // Progress by an amount on the first task of that type, up to its target; for VideoTimes each
    // step is reported as "watchads_oneday_" + the new count. Amounts of 0 or less change nothing.
    void AddTaskCount(TaskType type, int count);
    // The same for a 64-bit amount (coins spent), without the event.
    void AddTaskCount(TaskType type, int64_t count);
    // Progress to a reached value (never down) on the first task of that type, up to its target.
    void UpdateTaskCount(TaskType type, int count);
    // Pays a completed task not yet received: its diamonds and player experience, once.
    void ReceiveTask(MyTaskVO& vo);
    // The task red dot: a task not received that is complete or of type WatchVideo.
    bool HaveNoReceivedTask();
    // Every task of today complete and received.
    bool IsTasksCompleted();
    // Forgets the list and deletes "MyTasks"; the next GetTasks() draws a new one.
    void ClearTask();
    // The first row of that id, or none.
    const ::TaskVO* GetTaskVOById(int id) const;
    // The first VideoTimes row, or none.
    const ::TaskVO* GetVideoTaskVO() const;
    // Stores the list as "MyTasks" and flushes (nothing without a list).
    void SaveMyTasks();

    const std::vector<::TaskVO>& AllTasks() const { return _allTask; }

    TaskModel(const TaskModel&) = delete;
    TaskModel& operator=(const TaskModel&) = delete;

private:
    TaskModel();

    MyTaskVO* FirstOfType(TaskType type);
    void AddCount(TaskType type, int64_t count, bool reportVideo);
    bool ReadSavedList(const std::string& today);
    void DrawList(const std::string& today);

    std::vector<::TaskVO> _allTask;
    std::map<TaskType, std::vector<const ::TaskVO*>> _tasksKV;
    MyTaskListVO _myTaskList;
    bool _hasList = false;
    // The cached list was drawn by this process: today's list even when broken content left it
    // empty, so the same day never draws (and counts a play day) twice.
    bool _drawn = false;
};
