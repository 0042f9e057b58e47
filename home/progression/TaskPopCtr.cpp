/*
 * Shows the day's tasks in a panel that appears and disappears behind a fading cover. Start binds
 * the close button and begins OpenRoutine, which adapts the layout, has RefreshList fill the rows
 * and brings the panel in. RefreshList runs again after a rewarded video and when Update notices a
 * new date. Rows point at TaskModel's own entries, so whatever replaces those entries must be
 * followed by a refresh.
 */
#include "home/progression/TaskPopCtr.h"

#include <algorithm>
#include <utility>

#include "core/data/GameData.h"
#include "core/services/GameUtil.h"
#include "core/services/MyGameTimer.h"
#include "core/services/utils/TransformExtension.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UITweens.h"
#include "home/progression/TaskItemCtr.h"
#include "home/shell/HomeTopBarCtr.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(TaskPopCtr);

using namespace engine;

namespace
{
TaskType TypeOf(const TaskModel::MyTaskVO& task)
{
    const TaskVO* row = task.TaskVO();
    return row ? row->type : TaskType::None;
}

int TargetOf(const TaskModel::MyTaskVO& task)
{
    // Without a table row the target is 0, so Compare ranks such an entry as finished.
    const TaskVO* row = task.TaskVO();
    return row ? row->count : 0;
}
} // namespace

// Negative means a goes before b. The result is not symmetric: two received tasks give 1 both
// ways, and two finished, unpaid tasks that are not videos give -1 both ways. That works with the
// neighbour swaps in SortTasks, but std::sort requires a consistent order.
int TaskPopCtr::Compare(const TaskModel::MyTaskVO& a, const TaskModel::MyTaskVO& b)
{
    if (a.received)
        return 1;
    if (b.received)
        return -1;
    if (TypeOf(b) == TaskType::WatchVideo)
        return 1;
    if (a.currCount < TargetOf(a))
        return 1;
    return -1;
}

// Insertion sort: an entry moves up until Compare no longer puts it first. Unfinished video,
// unfinished A, finished B, received C becomes video, B, A, C: B passes A but stops at the video,
// and C does not move.
void TaskPopCtr::SortTasks(std::vector<TaskModel::MyTaskVO*>& tasks)
{
    for (size_t i = 1; i < tasks.size(); ++i)
        for (size_t j = i; j > 0 && Compare(*tasks[j], *tasks[j - 1]) < 0; --j)
            std::swap(tasks[j], tasks[j - 1]);
}

void TaskPopCtr::Start()
{
    if (container)
        if (Transform* close = TransformExtension::FindDescendant(container.get(), kCloseButton))
            BindClick(close->gameObject()->GetComponent<ButtonEffect>(), this, &TaskPopCtr::OnClickClose);
    StartCoroutine(OpenRoutine(Ref<TaskPopCtr>(this)));
}

void TaskPopCtr::FitScreen()
{
    const bool notch = GameUtil::HaveNotch();
    const float w = static_cast<float>(Screen::width());
    // The casts keep the fraction, which integer division would drop: 1334 / 750 is about 1.78 and
    // not tall, 2340 / 1080 is about 2.17 and tall.
    const bool tall = w > 0 && static_cast<float>(Screen::height()) / w > 1.9f;
    RectTransform* c = container.get();
    if (!c || !(notch || tall))
        return;
    const float drop = notch ? kNotchDrop : kTallDrop;
    for (int i = 0; i < c->childCount(); ++i)
    {
        auto* child = dynamic_cast<RectTransform*>(c->GetChild(i));
        // Only children active at this moment move, so the result depends on the call coming
        // before OpenRoutine switches the list or the first child.
        if (!child || !child->gameObject()->activeSelf())
            continue;
        child->SetAnchoredPosition(child->anchoredPosition() - Vector2(0, drop));
        // The list keeps its bottom edge: it is shortened at the top instead.
        if (child->gameObject()->name == kList)
            child->SetOffsetMin(Vector2(child->offsetMin().x, 0));
    }
}

// Takes a Ref instead of using this, because the popup may be destroyed while the routine waits;
// the Ref is checked after each wait.
Routine TaskPopCtr::OpenRoutine(Ref<TaskPopCtr> self)
{
    self->FitScreen();
    self->_today = MyGameTimer::GetTodayDateString();
    if (TaskItemCtr* prefab = self->itemPrefab.get())
        prefab->gameObject()->SetActive(false);
    if (Image* b = self->block.get())
    {
        b->gameObject()->SetActive(true);
        b->SetColor(Color{1, 1, 1, 0});
    }
    // True means nothing is left to collect, which includes an empty task list. The list then
    // makes way for the container's first child.
    if (self->RefreshList())
    {
        if (RectTransform* list = self->listContainer.get())
            list->gameObject()->SetActive(false);
        if (RectTransform* c = self->container.get(); c && c->childCount() > 0)
            c->GetChild(0)->gameObject()->SetActive(true);
    }
    // The panel waits one parent height below and jumps to 0 once the cover has faded in.
    if (RectTransform* c = self->container.get())
    {
        auto* parent = dynamic_cast<RectTransform*>(self->transform()->parent());
        c->SetAnchoredPosition(Vector2(c->anchoredPosition().x, parent ? -parent->rect().height : 0));
    }
    if (Image* b = self->block.get())
        co_await WaitTween(TweenAlpha(b, 1, kFade));
    // A close tapped during the fade hands block over to CloseRoutine; going on would bring the
    // panel in and fade the same cover.
    if (!self || self->_closing)
        co_return;
    if (RectTransform* c = self->container.get())
        c->SetAnchoredPosition(Vector2(c->anchoredPosition().x, 0));
    self->Showedid();
    if (Image* b = self->block.get())
        co_await WaitTween(TweenAlpha(b, 0, kFade));
    if (!self || self->_closing)
        co_return;
    if (Image* b = self->block.get())
        b->gameObject()->SetActive(false);
    InternalSDK::LogEventWithName(kShowEvent);
}

