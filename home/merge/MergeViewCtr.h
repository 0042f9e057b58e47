#pragma once
// MergeViewCtr: the merge board, the lower half of the home screen: 20 cells, 5 columns by 4 rows,
// over the saved board of MergeModel. It builds one MergeCellCtr per record, works out what the
// time away earned when the home scene opens (paid only by the offline popup), runs the buy button,
// decides between merge and swap, saves the board every 5 s, shows merge hints and the sell tip,
// keeps the red dots of its shortcut buttons and answers the board queries of the tutorial and the
// stores. One per home scene (MergeViewCtr::Instance()).
//
// Cell i sits at (i % 5 * 146 + 63, -(i / 5 * 146) - 63) in cellContainer; its background, named
// "0".."19", is the drop target of a drag onto that cell.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/data/models/MergeModel.h"
#include "core/services/MonoSingleton.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/tween/Tween.h"
#include "home/merge/MergeBuffType.h"
#include "home/merge/MergeCellCtr.h"

namespace engine
{
class SpriteAtlas;
class Collider2D;
} // namespace engine
class Particle2DQrix;
class MyGameTimer;

class MergeViewCtr : public MonoSingleton<MergeViewCtr>
{
public:
    // Seconds between two merge hint checks.
    static constexpr float MERGE_TIME = 5;
    static constexpr float kSaveInterval = 5;
    static constexpr float kCellStep = 146;
    static constexpr float kCellOrigin = 63;
    static constexpr int kCenterCell = 7;
    static constexpr const char* SPECIAL_BOX_CDTIME = "SpecialBOXCDTime";
    static constexpr const char* RED_BOX_CDTIME = "RedBOXCDTime";
    static constexpr const char* BUFF_CDTIME = "BuffCDTime";
    static constexpr const char* KEY_AUTO_MERGE_TIME = "AutoMergeTime";
    static constexpr const char* kNoRecommendLog = "推荐购买的为空";

    // The bull buffs' rates (kept by the board timers): production period x Buff_Time_Rate, coins of
    // a period x Buff_Product_Rate.
    static inline float Buff_Time_Rate = 1;
    static inline int Buff_Product_Rate = 1;

    // Editor-set.
    std::shared_ptr<engine::SpriteAtlas> mergeAtlas;
    std::shared_ptr<engine::SpriteAtlas> uiAtlas;
    engine::Ref<engine::RectTransform> mergeCellCoinTipPrefab;
    engine::Ref<engine::RectTransform> btnBuyTank;
    engine::Ref<engine::RectTransform> btnAutoMerge;
    engine::Ref<engine::RectTransform> bg;
    engine::Ref<engine::RectTransform> cellContainer;
    engine::Ref<engine::RectTransform> cellBgPrefab;
    engine::Ref<engine::RectTransform> recycle;
    engine::Vector2 cellBgOffset;
    engine::Ref<MergeCellCtr> cellItemPrefab;
    engine::Ref<engine::RectTransform> plane;
    engine::Ref<engine::RectTransform> parachute;
    engine::Ref<engine::Image> mergeBuff;
    engine::Ref<engine::Image> buffEffect;
    engine::Ref<engine::Image> _partLevelDot;
    engine::Ref<engine::Image> _tankStoreDot;
    engine::Ref<engine::Image> _storeDot;
    engine::Ref<engine::Image> _droneDot;
    engine::Ref<Particle2DQrix> mergeParticle;
    engine::Ref<Particle2DQrix> unlockCellParticle;

    // Where cell i sits in cellContainer.
    static engine::Vector2 CellPosition(int index);

    bool IsBuilt() const { return _built; }
    // What the time away earned, as found when the board was built.
    int64_t OfflineCoin() const { return _offlineCoin; }
    MergeVO* RecommendMerge() const { return _reconmmendMerge; }
    engine::Image* TankStoreDot() const { return _tankStoreDot.get(); }

    // Buys one tank of the row into the first empty cell; false (nothing taken) when refused.
    bool BuyTank(MergeVO* mergeVO);
    void UpdateBuyButton();
    // Merge (equal tanks below the top level) or swap of two cells; does not save.
    void ChangeCell(MergeCellCtr* dragCell, MergeCellCtr* dropCell);

    MergeCellCtr* GetCellItemByIdx(int i) const;
    MergeCellCtr* GetCellItemByMergeCellVO(const MergeCellVO* vo) const;
    int GetTanksCountInMerge() const;
    // The first pair of equal tanks below the top level that may merge, or none.
    std::vector<MergeCellCtr*> GetMergeTanks() const;
    std::vector<MergeCellCtr*> GetSameCells(const MergeCellCtr* cc) const;
    std::vector<MergeCellCtr*> GetUnlockedCells(const MergeCellCtr* cc) const;
    MergeCellCtr* GetMaxLevelTank() const;
    MergeCellCtr* GetCenterTank() const;
    void MergeTip();
    void CancelAllMergeTip();
    void ShowOrHideRecycleTip(MergeCellCtr* item, bool flag);
    bool RecycleTipShown() const { return _recycleFlag; }
    // A cell's production: added to the balance at once, or at the end of the board's production
    // step when it pays during one.
    void Pay(int64_t amount);
    // Coins all producing tanks earn in sec seconds, at most 2147483647.
    int CalOfflineCoin(int sec);
    // The red dots of the shortcut buttons, each physics step.
    void UpdateRedDots();
    // The sell area: the 2D collider on the sell tip or a parent.
    engine::Collider2D* SellArea() const;

