#pragma once
// AirDropPopCtr: the air-drop level's crate. Driving onto it opens this popup, and the level counts
// as passed as soon as it first opens, video or not (the crate is the level's goal). One rewarded
// video (or an interstitial shown in its place) grants a random skill and fills the hero's life;
// the button then stays off and reads "comm_received". With no skill left to draw the skill card
// is hidden and the video only heals. Closing only hides the popup; a second visit shows it as it
// was, without passing the level again, a banner request or an event. Every wait and tween runs
// on the game clock.
#include <memory>

#include "core/services/MonoSingleton.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

struct SkillBaseVO;

class AirDropPopCtr : public MonoSingleton<AirDropPopCtr>
{
public:
    static constexpr const char* kTemplatePath = "UI/Game/AirDropPop";
    static constexpr float kMaskAlpha = 0.7f;
    static constexpr float kTipY = 300;
    // The heal: 1000 times the maximum life, so always up to the maximum.
    static constexpr float kHealTimes = 1000;
    static constexpr float kHealTipDelay = 0.3f;

    // Creates the popup from its template under parent (scale 1, local position 0); null (logged)
    // without a parent or the template. BattlePopups::ShowDropAirBox opens it over the HUD.
    static AirDropPopCtr* Open(engine::Transform* parent);

    std::shared_ptr<engine::SpriteAtlas> skillIcons;
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::Image> btnClose;
    engine::Ref<ButtonEffect> btnVideo;
    engine::Ref<engine::GameObject> block;
    engine::Ref<engine::RectTransform> item1;
    engine::Ref<engine::RectTransform> item2;
    engine::Ref<engine::Text> txtTip;

    // Re-opens the hidden popup as it was; nothing while it is on screen.
    void Show();
    // Draws the skill and shows it on item2 (hidden when none is left).
    void Init();
    void OnClickVideo();
    void OnClickClose();

    // The skill drawn, or null.
    const SkillBaseVO* randSkill() const { return _randSkill; }
    bool received() const { return _received; }
    bool isClosing() const { return _closing; }

    template <class A> void Fields(A& a)
    {
        a("skillIcons", skillIcons);
        a("mask", mask);
        a("container", container);
        a("btnClose", btnClose);
        a("btnVideo", btnVideo);
        a("block", block);
        a("item1", item1);
        a("item2", item2);
        a("txtTip", txtTip);
    }

protected:
    void Start() override;

private:
    static engine::Routine OpenRoutine(engine::Ref<AirDropPopCtr> self);
    void Receive();

    SkillBaseVO* _randSkill = nullptr;
    bool _received = false;
    bool _closing = false;
};