bool TaskPopCtr::RefreshList()
{
    for (const Ref<TaskItemCtr>& r : _items)
        if (TaskItemCtr* row = r.get())
        {
            row->gameObject()->SetActive(false);
            // A hidden row keeps no entry: a redrawn list replaces the entries it pointed at.
            row->SetData(nullptr);
        }

    std::vector<TaskModel::MyTaskVO*> tasks;
    // These are pointers to the model's entries, so sorting them leaves the model's own order
    // alone.
    for (TaskModel::MyTaskVO& task : TaskModel::GetInstance().GetTasks().tasks)
        tasks.push_back(&task);
    SortTasks(tasks);

    Transform* content = listContainer ? listContainer->Find(kContent) : nullptr;
    TaskItemCtr* prefab = itemPrefab.get();
    bool allReceived = true;
    for (size_t k = 0; k < tasks.size(); ++k)
    {
        allReceived = allReceived && tasks[k]->received;
        // Rows are reused by position. A new one is made past the end of _items, where k equals
        // its size and the row lands at index k, or where a Ref has gone empty.
        if (k >= _items.size() || !_items[k])
        {
            if (!prefab || !content)
            {
                Debug::LogWarning("TaskPopCtr: no row template or list content");
                continue;
            }
            GameObject* go = Instantiate(prefab->gameObject(), content, false);
            auto* row = go->GetComponent<TaskItemCtr>();
            row->parentCtr = Ref<TaskPopCtr>(this);
            if (k >= _items.size())
                _items.emplace_back(row);
            else
                _items[k] = Ref<TaskItemCtr>(row);
        }
        TaskItemCtr* row = _items[k].get();
        Transform* t = row->transform();
        t->SetLocalScale(Vector3::one());
        t->SetLocalPosition(Vector3::zero());
        if (auto* rt = dynamic_cast<RectTransform*>(t))
        {
            // The template's anchors and offsets are restored before the row is placed, because
            // setting offsets also moves the rect. Row 2 then sits at -2 * kRowHeight.
            if (auto* from = dynamic_cast<RectTransform*>(prefab ? prefab->transform() : nullptr))
            {
                rt->SetAnchorMin(from->anchorMin());
                rt->SetAnchorMax(from->anchorMax());
                rt->SetOffsetMin(from->offsetMin());
                rt->SetOffsetMax(from->offsetMax());
            }
            rt->SetAnchoredPosition(Vector2(0, -kRowHeight * static_cast<float>(k)));
        }
        // Filled before it is activated, so the row does not appear with its former task's texts.
        row->SetData(tasks[k]);
        row->gameObject()->SetActive(true);
    }
    if (auto* rt = dynamic_cast<RectTransform*>(content))
        rt->SetSizeDelta(Vector2(rt->sizeDelta().x, kRowHeight * static_cast<float>(tasks.size())));
    return allReceived;
}

void TaskPopCtr::Update()
{
    if (Time::frameCount() % kDateCheckFrames == 0)
        CheckDate();
}

void TaskPopCtr::CheckDate()
{
    std::string today = MyGameTimer::GetTodayDateString();
    if (today == _today)
        return;
    // Remembered at once, so one date change clears the tasks once. ClearTask then precedes
    // RefreshList, which has to pick up the new day's entries.
    _today = std::move(today);
    TaskModel::GetInstance().ClearTask();
    RefreshList();
    if (HomeTopBarCtr* bar = HomeTopBarCtr::Instance())
        bar->UpdateTaskDot();
}

void TaskPopCtr::OnClickClose()
{
    if (_closing)
        return;
    // Set before the routine starts: further taps are ignored, and OpenRoutine stops at its next
    // check.
    _closing = true;
    StartCoroutine(CloseRoutine(Ref<TaskPopCtr>(this)));
}

Routine TaskPopCtr::CloseRoutine(Ref<TaskPopCtr> self)
{
    if (Image* b = self->block.get())
    {
        // The opening fade may still be running and would drive the same alpha as the fade below.
        KillTweensOf(b);
        b->gameObject()->SetActive(true);
        co_await WaitTween(TweenAlpha(b, 1, kFade));
    }
    if (!self)
        co_return;
    self->WillHide();
    if (RectTransform* c = self->container.get())
        c->gameObject()->SetActive(false);
    if (Image* b = self->block.get())
        co_await WaitTween(TweenAlpha(b, 0, kFade));
    if (self)
        Destroy(self->gameObject());
}
