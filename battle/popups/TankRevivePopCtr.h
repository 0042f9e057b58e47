#pragma once
// TankRevivePopCtr: the one revive of a run, offered on its first death. The player has a countdown
// of 8 seconds to watch a rewarded video; a paid video (or an interstitial shown in its place)
// revives, a decline or the end of the countdown does not. The popup closes itself and reports the
// outcome once, through OnCallback, as it goes.
//
// The battle stands still while it is open but the game clock runs: every wait, delayed call and
// fade here is on the scaled clock. The number reads 8 when the panel is shown, 7 at 1.1 s, one
// less each second after that and 0 at 8.1 s; closing starts at 9.1 s; the fill reaches 0 at 8 s.
//
// A button "takes touches" when its image is a raycast target.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class TankRevivePopCtr : public engine::Behaviour
{
public:
    static constexpr const char* kTemplatePath = "UI/Game/RevivePop";
    static constexpr int kCountdown = 8;
    static constexpr float kFirstTick = 1.1f;
    static constexpr float kMaskDelay = 0.6f;
    static constexpr float kMaskFade = 0.15f;
    static constexpr float kPanelFade = 0.2f;
    static constexpr float kMaskAlpha = 0.85f;
    static constexpr const char* kTickKey = "Tick";

    // Editor-set.
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::GameObject> block;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::Image> btnYes;
    engine::Ref<engine::Image> btnNo;
    engine::Ref<engine::Image> imgCount;
    engine::Ref<engine::Text> txtTitle;
    engine::Ref<engine::Text> txtInfo;
    engine::Ref<engine::Text> txtDes;

    // Called once, when the popup has closed: true after a paid video.
    std::function<void(bool)> OnCallback;

    // Creates the popup from its template stretched over parent and hands it the callback; null
    // (logged) without a parent or the template.
    static TankRevivePopCtr* Open(engine::Transform* parent, std::function<void(bool)> onCallback);

    // The panel has faded in: arms the buttons and the countdown.
    void Showed();
    // One step of the countdown, run by the delayed-call facility.
    void Tick();
    void OnClickVideo();
    void OnClickNo();

    bool flag() const { return _flag; }
    int tick() const { return _tick; }
    bool isClosing() const { return _closing; }

    template <class A> void Fields(A& a)
    {
        a("mask", mask);
        a("block", block);
        a("container", container);
        a("btnYes", btnYes);
        a("btnNo", btnNo);
        a("imgCount", imgCount);
        a("txtTitle", txtTitle);
        a("txtInfo", txtInfo);
        a("txtDes", txtDes);
    }

protected:
    void Start() override;

private:
    static engine::Routine OpenRoutine(engine::Ref<TankRevivePopCtr> self);
    static engine::Routine CloseAnim(engine::Ref<TankRevivePopCtr> self);
    void SetButtonsLive(bool live);
    void StartClose();

    bool _flag = false;
    int _tick = kCountdown;
    bool _closing = false;
    bool _bound = false;
    engine::Ref<engine::CanvasGroup> _group;
};
