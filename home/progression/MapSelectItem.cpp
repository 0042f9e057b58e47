/*
 * Draws one chapter page from its table row and the saved progress, and lets the player open the
 * drops popup or unlock the chapter early for a video. StateOf derives the state anew on each
 * redraw instead of storing it, and Init turns it into marks, buttons and tint. An early unlock is
 * saved first, then timed by a countdown that FixedUpdate steps; at its end the page redraws
 * itself and tells the parent popup to refresh. mapVO has to be set before Start, or the page
 * stays unbound.
 */
#include "home/progression/MapSelectItem.h"

#include "core/data/GameConst.h"
#include "core/data/GameData.h"
#include "core/data/models/MapModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/RewardedVideo.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "engine/ui/Image.h"
#include "home/progression/MapSelectFallPopCtr.h"
#include "home/progression/MapSelectPopCtr.h"
#include "home/shell/HomeUICtr.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(MapSelectItem);

using namespace engine;

namespace
{
const Color kGrey{0.5f, 0.5f, 0.5f, 1};

void Show(GameObject* go, bool on)
{
    if (go)
        go->SetActive(on);
}

void Show(Component* c, bool on)
{
    if (c)
        c->gameObject()->SetActive(on);
}

std::string L(const char* key) { return LocalizationModel::GetInstance().GetValue(key); }
} // namespace

std::string MapSelectItem::PicturePath(const MapVO& row) { return "Map/" + row.id + ".png"; }

MapSelectItem::PageState MapSelectItem::StateOf(const MapVO& row)
{
    // The table's lock wins over everything, so a locked chapter is not available even if progress
    // or an early unlock would open it.
    if (row.locked)
        return PageState::NotAvailable;
    if (MapModel::GetInstance().IsPrevMapsPassed(row.id) || GameData::IsMapEarlyUnlocked(row.id))
        return PageState::Open;
    return PageState::Closed;
}

std::string MapSelectItem::RecordText(const MapVO& row)
{
    switch (StateOf(row))
    {
    case PageState::NotAvailable:
        return "";
    case PageState::Open:
        // A best level of 12 out of 50 reads 12/50 in bold after the label; a closed chapter shows
        // just the 50.
        return L("chapterview_zjjl") + "<b>" + std::to_string(GameData::GetMapMaxLevel(row.id)) + "/" +
               std::to_string(row.totalLevel) + "</b>";
    case PageState::Closed:
        break;
    }
    return L("chapterview_zjcd") + "<b>" + std::to_string(row.totalLevel) + "</b>";
}

void MapSelectItem::Start()
{
    if (!mapVO)
        return;
    LocalizationModel& texts = LocalizationModel::GetInstance();
    if (engine::Text* t = txtTitle.get())
    {
        // The size is lowered relative to its current value, so this belongs in Start, which runs
        // once; in Init it would shrink further at each redraw.
        if (!texts.IsChinese())
            t->SetFontSize(t->fontSize() - kEnTitleShrink);
        t->SetText(texts.GetValue("chapterpop_chapter_num", {std::to_string(mapVO->_mapIndex + 1)}) + mapVO->name);
    }
    BindClick(btnFall.get(), this, &MapSelectItem::OnClickShowFall);
    BindClick(btnEarlyUnlock.get(), this, &MapSelectItem::OnClickEarlyUnlock);
    if (DynamicAsset* picture = icon.get())
    {
        picture->SetUrl(PicturePath(*mapVO));
        picture->LoadSprite();
    }
    Init();
}

