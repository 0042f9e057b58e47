/*
 * Presents one buff offer and reports the player's choice once. The opener sets IconSprite and
 * OnCallback before Start runs; the opening coroutine then derives the buff kind from the sprite
 * and fills in texts and icon before the animation. Both accepting paths begin the close and then
 * call back with the kind and their own pair of times, while the close button reports nothing. The
 * _closing flag is what keeps a second choice from getting through.
 */
#include "home/merge/MergeBuffPopCtr.h"

#include "core/data/tables/LocalizationModel.h"
#include "core/services/RewardedVideo.h"
#include "engine/core/RegisterComponent.h"
#include "home/shell/SmallPopAnim.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(MergeBuffPopCtr);

using namespace engine;

MergeBuffType MergeBuffPopCtr::KindOf(const std::string& spriteName)
{
    // The order decides for a name holding both words: yellow wins. A name with neither counts as
    // blue.
    if (spriteName.find("yellow") != std::string::npos)
        return MergeBuffType::YELLOW;
    if (spriteName.find("green") != std::string::npos)
        return MergeBuffType::GREEN;
    return MergeBuffType::BLUE;
}

void MergeBuffPopCtr::Start()
{
    BindClick(btnDefault.get(), this, &MergeBuffPopCtr::OnClickDefault);
    BindClick(btnVideo.get(), this, &MergeBuffPopCtr::OnClickVideo);
    BindClick(btnClose.get(), this, &MergeBuffPopCtr::Close);
    StartCoroutine(OpenRoutine(Ref<MergeBuffPopCtr>(this)));
}

Routine MergeBuffPopCtr::OpenRoutine(Ref<MergeBuffPopCtr> self)
{
    MergeBuffPopCtr* me = self.get();
    me->_buffType = KindOf(me->IconSprite ? me->IconSprite->name : "");
    // This word is the middle of the localisation keys: GREEN reads "buffpop_green_title" and
    // "buffpop_green_des".
    const char* kind = me->_buffType == MergeBuffType::YELLOW ? "yellow"
                       : me->_buffType == MergeBuffType::GREEN ? "green"
                                                               : "blue";
    LocalizationModel& loc = LocalizationModel::GetInstance();
    if (Text* t = me->txtTitle.get())
        t->SetText(loc.GetValue(std::string("buffpop_") + kind + "_title"));
    if (Text* t = me->txtInfo.get())
        t->SetText(loc.GetValue(std::string("buffpop_") + kind + "_des"));
    // A sprite without a texture is passed over, and the template's own picture stays.
    if (Image* i = me->icon.get(); i && me->IconSprite && me->IconSprite->texture())
    {
        i->SetSprite(me->IconSprite);
        i->SetNativeSize();
    }
    SmallPopAnim anim;
    anim.block = me->block;
    anim.mask = me->mask;
    anim.container = me->container;
    anim.Prepare();
    InternalSDK::LogEventWithName("view_showpop_mergebuff");
    co_await SmallPopAnim::Open(anim);
}

void MergeBuffPopCtr::OnClickDefault()
{
    if (_closing)
        return;
    // The close begins first, so _closing is already set if the callback leads back into this
    // offer.
    StartClose();
    if (OnCallback)
        OnCallback(_buffType, kFreeTime, kFreeCd);
}

void MergeBuffPopCtr::OnClickVideo()
{
    if (_closing)
        return;
    Ref<MergeBuffPopCtr> self(this);
    // An offer closed or destroyed while the video runs no longer wants the grant, and onGranted
    // relies on that answer when it uses self unchecked.
    RewardedVideo::Show({.owner = this,
                         .stillWanted = [self] { return self && !self->_closing; },
                         .onGranted =
                             [self] {
                                 MergeBuffPopCtr* me = self.get();
                                 me->StartClose();
                                 if (me->OnCallback)
                                     me->OnCallback(me->_buffType, kVideoTime, kVideoCd);
                             },
                         .successEvent = "video_buff_success"});
}

void MergeBuffPopCtr::Close()
{
    if (!_closing)
        StartClose();
}

void MergeBuffPopCtr::StartClose()
{
    // Nothing in this class sets it back, so one offer object serves for one answer.
    _closing = true;
    SmallPopAnim anim;
    anim.block = block;
    anim.mask = mask;
    anim.container = container;
    StartCoroutine(SmallPopAnim::Close(anim, Ref<GameObject>(gameObject())));
}
