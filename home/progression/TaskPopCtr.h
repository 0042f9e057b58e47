#pragma once
// TaskPopCtr: the full-screen daily-task list. It lists today's ten tasks of TaskModel in a fixed
// order (SortTasks), shows the all-done view instead when every task was received on opening, and
// draws the new day's list when the date changes while it is open. It slides up behind a white
// cover and closes the same way, then destroys its object.
#include <string>
#include <vector>

#include "core/data/models/TaskModel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "home/shell/HomeBaseFullPop.h"

class TaskItemCtr;

class TaskPopCtr : public HomeBaseFullPop
{
public:
    static constexpr const char* kTemplatePath = "UI/Home/TaskPop";
    static constexpr const char* kShowEvent = "view_show_task";
    static constexpr const char* kContent = "Content";
    static constexpr const char* kList = "List";
    static constexpr const char* kCloseButton = "BtnClose";
    static constexpr float kRowHeight = 160;
    static constexpr float kFade = 0.15f;
    static constexpr float kNotchDrop = 60;
    static constexpr float kTallDrop = 40;
    // The date is looked at on every third frame.
    static constexpr int kDateCheckFrames = 3;

    // Editor-set.
    engine::Ref<engine::Image> block;
    engine::Ref<TaskItemCtr> itemPrefab;
    engine::Ref<engine::RectTransform> listContainer;
    engine::Ref<engine::RectTransform> container;

    // Rows (re)filled from today's list in sorted order; true when every task is received.
    bool RefreshList();
    void OnClickClose();

    const std::vector<engine::Ref<TaskItemCtr>>& items() const { return _items; }
    const std::string& today() const { return _today; }

    // Orders the list in place by one insertion pass with the row comparison below: each entry,
    // from the second on, moves towards the front past every entry it compares below and stops at
    // the first it does not. The comparison is not symmetric, so the order is this pass's own.
    static void SortTasks(std::vector<TaskModel::MyTaskVO*>& tasks);
    // Negative when a goes before b: a received entry goes back; then anything goes back before
    // an unreceived watch-video entry; then an unfinished entry goes back; a finished one forward.
    static int Compare(const TaskModel::MyTaskVO& a, const TaskModel::MyTaskVO& b);

    template <class A> void Fields(A& a)
    {
        a("block", block);
        a("itemPrefab", itemPrefab);
        a("listContainer", listContainer);
        a("container", container);
    }

    void Update() override;

protected:
    void Start() override;

private:
    static engine::Routine OpenRoutine(engine::Ref<TaskPopCtr> self);
    static engine::Routine CloseRoutine(engine::Ref<TaskPopCtr> self);
    void FitScreen();
    void CheckDate();

    std::vector<engine::Ref<TaskItemCtr>> _items;
    std::string _today;
    bool _closing = false;
};
