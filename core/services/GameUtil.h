#pragma once
// GameUtil: compact number texts, device tests, the sound and vibration switches, and the coin
// exchange rule.
//
// Numbers use the invariant format: "." for decimals, "," between thousands.
#include <cstdint>
#include <string>

class GameUtil
{
public:
    GameUtil() = delete;

    // Compact numbers: below 1000 the plain number, else one decimal (grouped) and K, M, G (T for
    // the 64-bit and float forms): 1240 -> "1.2K", 12345678 -> "12.3M".
    static std::string ToShort(int val);
    static std::string ToShort(int64_t val);
    static std::string ToShort(float val);

    // The device language is Chinese (simplified, traditional or unspecified).
    static bool IsChinese();
    // Top bars move down on such screens; never on Android.
    static bool HaveNotch();
    // A wide screen: width / height above 0.72.
    static bool IsTooWidth();

    // The player's switches, saved as 1 or 0 ("SoundEnable", "VirateEnable", default on). Written
    // without a flush: the next flushed write of anything saves them. The sound switch also sets the
    // global volume (AudioManager::volume) to 1 or 0.
    static bool SoundEnable();
    static void SetSoundEnable(bool on);
    static bool VirateEnable();
    static void SetVirateEnable(bool on);

    // Diamonds offered for coins: a thousandth, at most 1000.
    static int64_t CoinToDiamond(int64_t coin);
};
