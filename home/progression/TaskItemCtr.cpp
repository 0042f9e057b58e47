/*
 * Draws one task entry and turns taps into payments. SetData keeps a pointer to the entry, writes
 * the texts and the bar from its table row and ends in UpdateButton, which picks the button from
 * the count and the received flag. A tap on collect has TaskModel pay, then redraws the button and
 * compares the rank before and after. A finished video raises the video count and, once the target
 * is met, goes through the same collect path.
 */
#include "home/progression/TaskItemCtr.h"

#include <algorithm>

#include "core/data/GameData.h"
#include "core/data/models/PlayerModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/RewardedVideo.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/RegisterComponent.h"
#include "engine/ui/RectTransform.h"
#include "home/progression/TaskPopCtr.h"
#include "home/shell/HomeTopBarCtr.h"
#include "home/shell/HomeUICtr.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(TaskItemCtr);

using namespace engine;

namespace
{
// A saved id the table lacks shows as an empty task with nothing to pay.
const TaskVO& RowOf(const TaskModel::MyTaskVO& task)
{
    // Static, because callers hold on to the returned reference; a plain local would be gone on
    // return.
    static const TaskVO kNone;
    const TaskVO* row = task.TaskVO();
    return row ? *row : kNone;
}

bool IsOneOff(TaskType type) { return type == TaskType::LevelGetDiamond || type == TaskType::PassLevelOnce; }

void Show(const Ref<GameObject>& go, bool on)
{
    if (GameObject* g = go.get())
        g->SetActive(on);
}

// Adds to the current width, so every call widens further; Start calls it once for each button.
void Widen(const Ref<GameObject>& go, float dx)
{
    if (auto* rt = go ? dynamic_cast<RectTransform*>(go->transform()) : nullptr)
        rt->SetSizeDelta(rt->sizeDelta() + Vector2(dx, 0));
}
} // namespace

std::string TaskItemCtr::TitleOf(const TaskVO& row)
{
    const std::string count = std::to_string(row.count);
    std::string title = row.info;
    // The tables hold the count for every target; English says a single time "once", not "1 times".
    static const std::string kTimes = "%d times";
    // This pass has to come before the general one, which would leave "1 times". "Play %d times"
    // becomes "Play once" for 1 and "Play 3 times" for 3.
    if (row.count == 1)
        for (size_t at = title.find(kTimes); at != std::string::npos; at = title.find(kTimes, at))
            title.replace(at, kTimes.size(), "once");
    // The search resumes behind the inserted digits, so it moves forward even though the title
    // changes length.
    for (size_t at = title.find("%d"); at != std::string::npos; at = title.find("%d", at + count.size()))
        title.replace(at, 2, count);
    return title;
}

std::string TaskItemCtr::ProgressText(const TaskModel::MyTaskVO& task, const TaskVO& row)
{
    // With a target of 10, a count of 7 reads 0/1 and a count of 10 reads 1/1.
    if (IsOneOff(row.type))
        return task.currCount < row.count ? "0/1" : "1/1";
    // Neither this label nor ProgressOf caps the count: 5 of 3 reads 5/3, and the bar is given
    // about 1.67.
    return std::to_string(task.currCount) + "/" + std::to_string(row.count);
}

float TaskItemCtr::ProgressOf(const TaskModel::MyTaskVO& task, const TaskVO& row)
{
    if (IsOneOff(row.type))
        return task.currCount < row.count ? 0.0f : 1.0f;
    // A target of 0 would divide by zero: such a task counts as done.
    return static_cast<float>(task.currCount) / static_cast<float>(std::max(row.count, 1));
}

void TaskItemCtr::Start()
{
    BindClick(btnComplete ? btnComplete->GetComponent<ButtonEffect>() : nullptr, this, &TaskItemCtr::OnClickCollect);
    BindClick(btnVideo ? btnVideo->GetComponent<ButtonEffect>() : nullptr, this, &TaskItemCtr::OnClickWatchVideo);
    // The clicks are bound above because this return ends Start for Chinese.
    if (LocalizationModel::GetInstance().IsChinese())
        return;
    if (Text* t = txtTitle.get())
        t->SetFontSize(kEnTitleFontSize);
    for (const Ref<GameObject>* b : {&btnVideo, &btnComplete, &btnNoComplete, &btnReceived})
        Widen(*b, kEnButtonWiden);
}

