// The automation script: parsing (errors name their line), each command's effect on the game, exit
// codes, and the treadline binary running tests/scripts/ui_demo.txt.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScriptRunner.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDemoScene.h"
#include "tests/support/support.h"
#include "ui_fixture.h"

namespace
{
using namespace engine;

TEST(ScriptParse, ReadsEveryCommandAndSkipsComments)
{
    const char* text =
        "# a comment\n\n  wait 1.5\nframes 30\nclick /Canvas/Button\ntap 10 20\n"
        "drag 1 2 3 4 0.5\nhold 5 6 1\nkey space\nclock +3600\nclock -60\nscreenshot out/a.png\n"
        "expect-scene Home\nexpect-exists /Canvas\nlog hello # world\nscene UIDemo\n";
    Script s;
    std::string error;
    ASSERT_TRUE(Script::Parse(text, "t.txt", s, error)) << error;
    ASSERT_EQ(s.commands().size(), 14u);
    EXPECT_EQ(s.commands()[0].kind, ScriptCommand::Kind::Wait);
    EXPECT_EQ(s.commands()[0].line, 3);
    EXPECT_EQ(s.commands()[0].numbers, std::vector<double>{1.5});
    EXPECT_EQ(s.commands()[2].text, "/Canvas/Button");
    EXPECT_EQ(s.commands()[4].numbers, (std::vector<double>{1, 2, 3, 4, 0.5}));
    EXPECT_EQ(s.commands()[7].numbers, std::vector<double>{3600});
    EXPECT_EQ(s.commands()[8].numbers, std::vector<double>{-60});
    EXPECT_EQ(s.commands()[12].text, "hello # world");
}

TEST(ScriptParse, BadLinesNameTheirLine)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"wait 1\njump 3\n", "s.txt:2: unknown command 'jump'"},
        {"tap 10\n", "s.txt:1: expected: tap X Y"},
        {"tap 10 20 30\n", "s.txt:1: expected: tap X Y"},
        {"frames 1.5\n", "s.txt:1: frames wants a whole number"},
        {"wait -1\n", "s.txt:1: wait cannot be negative"},
        {"wait soon\n", "s.txt:1: 'soon' is not a number"},
        {"# ok\nhold 1 2 -3\n", "s.txt:2: hold: the time cannot be negative"},
        {"key warp\n", "s.txt:1: unknown key 'warp'"},
        {"click\n", "s.txt:1: expected: click /Path/To/Object"},
        {"click /A /B\n", "s.txt:1: expected: click /Path/To/Object"},
    };
    for (const Case& c : cases)
    {
        Script s;
        std::string error;
        EXPECT_FALSE(Script::Parse(c.text, "s.txt", s, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    }
    Script s;
    std::string error;
    EXPECT_FALSE(Script::Load("no/such/script.txt", s, error));
    EXPECT_NE(error.find("cannot read the script"), std::string::npos);
}

class ScriptRun : public uitest::UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        Screen::SetResolution(450, 800, false);
        RegisterUIDemoScene();
    }
    int RunText(const std::string& text)
    {
        Script s;
        std::string error;
        EXPECT_TRUE(Script::Parse(text, "test", s, error)) << error;
        ScriptRunOptions o;
        o.screenshot = [this](const std::string& path)
        {
            shots.push_back(path);
            return true;
        };
        return ScriptRunner::Run(s, app, o);
    }
    std::vector<std::string> shots;
};

TEST_F(ScriptRun, TheDemoScriptPasses)
{
    std::ifstream in("tests/scripts/ui_demo.txt");
    ASSERT_TRUE(in) << "run from the repository root";
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(RunText(text), ScriptRunner::kOk);
    EXPECT_EQ(shots, std::vector<std::string>{"build/screenshots/ui_demo.png"});
    EXPECT_NE(GameObject::Find("/Canvas/Panel/Slot/Item"), nullptr);
    EXPECT_EQ(GameObject::Find("/Canvas/Panel/Item"), nullptr);
}

