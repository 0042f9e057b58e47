/*
 * Records vibration requests in one process-wide list instead of driving a motor. The effect
 * factories check the API level and then their arguments, and hand back an effect that stays
 * Invalid when either check fails. The vibrate overloads turn a duration, a pattern or an effect
 * into a VibrationCall and append it in call order, leaving out what they refuse. A caller can
 * therefore read back exactly which requests were accepted, until the list is cleared.
 */
#include "engine/host/Vibrator.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/host/DeviceInfo.h"
#include "engine/host/HostInternal.h"

namespace engine::host
{
namespace
{
std::vector<VibrationCall>& Calls()
{
    static std::vector<VibrationCall> calls;
    return calls;
}

// The lower bound differs by caller: a one-shot passes 1, so amplitude 0 is refused, while
// waveform steps pass 0 and may be silent. DEFAULT_AMPLITUDE (-1) lies outside the range and is
// let through separately.
bool ValidAmplitude(int amplitude, int min)
{
    return amplitude == VibrationEffect::DEFAULT_AMPLITUDE || (amplitude >= min && amplitude <= 255);
}

// An empty list fails because nothing in it is positive, and so does {0, 0}. For {0, 100} the
// accepted repeat values are -1, 0 and 1.
bool ValidTimings(const std::vector<int64_t>& timings, int repeat)
{
    bool anyPositive = std::any_of(timings.begin(), timings.end(), [](int64_t t) { return t > 0; });
    bool noneNegative = std::none_of(timings.begin(), timings.end(), [](int64_t t) { return t < 0; });
    // The size is cast to int because in an unsigned comparison a repeat of -1 would turn into a
    // huge number and fail.
    return anyPositive && noneNegative && repeat >= -1 && repeat < static_cast<int>(timings.size());
}

// The factory name is used only for the log message, so both createWaveform overloads share one.
bool ClassAvailable(const char* factory)
{
    if (VibrationEffect::IsAvailable())
        return true;
    Debug::LogError(std::string("vibrator: ") + VibrationEffect::kClassName + "." + factory +
                    " needs API level " + std::to_string(VibrationEffect::kMinApiLevel) + ", device has " +
                    std::to_string(DeviceInfo::apiLevel()));
    return false;
}
} // namespace

// ---- VibrationEffect ----

bool VibrationEffect::IsAvailable()
{
    return DeviceInfo::apiLevel() >= kMinApiLevel;
}

VibrationEffect VibrationEffect::createOneShot(int64_t milliseconds, int amplitude)
{
    // Starts out Invalid, and the kind is set only after both checks, so each early return gives
    // an effect that vibrate refuses.
    VibrationEffect effect;
    if (!ClassAvailable("createOneShot"))
        return effect;
    if (milliseconds <= 0 || !ValidAmplitude(amplitude, 1))
    {
        Debug::LogError("vibrator: createOneShot rejects " + std::to_string(milliseconds) +
                        " ms at amplitude " + std::to_string(amplitude));
        return effect;
    }
    effect.kind_ = Kind::OneShot;
    effect.timings_ = {milliseconds};
    effect.amplitudes_ = {amplitude};
    return effect;
}

VibrationEffect VibrationEffect::createWaveform(const std::vector<int64_t>& timings, int repeat)
{
    VibrationEffect effect;
    if (!ClassAvailable("createWaveform"))
        return effect;
    if (!ValidTimings(timings, repeat))
    {
        Debug::LogError("vibrator: createWaveform rejects its timings or repeat " + std::to_string(repeat));
        return effect;
    }
    // amplitudes_ stays empty here, which sets this form apart from a waveform with an amplitude
    // for each timing.
    effect.kind_ = Kind::Waveform;
    effect.timings_ = timings;
    effect.repeat_ = repeat;
    return effect;
}

VibrationEffect VibrationEffect::createWaveform(const std::vector<int64_t>& timings,
                                                const std::vector<int>& amplitudes, int repeat)
{
    VibrationEffect effect;
    if (!ClassAvailable("createWaveform"))
        return effect;
    // Sizes are compared first: one amplitude belongs to each timing, so three timings with two
    // amplitudes are refused. The amplitudes are checked even when the timings are already bad,
    // but one message covers both.
    bool amplitudesOk =
        amplitudes.size() == timings.size() &&
        std::all_of(amplitudes.begin(), amplitudes.end(), [](int a) { return ValidAmplitude(a, 0); });
    if (!ValidTimings(timings, repeat) || !amplitudesOk)
    {
        Debug::LogError("vibrator: createWaveform rejects its timings, amplitudes or repeat " +
                        std::to_string(repeat));
        return effect;
    }
    effect.kind_ = Kind::Waveform;
    effect.timings_ = timings;
    effect.amplitudes_ = amplitudes;
    effect.repeat_ = repeat;
    return effect;
}

// ---- Vibrator ----

void Vibrator::vibrate(int64_t milliseconds)
{
    // Recorded as given, with no check of the duration or the API level.
    VibrationCall call;
    call.kind = VibrationCall::Kind::Duration;
    call.milliseconds = milliseconds;
    Calls().push_back(std::move(call));
}

void Vibrator::vibrate(const std::vector<int64_t>& pattern, int repeat)
{
    // Only the repeat index is checked, not the timings. An empty pattern passes with -1 and fails
    // with 0, since 0 is already past its end.
    if (repeat < -1 || repeat >= static_cast<int>(pattern.size()))
    {
        Debug::LogError("vibrator: vibrate(pattern) repeat index " + std::to_string(repeat) +
                        " is outside the pattern");
        return;
    }
    VibrationCall call;
    call.kind = VibrationCall::Kind::Pattern;
    call.timings = pattern;
    call.repeat = repeat;
    Calls().push_back(std::move(call));
}

void Vibrator::vibrate(const VibrationEffect& effect)
{
    VibrationCall call;
    switch (effect.kind())
    {
    case VibrationEffect::Kind::Invalid:
        Debug::LogError("vibrator: vibrate called with an invalid effect");
        return;
    case VibrationEffect::Kind::OneShot:
        call.kind = VibrationCall::Kind::OneShot;
        // createOneShot stores exactly one timing and one amplitude, so front() has an element to
        // return.
        call.milliseconds = effect.timings().front();
        call.amplitude = effect.amplitudes().front();
        break;
    case VibrationEffect::Kind::Waveform:
        call.kind = VibrationCall::Kind::Waveform;
        call.timings = effect.timings();
        call.amplitudes = effect.amplitudes();
        call.repeat = effect.repeat();
        break;
    }
    Calls().push_back(std::move(call));
}

void Vibrator::cancel()
{
    // A cancel is an entry of its own; the vibrations recorded before it stay in the list.
    VibrationCall call;
    call.kind = VibrationCall::Kind::Cancel;
    Calls().push_back(std::move(call));
}

const std::vector<VibrationCall>& Vibrator::calls()
{
    // A live reference to the list: later calls show up in it, and clearing empties it.
    return Calls();
}

void Vibrator::ClearCalls()
{
    Calls().clear();
}

namespace detail
{
void ResetVibrator()
{
    Calls().clear();
}
} // namespace detail
} // namespace engine::host
