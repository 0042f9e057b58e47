#pragma once
// InternalSDK: the game's only way to the host activity (debug flag, analytics events) and, through
// AndroidVibrator, to the vibrator. Everything is class-level. Off the phone branch
// (Application::platform() other than Android) every call does nothing or gives a fixed answer,
// so a desktop build runs as a debug build without analytics or vibration. Main thread only.
#include <map>
#include <string>

#include "platform/host/IOSVibrateType.h"

class InternalSDK
{
public:
    using EventValues = std::map<std::string, std::string>;

    // The host's "isDebug" on the phone; true elsewhere without asking anyone.
    static bool IsNativeDebug();

    // One analytics event, spaces in the name turned into "_" one for one. The overload without
    // values sends no map at all (the host sees null), which the host keeps apart from an empty map.
    static void LogEventWithName(const std::string& key);
    static void LogEventWithName(const std::string& key, const EventValues& values);

    // Light 30 ms at amplitude 30, Medium 40 ms at 100, Heavy 80 ms at 255; other values nothing.
    // Does not read the player's vibration switch: callers test it first.
    static void Vibrate(IOSVibrateType type);

    static bool isPad() { return false; }
    static bool IsInChina() { return false; }
    static std::string IDFA() { return {}; }
    static void NativeRateus() {}
    static void OpenRateus() {}
    static void ShareToAll(const std::string& /*content*/, const std::string& /*url*/,
                           const std::string& /*imgPath*/)
    {
    }
    static void Init(const std::string& /*gameObjectName*/) {}

    // The name as the host receives it.
    static std::string EventName(std::string key);

private:
    static bool OnPhone();
    static void Send(const std::string& key, const EventValues* values);
};
