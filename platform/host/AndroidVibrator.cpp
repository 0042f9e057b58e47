/*
 * Plays vibrations through the host, as effect objects where the API level has them and as plain
 * durations or patterns below that. The level is worked out once and cached, and the last effect
 * is kept so that a repeated one-shot need not be rebuilt. ForgetDevice drops all of this state
 * together.
 */
#include "platform/host/AndroidVibrator.h"

#include <cctype>
#include <optional>
#include <string>

#include "engine/core/Debug.h"
#include "engine/host/DeviceInfo.h"
#include "engine/host/Vibrator.h"

namespace
{
// The last effect made, kept as the phone keeps its handle.
std::optional<engine::host::VibrationEffect>& LastEffect()
{
    static std::optional<engine::host::VibrationEffect> effect;
    return effect;
}

// VibrationEffect arrived with API level 26, so 25 gives false and 26 gives true.
bool HasEffects()
{
    return AndroidVibrator::AndroidSDKVersion() > 25;
}
} // namespace

// Reads up to three characters after the first dash: "Android OS 13 / API-33 (X)" yields "33 " and
// so 33. A text such as "v-7.1" fails on the dot and gives -1, as does a level of 0. Three digits
// at most keep the sum from overflowing.
int AndroidVibrator::ParseApiLevel(const std::string& operatingSystem)
{
    size_t dash = operatingSystem.find('-');
    if (dash == std::string::npos)
        return -1;
    std::string digits = operatingSystem.substr(dash + 1, 3);
    // White space around the digits is allowed ("25 " reads as 25); nothing else is.
    size_t begin = 0, end = digits.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(digits[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(digits[end - 1])))
        --end;
    if (begin == end)
        return -1;
    int value = 0;
    for (size_t i = begin; i < end; ++i)
    {
        if (!std::isdigit(static_cast<unsigned char>(digits[i])))
            return -1;
        value = value * 10 + (digits[i] - '0');
    }
    return value > 0 ? value : -1;
}

int AndroidVibrator::AndroidSDKVersion()
{
    // -1 marks a level not yet worked out. What gets stored is meant to be a real level, so the
    // parsing and its warning are not repeated on each vibration.
    if (sdkVersion != -1)
        return sdkVersion;
    const std::string& os = engine::host::DeviceInfo::operatingSystem();
    int level = ParseApiLevel(os);
    if (level < 0)
    {
        // The host's own figure is the second choice, and the constant stands in only when that is
        // not positive either.
        level = engine::host::DeviceInfo::apiLevel();
        if (level <= 0)
            level = kEffectApiLevel;
        engine::Debug::LogWarning("AndroidVibrator: no API level in \"" + os + "\"; using " +
                                  std::to_string(level));
    }
    sdkVersion = level;
    return sdkVersion;
}

void AndroidVibrator::Vibrate(int64_t milliseconds)
{
    engine::host::Vibrator::vibrate(milliseconds);
}

void AndroidVibrator::Vibrate(int64_t milliseconds, int amplitude)
{
    // Without effects the strength cannot be passed on, so only the duration is used.
    if (!HasEffects())
    {
        Vibrate(milliseconds);
        return;
    }
    VibrationEffectClassInitialization();
    // The same one-shot as last time is played from the kept handle: with the class there the
    // factory would make an equal effect and log nothing, and rebuilding it per explosion costs.
    auto& last = LastEffect();
    // The order of the tests matters: the slot must be filled and hold a one-shot before its first
    // timing and amplitude are compared. After (30, 128), another (30, 128) reuses the effect,
    // while (30, 200) makes a new one.
    if (!(last && last->kind() == engine::host::VibrationEffect::Kind::OneShot &&
          last->timings().front() == milliseconds && last->amplitudes().front() == amplitude &&
          engine::host::VibrationEffect::IsAvailable()))
        last = engine::host::VibrationEffect::createOneShot(milliseconds, amplitude);
    engine::host::Vibrator::vibrate(*last);
}

void AndroidVibrator::Vibrate(const std::vector<int64_t>& pattern, int repeat)
{
    if (!HasEffects())
    {
        engine::host::Vibrator::vibrate(pattern, repeat);
        return;
    }
    VibrationEffectClassInitialization();
    // Replaces any kept one-shot, so the next one-shot is built afresh.
    LastEffect() = engine::host::VibrationEffect::createWaveform(pattern, repeat);
    engine::host::Vibrator::vibrate(*LastEffect());
}

void AndroidVibrator::Vibrate(const std::vector<int64_t>& pattern, const std::vector<int>& amplitudes, int repeat)
{
    // The older call takes timings and repeat only; the amplitudes are dropped.
    if (!HasEffects())
    {
        engine::host::Vibrator::vibrate(pattern, repeat);
        return;
    }
    VibrationEffectClassInitialization();
    LastEffect() = engine::host::VibrationEffect::createWaveform(pattern, amplitudes, repeat);
    engine::host::Vibrator::vibrate(*LastEffect());
}

void AndroidVibrator::AndroidCancelVibrations()
{
    engine::host::Vibrator::cancel();
}

void AndroidVibrator::VibrationEffectClassInitialization()
{
    vibrationEffectClassReady = true;
}

void AndroidVibrator::ForgetDevice()
{
    // Cleared together so that the next call finds the level again and cannot play an effect made
    // under the previous one.
    sdkVersion = -1;
    vibrationEffectClassReady = false;
    LastEffect().reset();
}