TEST_F(ScriptRun, FailedExpectationStopsTheRun)
{
    LogCapture log;
    EXPECT_EQ(RunText("scene UIDemo\nexpect-exists /Canvas/Panel/Clicked\nlog after\n"),
              ScriptRunner::kFailed);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "test:2: expected an active object at /Canvas/Panel/Clicked"));
    EXPECT_FALSE(log.Contains("after"));
    EXPECT_EQ(RunText("expect-scene Elsewhere\n"), ScriptRunner::kFailed);
    EXPECT_EQ(RunText("click /Canvas/Nowhere\n"), ScriptRunner::kFailed);
    EXPECT_EQ(RunText("scene NoSuchScene\n"), ScriptRunner::kFailed);
}

TEST_F(ScriptRun, TapsUseTopLeftPixels)
{
    EXPECT_EQ(RunText("scene UIDemo\nframes 2\n"), ScriptRunner::kOk);
    auto* status = GameObject::Find("/Canvas/Panel/Status")->GetComponent<Text>();
    // The button spans x 129..321 and y 142..199 from the top (it is near the top of the screen).
    EXPECT_EQ(RunText("tap 225 170\n"), ScriptRunner::kOk);
    EXPECT_EQ(status->text(), "点击次数 Clicks: 1");
    EXPECT_EQ(RunText("tap 225 630\nhold 225 170 0.5\n"), ScriptRunner::kOk); // the first misses
    EXPECT_EQ(status->text(), "点击次数 Clicks: 2");
}

// Records key presses seen in Update.
class KeyWatcher : public Behaviour
{
public:
    int presses = 0;
    void Update() override
    {
        if (Input::GetKeyDown(KeyCode::Space))
            ++presses;
    }
};

TEST_F(ScriptRun, KeysClockAndWaits)
{
    auto* w = GameObject::Create("Watcher")->AddComponent<KeyWatcher>();
    Clock::Set(1'000'000);
    int frame = Time::frameCount();
    EXPECT_EQ(RunText("key space\nclock +3600\nwait 0.5\nframes 3\n"), ScriptRunner::kOk);
    EXPECT_EQ(w->presses, 1);
    EXPECT_EQ(Clock::NowSeconds(), 1'000'000 + 3600);
    EXPECT_EQ(Time::frameCount() - frame, 2 + 30 + 3);
    Clock::UseReal();
}

// The binary, run the way the issue asks: treadline --headless --script tests/scripts/ui_demo.txt.
class ScriptBinary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* dir = std::getenv("TREADLINE_BUILD_DIR");
        std::error_code ec;
        std::filesystem::path build = dir ? std::filesystem::path(dir)
                                          : std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
        exe = build / "treadline";
        if (!std::filesystem::exists(exe))
            GTEST_SKIP() << "treadline not built in " << build;
        root = std::filesystem::current_path();
        work = testsupport::MakeTempDir("ui-script");
    }
    // Runs in a scratch folder (the script's relative screenshot path lands there).
    int Run(const std::string& args)
    {
        std::string cmd = "cd " + work.string() + " && " + exe.string() + " --data-dir " +
                          (work / "data").string() + " " + args + " 2>" + (work / "err.txt").string() +
                          " >/dev/null";
        int status = std::system(cmd.c_str());
        std::ifstream in(work / "err.txt");
        err.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::path exe, root, work;
    std::string err;
};

TEST_F(ScriptBinary, DemoScriptExitsZeroAndWritesTheScreenshot)
{
    EXPECT_EQ(Run("--headless --script " + (root / "tests/scripts/ui_demo.txt").string()), 0) << err;
    EXPECT_TRUE(std::filesystem::exists(work / "build/screenshots/ui_demo.png")) << err;
}

TEST_F(ScriptBinary, FailingExpectationExitsOneAndBadLineTwo)
{
    std::ofstream(work / "fail.txt") << "scene UIDemo\nexpect-exists /Canvas/Panel/Clicked\n";
    EXPECT_EQ(Run("--headless --no-render --script fail.txt"), 1) << err;
    EXPECT_NE(err.find("fail.txt:2: expected an active object"), std::string::npos) << err;
    std::ofstream(work / "bad.txt") << "frames 2\nwait x\n";
    EXPECT_EQ(Run("--headless --no-render --script bad.txt"), 2);
    EXPECT_NE(err.find("bad.txt:2:"), std::string::npos) << err;
}
} // namespace
