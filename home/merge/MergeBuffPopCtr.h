#pragma once
// MergeBuffPopCtr: the bull's offer. The bull's sprite name says the buff ("yellow" first, then
// "green", else blue); the player takes it for free (15 s, next bull in 180 s) or after a rewarded
// video (60 s, next bull in 300 s), or closes the offer and the bull stays. The offer runs no buff:
// it reports the choice through OnCallback(kind, buff seconds, cool-down seconds) at once, before
// its closing animation. MergeViewCtr::OnClickMergeBuff creates it under the home screen.
#include <functional>
#include <memory>

#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "home/merge/MergeBuffType.h"

class MergeBuffPopCtr : public engine::Behaviour
{
public:
    static constexpr int kFreeTime = 15;
    static constexpr int kFreeCd = 180;
    static constexpr int kVideoTime = 60;
    static constexpr int kVideoCd = 300;

    // Set by the opener.
    std::shared_ptr<engine::Sprite> IconSprite;
    std::function<void(MergeBuffType, int, int)> OnCallback;

    // Editor-set.
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> txtInfo;
    engine::Ref<engine::Text> txtTitle;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::GameObject> block;
    engine::Ref<ButtonEffect> btnDefault;
    engine::Ref<ButtonEffect> btnVideo;
    engine::Ref<ButtonEffect> btnClose;

    // The kind a bull sprite's name stands for.
    static MergeBuffType KindOf(const std::string& spriteName);

    void OnClickDefault();
    void OnClickVideo();
    void Close();

    MergeBuffType buffType() const { return _buffType; }
    bool closing() const { return _closing; }

    template <class A> void Fields(A& a)
    {
        a("mask", mask);
        a("icon", icon);
        a("txtInfo", txtInfo);
        a("txtTitle", txtTitle);
        a("container", container);
        a("block", block);
        a("btnDefault", btnDefault);
        a("btnVideo", btnVideo);
        a("btnClose", btnClose);
    }

protected:
    void Start() override;

private:
    static engine::Routine OpenRoutine(engine::Ref<MergeBuffPopCtr> self);
    void StartClose();

    MergeBuffType _buffType = MergeBuffType::BLUE;
    bool _closing = false;
};
