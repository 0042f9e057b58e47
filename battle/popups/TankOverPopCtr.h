#pragma once
// TankOverPopCtr: ends every run. It pays the run's diamonds and coins (with the drone's bonus)
// into the bank, opens every box that fell during the run into one random fragment, records the
// chapter's best level, logs the run's events, offers one rewarded video that pays all of it once
// more, and then offers a retry of the chapter for 5 fuel or the way back home. Before its buttons
// come alive it clears the run, opens the new-tank showcase when the run unlocked a tank and marks
// the first-battle tutorial done. Every wait and tween here runs on the scaled game clock.
//
// The payment is one save: the bank, the fragments drawn for the boxes and the emptied run
// counters and boxes go to the store together, so a process killed at any point pays a run once
// or not at all, and never drops its boxes.
//
// Reward entries are copies of itemTemplate in the list's content, named "diamond", "drone_diamond",
// "coin" and "box", on a grid of four columns kColumnStep apart and rows kRowStep apart downwards.
#include <memory>
#include <string>
#include <vector>

#include "core/data/tables/TankRows.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

class TankOverPopCtr : public engine::Behaviour
{
public:
    static constexpr const char* kTemplatePath = "UI/Game/TankOverPop";
    static constexpr float kColumnStep = 147;
    static constexpr float kRowStep = 128;
    static constexpr float kContentRow = 124;
    static constexpr int kColumns = 4;
    static constexpr int kRetryFuel = 5;

    // Editor-set.
    engine::Ref<engine::GameObject> block;
    std::shared_ptr<engine::SpriteAtlas> fragAtlas;
    engine::Ref<engine::RectTransform> itemTemplate;
    engine::Ref<engine::ScrollRect> itemContainer;
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::CanvasGroup> btnVideo;
    engine::Ref<engine::CanvasGroup> btnBack;
    engine::Ref<engine::CanvasGroup> btnCountinue;
    engine::Ref<engine::CanvasGroup> titleBar;
    engine::Ref<engine::CanvasGroup> newRecordBar;
    engine::Ref<engine::CanvasGroup> rewardView;

    // Creates the popup from its template under parent (scale 1, local position 0); null (logged)
    // without a parent or the template.
    static TankOverPopCtr* Open(engine::Transform* parent);

    // Pays the run and builds the reward list.
    void InitList();
    // Shows every box opening into the fragment drawn for it.
    void ShowFrags();
    void ShowFragEffect(int index, engine::Image* icon, std::shared_ptr<engine::Sprite> newSprite, int fragId);
    // Pays every listed reward once more.
    void DoubleRewards();
    void OnClickVideo();
    void OnClickContioune();
    void OnClickBack();

    int rewardDiamond() const { return _rewardDiamond; }
    int rewardCoin() const { return _rewardCoin; }
    int droneRewardDiamond() const { return _droneRewardDiamond; }
    bool clickVideo() const { return _clickVideo; }
    const std::vector<FragmentVO>& rewardsFrags() const { return _rewardsFrags; }
    // The opening has ended: the buttons are live and the run is cleared.
    bool opened() const { return _opened; }
    engine::RectTransform* Content() const;

    template <class A> void Fields(A& a)
    {
        a("block", block);
        a("fragAtlas", fragAtlas);
        a("itemTemplate", itemTemplate);
        a("itemContainer", itemContainer);
        a("mask", mask);
        a("btnVideo", btnVideo);
        a("btnBack", btnBack);
        a("btnCountinue", btnCountinue);
        a("titleBar", titleBar);
        a("newRecordBar", newRecordBar);
        a("rewardView", rewardView);
    }

protected:
    void Start() override;

private:
    static engine::Routine OpenRoutine(engine::Ref<TankOverPopCtr> self);
    // Logs the run's events and shows the record; true when the banner is coming in (_recordScale).
    bool ShowRecord();
    engine::RectTransform* AddEntry(const std::string& name, float x, float y, const std::string& text,
                                    const std::string& iconName);
    void SetLive(engine::CanvasGroup* group, bool live);
    void LockButtons();
    std::shared_ptr<engine::Sprite> Sprite(const std::string& name) const;

    std::vector<FragBoxVO> _boxList;
    int _rewardDiamond = 0;
    int _rewardCoin = 0;
    int _droneRewardDiamond = 0;
    bool _clickVideo = false;
    std::vector<FragmentVO> _rewardsFrags;
    // The entry of each box, in box order.
    std::vector<engine::Ref<engine::RectTransform>> _boxEntries;
    bool _opened = false;
    bool _leaving = false;
    engine::Tween _recordScale;
};
