#pragma once
// MergeCellCtr: one cell of the merge board. It draws its record of MergeModel::MergeCells (empty,
// locked "+", one of the three boxes, or a tank with its level), lets a tank be dragged and decides
// what the drop means (sell on "btnDelete", put to use on "btnTankUse", move or merge on another
// cell's background), opens boxes and asks for the unlock of a locked cell on a tap, pays its tank's
// coins for every whole production period of wall-clock time with a floating "+coins" tip, and plays
// the air drop of a new box. The board (MergeViewCtr) makes the 20 cells and calls into them.
//
// The cell keeps no copy of the board: CellVO() is always MergeCells[Index].
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/models/MergeModel.h"
#include "core/data/tables/MapRows.h"
#include "core/widgets/drag/QrixDrag.h"
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine
{
class Canvas;
class Collider2D;
class Material;
class Sprite;
} // namespace engine
class ButtonEffect;

class MergeCellCtr : public engine::Behaviour
{
public:
    // Production period in seconds.
    static constexpr int TIME = 10;
    static constexpr const char* kUnlockPopPath = "UI/Home/MergeCellUnlockPop";
    static constexpr const char* kSellTarget = "btnDelete";
    static constexpr const char* kUseTarget = "btnTankUse";
    static constexpr const char* kIconName = "Icon";

    // Merge row of the record's tank and level, refreshed by every ShowIcon; null without one.
    MergeVO* mergeVO = nullptr;
    engine::Ref<engine::Text> TextLV;
    engine::Ref<engine::Image> Bg;
    int Index = 0;

    // Template fields.
    engine::Ref<engine::Image> _icon;
    engine::Ref<engine::RectTransform> _videoIcon;
    std::shared_ptr<engine::Material> _lightMat;
    std::shared_ptr<engine::Sprite> _bgSprite1;
    std::shared_ptr<engine::Sprite> _bgSprite2;

    bool IsDrag = false;
    bool LockDrag = false;

    MergeCellVO& CellVO() const;
    bool IsCanChange() const;
    engine::Image* icon() const { return _icon.get(); }
    QrixDrag* drager() const { return _drager.get(); }
    // The Unix second at which the running production period started; 0 = not producing.
    int64_t productionStart() const { return _time; }

    bool IsMergeTip() const { return _isMergeTip; }
    void SetIsMergeTip(bool on);

    // Redraws the cell from its record; tween pops it in (after delay seconds, with a sound).
    void ShowIcon(bool tween, float delay);
    void StartTimer();
    void StopTimer();
    // Moves the production clock past the whole periods of the time away (only the offline popup
    // pays for those).
    void CalOffline();
    // Production step, called by the board on every third frame.
    void OnUpdate();
    void OnTimerCompleted(int64_t periods);

    void ShowPlane();
    void ShowBoxEffect();
    // Opens the cell-unlock popup; its answer comes back through OnUnlockResult.
    void ShowExpandAlert();
    // The unlock popup's answer, after it closed: true when the cell was paid for.
    void OnUnlockResult(bool unlocked);

    // Drag handlers, bound to the cell's drag widget as the cell starts.
    bool DragCheck() const;
    void OnBeginDrag();
    void OnEndDrag();
    void OnTweenOver();
    void OnDropCollider(const std::vector<engine::Collider2D*>& colliders);
    // The drop decided by the first target's name.
    void DropOn(const std::string& targetName);

    // Taps on locked and box cells.
    void OnClickCell();
    void OpenNormalBox();
    void OpenSpecialBox();
    void OpenRedBox();
    // The red box handed to the box popup (id 0) and its rewards: 10 to 20 diamonds, one hour of
    // the board's production, then the rewards of a random box of the store's open-box offer.
    static std::shared_ptr<MapBoxVO> MakeRedBox();
    static std::vector<MapRewardVO> RedBoxRewards();
    // The rewards of the red box last opened here, for the box popup to pay.
    const std::vector<MapRewardVO>& redBoxRewards() const { return _redBoxRewards; }

    template <class A> void Fields(A& a)
    {
        a("TextLV", TextLV);
        a("Bg", Bg);
        a("Index", Index);
        a("_icon", _icon);
        a("_videoIcon", _videoIcon);
        a("_lightMat", _lightMat);
        a("_bgSprite1", _bgSprite1);
        a("_bgSprite2", _bgSprite2);
    }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void AddClick(bool boxCheck);
    void RemoveClick();
    void ResetPartnerBgs();
    void ShowCoinTip(int64_t amount);
    float BoardCanvasScale();
    // A merge partner's background during a drag, and back.
    void HighlightBg();
    void RestoreBg();
    void DropParachute(engine::Vector2 fall);
    void StopBoxEffect();
    engine::Tween FadeLabel(float to);

    engine::Ref<QrixDrag> _drager;
    engine::Ref<engine::RectTransform> _iconContainer;
    engine::Sequence _iconSeq;
    engine::Tween _videoPulse;
    int64_t _time = 0;
    engine::Color _bgColor = engine::Color::white();
    bool _isMergeTip = false;
    // The coin tip's text for the last amount paid, and its width as measured with that look.
    struct TipLook
    {
        const engine::Font* font = nullptr;
        int size = 0;
        engine::FontStyle style{};
        bool richText = false;
        float scale = 0;
        bool operator==(const TipLook&) const = default;
    };
    int64_t _tipAmount = 0;
    std::string _tipText;
    TipLook _tipMeasured;
    engine::Ref<engine::Canvas> _rootCanvas;
    float _tipWidth = 0;
    // Keeps the red box's rewards alive while the box popup shows them.
    std::shared_ptr<MapBoxVO> _redBox;
    std::vector<MapRewardVO> _redBoxRewards;
};
