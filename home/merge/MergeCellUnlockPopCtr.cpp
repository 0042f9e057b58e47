/*
 * Runs the popup that unlocks one locked merge cell for diamonds or a rewarded video. Both ways to
 * pay follow the same path: set _flag, turn the record at CellIndex from LOCKED to NONE, write it
 * out, then start closing. The close button goes straight to closing and leaves _flag alone.
 * Callback gets _flag once the closing animation is over, so the record has already changed when
 * the caller hears of it. _closing is shared by all the handlers and lets only one of them begin
 * the close.
 */
#include "home/merge/MergeCellUnlockPopCtr.h"

#include "core/data/GameData.h"
#include "core/data/models/MergeModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/RewardedVideo.h"
#include "core/widgets/common/GameTipCtr.h"
#include "engine/core/RegisterComponent.h"
#include "home/shell/SmallPopAnim.h"
#include "home/shell/HomeTopBarCtr.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(MergeCellUnlockPopCtr);

using namespace engine;

namespace
{
constexpr const char* kUnlockEvent = "unlock_mergecell_success";
} // namespace

void MergeCellUnlockPopCtr::Start()
{
    BindClick(btnDiamond.get(), this, &MergeCellUnlockPopCtr::OnClickDimaond);
    BindClick(btnVideo.get(), this, &MergeCellUnlockPopCtr::OnClickVideo);
    BindClick(btnClose.get(), this, &MergeCellUnlockPopCtr::OnClickClose);
    StartCoroutine(OpenRoutine(Ref<MergeCellUnlockPopCtr>(this)));
}

Routine MergeCellUnlockPopCtr::OpenRoutine(Ref<MergeCellUnlockPopCtr> self)
{
    SmallPopAnim anim;
    anim.block = self->block;
    anim.mask = self->mask;
    anim.container = self->container;
    // The buttons take touches while the panel still pops.
    anim.waitForPanel = false;
    anim.Prepare();
    InternalSDK::LogEventWithName("view_showpop_unlockmergecell");
    co_await SmallPopAnim::Open(anim);
}

// Only a LOCKED record changes; another type keeps its value. The change is just staged here, so
// each caller follows with a write: SetDiamond on the diamond path, SaveMergeCells on the video
// path.
void MergeCellUnlockPopCtr::OpenRecord()
{
    MergeModel& model = MergeModel::GetInstance();
    if (CellIndex < 0 || static_cast<size_t>(CellIndex) >= model.MergeCells.size())
        return;
    MergeCellVO& vo = model.MergeCells[static_cast<size_t>(CellIndex)];
    if (vo.cellType == MergeCellType::LOCKED)
        vo.cellType = MergeCellType::NONE;
    model.StageMergeCells();
}

void MergeCellUnlockPopCtr::OnClickDimaond()
{
    if (_closing)
        return;
    const int have = GameData::Diamond();
    // A balance equal to kPrice is enough and leaves 0 diamonds. With less, the popup stays open
    // and nothing has changed, so the player can still choose the video.
    if (have < kPrice)
    {
        GameTipCtr::Show(LocalizationModel::GetInstance().GetValue("alert_no_diamond"), 0, 300);
        return;
    }
    _flag = true;
    OpenRecord();
    // The price's write flushes the open cell with it.
    GameData::SetDiamond(have - kPrice);
    if (HomeTopBarCtr* bar = HomeTopBarCtr::Instance())
        bar->UpdateShow();
    StartClose();
    InternalSDK::LogEventWithName(kUnlockEvent, {{"unlocktype", "diamond"}});
}

void MergeCellUnlockPopCtr::OnClickVideo()
{
    if (_closing)
        return;
    Ref<MergeCellUnlockPopCtr> self(this);
    // The answer comes later, when the popup may be destroyed or closing, so stillWanted tests the
    // Ref before it reads _closing.
    RewardedVideo::Show({.owner = this,
                         .stillWanted = [self] { return self && !self->_closing; },
                         .onGranted =
                             [self] {
                                 MergeCellUnlockPopCtr* me = self.get();
                                 me->_flag = true;
                                 me->OpenRecord();
                                 MergeModel::GetInstance().SaveMergeCells();
                                 me->StartClose();
                                 InternalSDK::LogEventWithName("video_mergeunlockcell_success");
                                 InternalSDK::LogEventWithName(kUnlockEvent, {{"unlocktype", "video"}});
                             }});
}

void MergeCellUnlockPopCtr::OnClickClose()
{
    if (!_closing)
        StartClose();
}

// Does not test _closing itself, so callers check it first; a second call would start another
// Close and deliver Callback twice. _flag must be set before this call, because Close copies it
// before its first wait.
void MergeCellUnlockPopCtr::StartClose()
{
    _closing = true;
    if (GameObject* b = block.get())
        b->SetActive(true);
    StartCoroutine(Close(Ref<MergeCellUnlockPopCtr>(this)));
}

Routine MergeCellUnlockPopCtr::Close(Ref<MergeCellUnlockPopCtr> self)
{
    SmallPopAnim anim;
    anim.block = self->block;
    anim.mask = self->mask;
    anim.container = self->container;
    // Copied first: the popup is gone when the outcome is delivered.
    std::function<void(bool)> callback = self->Callback;
    const bool paid = self->_flag;
    co_await SmallPopAnim::Close(anim, Ref<GameObject>(self->gameObject()));
    if (callback)
        callback(paid);
}
