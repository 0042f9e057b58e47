/*
 * Sells auto-merge time and keeps the panel in step with the board's timer. Start wires the
 * buttons and runs the opening coroutine, FixedUpdate copies the time left into the bar, and a
 * granted video adds time to the board before the stored count is raised and checked for the
 * bonus. The static isGuide flag must be set before the panel opens, because it shapes both the
 * opening and the first press. Once _closing is set, further presses do nothing.
 */
#include "home/merge/AutoMergePopCtr.h"

#include <algorithm>
#include <limits>

#include "core/data/GameData.h"
#include "core/services/MyGameTimer.h"
#include "core/services/RewardedVideo.h"
#include "engine/core/RegisterComponent.h"
#include "engine/store/Prefs.h"
#include "home/merge/MergeViewCtr.h"
#include "home/shell/SmallPopAnim.h"
#include "home/shell/HomeTopBarCtr.h"
#include "home/shell/HomeUICtr.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(AutoMergePopCtr);

using namespace engine;

std::string AutoMergePopCtr::FormatTime(int dur)
{
    if (dur <= 0)
        return "0分0秒";
    // 3725 gives 3725 % 3600 / 60 = 2 minutes and 3725 % 60 = 5 seconds.
    return std::to_string(dur % 3600 / 60) + "分" + std::to_string(dur % 60) + "秒";
}

void AutoMergePopCtr::Start()
{
    BindClick(btnVideo.get(), this, &AutoMergePopCtr::OnClickVideo);
    BindClick(btnClose.get(), this, &AutoMergePopCtr::OnClickClose);
    StartCoroutine(OpenRoutine(Ref<AutoMergePopCtr>(this)));
}

Routine AutoMergePopCtr::OpenRoutine(Ref<AutoMergePopCtr> self)
{
    AutoMergePopCtr* me = self.get();
    SmallPopAnim anim;
    anim.block = me->block;
    anim.mask = me->mask;
    anim.container = me->container;
    if (isGuide)
    {
        // The tutorial's grant is free: no video icon on its button.
        anim.banner = false;
        if (Transform* c = me->container.get())
        {
            if (Transform* img = c->Find("BtnVideo/Image"))
                img->gameObject()->SetActive(false);
            if (Transform* text = c->Find("BtnVideo/Text"))
            {
                Vector3 p = text->localPosition();
                text->SetLocalPosition(Vector3(0, p.y, p.z));
            }
        }
    }
    // Kept for StartClose, which must hand Close the same choice; by then the tutorial press has
    // already cleared isGuide.
    me->_banner = anim.banner;
    anim.Prepare();
    if (Text* t = me->txtRewardDiamond.get())
        t->SetText("x" + std::to_string(MERGE_VIDEO_DIAMOND));
    // Also run on opening, so a count that reached five before the game was stopped is paid now.
    me->CheckMergeVideoCount();
    InternalSDK::LogEventWithName("view_showpop_automerge");
    GameData::SetGuide_AutoMerge_IsCompleted(true);
    co_await SmallPopAnim::Open(anim);
    // The panel may have been destroyed during the animation, or the tutorial press may have come
    // already, so both are looked at again after the wait.
    if (!(me = self.get()) || !isGuide)
        co_return;
    if (HomeUICtr* home = HomeUICtr::Instance())
        if (Transform* c = me->container.get())
            home->GuideHighlight(c->Find("BtnVideo"), Vector2(), Vector2());
}

void AutoMergePopCtr::FixedUpdate()
{
    MergeViewCtr* board = MergeViewCtr::Instance();
    MyGameTimer* timer = board ? board->AutoMergeTimer() : nullptr;
    MyProgressBar* bar = proBar.get();
    if (!timer || !bar)
        return;
    const int left = timer->Duration();
    if (Text* t = bar->text.get())
        t->SetText(FormatTime(left));
    // The cast keeps the division fractional: 60 left of a maximum of 240 would fill a quarter.
    bar->TweeenProgress(static_cast<float>(left) / MergeViewCtr::kAutoMergeMax, nullptr);
}

void AutoMergePopCtr::CheckMergeVideoCount()
{
    int count = Prefs::GetInt(KEY_MERGE_VIDEO_COUNT, 0);
    if (count >= MERGE_VIDEO_MAX)
    {
        // Added in 64 bits and capped at the largest int, so a balance close to that limit cannot
        // wrap to a negative one.
        const int64_t sum = static_cast<int64_t>(GameData::Diamond()) + MERGE_VIDEO_DIAMOND;
        // The count's reset goes out with the bonus's flush.
        Prefs::SetInt(KEY_MERGE_VIDEO_COUNT, 0);
        GameData::SetDiamond(static_cast<int>(std::min<int64_t>(sum, std::numeric_limits<int>::max())));
        // The pips below are drawn from this local copy, so they all go dark after a payout; a
        // count of 3 lights pips 0 to 2.
        count = 0;
        if (HomeTopBarCtr* bar = HomeTopBarCtr::Instance())
        {
            Transform* extra = container ? container->Find("Extra/Image") : nullptr;
            bar->FlyToTopBar(HomeTopBarCtr::FlyIconType::DIAMOND,
                             extra ? extra->position() : transform()->position(), 3);
        }
    }
    for (size_t i = 0; i < pros.size(); ++i)
        if (GameObject* pip = pros[i].get())
            pip->SetActive(static_cast<int>(i) < count);
}

void AutoMergePopCtr::OnClickVideo()
{
    if (_closing)
        return;
    if (isGuide)
    {
        // The flag is static and would outlive this panel, so it is cleared before anything else
        // to make the grant a single one.
        isGuide = false;
        if (HomeUICtr* home = HomeUICtr::Instance())
            home->HideGuideLayer(0.1f);
        if (MergeViewCtr* board = MergeViewCtr::Instance())
            board->AddAutoMergeTime(kGrant);
        StartClose();
        return;
    }
    Ref<AutoMergePopCtr> self(this);
    // onGranted uses self without a check and so depends on stillWanted having answered true
    // first; closing the panel withdraws the request.
    RewardedVideo::Show({.owner = this,
                         .stillWanted = [self] { return self && !self->_closing; },
                         .onGranted =
                             [self] {
                                 if (MergeViewCtr* board = MergeViewCtr::Instance())
                                     board->AddAutoMergeTime(kGrant);
                                 Prefs::SetInt(KEY_MERGE_VIDEO_COUNT, Prefs::GetInt(KEY_MERGE_VIDEO_COUNT, 0) + 1);
                                 // The raised count is stored before the bonus is considered. A
                                 // stop right here leaves 5 in the store, and the next opening
                                 // pays it.
                                 Prefs::Save();
                                 self->CheckMergeVideoCount();
                             },
                         .successEvent = "video_automerge_success"});
}

void AutoMergePopCtr::OnClickClose()
{
    if (!_closing)
        StartClose();
}

void AutoMergePopCtr::StartClose()
{
    // Set before the animation starts, so a second press during it cannot grant or close again.
    _closing = true;
    SmallPopAnim anim;
    anim.block = block;
    anim.mask = mask;
    anim.container = container;
    anim.banner = _banner;
    StartCoroutine(SmallPopAnim::Close(anim, Ref<GameObject>(gameObject())));
}
