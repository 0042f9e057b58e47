/*
 * Counts down by subtracting the wall-clock seconds between Update calls, then fires a callback
 * and stays idle until Reset. The static helpers format durations and read the clock.
 */
#include "core/services/MyGameTimer.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "engine/core/Time.h"

MyGameTimer::MyGameTimer(int during, std::function<void()> callBack)
    : OverCallBack(std::move(callBack)), _duration(during), _currentTime(NowSeconds())
{
}

void MyGameTimer::Reset(int during)
{
    _currentTime = NowSeconds();
    _tempTime = 0;
    _duration = during;
    isCompleted_ = false;
}

void MyGameTimer::Update()
{
    if (isCompleted_)
        return;
    int64_t now = NowSeconds();
    _tempTime = now;
    _cha = now - _currentTime;
    // A remaining 10 with the last step at 100 and now at 103 leaves 7, and the next step measures
    // from 103. A clock set back gives a negative difference, which changes nothing.
    if (_cha >= 1)
    {
        _duration -= _cha;
        _currentTime = now;
    }
    // Checked on every running step, so a timer started with 0 completes at its first Update.
    if (_duration <= 0)
    {
        _duration = 0;
        Over();
    }
}

void MyGameTimer::Over()
{
    // Set before the callback, since a Reset made inside it must be able to clear the flag again.
    isCompleted_ = true;
    // The handler may reset or even drop this timer (owners start the next countdown from it):
    // call a copy and touch nothing afterwards.
    auto callback = OverCallBack;
    if (callback)
        callback();
}

int MyGameTimer::Duration() const { return static_cast<int>(std::clamp<int64_t>(_duration, 0, INT_MAX)); }

std::string MyGameTimer::FormatTime(int dur)
{
    if (dur <= 0)
        return "00 : 00 : 00";
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d : %02d : %02d", dur / 3600, dur % 3600 / 60, dur % 60);
    return buf;
}

std::string MyGameTimer::FormatTime2(int dur)
{
    if (dur <= 0)
        return "00 : 00";
    char buf[32];
    // Whole hours are dropped: 3725 gives "02 : 05", where FormatTime gives "01 : 02 : 05".
    std::snprintf(buf, sizeof buf, "%02d : %02d", dur % 3600 / 60, dur % 60);
    return buf;
}

int MyGameTimer::From1970Timestamp()
{
    return static_cast<int>(std::clamp<int64_t>(NowSeconds(), INT_MIN, INT_MAX));
}

int64_t MyGameTimer::NowSeconds() { return engine::Clock::NowSeconds(); }

std::string MyGameTimer::GetTodayDateString() { return engine::Clock::TodayText(); }
