#pragma once
// RewardedVideo: the one path from a player's "watch a video" tap to its reward. Every popup that
// pays for a rewarded video (alert, daily rewards, rank-up, and the battle's revive, skill, level
// over, air drop, supply and lucky-wheel popups) goes through Show, so the bookkeeping of a paid
// video is the same everywhere and lives here alone.
//
// What one Show does with the answer of PluginManager::ShowVideoOrInterstitial:
//   the owner is gone                    -> nothing (the request dies with its owner)
//   stillWanted() is false               -> nothing: the popup was paid another way or is closing,
//                                           so a late answer neither tips, nor pays, nor counts
//   not ready (first flag false)         -> the video-not-ready tip (GameTipCtr::VideoNotReadyTip)
//   granted (first flag true), in order:
//     1. GameData::WatchAd + 1 (flushed)
//     2. the video-tank unlock check (TankModel::UpdateTankUnlock: may unlock tanks, send
//        "tank_unlocked" and open the new-tank showcase)
//     3. onGranted(): the popup's own payout
//     4. one step of the daily task VideoTimes (TaskModel::AddTaskCount, which logs
//        "watchads_oneday_" + count)
//     5. the analytics event successEvent with successParams (read then, so they may carry what
//        the payout changed), when not empty (InternalSDK::LogEventWithName)
//     6. afterSuccess()
// A video that closes before its reward answers nothing, so nothing happens (see PluginManager).
// onGranted runs before the task step so a popup closing in it has paid before anyone else hears.
//
// Usage, in a popup's video button handler:
//
//     RewardedVideo::Show({.owner = this,
//                          .stillWanted = [self = Ref<MyPopCtr>(this)] { return self && !self->_paid; },
//                          .onGranted = [self = Ref<MyPopCtr>(this)] { self->Collect(2); },
//                          .successEvent = "video_mypop_success"});
//
// Main thread only, like every popup.
#include <functional>
#include <map>
#include <string>

namespace engine
{
class Object;
}

class RewardedVideo
{
public:
    struct Request
    {
        // Answers that arrive after this object is destroyed are dropped; null binds to nothing.
        engine::Object* owner = nullptr;
        // Asked first when the answer arrives; empty means always wanted.
        std::function<bool()> stillWanted;
        // The popup's payout for a granted video; may be empty.
        std::function<void()> onGranted;
        // Logged after the payout; empty logs nothing.
        std::string successEvent;
        // The event's parameters, asked for as it is logged; empty logs it without any.
        std::function<std::map<std::string, std::string>()> successParams;
        // Runs last, after the success event (a second event that must follow it); may be empty.
        std::function<void()> afterSuccess;
    };

    RewardedVideo() = delete;

    // Asks PluginManager for a rewarded video (or, without one ready, an interstitial) and handles
    // its answer as above.
    static void Show(Request request);

    // Steps 1 and 2 of a granted video: for a video paid outside Show, so the count and the
    // unlock check never part.
    static void CountWatched();
};
