#pragma once
// AndroidVibrator: the phone's vibrator service and "android.os.VibrationEffect", class-level. The
// API level is read once, from the operating-system description; from level 26 on a vibration is a
// one-shot or waveform effect, below that a plain duration or pattern. Main thread only, and only
// called on the phone branch.
#include <cstdint>
#include <string>
#include <vector>

class AndroidVibrator
{
public:
    static constexpr int64_t lightDuration = 30;
    static constexpr int64_t mediumDuration = 40;
    static constexpr int64_t heavyDuration = 80;
    static constexpr int lightAmplitude = 30;
    static constexpr int mediumAmplitude = 100;
    static constexpr int heavyAmplitude = 255;

    // The first level with "android.os.VibrationEffect"; also what an unknown level counts as.
    static constexpr int kEffectApiLevel = 26;

    // Read once: the number in the three characters after the first "-" of the OS description.
    // A description without a readable number takes the level the platform reports; an unknown
    // platform level counts as kEffectApiLevel.
    static int AndroidSDKVersion();

    static void Vibrate(int64_t milliseconds);
    static void Vibrate(int64_t milliseconds, int amplitude);
    static void Vibrate(const std::vector<int64_t>& pattern, int repeat);
    static void Vibrate(const std::vector<int64_t>& pattern, const std::vector<int>& amplitudes, int repeat);
    static void AndroidCancelVibrations();
    static void VibrationEffectClassInitialization();

    // The level in the description, or -1 when it has none that reads as a positive number.
    static int ParseApiLevel(const std::string& operatingSystem);

    // Forgets the level read and the effect class (tests switch devices).
    static void ForgetDevice();

private:
    static inline int sdkVersion = -1;
    static inline bool vibrationEffectClassReady = false;
};
