#pragma once
// MapSelectItem: one page of the chapter selection: the chapter's number and name, its picture,
// the best level reached (or the number of levels), the lock and passed marks, the drops button
// and, for a chapter not reached whose chapter two back is passed, the early unlock paid by a
// rewarded video. An early unlock holds for GameConst::MAP_EARLY_UNLCOK_TIME seconds; a countdown
// redraws the page when it ends.
#include <memory>
#include <string>

#include "core/services/MyGameTimer.h"
#include "core/widgets/common/ButtonEffect.h"
#include "core/widgets/dynamic/DynamicAsset.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

struct MapVO;
class MapSelectPopCtr;

class MapSelectItem : public engine::Behaviour
{
public:
    static constexpr const char* kEarlyUnlockEvent = "video_mapearlyunlock_success";
    static constexpr const char* kFallPopPath = "UI/Home/MapSelectFallPop";
    static constexpr float kLockedTitleLift = 22;
    // Popups opened over the chapters sit towards the camera, over the home screen's model.
    static constexpr float kSubPopZ = -1000;
    static constexpr int kEnTitleShrink = 5;

    // What a page shows, by the first test that holds.
    enum class PageState
    {
        NotAvailable, // the table marks the chapter locked
        Open,         // reached, or unlocked early
        Closed,       // otherwise
    };

    // Editor-set.
    engine::Ref<DynamicAsset> icon;
    engine::Ref<engine::GameObject> passed;
    engine::Ref<engine::Text> txtTitle;
    engine::Ref<engine::Text> txtRecord;
    engine::Ref<ButtonEffect> btnFall;
    engine::Ref<engine::GameObject> lockImg;
    engine::Ref<ButtonEffect> btnEarlyUnlock;

    // Set by the popup when it makes the page.
    MapVO* mapVO = nullptr;
    engine::Ref<MapSelectPopCtr> Parent;

    static PageState StateOf(const MapVO& row);
    // The record line: best level / levels when open, the number of levels when closed, empty
    // when not available.
    static std::string RecordText(const MapVO& row);
    // The page picture's path in the streaming folder.
    static std::string PicturePath(const MapVO& row);

    // Redraws the page state.
    void Init();
    void CreateTimer();
    void OnTimerCompleted();
    void OnClickShowFall();
    void OnClickEarlyUnlock();

    bool HasTimer() const { return _timer != nullptr; }
    int TimerSeconds() const { return _timer ? _timer->Duration() : -1; }

    template <class A> void Fields(A& a)
    {
        a("icon", icon);
        a("passed", passed);
        a("txtTitle", txtTitle);
        a("txtRecord", txtRecord);
        a("btnFall", btnFall);
        a("lockImg", lockImg);
        a("btnEarlyUnlock", btnEarlyUnlock);
    }

    void FixedUpdate() override;

protected:
    void Start() override;

private:
    std::unique_ptr<MyGameTimer> _timer;
    // The countdown ended during its step; handled after the step, once the timer is let go.
    bool _timerDone = false;
    bool _titleLifted = false;
};
