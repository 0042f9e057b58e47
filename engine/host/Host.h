#pragma once
// The phone the game runs on, stood in for on the desktop: one place to drive the stand-ins of the
// host activity, vibrator, ads SDK, local notifications, network reachability and HTTP client.
//
// The app calls Poll once at the start of every frame, before input and behaviours. Poll, in order:
//   1. advances the ads' load delays by scaledDt (game time: they stand still at time scale 0) and
//      the full-screen ad's countdown by unscaledDt;
//   2. polls the HTTP transfers (libcurl's multi interface; no thread of ours, never blocks);
//   3. drains the main-thread queue: every SDK event, HTTP completion and anything else posted
//      since the previous drain runs now, on the calling thread, in posting order.
// So a callback never runs inside the call that caused it (LoadAd, Show, Get): it runs at a later
// Poll, which makes the polling thread the main thread.
//
// Platform: the stand-ins work the same on every platform; the game decides what to call from
// engine::Application::platform() (core), whose default is Android, the phone the game ships on.
#include <filesystem>
#include <optional>

namespace engine::host
{
class Host
{
public:
    static void Poll(float scaledDt, float unscaledDt);

    // Clears every stand-in (tests): recorded calls, scripts, ads, schedules, transfers (aborted
    // without callbacks), the queue (dropped, not run), settings back to their defaults, the data
    // folder unset, and the platform back to Android.
    static void Reset();

    // Where analytics.jsonl and notifications.json live. Until it is set nothing is written; setting
    // it loads the notification schedule kept there by an earlier run.
    static void SetDataFolder(const std::filesystem::path& folder);
    static const std::optional<std::filesystem::path>& dataFolder();

    // True on the thread of the latest Poll (and on any thread before the first one).
    static bool IsMainThread();
};
} // namespace engine::host