void TaskItemCtr::SetData(TaskModel::MyTaskVO* data)
{
    // Stored before the null check, so null detaches the row: its texts and buttons stay as they
    // are, but OnClickCollect finds no entry and does nothing.
    _data = data;
    if (!data)
        return;
    const TaskVO& row = RowOf(*data);
    if (Text* t = txtTitle.get())
        t->SetText(TitleOf(row));
    if (MyProgressBar* bar = progressBar.get())
    {
        bar->InitProgress(ProgressOf(*data, row));
        if (Text* t = bar->text.get())
            t->SetText(ProgressText(*data, row));
    }
    if (Text* t = txtDiamond.get())
        t->SetText("X" + std::to_string(row.diamond));
    if (Text* t = txtExp.get())
        t->SetText("X" + std::to_string(row.exp));
    UpdateButton();
}

void TaskItemCtr::UpdateButton()
{
    // All four go off first, so a reused row cannot keep the button of its former task. Without an
    // entry none comes back on.
    for (const Ref<GameObject>* b : {&btnVideo, &btnComplete, &btnNoComplete, &btnReceived})
        Show(*b, false);
    if (!_data)
        return;
    const TaskVO& row = RowOf(*_data);
    const bool done = _data->currCount >= row.count;
    // Tested first, because a paid task has normally reached its count too and would otherwise
    // offer collect again.
    if (_data->received)
        Show(btnReceived, true);
    else if (row.type == TaskType::WatchVideo)
        // The video task pays as its last video ends; it never waits for a tap.
        Show(done ? btnReceived : btnVideo, true);
    else
        Show(done ? btnComplete : btnNoComplete, true);
}

Vector3 TaskItemCtr::IconPosition(const char* name) const
{
    // If the row has no child of that name, the icons fly from the row's own position.
    Transform* t = transform()->Find(name);
    return (t ? t : transform())->position();
}

void TaskItemCtr::OnClickCollect()
{
    if (!_data)
        return;
    const TaskVO& row = RowOf(*_data);
    InternalSDK::LogEventWithName(kCompleteEvent, {{"task", std::to_string(row.id)}});
    PlayerModel& ranks = PlayerModel::GetInstance();
    // The level has to be read before ReceiveTask pays the experience, or there would be nothing
    // to compare with. No matching rank counts as level 0.
    const PlayerVO* before = ranks.GetPlayerByExp(GameData::PlayerExp());
    const int beforeLevel = before ? before->level : 0;

    TaskModel::GetInstance().ReceiveTask(*_data);

    HomeTopBarCtr* bar = HomeTopBarCtr::Instance();
    // The flights are only for show: without a top bar, or for a zero amount, they are skipped and
    // the task is still paid.
    if (bar && row.exp > 0)
        bar->FlyToTopBar(HomeTopBarCtr::FlyIconType::EXP, IconPosition(kExpIcon), kFlyIcons);
    if (bar && row.diamond > 0)
        bar->FlyToTopBar(HomeTopBarCtr::FlyIconType::DIAMOND, IconPosition(kDiamondIcon), kFlyIcons);
    UpdateButton();

    // One popup for the rank reached, however many ranks the experience crossed.
    PlayerVO* after = ranks.GetPlayerByExp(GameData::PlayerExp());
    if (after && beforeLevel < after->level)
    {
        if (HomeUICtr* home = HomeUICtr::Instance())
            home->ShowMilitaryLevelupPop(after);
        if (bar)
            bar->ShowLevelupDot();
    }
    if (bar)
        bar->UpdateTaskDot();
}

void TaskItemCtr::OnClickWatchVideo()
{
    Ref<TaskItemCtr> self(this);
    RewardedVideo::Show({.owner = this,
                         .onGranted =
                             [self] {
                                 TaskItemCtr* me = self.get();
                                 // Counting comes first because the check below reads the raised
                                 // count: with a target of 3, the third video takes it from 2 to 3
                                 // and pays. An entry already marked received is not collected
                                 // again.
                                 TaskModel::GetInstance().AddTaskCount(TaskType::WatchVideo, 1);
                                 // The last video pays at once, without a further tap.
                                 if (TaskModel::MyTaskVO* data = me->_data;
                                     data && !data->received && data->currCount >= RowOf(*data).count)
                                     me->OnClickCollect();
                                 // Redrawn once this video is counted among the day's videos too.
                                 if (TaskPopCtr* pop = me->parentCtr.get())
                                     pop->Invoke("RefreshList", [pop] { pop->RefreshList(); }, 0);
                             },
                         .successEvent = kVideoEvent});
}
