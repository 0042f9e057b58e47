#pragma once
// EquipLevelupPopCtr: the popup that upgrades one part of one tank by one row of the part table.
// It shows the part's level bar, one stat row for each stat the part improves (the tank's total
// now and after the upgrade), the price and the one or two fragments the next row costs.
//
// The opener (HomeUICtr::ShowEquipUpgradePop) hands it TankId, equipSprite, MaxEquip and OnUpgraded
// (EquipUpgradeHandOver) right after creating it from "UI/Home/EquipLevelupPop"; it pops itself in when it starts and
// destroys its object when closed. A row that costs diamonds and coins shows both prices (the
// coin price in txtCoin) and charges both; a row naming a fragment the fragment table lacks can
// never be paid.
#include <functional>
#include <memory>
#include <string>

#include "core/data/tables/TankRows.h"
#include "core/widgets/common/ButtonEffect.h"
#include "core/widgets/common/MyProgressBar.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "home/shell/PopupHandOvers.h"

class Particle2DQrix;
struct SmallPopAnim;

class EquipLevelupPopCtr : public engine::Behaviour, public EquipUpgradeHandOver
{
public:
    static constexpr const char* kTemplatePath = "UI/Home/EquipLevelupPop";
    static constexpr const char* kUpgradeSound = "Audio/tank_part_upgrade";
    static constexpr float kMaskAlpha = 0.55f;
    // Rows sit 56 below each other, 2 closer for each stat the part's top row improves.
    static constexpr float kRowSpacing = 56;
    static constexpr float kMaxButtonY = -220;

    // Editor-set.
    std::shared_ptr<engine::SpriteAtlas> commAtlas;
    std::shared_ptr<engine::SpriteAtlas> fragAtlas;
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::Text> txtTitle;
    engine::Ref<ButtonEffect> btnClose;
    // Children: "Image" (price icon), a first child hidden at MAX, a second holding the label.
    engine::Ref<ButtonEffect> btnLevelup;
    engine::Ref<engine::Image> equipImg;
    engine::Ref<MyProgressBar> levelPro;
    engine::Ref<MyProgressBar> lifePro;
    engine::Ref<MyProgressBar> attackValPro;
    engine::Ref<MyProgressBar> defendPro;
    engine::Ref<MyProgressBar> critPro;
    engine::Ref<MyProgressBar> attSpeedPro;
    engine::Ref<MyProgressBar> rangePro;
    engine::Ref<MyProgressBar> accuracyPro;
    engine::Ref<MyProgressBar> moveSpeedPro;
    // Fragment panels: "TextTitle", "TextDes", "TextLv", "Icon", "Probar" (a bar); one parent.
    engine::Ref<engine::RectTransform> frag;
    engine::Ref<engine::RectTransform> frag2;
    engine::Ref<engine::Text> txtDiamond;
    engine::Ref<Particle2DQrix> upgradeParticle;
    // The coin price of a row that also costs diamonds, with its icon as its first child.
    engine::Ref<engine::Text> txtCoin;
    // Covers the panel while it pops in and out.
    engine::Ref<engine::GameObject> block;

    // Set by the opener.
    EquipVO* MaxEquip = nullptr;
    std::shared_ptr<engine::Sprite> equipSprite;
    std::function<void()> OnUpgraded;
    int TankId = 1;
    void TakeEquipUpgrade(int tankId, std::shared_ptr<engine::Sprite> icon, EquipVO* max,
                          std::function<void()> onUpgraded) override;

    // One row up when affordable; otherwise the tip of what is short and nothing is spent.
    void Upgrade();
    void Close();
    // Fills the popup for the part's current and next rows.
    void Init();

    // The part's name (Chinese, the part key); empty without MaxEquip.
    std::string PartName() const;
    const EquipVO& currEquip() const { return _currEquip; }
    const EquipVO* nextEquip() const { return _nextEquip; }
    bool fragIsEnough() const { return _fragIsEnough; }
    bool isClosing() const { return _closing; }

    template <class A> void Fields(A& a)
    {
        a("commAtlas", commAtlas);
        a("fragAtlas", fragAtlas);
        a("mask", mask);
        a("container", container);
        a("txtTitle", txtTitle);
        a("btnClose", btnClose);
        a("btnLevelup", btnLevelup);
        a("equipImg", equipImg);
        a("levelPro", levelPro);
        a("lifePro", lifePro);
        a("attackValPro", attackValPro);
        a("defendPro", defendPro);
        a("critPro", critPro);
        a("attSpeedPro", attSpeedPro);
        a("rangePro", rangePro);
        a("accuracyPro", accuracyPro);
        a("moveSpeedPro", moveSpeedPro);
        a("frag", frag);
        a("frag2", frag2);
        a("txtDiamond", txtDiamond);
        a("upgradeParticle", upgradeParticle);
        a("txtCoin", txtCoin);
        a("block", block);
    }

    void FixedUpdate() override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    SmallPopAnim Anim() const;
    void Showed();
    void InitStatRows();
    void InitPrice();
    // Fills one fragment panel; false when the fragment is short or not in the table.
    bool InitFragPanel(engine::RectTransform* panel, int fragmentId, int cost);
    void InitMax();
    void SetButtonsLive(bool live);
    // The 3D tank of the stage is hidden while the popup covers it.
    void HideStageModel(bool hide);
    static engine::Routine OpenRoutine(engine::Ref<EquipLevelupPopCtr> self);

    EquipVO _currEquip;
    EquipVO* _nextEquip = nullptr;
    bool _fragIsEnough = false;
    bool _closing = false;
    engine::Ref<engine::GameObject> _hiddenModel;
};
