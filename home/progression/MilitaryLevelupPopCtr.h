#pragma once
// MilitaryLevelupPopCtr: the rank-up celebration. The badge and name of the rank just reached come
// in through a timed sequence, its rewards (coins, diamonds, fragments) are listed, and the player
// takes them once, or doubled after a rewarded video. Whatever is tapped, the rewards are paid at
// most once: the first take switches both buttons off for good.
//
// The opener (HomeUICtr) hands it the rank (MilitaryLevelupHandOver) right after the copy is made,
// before its first frame. After
// the fade out the popup destroys itself and, while the military tutorial is open, hands over to
// the tutorial overlay to point at the top bar's rank bar (GuideToRankBar).
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "home/shell/PopupHandOvers.h"

struct PlayerVO;
class Particle2DQrix;

class MilitaryLevelupPopCtr : public engine::Behaviour, public MilitaryLevelupHandOver
{
public:
    static constexpr const char* kTemplatePath = "UI/Home/MilitaryLevelupPop";
    static constexpr const char* kShowEvent = "military_levelup";
    static constexpr const char* kVideoEvent = "video_militarylevelup_success";
    static constexpr const char* kRankUpSound = "Audio/rank_up";
    static constexpr const char* kHealSound = "Audio/heal";
    static constexpr const char* kGuideTextKey = "guide_militarylevelup";
    static constexpr const char* kGuideHandOver = "GuideMilitaryLevelup";
    // Children of a reward item.
    static constexpr const char* kItemIcon = "Icon";
    static constexpr const char* kItemCount = "TextCount";
    static constexpr const char* kItemLevel = "TextLevel";
    static constexpr const char* kItemName = "TextName";

    // One row of items holds four: fewer pull the badge and title down and the buttons up.
    static constexpr int kCompactMax = 4;
    static constexpr float kCompactBadgeDrop = 70;
    static constexpr float kCompactTitleDrop = 100;
    static constexpr float kCompactButtonLift = 100;
    static constexpr float kMaskAlpha = 0.8f;
    static constexpr float kMaskFade = 0.2f;
    static constexpr float kItemStagger = 0.05f;
    static constexpr float kFadeOutDelay = 0.3f;
    static constexpr float kFadeOut = 0.3f;
    static constexpr int kFlyIcons = 3;
    // What the tutorial overlay is asked to do with the rank bar.
    static constexpr engine::Vector2 kGuideOffset{-15, 0};
    static constexpr engine::Vector2 kGuideExpand{40, 30};

    // Editor-set.
    std::shared_ptr<engine::SpriteAtlas> militaryIcons;
    std::shared_ptr<engine::SpriteAtlas> fragIcons;
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::Image> levelIcon;
    engine::Ref<engine::CanvasGroup> levelContainer;
    engine::Ref<engine::RectTransform> itemContainer;
    engine::Ref<engine::RectTransform> itemPrefab;
    engine::Ref<engine::Text> txtLevelName;
    engine::Ref<engine::Text> txtTitle;
    engine::Ref<engine::Image> btnVideo;
    engine::Ref<engine::Image> btnClose;
    engine::Ref<engine::CanvasGroup> effetContainer;
    engine::Ref<Particle2DQrix> effParticle;
    engine::Ref<engine::Image> leftDec;
    engine::Ref<engine::Image> rightDec;
    engine::Ref<engine::Image> circle;
    engine::Ref<engine::Image> effTitle;

    // The rank reached; a row of PlayerModel::AllPlayers. Unset: the third rank.
    PlayerVO* Player() const { return _player; }
    void SetPlayer(PlayerVO* player) { _player = player; }
    void TakeMilitaryLevelup(PlayerVO* player) override { SetPlayer(player); }

    void OnClickCollect();
    void OnClickVideo();
    // Pays every reward rate times, then fades out and goes. Only the first call pays.
    void Collect(int rate);
    // Rewards present in the rank's list (empty entries left out).
    int GetCount() const;
    // One item per reward under itemContainer; returns how many.
    int InitList();

    bool isTaking() const { return _taking; }
    bool isOpened() const { return _opened; }

    // The tutorial overlay on the top bar's rank bar (kGuideOffset, kGuideExpand), its click
    // effect and the dialog below with kGuideTextKey; recorded as kGuideHandOver in
    // HomeUICtr::handOvers.
    static void GuideToRankBar();

    template <class A> void Fields(A& a)
    {
        a("militaryIcons", militaryIcons);
        a("fragIcons", fragIcons);
        a("mask", mask);
        a("levelIcon", levelIcon);
        a("levelContainer", levelContainer);
        a("itemContainer", itemContainer);
        a("itemPrefab", itemPrefab);
        a("txtLevelName", txtLevelName);
        a("txtTitle", txtTitle);
        a("btnVideo", btnVideo);
        a("btnClose", btnClose);
        a("effetContainer", effetContainer);
        a("effParticle", effParticle);
        a("leftDec", leftDec);
        a("rightDec", rightDec);
        a("circle", circle);
        a("effTitle", effTitle);
    }

protected:
    void Start() override;

private:
    void BindButtons();
    void SetButtonsTouchable(bool on);
    void Prepare();
    static engine::Routine OpenRoutine(engine::Ref<MilitaryLevelupPopCtr> self);

    PlayerVO* _player = nullptr;
    engine::Vector3 _leftDecScale{1, 1, 1};
    engine::Vector3 _rightDecScale{1, 1, 1};
    int _count = 0;
    bool _opened = false;
    bool _taking = false;
};
