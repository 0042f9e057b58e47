/*
 * Guards the way to the host activity and the vibrator with a platform test, so on other platforms
 * an event or a vibration ends before it reaches either. Both event overloads meet in Send, which
 * takes the values by pointer so that null can stand for "none given". Vibrate turns a strength
 * into one duration and amplitude pair and leaves the rest to AndroidVibrator.
 */
#include "platform/host/InternalSDK.h"

#include <algorithm>
#include <optional>

#include "engine/core/Application.h"
#include "engine/host/HostActivity.h"
#include "platform/host/AndroidVibrator.h"

bool InternalSDK::OnPhone()
{
    return engine::Application::platform() == engine::RuntimePlatform::Android;
}

bool InternalSDK::IsNativeDebug()
{
    if (!OnPhone())
        return true;
    return engine::host::HostActivity::isDebug();
}

std::string InternalSDK::EventName(std::string key)
{
    std::replace(key.begin(), key.end(), ' ', '_');
    return key;
}

void InternalSDK::LogEventWithName(const std::string& key)
{
    Send(key, nullptr);
}

void InternalSDK::LogEventWithName(const std::string& key, const EventValues& values)
{
    Send(key, &values);
}

void InternalSDK::Send(const std::string& key, const EventValues* values)
{
    std::string name = EventName(key);
    if (!OnPhone())
        return;
    std::optional<engine::host::EventParams> map;
    // An empty values map still engages the optional, with zero entries; a null pointer leaves it
    // disengaged.
    if (values)
        map.emplace(values->begin(), values->end());
    engine::host::HostActivity::logEvent(name, map);
}

void InternalSDK::Vibrate(IOSVibrateType type)
{
    if (!OnPhone())
        return;
    switch (type)
    {
    case IOSVibrateType::Light:
        AndroidVibrator::Vibrate(AndroidVibrator::lightDuration, AndroidVibrator::lightAmplitude);
        break;
    case IOSVibrateType::Medium:
        AndroidVibrator::Vibrate(AndroidVibrator::mediumDuration, AndroidVibrator::mediumAmplitude);
        break;
    case IOSVibrateType::Heavy:
        AndroidVibrator::Vibrate(AndroidVibrator::heavyDuration, AndroidVibrator::heavyAmplitude);
        break;
    }
}
