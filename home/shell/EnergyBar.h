#pragma once
// EnergyBar: the fuel gauge. Fuel (GameData::Energy) holds GameConst::MAX_ENERGY at most and one unit
// comes back every GameConst::ENERGY_RECOVER_TIME seconds of wall-clock time, the app closed or not:
// the start of the running period is saved (KEY_START_TIME) and the time since it is credited when
// the gauge starts and whenever the app regains focus. A rewarded video refills it.
#include <memory>
#include <string>

#include "core/services/MonoSingleton.h"
#include "core/services/MyGameTimer.h"
#include "core/widgets/common/MyProgressBar.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class EnergyBar : public MonoSingleton<EnergyBar>
{
public:
    // Sent without parameters by whoever refills the bar after a granted video (this bar's own
    // alert, chapter selection's no-fuel alert, the battle's popups).
    static constexpr const char* kRefillVideoEvent = "video_fillenergy_success";
    // The saved start of the running period (whole Unix seconds); this gauge is its only reader and writer.
    const std::string KEY_START_TIME = "EnergyStartTime";
    // Editor-set; each may be absent.
    engine::Ref<MyProgressBar> progressBar;
    engine::Ref<engine::RectTransform> _timeBar;

    // Credits the whole periods since the saved start and restarts the countdown on the rest.
    void Init();
    // Redraws from GameData::Energy.
    void UpdateProBarShow(bool isTweeen);
    // Fills up after a granted video; the saved period start stays as it is.
    void Recover();
    void AddEnergy(int energy);
    void OnClickEnergyBar();
    // The no-fuel alert with its video, for a screen that needs fuel the player lacks: a granted
    // video fills the bar on screen, or the saved fuel where no bar is (the battle's scenes).
    static void OfferRefill();
    void TimeComplete();

    // Remaining seconds of the countdown; -1 while none runs.
    int RemainingSeconds() const { return _timer ? _timer->Duration() : -1; }
    const engine::Text* timeText() const { return _txtTime.get(); }

    void Start() override;
    void FixedUpdate() override;
    void OnApplicationFocus(bool focus) override;

    template <class A> void Fields(A& a)
    {
        a("progressBar", progressBar);
        a("_timeBar", _timeBar);
    }

private:
    void StartTimer(int seconds);
    void ShowTimeBar(bool show);

    std::unique_ptr<MyGameTimer> _timer;
    bool _started = false;
    engine::Ref<engine::Text> _txtTime;
};
