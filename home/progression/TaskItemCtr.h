#pragma once
// TaskItemCtr: one row of the daily-task list: the task's text, its progress bar, its diamonds and
// experience, and exactly one state button (watch the video, collect, not done yet, received).
// The row shows an entry of TaskModel's list (the object the model keeps and saves) and changes it
// only through TaskModel. Collecting pays the task once and opens the rank-up popup when the
// experience reached a new rank.
#include <string>

#include "core/data/models/TaskModel.h"
#include "core/widgets/common/MyProgressBar.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

class TaskPopCtr;

class TaskItemCtr : public engine::Behaviour
{
public:
    static constexpr const char* kCompleteEvent = "task_complete";
    static constexpr const char* kVideoEvent = "video_taskvideo_success";
    static constexpr const char* kExpIcon = "IconExp";
    static constexpr const char* kDiamondIcon = "IconDiamond";
    static constexpr int kFlyIcons = 3;
    // Outside Chinese the texts run longer.
    static constexpr int kEnTitleFontSize = 23;
    static constexpr float kEnButtonWiden = 15;

    // Editor-set.
    engine::Ref<TaskPopCtr> parentCtr;
    engine::Ref<engine::GameObject> btnVideo;
    engine::Ref<engine::GameObject> btnComplete;
    engine::Ref<engine::GameObject> btnNoComplete;
    engine::Ref<engine::GameObject> btnReceived;
    engine::Ref<MyProgressBar> progressBar;
    engine::Ref<engine::Text> txtTitle;
    engine::Ref<engine::Text> txtDiamond;
    engine::Ref<engine::Text> txtExp;

    TaskModel::MyTaskVO* Data() const { return _data; }
    // Fills the row from the entry (none: the row keeps what it shows).
    void SetData(TaskModel::MyTaskVO* data);
    void UpdateButton();
    void OnClickCollect();
    void OnClickWatchVideo();

    // The row's texts: the title with every "%d" replaced by the target, and the progress label
    // and fraction (one-off tasks show 0/1 or 1/1 whatever their target).
    static std::string TitleOf(const TaskVO& row);
    static std::string ProgressText(const TaskModel::MyTaskVO& task, const TaskVO& row);
    static float ProgressOf(const TaskModel::MyTaskVO& task, const TaskVO& row);

    template <class A> void Fields(A& a)
    {
        a("parentCtr", parentCtr);
        a("btnVideo", btnVideo);
        a("btnComplete", btnComplete);
        a("btnNoComplete", btnNoComplete);
        a("btnReceived", btnReceived);
        a("progressBar", progressBar);
        a("txtTitle", txtTitle);
        a("txtDiamond", txtDiamond);
        a("txtExp", txtExp);
    }

protected:
    void Start() override;

private:
    engine::Vector3 IconPosition(const char* name) const;

    TaskModel::MyTaskVO* _data = nullptr;
};
