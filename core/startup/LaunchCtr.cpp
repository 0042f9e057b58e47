/*
 * Takes the game from launch to its first real scene in two stages. Awake does the set-up that
 * needs no waiting, then Start launches a coroutine that prepares the frame loop and the ads,
 * fades the canvas and changes scene. The object is marked to survive scene loads, so the
 * coroutine can fade out over the scene it has just loaded. The two hooks let the battle be called
 * without being named here, and an empty hook is skipped. After waiting, the coroutine tests its
 * Ref before it touches the component again.
 */
#include "core/startup/LaunchCtr.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "core/data/GameData.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/startup/OpenStoryCtr.h"
#include "engine/app/SystemInfo.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UITweens.h"
#include "platform/ads/PlatformSettings.h"
#include "platform/ads/PluginManager.h"
#include "platform/host/InternalSDK.h"
#include "platform/notifications/LocalNotificationManager.h"

REGISTER_COMPONENT(LaunchCtr);

using namespace engine;

namespace
{
// In seconds. With a canvas group the scene is picked 0.4 + 0.8 + 0.7 = 1.9 s after the first
// frame, and the fade-out then takes 0.2 + 0.7 = 0.9 s.
constexpr float kFadeInDelay = 0.4f;
constexpr float kFadeIn = 0.8f;
constexpr float kHold = 0.7f;
constexpr float kFadeOutDelay = 0.2f;
constexpr float kFadeOut = 0.7f;
} // namespace

// A function-local static is built on the first call, so a hook can be installed from another
// file's static initializer whatever the initialization order.
std::function<void()>& LaunchCtr::ClearRunHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& LaunchCtr::ShowGuideHook()
{
    static std::function<void()> hook;
    return hook;
}

// The narrow test wins whatever the memory is. 720 wide turns anti-aliasing off; 1080 wide with
// 4096 MB halves the resolution; 800 wide with 2048 MB changes nothing, as it lies between the two
// width limits.
LaunchCtr::DisplayRule LaunchCtr::ChooseDisplayRule(int screenWidth, int memoryMb)
{
    DisplayRule rule;
    if (screenWidth <= kNarrowMaxWidth)
        rule.antiAliasingOff = true;
    else if (memoryMb <= kSmallMemoryMaxMb && screenWidth >= kWideMinWidth)
        rule.halfResolution = true;
    return rule;
}

std::string LaunchCtr::ChooseFirstScene()
{
    if (GameData::Guide_TankLevel_IsCompleted())
        return "HomeScene";
    // Only the key's presence counts, not its value: a stored 0 would also skip the story.
    return Prefs::HasKey(OpenStoryCtr::kShowedKey) ? "GameScene" : "StoryScene";
}

void LaunchCtr::Awake()
{
    LocalizationModel& loc = LocalizationModel::GetInstance();
    LocalNotificationManager* notifications = LocalNotificationManager::Instance();
    std::vector<LocalNotificationManager::Notifi> texts;
    // Keys run from "localnofication1" to "localnofication6"; the spelling is part of the key.
    for (int i = 1; i <= kNotificationCount; ++i)
        texts.push_back({"", loc.GetValue("localnofication" + std::to_string(i))});
    notifications->randomNotifications = std::move(texts);
    if (PluginManager::Instance()->NativeDebug())
        notifications->showMinutes = LocalNotificationManager::kDebugShowMinutes;

    if (!loc.IsChinese())
        if (Transform* text = transform()->Find(kChineseOnlyChild))
            text->gameObject()->SetActive(false);

    // Keeps the phone's gallery out of the game's folder; an existing file is left as it is.
    std::filesystem::path noMedia = Application::persistentDataPath() / kNoMediaFile;
    // With an error code, exists() does not throw. It returns false on an error, so the file is
    // then tried anyway and a failure only costs a warning.
    std::error_code ec;
    if (!std::filesystem::exists(noMedia, ec))
    {
        std::ofstream file(noMedia, std::ios::binary);
        if (!file)
            Debug::LogWarning("LaunchCtr: cannot create " + noMedia.string());
    }

    DisplayRule rule = ChooseDisplayRule(Screen::width(), SystemInfo::systemMemorySize());
    if (rule.antiAliasingOff)
        QualitySettings::SetAntiAliasing(0);
    else if (rule.halfResolution)
        Screen::SetResolution(Screen::width() / 2, Screen::height() / 2, true);
}

void LaunchCtr::Start() { StartCoroutine(FirstFrame(Ref<LaunchCtr>(this))); }

Routine LaunchCtr::FirstFrame(Ref<LaunchCtr> self)
{
    Application::SetTargetFrameRate(kFrameRate);
    Input::SetMultiTouchEnabled(false);
    // Without this the scene load below would take the canvas away before its fade-out.
    DontDestroyOnLoad(self->gameObject());
    InternalSDK::LogEventWithName("Launch");
    self->cg = Ref<CanvasGroup>(self->gameObject()->GetComponent<CanvasGroup>());
    if (CanvasGroup* g = self->cg.get())
        g->SetAlpha(0);
    {
        // The ids are assigned before InitAds and PreloadAllAds, so both calls find them in place.
        const AdsSettings& ads = PlatformSettings::Current().ads;
        PluginManager* plugin = PluginManager::Instance();
        plugin->videoIDS = ads.videoIDS;
        plugin->interstitialIDS = ads.interstitialIDS;
        plugin->bannerIDS = ads.bannerIDS;
        plugin->InitAds();
        plugin->PreloadAllAds();
    }
    co_await NextFrame();
    if (!self)
        co_return;

    if (CanvasGroup* g = self->cg.get())
    {
        Tween fadeIn = TweenAlpha(g, 1.0f, kFadeIn).Delay(kFadeInDelay);
        co_await WaitTween(fadeIn);
    }
    co_await Seconds(kHold);
    if (!self)
        co_return;

    std::string first = ChooseFirstScene();
    // The run is cleared before the load, so the next scene does not start on the old one.
    if (first != "HomeScene")
        if (const auto& clear = ClearRunHook())
            clear();
    SceneManager::LoadScene(first);
    if (first == "GameScene")
    {
        // Gives the loaded battle a frame before the guide opens over it. StoryScene needs no call
        // here, as its own hand-over opens the guide.
        co_await NextFrame();
        if (const auto& guide = ShowGuideHook())
            guide();
    }
    if (!self)
        co_return;

    if (CanvasGroup* g = self->cg.get())
    {
        // Unscaled, so a new scene that stops game time cannot leave the cover up.
        Tween fadeOut = TweenAlpha(g, 0.0f, kFadeOut).Delay(kFadeOutDelay).Unscaled();
        co_await WaitTween(fadeOut);
    }
    if (self)
        Destroy(self->gameObject());
}
