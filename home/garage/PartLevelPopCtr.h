#pragma once
// PartLevelPopCtr: the tank garage, a full-screen home popup. Pages of tank cards (and three
// "coming soon" cards after the last tank), the tank on view turned on the home stage by a drag,
// its special skills and totals, the unlock panel of a locked tank (diamonds buy it here; login
// and video tanks only show their condition) and the five part slots that open the part upgrade.
//
// Selecting a card only changes the tank on view: the current tank (GameData::CurrTank) never
// changes here, and closing reloads its model where it stood. While the garage exists the merge
// cells show no coin tips (HidesCoinTips).
//
// Created by HomeUICtr::ShowPartLevelPop from "UI/Home/PartLevelPop"; it fades itself in when it
// starts and destroys its object when closed.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/data/tables/TankRows.h"
#include "core/services/MonoSingleton.h"
#include "core/widgets/common/ButtonEffect.h"
#include "core/widgets/common/MyProgressBar.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class PageView;

class PartLevelPopCtr : public MonoSingleton<PartLevelPopCtr>
{
public:
    static constexpr const char* kTemplatePath = "UI/Home/PartLevelPop";
    static constexpr int kCardsPerPage = 6;
    static constexpr int kComingSoonCards = 3;
    // Where the tank on view stands in the home stage while the garage is open.
    static constexpr float kModelY = 253;
    static constexpr float kModelZ = -200;
    static constexpr float kTipLift = 30;

    // Editor-set.
    std::shared_ptr<engine::SpriteAtlas> mergeAtlas;
    std::shared_ptr<engine::SpriteAtlas> skillAtlas;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::RectTransform> btnBack;
    engine::Ref<engine::CanvasGroup> block;
    engine::Ref<engine::RectTransform> tankParts;
    engine::Ref<engine::RectTransform> unlockByLogin;
    engine::Ref<engine::RectTransform> unlockByDiamond;
    engine::Ref<engine::RectTransform> unlockByVideo;
    engine::Ref<engine::Text> txtSelectName;
    engine::Ref<engine::RectTransform> infoPanel;
    engine::Ref<MyProgressBar> tankAttackPro;
    engine::Ref<MyProgressBar> tankLifePro;
    engine::Ref<engine::Text> txtTankInfo;
    engine::Ref<engine::Text> txtDefend;
    engine::Ref<engine::Text> txtCritance;
    engine::Ref<engine::Text> txtAttackSpeed;
    engine::Ref<engine::Text> txtRange;
    engine::Ref<engine::Text> txtAccuracy;
    engine::Ref<engine::Text> txtMoveSpeed;
    engine::Ref<engine::RectTransform> skillContainer;
    engine::Ref<engine::RectTransform> skillPrefab;
    engine::Ref<engine::RectTransform> tip;
    engine::Ref<PageView> pageView;
    engine::Ref<engine::RectTransform> itemPrefab;
    // Stat icons ("…_0" to "…_5") that show the tip, and the page buttons; wired when it starts.
    std::vector<engine::Ref<engine::Transform>> tipIcons;
    engine::Ref<ButtonEffect> btnPrevPage;
    engine::Ref<ButtonEffect> btnNextPage;

    // What a merge cell asks before showing its coin tip.
    static bool HidesCoinTips() { return Instance() != nullptr; }

    void ShowTip(engine::Transform* target);
    void OnClickBuy();
    void OnClickBack();
    // Refreshes every part slot and the totals (the part upgrade's after-upgrade call).
    void OnUpgraded();
    void OnTankUnlocked(TankBasicVO vo);

    // Selects the tank of that card (nothing when it is already on view).
    void SelectTank(const TankBasicVO& tank, engine::RectTransform* card);

    int currTankId() const { return _currTankId; }
    const std::vector<engine::Ref<engine::RectTransform>>& tankCards() const { return _allTankItems; }
    // Number of card pages built.
    int pageCount() const { return _pages; }
    bool isClosing() const { return _closing; }

    template <class A> void Fields(A& a)
    {
        a("mergeAtlas", mergeAtlas);
        a("skillAtlas", skillAtlas);
        a("container", container);
        a("btnBack", btnBack);
        a("block", block);
        a("tankParts", tankParts);
        a("unlockByLogin", unlockByLogin);
        a("unlockByDiamond", unlockByDiamond);
        a("unlockByVideo", unlockByVideo);
        a("txtSelectName", txtSelectName);
        a("infoPanel", infoPanel);
        a("tankAttackPro", tankAttackPro);
        a("tankLifePro", tankLifePro);
        a("txtTankInfo", txtTankInfo);
        a("txtDefend", txtDefend);
        a("txtCritance", txtCritance);
        a("txtAttackSpeed", txtAttackSpeed);
        a("txtRange", txtRange);
        a("txtAccuracy", txtAccuracy);
        a("txtMoveSpeed", txtMoveSpeed);
        a("skillContainer", skillContainer);
        a("skillPrefab", skillPrefab);
        a("tip", tip);
        a("pageView", pageView);
        a("itemPrefab", itemPrefab);
        a("tipIcons", tipIcons);
        a("btnPrevPage", btnPrevPage);
        a("btnNextPage", btnNextPage);
    }

    void FixedUpdate() override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Opened();
    void InitTankList();
    void InitShow();
    void UpdateTankProperty();
    void AddIconLister(ButtonEffect* btn);
    void UpdateTankPartInfo(EquipVO* next, EquipVO* max);
    void RefreshPartSlots();
    void ShowCardUnlocked(int tankId);
    void SetSelectName(const TankBasicVO& tank);
    TankBasicVO* TankOnView() const;
    static bool IsUnlocked(const TankBasicVO& tank);
    static std::string VideoText(const TankBasicVO& tank);

    std::array<std::string, 6> _tipNames;
    engine::Vector3 _tankPos;
    engine::Vector3 _tankScale{1, 1, 1};
    int _currTankId = 1;
    int _pages = 0;
    bool _closing = false;
    bool _listening = false;
    std::vector<engine::Ref<engine::RectTransform>> _allTankItems;
    // Lock texts of the video tanks' cards, counted down each physics step.
    std::vector<std::pair<engine::Ref<engine::Text>, int>> _videoTxt;
};
