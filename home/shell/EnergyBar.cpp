/*
 * Keeps the fuel count in step with wall-clock time and draws it as a bar, an "n/max" text and a
 * countdown. Init turns the time since the saved start into units and starts a timer for the rest
 * of the period; FixedUpdate drives that timer, whose end calls TimeComplete to add one unit. A
 * null _timer means that no countdown runs, and FixedUpdate starts a new one once fuel is below
 * the maximum. Both no-fuel alerts refill only when their callback gets true.
 */
#include "home/shell/EnergyBar.h"

#include <algorithm>
#include <cmath>

#include "core/data/GameConst.h"
#include "core/data/GameData.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/widgets/common/AlertPopCtr.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/store/Prefs.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(EnergyBar);

using namespace engine;

void EnergyBar::Start()
{
    if (RectTransform* box = _timeBar.get())
    {
        if (box->childCount() > 0)
            _txtTime = Ref<Text>(box->GetChild(0)->gameObject()->GetComponent<Text>());
        box->gameObject()->SetActive(false);
    }
    if (auto* button = GetComponent<ButtonEffect>())
    {
        Ref<EnergyBar> self(this);
        button->onClick.Add([self] {
            if (EnergyBar* bar = self.get())
                bar->OnClickEnergyBar();
        });
    }
    // Init comes before the draw so that the bar opens on the credited fuel. _started is set last,
    // so a focus event that arrives earlier cannot run Init.
    Init();
    UpdateProBarShow(false);
    _started = true;
}

void EnergyBar::StartTimer(int seconds)
{
    _timer = std::make_unique<MyGameTimer>(seconds, [this] { TimeComplete(); });
}

void EnergyBar::Init()
{
    const int now = MyGameTimer::From1970Timestamp();
    const int start = Prefs::GetInt(KEY_START_TIME, now);
    const int64_t elapsed = static_cast<int64_t>(now) - start;
    int newStart = now;
    int countdown = GameConst::ENERGY_RECOVER_TIME;
    // A first run has no saved start, so elapsed is 0; a clock set back makes it negative. Both
    // skip the credit and begin a whole period from now.
    if (elapsed >= 1)
    {
        const int n = static_cast<int>(std::floor(static_cast<float>(elapsed) / 600.0f));
        GameData::SetEnergy(static_cast<int>(std::min<int64_t>(static_cast<int64_t>(GameData::Energy()) + n, GameConst::MAX_ENERGY)));
        // The rest of a period carries over: with ENERGY_RECOVER_TIME at 600, 1500 s away gives n
        // = 2 and r = 300, so the saved start becomes now - 300 and the countdown 300.
        const int64_t r = elapsed - static_cast<int64_t>(n) * GameConst::ENERGY_RECOVER_TIME;
        newStart = static_cast<int>(now - r);
        countdown = static_cast<int>(GameConst::ENERGY_RECOVER_TIME - r);
    }
    Prefs::SetInt(KEY_START_TIME, newStart);
    StartTimer(countdown);
    Prefs::Save();
}

void EnergyBar::FixedUpdate()
{
    if (_timer)
    {
        _timer->Update();
        if (_timeBar)
        {
            // Update may have run TimeComplete, which drops _timer when fuel is full, so the
            // pointer is tested again before the label reads it.
            bool counting = _timer && GameData::Energy() < GameConst::MAX_ENERGY;
            ShowTimeBar(counting);
            if (counting && _txtTime)
                _txtTime->SetText(_timer->GetTimeString2());
        }
    }
    else if (GameData::Energy() < GameConst::MAX_ENERGY)
    {
        // Spent while full: the first unit comes a whole period from now.
        Prefs::SetInt(KEY_START_TIME, MyGameTimer::From1970Timestamp());
        StartTimer(GameConst::ENERGY_RECOVER_TIME);
    }
}

void EnergyBar::ShowTimeBar(bool show)
{
    if (RectTransform* box = _timeBar.get(); box && box->gameObject()->activeSelf() != show)
        box->gameObject()->SetActive(show);
}

void EnergyBar::TimeComplete()
{
    GameData::SetEnergy(std::min(GameData::Energy() + 1, GameConst::MAX_ENERGY));
    if (GameData::Energy() >= GameConst::MAX_ENERGY)
    {
        // The timer calls back through a copy, so it may go from inside its own step.
        _timer.reset();
        ShowTimeBar(false);
    }
    else if (_timer)
    {
        // Restarts the same timer and moves the saved start with it, so that a later Init does not
        // credit this unit again.
        _timer->Reset(GameConst::ENERGY_RECOVER_TIME);
        Prefs::SetInt(KEY_START_TIME, MyGameTimer::From1970Timestamp());
    }
    UpdateProBarShow(true);
}

void EnergyBar::UpdateProBarShow(bool isTweeen)
{
    MyProgressBar* bar = progressBar.get();
    if (!bar)
        return;
    const int energy = GameData::Energy();
    const float pro = static_cast<float>(energy) / GameConst::MAX_ENERGY;
    if (isTweeen)
        bar->TweeenProgress(pro, nullptr);
    else
        bar->InitProgress(pro);
    if (Text* text = bar->text.get())
        text->SetText(std::to_string(energy) + "/" + std::to_string(GameConst::MAX_ENERGY));
}

void EnergyBar::Recover()
{
    GameData::SetEnergy(GameConst::MAX_ENERGY);
    UpdateProBarShow(true);
    _timer.reset();
    ShowTimeBar(false);
}

void EnergyBar::AddEnergy(int energy) { GameData::SetEnergy(std::min(GameData::Energy() + energy, GameConst::MAX_ENERGY)); }

void EnergyBar::OnClickEnergyBar()
{
    auto& loc = LocalizationModel::GetInstance();
    if (GameData::Energy() >= GameConst::MAX_ENERGY)
    {
        AlertPopCtr::ShowSingleBtn(loc.GetValue("alert_title_tip"), loc.GetValue("alert_fuel_isfull"),
                                   loc.GetValue("comm_txt_ok1"));
        return;
    }
    // The bar may be gone when the alert is answered, so the callback holds a Ref and tests it; a
    // grant is logged either way.
    Ref<EnergyBar> self(this);
    AlertPopCtr::Show(
        loc.GetValue("alert_no_fuel_title"), loc.GetValue("alert_no_fuel_info"),
        [self](bool granted) {
            if (!granted)
                return;
            if (EnergyBar* bar = self.get())
                bar->Recover();
            InternalSDK::LogEventWithName(kRefillVideoEvent);
        },
        true);
}

void EnergyBar::OfferRefill()
{
    LocalizationModel& loc = LocalizationModel::GetInstance();
    AlertPopCtr::Show(
        loc.GetValue("alert_no_fuel_title"), loc.GetValue("alert_no_fuel_info"),
        [](bool granted) {
            if (!granted)
                return;
            // The bar is looked up when the answer comes, not when the alert opens, as one may
            // have appeared or gone in between.
            if (EnergyBar* bar = EnergyBar::Instance())
                bar->Recover();
            else
                GameData::SetEnergy(GameConst::MAX_ENERGY);
            InternalSDK::LogEventWithName(kRefillVideoEvent);
        },
        true);
}

void EnergyBar::OnApplicationFocus(bool focus)
{
    if (focus && _started)
        Init();
}
