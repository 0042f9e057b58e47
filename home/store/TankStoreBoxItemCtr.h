#pragma once
// TankStoreBoxItemCtr: one offer of the offers store, bound to a row of the store table. An offer is
// paid by a rewarded video (a daily count and a wait between two videos) or by diamonds (no limit),
// and grants diamonds, a box opened in the box popup, or coins worth some seconds of the board.
//
// Saved per offer id (read also by StoreModel::HasStoreEnableItems for the red dots):
//   "store_today_" + id    the date the count below was last reset
//   "store_count_" + id    video uses left today (absent: timesOneDay)
//   "storeads_time_" + id  the second before which no further video is shown (absent: no wait)
// The wait is a stamp, so it also runs down while the store is closed. A stamp more than one wait
// ahead (the clock was set back) is held to one wait, so the offer cannot lock for longer.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/services/MyGameTimer.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

struct StoreVO;
class ButtonEffect;
class StorePopCtr;

class TankStoreBoxItemCtr : public engine::Behaviour
{
public:
    static constexpr int kVideoWait = 180;
    static constexpr float kBtnTxtX = 22;
    static constexpr const char* kDiamondBox = "hongbox";
    static constexpr const char* kVideoBox = "lvbox";
    static constexpr const char* kBoxEvent = "商店购买ID:";
    static constexpr const char* kBuyCoinSound = "Audio/buy_coin";

    static std::string TodayKey(int id) { return "store_today_" + std::to_string(id); }
    static std::string CountKey(int id) { return "store_count_" + std::to_string(id); }
    static std::string WaitKey(int id) { return "storeads_time_" + std::to_string(id); }

    // Editor-set.
    engine::Ref<engine::RectTransform> lighting;
    engine::Ref<engine::GameObject> dot;
    engine::Ref<ButtonEffect> button;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Image> btnIcon;
    engine::Ref<engine::Text> txtName;
    engine::Ref<engine::Text> txtTimes;
    engine::Ref<engine::Text> btnTxt;
    engine::Ref<engine::Text> txtDes;

    // Set by the store before Init.
    StoreVO* Data = nullptr;
    engine::Ref<StorePopCtr> ParentCtr;

    // Paints the cell and sets up its button; nothing without Data.
    void Init();
    // Bound to the cell's button.
    void OnClickBtn();
    // The coins a coin offer pays (shown in its name).
    void UpdateCoin();

    int64_t ExchangeCoin() const { return _exchangeCoin; }
    bool Waiting() const { return _timer != nullptr; }
    const MyGameTimer* Timer() const { return _timer.get(); }
    // Whether a box of this offer has opened and not yet paid out (or closed).
    static bool BoxPending(int offerId);

    template <class A> void Fields(A& a)
    {
        a("lighting", lighting);
        a("dot", dot);
        a("button", button);
        a("icon", icon);
        a("btnIcon", btnIcon);
        a("txtName", txtName);
        a("txtTimes", txtTimes);
        a("btnTxt", btnTxt);
        a("txtDes", txtDes);
    }

    void Awake() override;
    void FixedUpdate() override;


private:
    void CountTime();
    void OnTimerCompleted();
    void OnVideo();
    void BuyWithDiamonds();
    // One video of the offer used: one fewer today and the wait starts.
    static void ReduceCount(int id, int timesOneDay);
    // Opens one of the offer's boxes; null when none opens.
    engine::GameObject* OpenBox(const std::string& boxType, std::function<void()> onCollected);
    void ShowCoinTip(int64_t coins);
    void SetButtonIcon(const char* sprite);
    void SetBtnTxtX(float x);
    void SetInteractive(bool value);
    bool Interactive() const;

    std::unique_ptr<MyGameTimer> _timer;
    int64_t _exchangeCoin = 0;
    // The box popup each offer has open, so an offer never has two boxes waiting to be paid.
    static inline std::unordered_map<int, engine::Ref<engine::GameObject>> s_pendingBoxes;
};
