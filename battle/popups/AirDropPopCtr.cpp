/*
 * Runs the air-drop offer from its opening to the reward. Start wires the buttons and launches
 * OpenRoutine, which waits for the mask's fade, draws a skill and passes the level. A granted
 * video leads to Receive, which hands out the reward and closes the popup. The steps shared with
 * the other offer popup come from OfferPopSteps, which works on this popup's _closing flag.
 */
#include "battle/popups/AirDropPopCtr.h"

#include <string>

#include "battle/manager/TankGameManager.h"
#include "battle/popups/BattlePopups.h"
#include "battle/popups/OfferPopSteps.h"
#include "battle/units/Tank.h"
#include "core/data/skills/SkillModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/RewardedVideo.h"
#include "core/widgets/common/GameTipCtr.h"
#include "core/widgets/common/PanelPop.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(AirDropPopCtr);

using namespace engine;

namespace
{
constexpr float kTipFade = 1;
constexpr int kEnTipFont = 23;
constexpr int kEnLevelFont = 18;
constexpr int kEnDesFont = 20;
constexpr int kEnNameFont = 25;
} // namespace

AirDropPopCtr* AirDropPopCtr::Open(Transform* parent)
{
    return BattlePopups::PlacePop<AirDropPopCtr>("AirDropPopCtr", kTemplatePath, parent, BattlePopups::Child,
                                                 0);
}

void AirDropPopCtr::Start()
{
    BindClick(btnVideo.get(), this, &AirDropPopCtr::OnClickVideo);
    if (btnClose)
        BindClick(btnClose->gameObject()->GetComponent<ButtonEffect>(), this, &AirDropPopCtr::OnClickClose);
    // The routine gets a Ref rather than this, since the popup may be destroyed while the routine
    // waits.
    StartCoroutine(OpenRoutine(Ref<AirDropPopCtr>(this)));
}

Routine AirDropPopCtr::OpenRoutine(Ref<AirDropPopCtr> self)
{
    {
        AirDropPopCtr* me = self.get();
        if (Text* tip = me->txtTip.get())
        {
            if (!LocalizationModel::GetInstance().IsChinese())
                tip->SetFontSize(kEnTipFont);
            TankGameManager* manager = TankGameManager::Instance();
            if (MapVO* map = manager ? manager->CurrMapVO() : nullptr)
                tip->SetText(map->airdropTip);
        }
        Routine enter = OfferPopSteps::Enter(me->block, me->mask, me->container, kMaskAlpha);
        co_await enter;
    }
    // Fetched again after the wait: a pointer taken before it could point to a destroyed popup.
    AirDropPopCtr* me = self.get();
    if (!me)
        co_return;
    me->Init();
    PanelPop::Play(me->container.get());
    if (GameObject* b = me->block.get())
        b->SetActive(false);
    // The crate is the level's goal: reaching it passes the level, whatever is taken.
    if (TankGameManager* manager = TankGameManager::Instance())
        manager->InstantPassLevel();
    InternalSDK::LogEventWithName("view_showpop_airdrop");
}

void AirDropPopCtr::Init()
{
    // Drawn before the card is checked, so a popup without item2 still has a skill for Receive to
    // grant.
    _randSkill = SkillModel::GetInstance().RandomAirDropSkill();
    RectTransform* card = item2.get();
    if (!card)
        return;
    if (!_randSkill)
    {
        // Every skill is full: the heal alone is on offer.
        card->gameObject()->SetActive(false);
        return;
    }
    OfferPopSteps::ShowSkill(card, *_randSkill, skillIcons.get());
    if (!LocalizationModel::GetInstance().IsChinese())
    {
        if (Text* t = OfferPopSteps::ChildText(card, "TextLevel"))
            t->SetFontSize(kEnLevelFont);
        if (Text* t = OfferPopSteps::ChildText(card, "TextDes"))
            t->SetFontSize(kEnDesFont);
        if (Text* t = OfferPopSteps::ChildText(card, "TextName"))
            t->SetFontSize(kEnNameFont);
    }
}

void AirDropPopCtr::OnClickVideo()
{
    if (_received || _closing)
        return;
    // The callbacks run later and hold a Ref, so a popup destroyed in the meantime makes
    // stillWanted false instead of leaving them a dangling this.
    Ref<AirDropPopCtr> self(this);
    RewardedVideo::Show({.owner = this,
                         .stillWanted = [self] { return self && !self->_received; },
                         .onGranted = [self] { self->Receive(); },
                         .successEvent = "video_airdrop_success"});
}

void AirDropPopCtr::Receive()
{
    // Set before the reward is given out. Nothing sets it back, so OnClickVideo stays shut for the
    // rest of this popup's life, reopened or not.
    _received = true;
    LocalizationModel& loc = LocalizationModel::GetInstance();
    if (ButtonEffect* v = btnVideo.get())
    {
        v->SetInteractive(false);
        if (Text* label = v->GetComponentInChildren<Text>())
            label->SetText(loc.GetValue("comm_received"));
    }
    // A null skill skips just this part; the heal and the close below still run.
    if (_randSkill)
    {
        SkillModel::GetInstance().AddTimeAndValue(*_randSkill);
        GameTipCtr::Show(loc.GetValue("skillpop_getskill_tip", {_randSkill->name}), kTipFade, kTipY);
    }
    TankGameManager* manager = TankGameManager::Instance();
    // Both the manager and its leader may be missing; the heal is then left out and the popup
    // still closes.
    if (Tank* hero = manager ? manager->leader.get() : nullptr)
        hero->HeroRecoverLife(kHealTimes, RecoverLifeType::MaxLife, kHealTipDelay);
    OnClickClose();
}

void AirDropPopCtr::OnClickClose()
{
    // _closing goes by reference: Close raises it now and clears it when the hiding is done, which
    // is what the guards in OnClickVideo and Show rely on.
    OfferPopSteps::Close(this, _closing, mask, container, block);
}

void AirDropPopCtr::Show()
{
    // Bypasses OpenRoutine, so the skill drawn at the first opening and the state of the video
    // button are kept.
    OfferPopSteps::Reopen(gameObject(), _closing, mask.get(), container.get(), block.get(), kMaskAlpha);
}