    // --- Board timers (MergeViewTimers.cpp): box drops, the bull buff, auto-merge ---
    // Seconds between box drops, and under the blue buff.
    static constexpr float kBoxTimeMin = 15;
    static constexpr float kBoxTimeMax = 35;
    static constexpr float kBlueBoxTime = 5;
    // The bull shows this long after the home scene opens (or after the saved cool-down).
    static constexpr float kBullWait = 15;
    // Auto-merge time never reaches further than this ahead; a saved buff cool-down no further
    // than the longest one offered (so a clock set back gives nothing for free).
    static constexpr int kAutoMergeMax = 600;
    static constexpr int kBuffCdMax = 300;
    static constexpr const char* kBuffPopPath = "UI/Home/MergeBuffPop";

    void SaveSpecialBoxCdTime();
    void SaveRedBoxCdTime();
    // Extends the saved auto-merge end from the later of it and now, at most 600 s ahead; 0 only
    // restores the countdown from the saved end.
    void AddAutoMergeTime(int seconds);
    // The running auto-merge countdown, or null.
    MyGameTimer* AutoMergeTimer() const { return _autoMergeTimer.get(); }
    // The auto-merge button's video badge (its child "Image").
    engine::GameObject* AutoMergeVideo() const;
    // "mm : ss" of dur (hours dropped); "00 : 00" for dur <= 0.
    static std::string FormatTime(int dur);
    // The buff chosen in the bull offer: kind for buffTime seconds, the next bull cdTime seconds on.
    void StartBuff(MergeBuffType kind, int buffTime, int cdTime);
    MergeBuffType BuffType() const { return _buffType; }
    float BoxTime() const { return _boxTime; }
    float BuffTime() const { return _buffTime; }
    bool BullShown() const;
    bool AutoMergeAnimating() const { return _autoMergeTween.IsActive(); }

    void OnClickBuy();
    void OnClickTankShop();
    void OnClickMergeBuff();

    template <class A> void Fields(A& a)
    {
        a("mergeAtlas", mergeAtlas);
        a("uiAtlas", uiAtlas);
        a("mergeCellCoinTipPrefab", mergeCellCoinTipPrefab);
        a("btnBuyTank", btnBuyTank);
        a("btnAutoMerge", btnAutoMerge);
        a("bg", bg);
        a("cellContainer", cellContainer);
        a("cellBgPrefab", cellBgPrefab);
        a("recycle", recycle);
        a("cellBgOffset", cellBgOffset);
        a("cellItemPrefab", cellItemPrefab);
        a("plane", plane);
        a("parachute", parachute);
        a("mergeBuff", mergeBuff);
        a("buffEffect", buffEffect);
        a("_partLevelDot", _partLevelDot);
        a("_tankStoreDot", _tankStoreDot);
        a("_storeDot", _storeDot);
        a("_droneDot", _droneDot);
        a("mergeParticle", mergeParticle);
        a("unlockCellParticle", unlockCellParticle);
    }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    static engine::Routine BuildCells(engine::Ref<MergeViewCtr> self);
    void BuildCellsNow();
    void LayoutFixes();
    void BindButtons();
    void UpdateSellTip();
    // Board timers (MergeViewTimers.cpp).
    void StartTimers();
    void UpdateTimers();
    void UpdateBoxTimer();
    void DropBox();
    void UpdateBull();
    void ShowBull();
    void EndBuff();
    void SetBuffRates();
    void UpdateAutoMerge();
    void StartAutoMergeTween();
    void PlayMergeParticle(MergeCellCtr* dropCell);
    void OnFirstReach(MergeCellVO& merged);

    engine::Ref<engine::Image> _btnBuyImg;
    engine::Ref<engine::Text> _btnBuyLv;
    engine::Ref<engine::Text> _btnBuyCoin;
    MergeVO* _reconmmendMerge = nullptr;
    int _btnBuyShownTank = -1; // the row the buy button's icon shows
    int _btnBuyShownLevel = -1;
    int64_t _btnBuyPrice = 0; // the price and level the texts below were made from
    std::string _btnBuyPriceText;
    int _btnBuyLevel = 0;
    std::string _btnBuyLevelText;
    std::vector<engine::Ref<MergeCellCtr>> _allCellItems;
    float _time = 0;
    engine::Ref<engine::Text> _txtAutoMerge;
    int64_t _coin = 0;
    std::array<const char*, 4> _equipNames{"炮弹", "装甲", "炮台", "瞄准镜"};
    bool _recycleFlag = false;
    float _mergeTimeTick = 0;
    bool _built = false;
    int64_t _offlineCoin = 0;
    bool _partDotShown = false;
    // The production step's payments, written as one.
    bool _collectingPay = false;
    int64_t _pendingPay = 0;
    // An auto-merge timer runs (kept by the board timers); merge hints wait meanwhile.
    bool _autoMergeRunning = false;
    float _boxTime = 0;
    MergeBuffType _buffType = MergeBuffType::NONE;
    float _buffTime = 0;
    float _buffContiousTime = 0;
    std::unique_ptr<MyGameTimer> _autoMergeTimer;
    engine::Sequence _autoMergeTween;
    engine::Tween _buffPulse;
    float _autoMergeBaseY = 0;
};
