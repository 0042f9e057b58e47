#pragma once
// DailyRewardsPopCtr: the week of login rewards as a grid of day cards; today's reward is taken
// once, single (x1) or doubled after a rewarded video (x2). A tank or drone day is taken single
// and hands over to the new-tank showcase, which then runs the drone tutorial step itself.
//
// The opener creates it from "UI/Home/DailyRewardsPop" and hands it TodayRewards right away
// (DailyRewardsHandOver); it animates itself in when it starts and destroys its object when it
// closes. The card of day id k is child k - 1 of itemsContainer.
#include <functional>
#include <memory>

#include "core/data/tables/DailyRewardRows.h"
#include "core/services/MonoSingleton.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "home/shell/PopupHandOvers.h"
#include "home/shell/SmallPopAnim.h"

class DailyRewardsPopCtr : public MonoSingleton<DailyRewardsPopCtr>, public DailyRewardsHandOver
{
public:
    static constexpr const char* kTemplatePath = "UI/Home/DailyRewardsPop";
    static constexpr float kCloseDelay = 0.05f;
    static constexpr float kCloseDuration = 0.35f;

    // Editor-set.
    std::shared_ptr<engine::SpriteAtlas> fragIcons;
    std::shared_ptr<engine::SpriteAtlas> mergeIcons;
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::GameObject> block;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::RectTransform> itemsContainer;
    engine::Ref<engine::CanvasGroup> titleBar;
    engine::Ref<engine::RectTransform> receivedFlag;
    engine::Ref<ButtonEffect> btnVideo;
    engine::Ref<ButtonEffect> btnCollect;
    engine::Ref<ButtonEffect> btnClose;
    engine::Ref<engine::RectTransform> itemPrefab;
    engine::Ref<engine::RectTransform> day2Prefab;
    engine::Ref<engine::RectTransform> day7Prefab;

    // Today's row, set by the opener; taken from the model when unset.
    DailyRewardsVO* TodayRewards = nullptr;
    void TakeDailyRewards(DailyRewardsVO* rewards) override { TodayRewards = rewards; }
    int bet = 1;

    void OnClickVideo();
    void OnClickCollect();
    void OnClickClose();
    void InitList();

    bool isClosing() const { return _closing; }
    bool isGetankOrDrone() const { return _isGetankOrDrone; }
    // Today's card, or null.
    engine::RectTransform* TodayCard() const;

    template <class A> void Fields(A& a)
    {
        a("fragIcons", fragIcons);
        a("mergeIcons", mergeIcons);
        a("mask", mask);
        a("block", block);
        a("container", container);
        a("itemsContainer", itemsContainer);
        a("titleBar", titleBar);
        a("receivedFlag", receivedFlag);
        a("btnVideo", btnVideo);
        a("btnCollect", btnCollect);
        a("btnClose", btnClose);
        a("itemPrefab", itemPrefab);
        a("day2Prefab", day2Prefab);
        a("day7Prefab", day7Prefab);
    }

protected:
    void Start() override;

private:
    SmallPopAnim Anim() const;
    void OpenShowcase();
    void StartClose();
    static engine::Routine OpenRoutine(engine::Ref<DailyRewardsPopCtr> self);
    static engine::Routine CloseAnim(engine::Ref<DailyRewardsPopCtr> self);

    bool _isGetankOrDrone = false;
    bool _collected = false;
    bool _closing = false;
    engine::Vector2 _titlePos;
};
