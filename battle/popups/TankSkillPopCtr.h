#pragma once
// TankSkillPopCtr: the skill choice of a battle level-up. Three slot-machine reels spin and stop on
// three drawn skills; the player takes one. Two rewarded videos are offered while the reels stand:
// one spins all three again on a fresh draw (as often as paid), the other grants all three at once,
// once per run (GameData::LevelSkillGetAllCount, cleared with the run).
//
// The tutorial levels 2 and 3 (merge tutorial not done) offer the fixed trios of
// SkillModel::GuideSkill and no videos. Every wait and tween runs on the game clock.
//
// A reel column holds one item per skill row of the table (whatever the player owns) stacked
// upwards at kItemHeight; the drawn skill's item is the topmost and last child, so the column
// shows it once its local y is kItemHeight * (1 - items). The template starts with its block on,
// so nothing can be taken before the first spin ends.
//
// The opener (the battle HUD) sets OnClosed; it runs once, as the last step of closing. With fewer
// than three skills to draw the popup logs kTooFewError and closes at once.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/services/MonoSingleton.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

struct SkillBaseVO;

class TankSkillPopCtr : public MonoSingleton<TankSkillPopCtr>
{
public:
    static constexpr const char* kTemplatePath = "UI/Game/SkillSelectPop";
    static constexpr const char* kTooFewError = "技能剩余数量小于3";
    static constexpr const char* kSpinSound = "Audio/skill_spin";
    static constexpr const char* kClickSound = "Audio/aud_click";
    static constexpr float kColumnX[3] = {-200, 0, 200};
    static constexpr float kGuideLifeBarY = -266;
    static constexpr float kFirstSpinDelay = 1.5f;
    static constexpr float kRespinDelay = 0.4f;
    static constexpr float kSpinTime = 2;
    static constexpr float kColumnStagger = 0.1f;
    static constexpr float kSoundLead = 0.3f;
    static constexpr float kTipY = 300;

    // Creates the popup from its template under parent (scale 1, local position 0); null (logged)
    // without a parent or the template. BattlePopups::ShowSkillSelectPop opens it over the HUD.
    static TankSkillPopCtr* Open(engine::Transform* parent);

    std::shared_ptr<engine::SpriteAtlas> icons;
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::RectTransform> maskedContainer;
    engine::Ref<engine::RectTransform> block;
    engine::Ref<engine::RectTransform> lifeBar;
    engine::Ref<ButtonEffect> itemTemplate;
    engine::Ref<engine::Text> txtTitle;
    std::vector<engine::Ref<engine::Text>> txtNames;
    std::vector<engine::Ref<engine::Text>> txtDes;
    engine::Ref<ButtonEffect> btnVideo;
    engine::Ref<ButtonEffect> btnVideoGetAll;
    float _itemHeight = 200;

    std::function<void()> OnClosed;
    std::vector<SkillBaseVO*> resultSkills;

    // Draws the three skills and builds and spins the reels.
    void InitList();
    // Reel column index, ending on vo.
    engine::RectTransform* CreateContainer(SkillBaseVO& vo, int index);
    ButtonEffect* InstantiateItem(SkillBaseVO& skillVO);
    // Binds the item to the skill and names it "Item" + id.
    void SetItemClick(ButtonEffect* btn, SkillBaseVO& vo);
    void Scroll(float delay);
    // A fresh draw and a new spin from the skills on show.
    void RandSkills();
    void OnClickItem(ButtonEffect* btn, SkillBaseVO& skillVO);
    void OnClickVideo();
    void OnClickVideoGetAll();
    // Fades out, destroys the popup, then calls OnClosed; later calls do nothing.
    void Close();

    bool isClosing() const { return _closing; }
    // The reel columns, in column order.
    const std::vector<engine::Ref<engine::RectTransform>>& columns() const { return _columns; }

    template <class A> void Fields(A& a)
    {
        a("icons", icons);
        a("mask", mask);
        a("container", container);
        a("maskedContainer", maskedContainer);
        a("block", block);
        a("lifeBar", lifeBar);
        a("itemTemplate", itemTemplate);
        a("txtTitle", txtTitle);
        a("txtNames", txtNames);
        a("txtDes", txtDes);
        a("btnVideo", btnVideo);
        a("btnVideoGetAll", btnVideoGetAll);
        a("_itemHeight", _itemHeight);
    }

protected:
    void Start() override;

private:
    static engine::Routine OpenRoutine(engine::Ref<TankSkillPopCtr> self);
    void SetVideoButtonsLive(bool live);
    // Both video buttons: onGranted runs on a granted video while the popup is still open.
    void AskVideo(void (TankSkillPopCtr::*onGranted)(), const char* successEvent);
    // The get-all payout: every skill on the reels taken, counted once, and the popup closed.
    void TakeAll();
    void ShowIcon(engine::Transform* item, const SkillBaseVO& vo);
    engine::Text* NameLabel(int index) const;
    engine::CanvasGroup* DesGroup(int index) const;
    // The column's labels take the skill's texts and wait hidden for the reel to stop.
    void ResetLabels(int index, const SkillBaseVO& vo);
    void OnColumnStopped(int index);
    // Ends the popup without its fade: nothing was ever on show.
    void CloseNow();

    std::vector<engine::Ref<engine::RectTransform>> _columns;
    bool _closing = false;
    bool _closedCalled = false;
};
