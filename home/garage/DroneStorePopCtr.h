#pragma once
// DroneStorePopCtr: the drone garage, a full-screen home popup. Pages of drone cards (and one
// "coming soon" card), the shown drone's model turned by a drag, four stat bars with the next
// level's gains, its skill, and one action area: buy (coins or diamonds), or use / recall and
// upgrade for an owned drone. Using changes GameData::CurrDrone and the drone circling the home
// tank at once.
//
// Level rows: a level the table lacks reads the nearest row there is (logged). A row that costs
// both coins and diamonds shows both prices (the second in "TextVal2" / "Image2" of the upgrade
// button) and charges both. A video upgrade applies to the drone and the row chosen at the click.
//
// Created by HomeUICtr::ShowDroneStorePop from "UI/Home/DroneStorePop".
#include <memory>
#include <string>
#include <vector>

#include "core/data/tables/TankRows.h"
#include "core/widgets/common/ButtonEffect.h"
#include "core/widgets/common/MyProgressBar.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "home/shell/HomeBaseFullPop.h"

class PageView;
class Particle2DQrix;

class DroneStorePopCtr : public HomeBaseFullPop
{
public:
    static constexpr const char* kTemplatePath = "UI/Home/DroneStorePop";
    static constexpr const char* kUpgradeSound = "Audio/tank_part_upgrade";
    // The first chapter, whose pass opens the drone tutorial step.
    static constexpr const char* kFirstMap = "Desert";
    static constexpr int kCardsPerPage = 6;

    // Editor-set.
    std::shared_ptr<engine::SpriteAtlas> droneIconAtlas;
    std::shared_ptr<engine::SpriteAtlas> commAtlas;
    std::shared_ptr<engine::SpriteAtlas> skillIcons;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::RectTransform> btnBack;
    engine::Ref<engine::CanvasGroup> block;
    engine::Ref<Particle2DQrix> upgrdaeParticle;
    engine::Ref<engine::RectTransform> btnUse;
    engine::Ref<engine::RectTransform> unlockByLogin;
    engine::Ref<engine::RectTransform> unlockByDiamond;
    engine::Ref<engine::Text> txtSelectName;
    engine::Ref<engine::Text> txtInfo;
    engine::Ref<engine::RectTransform> infoPanel;
    engine::Ref<MyProgressBar> attackPro;
    engine::Ref<MyProgressBar> attackSpeedPro;
    engine::Ref<MyProgressBar> farPro;
    engine::Ref<MyProgressBar> critPro;
    engine::Ref<ButtonEffect> btnUpgrade;
    engine::Ref<engine::RectTransform> skillBar;
    engine::Ref<PageView> pageView;
    engine::Ref<engine::RectTransform> itemPrefab;
    engine::Ref<ButtonEffect> btnPrevPage;
    engine::Ref<ButtonEffect> btnNextPage;

    void OnClickUse();
    void OnClickBuy();
    void OnClickUpgrade();
    void OnClickBack();

    void InitDroneList();
    void OnDroneItemClick(const DroneBasicVO& drone, engine::RectTransform* ins);
    void InitShow();
    void LoadDrone();
    void UpdateUseBtn();
    void UpdateDroneProperty();

    // The level row of a drone; a level the table lacks reads the nearest row (logged); none only
    // for a drone without rows.
    static DroneLevelVO* LevelRow(int droneId, int level);
    // Top level: the row of level L has id 2 or more and the next level gives back the same row.
    static bool IsTopLevel(int droneId, int level);
    static bool IsOwned(const DroneBasicVO& drone);

    int currDroneId() const { return _currDroneId; }
    const std::vector<engine::Ref<engine::RectTransform>>& droneCards() const { return _allDroneItems; }
    engine::Transform* displayModel() const { return _drone.get(); }
    bool isClosing() const { return _closing; }

    template <class A> void Fields(A& a)
    {
        a("droneIconAtlas", droneIconAtlas);
        a("commAtlas", commAtlas);
        a("skillIcons", skillIcons);
        a("container", container);
        a("btnBack", btnBack);
        a("block", block);
        a("upgrdaeParticle", upgrdaeParticle);
        a("btnUse", btnUse);
        a("unlockByLogin", unlockByLogin);
        a("unlockByDiamond", unlockByDiamond);
        a("txtSelectName", txtSelectName);
        a("txtInfo", txtInfo);
        a("infoPanel", infoPanel);
        a("attackPro", attackPro);
        a("attackSpeedPro", attackSpeedPro);
        a("farPro", farPro);
        a("critPro", critPro);
        a("btnUpgrade", btnUpgrade);
        a("skillBar", skillBar);
        a("pageView", pageView);
        a("itemPrefab", itemPrefab);
        a("btnPrevPage", btnPrevPage);
        a("btnNextPage", btnNextPage);
    }

    void FixedUpdate() override;

protected:
    void Start() override;

private:
    void Opened();
    void GuideStep();
    void SetSelectName(const DroneBasicVO& drone);
    void SetHomeModelsShown(bool shown);
    // Saves the new level and plays what an upgrade shows.
    void ApplyUpgrade(int droneId, const DroneLevelVO& next);
    DroneBasicVO* DroneOnView() const;

    int _currDroneId = 1;
    bool _closing = false;
    std::vector<engine::Ref<engine::RectTransform>> _allDroneItems;
    engine::Ref<engine::Transform> _drone;
};
