#pragma once
// What the game knows of its host: platform, language, folders, focus, frame rate.
#include <filesystem>
#include <string>

namespace engine
{
enum class RuntimePlatform
{
    Android,
    LinuxPlayer,
};

enum class SystemLanguage
{
    Chinese,
    ChineseSimplified,
    English,
    Unknown,
};

class Application
{
public:
    static RuntimePlatform platform() { return platform_; }
    static void SetPlatform(RuntimePlatform p) { platform_ = p; }
    static SystemLanguage systemLanguage() { return language_; }
    static void SetSystemLanguage(SystemLanguage l) { language_ = l; }
    // From the locale (LANG, LC_ALL): zh* is Chinese, anything else English.
    static SystemLanguage LanguageFromLocale();

    // Created on first use. Default $XDG_DATA_HOME/treadline (or ~/.local/share/treadline).
    static const std::filesystem::path& persistentDataPath();
    static void SetPersistentDataPath(const std::filesystem::path& p);
    static const std::filesystem::path& temporaryCachePath();
    static std::filesystem::path streamingAssetsPath();
    // The assets/ folder (source tree by default; TREADLINE_ASSETS overrides).
    static const std::filesystem::path& assetsPath();
    static void SetAssetsPath(const std::filesystem::path& p);

    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    static bool isFocused() { return focused_; }
    static void SetFocused(bool f) { focused_ = f; }
    static bool isPlaying() { return true; }
    static bool isHeadless() { return headless_; }
    static void SetHeadless(bool h) { headless_ = h; }

private:
    static inline RuntimePlatform platform_ = RuntimePlatform::Android;
    static inline SystemLanguage language_ = SystemLanguage::Chinese;
    static inline int targetFrameRate_ = -1;
    static inline bool focused_ = true;
    static inline bool headless_ = false;
};
} // namespace engine
