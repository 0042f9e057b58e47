#pragma once
// OfflineCoinPopCtr: pays what the board's tanks earned while the game was closed, once, or three
// times over after a rewarded video; there is no way out without paying. HomeUICtr::ShowOfflinePop
// opens it at most once per run of the app (the flag HomeUICtr::offlinePopShowed, which the popup
// sets as it opens) and sets RewardCoin and OnClosedAction, which goes on to the daily rewards.
//
// The video button takes touches as soon as the panel starts to pop; the collect button shows up
// 1.5 s later, fades to half transparency in 0.35 s and only then takes touches.
#include <cstdint>
#include <functional>

#include "core/widgets/common/ButtonEffect.h"
#include "core/widgets/visual/Particle2DQrix.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "home/shell/PopupHandOvers.h"

class OfflineCoinPopCtr : public engine::Behaviour, public OfflineCoinHandOver
{
public:
    static constexpr const char* kTemplatePath = "UI/Home/OfflineCoinPop";
    static constexpr int kVideoRate = 3;
    static constexpr float kCollectDelay = 1.5f;
    static constexpr float kCollectFade = 0.35f;

    // Editor-set.
    engine::Ref<engine::Text> txtTitle;
    engine::Ref<engine::Text> txtCoin;
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<ButtonEffect> btnVideo;
    engine::Ref<ButtonEffect> btnCollect;
    engine::Ref<Particle2DQrix> goldParticle;

    // Set by the opener.
    int64_t RewardCoin = 0;
    std::function<void()> OnClosedAction;
    int rate = 1;
    void TakeOfflineCoin(int64_t coin, std::function<void()> onClosed) override
    {
        RewardCoin = coin;
        OnClosedAction = std::move(onClosed);
    }

    // Pays RewardCoin x rate (once).
    void Collect();
    bool paid() const { return _paid; }
    bool videoLive() const { return _videoLive; }
    bool collectLive() const { return _collectLive; }

    template <class A> void Fields(A& a)
    {
        a("txtTitle", txtTitle);
        a("txtCoin", txtCoin);
        a("mask", mask);
        a("container", container);
        a("btnVideo", btnVideo);
        a("btnCollect", btnCollect);
        a("goldParticle", goldParticle);
    }

protected:
    void Start() override;

private:
    static engine::Routine OpenRoutine(engine::Ref<OfflineCoinPopCtr> self);
    static engine::Routine CloseAnim(engine::Ref<OfflineCoinPopCtr> self);
    void Showed();
    void OnVideo();
    void OnCollect();
    void SetCollectTouchable(bool on);

    bool _paid = false;
    bool _videoLive = false;
    bool _collectLive = false;
};
