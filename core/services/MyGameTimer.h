#pragma once
// MyGameTimer: a countdown in whole seconds of the wall clock (UTC), so time that passes while the
// game is suspended counts. It advances only when its owner calls Update (each frame or physics
// step); at zero it completes once and calls OverCallBack.
//
// Also the clock and date helpers of the whole game: the saved stamp format (From1970Timestamp)
// and the "today" text that daily resets compare for equality.
#include <cstdint>
#include <functional>
#include <string>

class MyGameTimer
{
public:
    MyGameTimer(int during, std::function<void()> callBack);

    // Called once when the countdown reaches 0 (or by Over).
    std::function<void()> OverCallBack;

    // Restarts from now with a new length; the callback stays.
    void Reset(int during);
    // One countdown step: consumes the whole seconds passed since the last step that consumed.
    void Update();
    // Marks the countdown completed and calls the callback, leaving the remaining time as it is.
    void Over();

    // Remaining seconds, never below 0.
    int Duration() const;
    bool IsCompleted() const { return isCompleted_; }

    std::string GetTimeString() const { return FormatTime(Duration()); }
    std::string GetTimeString2() const { return FormatTime2(Duration()); }

    // "hh : mm : ss" (hours may have more digits); "00 : 00 : 00" for dur <= 0.
    static std::string FormatTime(int dur);
    // "mm : ss" within the hour; "00 : 00" for dur <= 0.
    static std::string FormatTime2(int dur);

    // The saved stamp: whole UTC seconds since 1970 as a 32-bit integer (past 2038 it stays at the
    // largest one). Compute differences from NowSeconds, which does not overflow.
    static int From1970Timestamp();
    static int64_t NowSeconds();
    // The local calendar date as "YYYY-MM-DD"; only ever compared for equality.
    static std::string GetTodayDateString();

private:
    int64_t _duration = 0;
    int64_t _currentTime = 0;
    int64_t _tempTime = 0;
    int64_t _cha = 0;
    bool isCompleted_ = false;
};
