#include "core/services/GameUtil.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/data/SaveKeys.h"
#include "core/services/audio/AudioManager.h"
#include "engine/core/Application.h"
#include "engine/render/Screen.h"
#include "engine/store/Prefs.h"

namespace
{
// The whole part and the first two decimals of a finite x >= 0, exactly as its binary value has
// them; false when the whole part does not fit 64 bits. x = m * 2^e with m below 2^53, so x * 100
// truncated is m * 100 (below 2^60) shifted right by -e.
bool ExactHundredths(double x, uint64_t& whole, int& tenth, int& hundredth)
{
    tenth = 0;
    hundredth = 0;
    if (x == 0)
    {
        whole = 0;
        return true;
    }
    int exp = 0;
    const double f = std::frexp(x, &exp);
    const auto m = static_cast<uint64_t>(std::ldexp(f, 53));
    const int e = exp - 53;
    if (e >= 0)
    {
        if (e > 10)
            return false;
        whole = m << e;
        return true;
    }
    const uint64_t h = -e >= 64 ? 0 : (m * 100) >> -e;
    whole = h / 100;
    tenth = static_cast<int>(h / 10 % 10);
    hundredth = static_cast<int>(h % 10);
    return true;
}

// One decimal, ties away from zero on the exact value, thousands grouped: 1234.56 -> "1,234.6".
// The rounding looks at the exact decimal expansion of v; the balance is drawn with this on every
// payment, so the expansion is worked out with integers and printed digits only for huge values.
std::string FormatN1(double v)
{
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "Infinity" : "-Infinity";
    bool negative = std::signbit(v);
    std::string whole;
    int tenth = 0;
    bool roundUp = false;
    uint64_t wholeValue = 0;
    int hundredth = 0;
    if (ExactHundredths(std::fabs(v), wholeValue, tenth, hundredth))
    {
        whole = std::to_string(wholeValue);
        roundUp = hundredth >= 5;
    }
    else
    {
        // The exact decimal expansion: a double this large has no fractional binary digits.
        char buf[512];
        std::snprintf(buf, sizeof buf, "%.60f", std::fabs(v));
        std::string digits(buf);
        size_t dot = digits.find('.');
        whole = digits.substr(0, dot);
        tenth = digits[dot + 1] - '0';
        roundUp = digits[dot + 2] >= '5';
    }
    if (roundUp && ++tenth == 10)
    {
        tenth = 0;
        int i = static_cast<int>(whole.size()) - 1;
        while (i >= 0 && whole[i] == '9')
            whole[i--] = '0';
        if (i < 0)
            whole.insert(whole.begin(), '1');
        else
            ++whole[i];
    }
    std::string grouped;
    for (size_t i = 0; i < whole.size(); ++i)
    {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += ',';
        grouped += whole[i];
    }
    bool zero = tenth == 0 && whole.find_first_not_of('0') == std::string::npos;
    return (negative && !zero ? "-" : "") + grouped + "." + static_cast<char>('0' + tenth);
}

std::string Suffixed(double v, const char* suffix) { return FormatN1(v) + suffix; }

// A float's default text: up to seven significant digits, no trailing zeros.
std::string FloatText(float v)
{
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(v));
    return buf;
}
} // namespace

std::string GameUtil::ToShort(int val)
{
    if (val > 999999999)
        return Suffixed(val / 1e9, "G");
    if (val > 999999)
        return Suffixed(val / 1e6, "M");
    if (val < 1000)
        return std::to_string(val);
    return Suffixed(val / 1e3, "K");
}

std::string GameUtil::ToShort(int64_t val)
{
    if (val > 999999999999LL)
        return Suffixed(static_cast<double>(val) / 1e12, "T");
    if (val > 999999999)
        return Suffixed(static_cast<double>(val) / 1e9, "G");
    if (val > 999999)
        return Suffixed(static_cast<double>(val) / 1e6, "M");
    if (val < 1000)
        return std::to_string(val);
    return Suffixed(static_cast<double>(val) / 1e3, "K");
}

std::string GameUtil::ToShort(float val)
{
    double v = val;
    if (v >= 1e12)
        return Suffixed(v / 1e12, "T");
    if (v >= 1e9)
        return Suffixed(v / 1e9, "G");
    if (v >= 1e6)
        return Suffixed(v / 1e6, "M");
    if (v >= 1e3)
        return Suffixed(v / 1e3, "K");
    return FloatText(val);
}

bool GameUtil::IsChinese()
{
    // The engine knows Chinese and ChineseSimplified; traditional Chinese reports as Chinese.
    auto lang = engine::Application::systemLanguage();
    return lang == engine::SystemLanguage::Chinese || lang == engine::SystemLanguage::ChineseSimplified;
}

bool GameUtil::HaveNotch()
{
    if (engine::Application::platform() == engine::RuntimePlatform::Android)
        return false;
    int w = engine::Screen::width();
    if (w <= 0)
        return false;
    return static_cast<float>(engine::Screen::height()) / static_cast<float>(w) > 2.05f;
}

bool GameUtil::IsTooWidth()
{
    int h = engine::Screen::height();
    if (h <= 0)
        return false;
    return static_cast<float>(engine::Screen::width()) / static_cast<float>(h) > 0.72f;
}

bool GameUtil::SoundEnable() { return engine::Prefs::GetInt(SaveKeys::SoundEnable, 1) > 0; }

void GameUtil::SetSoundEnable(bool on)
{
    engine::Prefs::SetInt(SaveKeys::SoundEnable, on ? 1 : 0);
    AudioManager::SetVolume(on ? 1.0f : 0.0f);
}

bool GameUtil::VirateEnable() { return engine::Prefs::GetInt(SaveKeys::VirateEnable, 1) > 0; }

void GameUtil::SetVirateEnable(bool on) { engine::Prefs::SetInt(SaveKeys::VirateEnable, on ? 1 : 0); }

int64_t GameUtil::CoinToDiamond(int64_t coin) { return coin < 1001000 ? coin / 1000 : 1000; }
