#pragma once
// AutoMergePopCtr: buys auto-merge time in its own panel: 120 s per rewarded video, 200 diamonds
// after every fifth video ("MergeVideoCount" counts toward it, kept across runs), and the time left
// as a bar. In the auto-merge tutorial (isGuide) its button grants the first 120 s for free. The
// home screen's auto-merge button works without it (HomeUICtr::ShowAutoMergePop); a scene or
// template that wants the panel holds it (template "UI/Home/AutoMergePop").
//
// The bonus and the count's reset reach the store in one flush, so a game killed between them
// neither pays twice nor loses the bonus.
#include <string>
#include <vector>

#include "core/widgets/common/ButtonEffect.h"
#include "core/widgets/common/MyProgressBar.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class AutoMergePopCtr : public engine::Behaviour
{
public:
    static constexpr const char* KEY_MERGE_VIDEO_COUNT = "MergeVideoCount";
    static constexpr int MERGE_VIDEO_MAX = 5;
    static constexpr int MERGE_VIDEO_DIAMOND = 200;
    static constexpr int kGrant = 120;

    // Set by the auto-merge tutorial step: the next press is its free grant.
    static inline bool isGuide = false;

    // Editor-set.
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::GameObject> block;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<MyProgressBar> proBar;
    engine::Ref<engine::Text> txtRewardDiamond;
    std::vector<engine::Ref<engine::GameObject>> pros;
    engine::Ref<ButtonEffect> btnVideo;
    engine::Ref<ButtonEffect> btnClose;

    void OnClickVideo();
    void OnClickClose();
    // Pays the bonus once five videos are counted; then shows one pip per counted video.
    void CheckMergeVideoCount();
    // "{0}分{1}秒" of dur (hours dropped); "0分0秒" for dur <= 0.
    static std::string FormatTime(int dur);

    template <class A> void Fields(A& a)
    {
        a("mask", mask);
        a("block", block);
        a("container", container);
        a("proBar", proBar);
        a("txtRewardDiamond", txtRewardDiamond);
        a("pros", pros);
        a("btnVideo", btnVideo);
        a("btnClose", btnClose);
    }

    void Start() override;
    void FixedUpdate() override;

private:
    static engine::Routine OpenRoutine(engine::Ref<AutoMergePopCtr> self);
    void StartClose();

    bool _closing = false;
    bool _banner = false;
};
