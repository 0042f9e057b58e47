#pragma once
// The phone's vibrator service ("vibrate", "cancel") and "android.os.VibrationEffect"
// ("createOneShot", "createWaveform"), as Android documents them, recording what was asked.
// Main thread only.
#include <cstdint>
#include <vector>

namespace engine::host
{
// An effect made by the "android.os.VibrationEffect" factories. Android has the class from API
// level 26 on; below that, or with arguments Android rejects, the factories log an error and give
// an invalid effect, which vibrate() refuses.
class VibrationEffect
{
public:
    static constexpr const char* kClassName = "android.os.VibrationEffect";
    static constexpr int kMinApiLevel = 26;
    static constexpr int DEFAULT_AMPLITUDE = -1;

    // Whether the class exists on this device (DeviceInfo::apiLevel() >= 26).
    static bool IsAvailable();

    // milliseconds > 0; amplitude 1..255 or DEFAULT_AMPLITUDE.
    static VibrationEffect createOneShot(int64_t milliseconds, int amplitude);
    // timings >= 0 with some > 0; repeat -1 (once) or an index into timings.
    static VibrationEffect createWaveform(const std::vector<int64_t>& timings, int repeat);
    // amplitudes as many as timings, each 0..255 or DEFAULT_AMPLITUDE.
    static VibrationEffect createWaveform(const std::vector<int64_t>& timings,
                                          const std::vector<int>& amplitudes, int repeat);

    enum class Kind
    {
        Invalid,
        OneShot,
        Waveform,
    };
    Kind kind() const { return kind_; }
    bool valid() const { return kind_ != Kind::Invalid; }
    const std::vector<int64_t>& timings() const { return timings_; }
    const std::vector<int>& amplitudes() const { return amplitudes_; }
    int repeat() const { return repeat_; }

private:
    Kind kind_ = Kind::Invalid;
    std::vector<int64_t> timings_;
    std::vector<int> amplitudes_;
    int repeat_ = -1;
};

struct VibrationCall
{
    enum class Kind
    {
        Duration, // vibrate(milliseconds)
        Pattern,  // vibrate(pattern, repeat), before API 26
        OneShot,  // vibrate(createOneShot(...))
        Waveform, // vibrate(createWaveform(...))
        Cancel,   // cancel()
    };
    Kind kind = Kind::Duration;
    int64_t milliseconds = 0;                           // Duration, OneShot
    int amplitude = VibrationEffect::DEFAULT_AMPLITUDE; // OneShot
    std::vector<int64_t> timings;                       // Pattern, Waveform
    std::vector<int> amplitudes;                        // Waveform with amplitudes
    int repeat = -1;                                    // Pattern, Waveform

    bool operator==(const VibrationCall&) const = default;
};

class Vibrator
{
public:
    static bool hasVibrator() { return true; }
    static void vibrate(int64_t milliseconds);
    static void vibrate(const std::vector<int64_t>& pattern, int repeat);
    static void vibrate(const VibrationEffect& effect);
    static void cancel();

    static const std::vector<VibrationCall>& calls();
    static void ClearCalls();
};
} // namespace engine::host