void MapSelectItem::Init()
{
    if (!mapVO)
        return;
    const MapVO& row = *mapVO;
    const PageState state = StateOf(row);
    if (engine::Text* t = txtRecord.get())
        t->SetText(RecordText(row));
    Image* picture = icon ? icon->GetComponent<Image>() : nullptr;
    switch (state)
    {
    case PageState::NotAvailable:
        // Moved once: a page is redrawn several times.
        if (engine::Text* t = txtTitle.get(); t && !_titleLifted)
        {
            _titleLifted = true;
            if (auto* rt = dynamic_cast<RectTransform*>(t->transform()))
                rt->SetAnchoredPosition(rt->anchoredPosition() + Vector2(0, kLockedTitleLift));
        }
        Show(btnFall.get(), false);
        Show(btnEarlyUnlock.get(), false);
        if (picture)
            picture->SetColor(kGrey);
        break;
    case PageState::Open:
        Show(passed.get(), GameData::IsMapPassed(row.id));
        Show(lockImg.get(), false);
        Show(btnEarlyUnlock.get(), false);
        // Without an early unlock this does nothing; with one, each redraw replaces the countdown
        // by one for the time still left.
        CreateTimer();
        if (picture)
            picture->SetColor(Color::white());
        break;
    case PageState::Closed:
        Show(passed.get(), GameData::IsMapPassed(row.id));
        Show(lockImg.get(), true);
        Show(btnEarlyUnlock.get(), MapModel::GetInstance().IsPrevMapUnlocked(row));
        if (picture)
            picture->SetColor(kGrey);
        break;
    }
}

void MapSelectItem::CreateTimer()
{
    if (!mapVO || !GameData::IsMapEarlyUnlocked(mapVO->id))
        return;
    // The saved time is treated as seconds already used: 3600 allowed with 600 used would leave
    // 3000. Nothing left means no timer.
    const int64_t remaining =
        static_cast<int64_t>(GameConst::MAP_EARLY_UNLCOK_TIME) - GameData::GetMapEarlyUnlockTime(mapVO->id);
    if (remaining <= 0)
        return;
    _timerDone = false;
    // The callback just raises a flag. It runs inside the timer's own Update, and letting go of
    // the timer there would destroy the object being run.
    _timer = std::make_unique<MyGameTimer>(static_cast<int>(remaining), [this] { _timerDone = true; });
}

void MapSelectItem::FixedUpdate()
{
    if (!_timer)
        return;
    _timer->Update();
    if (_timerDone)
    {
        _timerDone = false;
        OnTimerCompleted();
    }
}

void MapSelectItem::OnTimerCompleted()
{
    Init();
    if (MapSelectPopCtr* pop = Parent.get())
        pop->onPageChange();
    _timer.reset();
}

void MapSelectItem::OnClickShowFall()
{
    HomeUICtr* home = HomeUICtr::Instance();
    if (!home || !mapVO)
    {
        Debug::LogWarning("MapSelectItem: no home screen to open the drops under");
        return;
    }
    GameObject* pop = home->OpenPopup(kFallPopPath, HomeUICtr::Placement::FullScreen, kSubPopZ);
    // The chapter is handed over after the popup exists; its opening routine waits a frame before
    // reading mapVO, so this is in time.
    if (auto* fall = pop ? pop->GetComponent<MapSelectFallPopCtr>() : nullptr)
        fall->mapVO = mapVO;
}

void MapSelectItem::OnClickEarlyUnlock()
{
    Ref<MapSelectItem> self(this);
    // stillWanted carries the test of self and mapVO that onGranted relies on, as it uses both
    // directly.
    RewardedVideo::Show({.owner = this,
                         .stillWanted = [self] { return self && self->mapVO; },
                         .onGranted =
                             [self] {
                                 MapSelectItem* me = self.get();
                                 // Saved before the redraw, because CreateTimer and StateOf both
                                 // read the saved unlock.
                                 GameData::SaveMapEarlyUnlock(me->mapVO->id);
                                 me->CreateTimer();
                                 me->Init();
                                 if (MapSelectPopCtr* pop = me->Parent.get())
                                     pop->onPageChange();
                                 InternalSDK::LogEventWithName(kEarlyUnlockEvent, {{"mapid", me->mapVO->id}});
                             }});
}
