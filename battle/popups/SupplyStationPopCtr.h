#pragma once
// SupplyStationPopCtr: the supply level's shop. Driving into the station opens it; it sells up to
// three skills for diamonds, each once. A price is paid from the bank first and the run's diamonds
// take the rest, so a player can spend what the run gathered before it is banked. Closing only
// hides the popup: a second visit to the station shows the same offer in the same state (bought
// rows stay bought), without a new draw, banner request or event. Every wait and tween runs on the
// game clock.
//
// The rows are copies of itemTemplate at kRowStep below one another; the last offer's row is the
// template itself, without its separator. With no offer drawn no row shows and no buy button is
// live (the template row is hidden and txtEmpty says so).
#include <memory>
#include <vector>

#include "core/services/MonoSingleton.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

struct SkillBaseVO;

class SupplyStationPopCtr : public MonoSingleton<SupplyStationPopCtr>
{
public:
    static constexpr const char* kTemplatePath = "UI/Game/SupplyStationPop";
    static constexpr int kOffers = 3;
    static constexpr float kRowStep = 220;
    static constexpr float kMaskAlpha = 0.7f;
    static constexpr float kTipY = 300;

    // Creates the popup from its template under parent (scale 1, local position 0); null (logged)
    // without a parent or the template. BattlePopups::ShowSupplyStationPop opens it over the HUD.
    static SupplyStationPopCtr* Open(engine::Transform* parent);

    std::shared_ptr<engine::SpriteAtlas> skillIcons;
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::Text> txtCurrDiamond;
    engine::Ref<engine::Image> btnClose;
    engine::Ref<engine::GameObject> block;
    engine::Ref<engine::RectTransform> itemTemplate;
    // Shown instead of the rows when nothing is left to sell; optional.
    engine::Ref<engine::Text> txtEmpty;

    // Re-opens the hidden popup as it was; nothing while it is on screen.
    void Show();
    // Draws the offers and builds their rows.
    void Init();
    // Binds the buy button of the row item to the skill.
    void AddBuyClick(SkillBaseVO& skillBaseVO, engine::RectTransform* item, ButtonEffect* btn);
    void OnClickClose();

    // The offers drawn, in row order, and their rows.
    const std::vector<SkillBaseVO*>& offers() const { return _offers; }
    const std::vector<engine::Ref<engine::RectTransform>>& rows() const { return _rows; }
    bool isClosing() const { return _closing; }

    template <class A> void Fields(A& a)
    {
        a("skillIcons", skillIcons);
        a("mask", mask);
        a("container", container);
        a("txtCurrDiamond", txtCurrDiamond);
        a("btnClose", btnClose);
        a("block", block);
        a("itemTemplate", itemTemplate);
        a("txtEmpty", txtEmpty);
    }

protected:
    void Start() override;

private:
    static engine::Routine OpenRoutine(engine::Ref<SupplyStationPopCtr> self);
    void Buy(SkillBaseVO& vo, ButtonEffect* btn);
    void ShowDiamonds();
    void ScaleIn();
    void FillRow(engine::RectTransform* row, SkillBaseVO& vo, bool last);

    std::vector<SkillBaseVO*> _offers;
    std::vector<engine::Ref<engine::RectTransform>> _rows;
    bool _closing = false;
};
