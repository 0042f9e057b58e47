// The start-up: the display rules, the ".nomedia" file, the notification texts, the three ways a
// launch goes on, and the opening story's single hand-over to the first battle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "battle/manager/TankGameManager.h"
#include "battle/popups/TankGameGuidePopCtr.h"
#include "core/data/GameData.h"
#include "core/data/models/TankLevelModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/startup/LaunchCtr.h"
#include "core/startup/OpenStoryCtr.h"
#include "engine/assets/Template.h"
#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/host/HostActivity.h"
#include "engine/input/Input.h"
#include "engine/render/RenderLoaders.h"
#include "engine/render/Screen.h"
#include "engine/store/Prefs.h"
#include "platform/ads/PluginManager.h"
#include "platform/notifications/LocalNotificationManager.h"
#include "tests/support/support.h"

namespace
{
using namespace engine;
namespace fs = std::filesystem;

TEST(LaunchDisplayRules, TheFirstMatchingRuleAlone)
{
    using Rule = LaunchCtr::DisplayRule;
    struct Case
    {
        int width;
        int memoryMb;
        Rule expect;
    };
    // The rows sit on both sides of each limit: 729 is narrow and 730 is not; halving needs a
    // width above 1000 together with less than 5120 MB.
    const Case cases[] = {
        {729, 8000, {true, false}},  // narrow: anti-aliasing off
        {600, 2048, {true, false}},  // narrow and small memory: only the first rule
        {730, 4096, {false, false}}, // keeps both
        {1001, 5119, {false, true}}, // halved
        {1000, 5119, {false, false}},
        {1001, 5120, {false, false}},
        {1440, 0, {false, true}}, // memory unknown counts as small
    };
    for (const Case& c : cases)
        EXPECT_EQ(LaunchCtr::ChooseDisplayRule(c.width, c.memoryMb), c.expect) << c.width << " " << c.memoryMb;
}

// Runs the real launch scene and those that follow it on simulated time. Much of what it touches
// is process-wide, so SetUp puts it into a known state and TearDown restores what a launch
// changes.
class LaunchWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved settings and the data path share a new temporary folder. With no saved keys in it,
        // a test begins as a fresh player unless it writes some.
        dataDir = testsupport::MakeTempDir("launch");
        Prefs::Open(dataDir);
        Application::SetPersistentDataPath(dataDir);
        Random::InitState(7);
        host::Host::Reset();
        host::HostActivity::ClearLoggedEvents();
        Application::SetPlatform(RuntimePlatform::Android);
        // The language is set before the localization model is reset, so no instance made under an
        // earlier language is left in use. TearDown keeps the same order.
        Application::SetSystemLanguage(SystemLanguage::English);
        LocalizationModel::ResetInstance();
        TankLevelModel::ResetInstance();
        Time::SetTimeScale(1);
        Input::Install();
        Screen::SetResolution(450, 800, false);
        RegisterRenderLoaders();
        Project::LoadDefault();
        Templates::InstallSceneLoader();
        PluginManager::Instance()->SetNativeDebug(false);
    }

    void TearDown() override
    {
        Time::SetTimeScale(1);
        // A launch switches multi-touch off, as the first test checks, so it is turned on again
        // for tests that run later.
        Input::SetMultiTouchEnabled(true);
        PluginManager::Instance()->SetNativeDebug(false);
        host::Host::Reset();
        Application::SetSystemLanguage(SystemLanguage::Chinese);
        LocalizationModel::ResetInstance();
        TankLevelModel::ResetInstance();
        Prefs::Close();
    }

    void Launch()
    {
        // Loaded at the end of the frame, started in the next.
        SceneManager::LoadScene("LaunchScene");
        Frame();
        Frame();
    }
    static std::string Active() { return SceneManager::GetActiveScene().name(); }

    void Frame() { app.Step(1.0f / 60.0f); }
    void Run(float seconds) { app.StepSeconds(seconds); }

    App app;
    fs::path dataDir;
};

TEST_F(LaunchWorld, TheCreationStepSetsTextsDelayFileAndTheFirstFrameTheRest)
{
    struct Case
    {
        const char* name;
        bool debugHost;
        int minutes;
    };
    for (const Case& c : {Case{"release", false, 720}, Case{"debug host", true, 30}})
    {
        SCOPED_TRACE(c.name);
        // The manager outlives a launch. Starting both rows from the release delay means that 30
        // minutes can only come from the launch on a debug host.
        LocalNotificationManager::Instance()->showMinutes = LocalNotificationManager::kReleaseShowMinutes;
        PluginManager::Instance()->SetNativeDebug(c.debugHost);
        Launch();
        LocalNotificationManager* n = LocalNotificationManager::Instance();
        EXPECT_EQ(n->showMinutes, c.minutes);
        // An ASSERT, because the indexes 1 and 5 below need all six entries. The text keys count
        // from 1, so index 1 holds the text of key 2.
        ASSERT_EQ(n->randomNotifications.size(), 6u);
        EXPECT_EQ(n->randomNotifications[1].info, LocalizationModel::GetInstance().GetValue("localnofication2"));
        EXPECT_TRUE(n->randomNotifications[5].title.empty());
        EXPECT_TRUE(fs::exists(dataDir / ".nomedia"));
        EXPECT_EQ(Application::targetFrameRate(), 60);
        EXPECT_FALSE(Input::multiTouchEnabled());
        EXPECT_EQ(QualitySettings::antiAliasing(), 0) << "a 450-pixel screen";
        // The Chinese health notice is for Chinese-language players only.
        EXPECT_EQ(GameObject::Find("/LaunchCanvas/Text"), nullptr);
        ASSERT_FALSE(host::HostActivity::loggedEvents().empty());
        EXPECT_EQ(host::HostActivity::loggedEvents().front().name, "Launch");
        // Cleared so that the next row's first event is its own "Launch" and not the one from this
        // pass.
        host::HostActivity::ClearLoggedEvents();
        // Three seconds carry this launch past its fade and scene change before the next row loads
        // the launch scene again.
        Run(3);
    }
}

