// The command line, the launch options it sets, the player loop (with stand-in services), and the
// treadline binary's exit codes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "engine/app/CommandLine.h"
#include "engine/app/FrameLimiter.h"
#include "engine/app/Player.h"
#include "engine/app/SystemInfo.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Debug.h"
#include "tests/support/support.h"

namespace
{
using namespace engine;

TEST(CommandLine, AcceptsEveryOption)
{
    LaunchOptions o;
    std::string error;
    // 4294967295 is the largest value of 32 unsigned bits. The refusals below try the next number
    // up.
    ASSERT_TRUE(ParseCommandLine({"--headless", "--frames", "30", "--screenshot", "out.png", "--scene",
                                  "Home", "--lang", "en", "--data-dir", "/tmp/d", "--seed", "4294967295",
                                  "--platform", "desktop", "--debug", "--size", "720x1280", "--no-render"},
                                 o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.noRender);
    EXPECT_TRUE(o.debug);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.scene, "Home");
    EXPECT_EQ(o.lang, "en");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.platform, "desktop");
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    // Parsing also fills the process-wide options, not just the object passed in.
    EXPECT_TRUE(LaunchOptions::Current().debug) << "kept for the modules that read it";

    LaunchOptions d;
    // An empty command line is valid and yields the default window size, with no frame count set.
    ASSERT_TRUE(ParseCommandLine(std::vector<std::string>{}, d, error));
    EXPECT_EQ(d.width, 450);
    EXPECT_EQ(d.height, 800);
    EXPECT_FALSE(d.frames);
    ASSERT_TRUE(ParseCommandLine({"--seconds", "2.5"}, d, error));
    EXPECT_EQ(d.seconds, 2.5);
}

TEST(CommandLine, RefusesBadArgumentsWithAMessage)
{
    struct Case
    {
        std::vector<std::string> args;
        const char* message;
    };
    // Each message is a fragment that the full error must contain. The seed is 2^32, one past the
    // largest accepted above. "--screenshot --headless" shows that a following option is not
    // swallowed as a value, while "-5" is taken as the value of --frames and then refused as a
    // number. The sizes fail for a missing height, a zero width and a height that is too large.
    // Some rows hold options that are fine alone and are refused as a pair.
    const Case cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames wants a whole number"},
        {{"--frames", "-5"}, "--frames wants a whole number"},
        {{"--frames", "3.5"}, "--frames wants a whole number"},
        {{"--seconds", "-1"}, "--seconds wants a number"},
        {{"--seconds", "abc"}, "--seconds wants a number"},
        {{"--frames", "3", "--seconds", "1"}, "cannot be used together"},
        {{"--lang", "fr"}, "--lang is zh or en"},
        {{"--platform", "ios"}, "--platform is android or desktop"},
        {{"--size", "450"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "0x800"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "450x99999"}, "--size wants WIDTHxHEIGHT"},
        {{"--seed", "4294967296"}, "--seed wants a whole number"},
        {{"--screenshot", "--headless"}, "--screenshot needs a value"},
        {{"--script"}, "--script needs a value"},
        {{"--script", "a.txt", "--frames", "3"}, "cannot be used with --frames"},
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"--data-dir", ""}, "--data-dir needs a value, not an empty text"},
        {{"--screenshot", ""}, "--screenshot needs a value"},
    };
    for (const Case& c : cases)
    {
        LaunchOptions o;
        // A marker: the parser must leave the output alone even when the options before the bad
        // one were good, as in "--frames 3 --seconds 1".
        o.scene = "untouched";
        std::string error;
        // Naming the case by args[0] needs at least one argument in each row.
        EXPECT_FALSE(ParseCommandLine(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
        EXPECT_EQ(o.scene, "untouched") << "a refused line changes nothing";
    }
}

TEST(LaunchOptionsApplied, LanguageComesFromTheFlagElseTheLocale)
{
    const char* saved = std::getenv("LANG");
    // Copied because setenv may invalidate the pointer that getenv returned.
    std::string keep = saved ? saved : "";
    // Both take precedence over LANG in the usual locale lookup, so a value left in either could
    // hide the one set below.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    struct Case
    {
        const char* locale;
        const char* flag;
        SystemLanguage expected;
    };
    // The first two rows have no flag and follow the locale. In the last two the flag contradicts
    // the locale and must win.
    const Case cases[] = {
        {"zh_CN.UTF-8", "", SystemLanguage::ChineseSimplified},
        {"en_US.UTF-8", "", SystemLanguage::English},
        {"en_US.UTF-8", "zh", SystemLanguage::ChineseSimplified},
        {"zh_CN.UTF-8", "en", SystemLanguage::English},
    };
    for (const Case& c : cases)
    {
        setenv("LANG", c.locale, 1);
        LaunchOptions o;
        o.lang = c.flag;
        ApplyLaunchOptions(o);
        EXPECT_EQ(Application::systemLanguage(), c.expected) << c.locale << " " << c.flag;
    }
    // A LANG that was not set is removed again, since an empty variable is not the same as a
    // missing one.
    if (saved)
        setenv("LANG", keep.c_str(), 1);
    else
        unsetenv("LANG");

    LaunchOptions o;
    o.platform = "desktop";
    o.headless = true;
    ApplyLaunchOptions(o);
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_TRUE(Application::isHeadless());
    EXPECT_EQ(Application::targetFrameRate(), 60);
    // Empty does not mean "keep": applying it replaces the LinuxPlayer of the previous call with
    // the Android default.
    o.platform = "";
    o.headless = false;
    ApplyLaunchOptions(o);
    EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
}

// Player with stand-ins: records what the loop asked of its services.
struct Record
{
    int graphicsStarts = 0;
    int inputStarts = 0;
    int shutdowns = 0;
    std::vector<std::string> shots;
    // -1 cannot be a real frame count or time, so "never called" differs from "called at frame 0".
    int framesAtShot = -1;
    float timeAtShot = -1;
    int framesAtShutdown = -1;
};

// The callbacks keep a reference to r, so the record must outlive the run. shotOk is copied and
// decides whether the screenshot call reports success.
PlayerServices Fake(Record& r, bool shotOk = true)
{
    PlayerServices s;
    s.startGraphics = [&r](const LaunchOptions&)
    {
        ++r.graphicsStarts;
        return true;
    };
    s.startInput = [&r] { ++r.inputStarts; };
    s.screenshot = [&r, shotOk](const std::string& p)
    {
        r.shots.push_back(p);
        // Read inside the callback, to catch the clock at the moment the loop asks for the
        // picture.
        r.framesAtShot = Time::frameCount();
        r.timeAtShot = Time::time();
        return shotOk;
    };
    s.shutdown = [&r]
    {
        ++r.shutdowns;
        r.framesAtShutdown = Time::frameCount();
    };
    // The scene to start in when the options name none. Tests register a builder under this name.
    s.defaultScene = "PlayerTestScene";
    return s;
}

class Counter : public Behaviour
{
public:
    void Update() override { ++frames; }
    int frames = 0;
};

TEST(Player, HeadlessRunsTheFramesAtAFixedStepThenTakesTheScreenshot)
{
    SceneManager::RegisterScene("PlayerTestScene",
                                [](Scene&) { GameObject::Create("Marker")->AddComponent<Counter>(); });
    Record r;
    LaunchOptions o;
    o.headless = true;
    o.frames = 30;
    o.screenshot = "x.png";
    // The return value is the exit code of the process: 0 for a good run.
    EXPECT_EQ(RunPlayer(o, Fake(r)), 0);
    EXPECT_EQ(r.graphicsStarts, 1);
    EXPECT_EQ(r.inputStarts, 1);
    EXPECT_EQ(r.shutdowns, 1);
    EXPECT_EQ(r.shots, (std::vector<std::string>{"x.png"}));
    // The picture is taken after the last frame has finished, hence 30 and not 29.
    EXPECT_EQ(r.framesAtShot, 30);
    EXPECT_NEAR(r.timeAtShot, 0.5f, 1e-4f) << "30 steps of 1/60 s";
}

TEST(Player, SceneFromTheFlagIsLoadedBeforeTheFirstFrame)
{
    // -1 remains if the builder never runs, so the check for 0 proves both that it ran and when.
    int seenOnFirstFrame = -1;
    SceneManager::RegisterScene("Flagged",
                                [&](Scene&)
                                {
                                    GameObject::Create("Flag")->AddComponent<Counter>();
                                    seenOnFirstFrame = Time::frameCount();
                                });
    Record r;
    LaunchOptions o;
    o.headless = true;
    o.frames = 3;
    o.scene = "Flagged";
    EXPECT_EQ(RunPlayer(o, Fake(r)), 0);
    EXPECT_EQ(seenOnFirstFrame, 0) << "built before frame 1";
}

// Refusals before any frame, with the reason: a scene nobody built, a window nobody can see. A
// headless run without GL goes on undrawn.
TEST(Player, UnknownSceneOrNoWindowExitsTwoBeforeAnyFrame)
{
    struct Case
    {
        const char* name;
        bool headless;
        bool graphicsOk;
        const char* scene;
        int code;
        const char* reason;
    };
    SceneManager::RegisterScene("PlayerTestScene", [](Scene&) {});
    // Each refusal has a single cause: the first row's graphics start well, the second names no
    // scene. The third fails to start graphics just as the second does, but headless, and so ends
    // with 0.
    const Case cases[] = {
        {"unknown scene", true, true, "NoSuchScene", 2, "--scene: no scene named 'NoSuchScene'"},
        {"no display", false, false, "", 2, "No window could be opened (no display?)"},
        {"headless without GL", true, false, "", 0, "Running without drawing"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        Record r;
        PlayerServices s = Fake(r);
        s.startGraphics = [&c](const LaunchOptions&) { return c.graphicsOk; };
        LaunchOptions o;
        o.headless = c.headless;
        o.frames = 2;
        o.scene = c.scene;
        EXPECT_EQ(RunPlayer(o, s), c.code);
        EXPECT_TRUE(log.Contains(c.reason));
        // Shutdown runs exactly once whether the run was refused or played to its end.
        EXPECT_EQ(r.shutdowns, 1);
        // The row that ends with 0 plays its frames first, so the zero count holds for the
        // refusals alone.
        if (c.code == 2)
        {
            EXPECT_EQ(r.framesAtShutdown, 0) << "refused before the first frame";
        }
    }
}

TEST(Player, SecondsBecomeFramesHeadlessAndAFailedScreenshotExitsOne)
{
    Record r;
    LaunchOptions o;
    o.headless = true;
    // At 60 steps per second this is 0.25 * 60 = 15 frames.
    o.seconds = 0.25;
    o.screenshot = "y.png";
    // The failed picture changes the exit code but not the run: all 15 frames are played before it
    // is tried.
    EXPECT_EQ(RunPlayer(o, Fake(r, false)), 1);
    EXPECT_EQ(r.framesAtShot, 15);

    Record d;
    // With neither frames nor seconds a headless run still has to end by itself, after 60 frames.
    LaunchOptions plain;
    plain.headless = true;
    EXPECT_EQ(RunPlayer(plain, Fake(d)), 0);
    EXPECT_EQ(d.framesAtShutdown, 60) << "headless without a length runs one second";
}

TEST(FrameLimiter, WaitsForTheFramePeriod)
{
    FrameLimiter limiter;
    auto start = std::chrono::steady_clock::now();
    // A rate of 100 per second is a period of 10 ms, so five waits take about 50 ms. The bound of
    // 45 ms leaves some slack, and there is no upper bound because a busy machine may take longer.
    for (int i = 0; i < 5; ++i)
        limiter.Wait(100);
    double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(spent, 0.045) << "five 10 ms frames";
    // The second argument limits the time that Wait reports back.
    EXPECT_LE(limiter.Wait(0, 0.25), 0.25) << "measured time is capped";
}

TEST(SystemInfoFacts, MemoryAndProcessorsAreKnown)
{
    EXPECT_GT(SystemInfo::systemMemorySize(), 64);
    EXPECT_GE(SystemInfo::processorCount(), 1);
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(SystemInfo::operatingSystem().rfind("Linux", 0), 0u);
}

// The binary itself, when it has been built beside the tests.
class Binary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The build folder: from the environment, else the one this test runs from.
        const char* dir = std::getenv("TREADLINE_BUILD_DIR");
        // With an error_code read_symlink returns an empty path on failure instead of throwing.
        // /proc/self/exe links to the running test program.
        std::error_code ec;
        std::filesystem::path build = dir ? std::filesystem::path(dir)
                                          : std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
        exe = build / "treadline";
        // A skip in SetUp also keeps the test body from running, so Run is never reached without a
        // binary.
        if (!std::filesystem::exists(exe))
            GTEST_SKIP() << "treadline not built in " << build;
    }
    // Runs the binary through the shell, returns its exit code and puts what it wrote to stderr
    // into err; stdout is dropped. The parts are joined without quoting: env must end with a
    // space, and a space inside a path in args would split it.
    int Run(const std::string& args, std::string& err, const std::string& env = "")
    {
        auto log = testsupport::MakeTempDir("cli") / "stderr.txt";
        std::string cmd = env + exe.string() + " " + args + " 2>" + log.string() + " >/dev/null";
        int status = std::system(cmd.c_str());
        std::FILE* f = std::fopen(log.string().c_str(), "r");
        err.clear();
        if (f)
        {
            // A line longer than the buffer arrives in several pieces, which the appending joins
            // again.
            char buf[512];
            while (std::fgets(buf, sizeof buf, f))
                err += buf;
            std::fclose(f);
        }
        // std::system returns a wait status, not an exit code, so the code has to be unpacked. -1
        // stands for an abnormal end and equals none of the codes the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::path exe;
};

TEST_F(Binary, BadArgumentsExitTwoWithTheReasonOnStderr)
{
    std::string err;
    EXPECT_EQ(Run("--frames many", err), 2);
    EXPECT_NE(err.find("--frames wants a whole number"), std::string::npos) << err;
    EXPECT_NE(err.find("usage: treadline"), std::string::npos);
}

TEST_F(Binary, UnknownSceneAndAWindowWithoutADisplayExitTwoWithTheReason)
{
    // The data folder lies in a temporary directory, so the runs do not use the default one.
    auto dir = testsupport::MakeTempDir("cli-refuse");
    std::string err;
    // --no-render takes drawing out of the picture, leaving the scene name as the reason to
    // refuse.
    EXPECT_EQ(Run("--headless --no-render --scene NoSuchScene --data-dir " + (dir / "data").string(), err), 2);
    EXPECT_NE(err.find("no scene named 'NoSuchScene'"), std::string::npos) << err;
    // A window on a machine without a display.
    EXPECT_EQ(Run("--frames 2 --data-dir " + (dir / "data").string(), err, "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "), 2);
    // This run is not headless. The prefix removes both display variables and ties SDL to X11, so
    // there is no display for it to open and the failure is fatal.
    EXPECT_NE(err.find("No window could be opened"), std::string::npos) << err;
}

TEST_F(Binary, HeadlessRunWritesTheScreenshot)
{
    auto dir = testsupport::MakeTempDir("cli-shot");
    std::string err;
    EXPECT_EQ(Run("--headless --frames 5 --size 90x160 --data-dir " + (dir / "data").string() +
                      " --screenshot " + (dir / "s.png").string(),
                  err),
              0)
        << err;
    // An exit code of 0 is not enough: the file has to be there too.
    EXPECT_TRUE(std::filesystem::exists(dir / "s.png"));
    // Without GL the screenshot cannot be taken: exit 1, and said so.
    EXPECT_EQ(Run("--headless --no-render --frames 2 --data-dir " + (dir / "data").string() +
                      " --screenshot " + (dir / "t.png").string(),
                  err),
              1);
    // The reason must reach stderr, as the exit code alone does not tell what failed.
    EXPECT_NE(err.find("Screenshot"), std::string::npos) << err;
}
} // namespace