TEST_F(LaunchWorld, ASecondLaunchLeavesTheNoMediaFileAlone)
{
    {
        // The inner block closes the stream, so the text is on disk before the launch looks for
        // the file. If the launch wrote the file anew, "kept" would be gone.
        std::ofstream f(dataDir / ".nomedia");
        f << "kept";
    }
    Launch();
    std::ifstream in(dataDir / ".nomedia");
    std::string content;
    in >> content;
    EXPECT_EQ(content, "kept");
}

TEST_F(LaunchWorld, AFreshPlayerSeesTheStoryThenTheFirstBattleWithItsGuide)
{
    // A value other than 0 is saved first, so that the check after the scene change proves the run
    // was cleared.
    GameData::SetLevelCoin(77);
    Launch();
    Run(1.0f);
    EXPECT_EQ(Active(), "LaunchScene") << "still fading in";
    Run(1.2f);
    EXPECT_EQ(Active(), "StoryScene");
    EXPECT_EQ(GameData::LevelCoin(), 0) << "the run was cleared";
    EXPECT_EQ(TankLevelModel::CurrLv(), 1);
    // The launch canvas outlives the scene change for a moment, so it is looked for only after
    // another second.
    Run(1.0f);
    EXPECT_EQ(GameObject::Find("/LaunchCanvas"), nullptr) << "the launch canvas destroyed itself";
    // The key is still missing while the story plays and is found once the battle is open, so a
    // player who quits midway has not been marked as having seen it.
    EXPECT_FALSE(Prefs::HasKey(OpenStoryCtr::kShowedKey));

    // The story runs to its end by itself.
    Run(12);
    EXPECT_EQ(Active(), "GameScene");
    EXPECT_NE(TankGameGuidePopCtr::Instance(), nullptr);
    EXPECT_EQ(Prefs::GetInt(OpenStoryCtr::kShowedKey, 0), 1);
}

TEST_F(LaunchWorld, SkipThenTheEndEventHandsOverOnce)
{
    Launch();
    Run(2.5f);
    ASSERT_EQ(Active(), "StoryScene");
    OpenStoryCtr* story = OpenStoryCtr::Instance();
    ASSERT_NE(story, nullptr);
    // The story opens between 1.0 and 2.2 seconds after the launch, so at 2.5 it is at most 1.5
    // seconds old. After 3.5 more it is at least 3.8, past the 3-second limit.
    EXPECT_FALSE(story->btn->Interactive()) << "no skip before 3 s";
    Run(3.5f);
    EXPECT_TRUE(story->btn->Interactive());
    int loads = 0;
    // Counts finished loads of the battle scene only. The lambda holds a reference to the local
    // counter, so it has to be removed before the test ends.
    auto token = SceneManager::sceneLoaded.Add([&loads](Scene& s, LoadSceneMode) { loads += s.name() == "GameScene"; });
    story->OnAnimCompleted();
    story->OnAnimCompleted(); // the end event reaching it later
    Run(1.5f);
    SceneManager::sceneLoaded.Remove(token);
    EXPECT_EQ(Active(), "GameScene");
    EXPECT_EQ(loads, 1);
    // A second hand-over could also show up as a second card, so the cards are counted along with
    // the loads.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Pop").size(), 1u) << "one guide card";
}

TEST_F(LaunchWorld, AfterTheStoryTheBattleOpensWithItsGuideAndAfterTheTutorialHome)
{
    // Marks the story as seen, so the launch goes straight to the battle while the tutorial is
    // still open.
    Prefs::SetInt(OpenStoryCtr::kShowedKey, 1);
    Launch();
    Run(2.2f);
    EXPECT_EQ(Active(), "GameScene");
    Frame();
    EXPECT_NE(TankGameGuidePopCtr::Instance(), nullptr);

    GameData::SetGuide_TankLevel_IsCompleted(true);
    GameData::SetLevelCoin(77);
    TankLevelModel::SetCurrLv(3);
    // The battle scene has run in between, so the scale is set back to 1 to make the next 2.2
    // seconds count in full.
    Time::SetTimeScale(1);
    Launch();
    Run(2.2f);
    EXPECT_EQ(Active(), "HomeScene");
    // The fresh player's launch clears the coins and the level; on this route both must keep the
    // values set above.
    EXPECT_EQ(GameData::LevelCoin(), 77) << "the saved run stays for chapter selection";
    EXPECT_EQ(TankLevelModel::CurrLv(), 3);
}
} // namespace
