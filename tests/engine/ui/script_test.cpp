// The automation script: parsing (errors name their line), each command's effect on the game, exit
// codes, and the treadline binary running tests/scripts/ui_demo.txt.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <thread>
#include <fstream>

#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScriptRunner.h"
#include "engine/ui/Text.h"
#include "tools/demo/UIDemoScene.h"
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
        "expect-scene Home\nexpect-exists /Canvas\nlog hello # world\nscene UIDemo\n"
        "expect-gone /Canvas/Popup\nexpect-visible /Canvas/Popup/Close\nexpect-no-placeholder\n";
    Script s;
    std::string error;
    ASSERT_TRUE(Script::Parse(text, "t.txt", s, error)) << error;
    // ASSERT rather than EXPECT, because the checks below index up to [16] and would read past the
    // end of a shorter list.
    ASSERT_EQ(s.commands().size(), 17u);
    EXPECT_EQ(s.commands()[14].kind, ScriptCommand::Kind::ExpectGone);
    EXPECT_EQ(s.commands()[15].kind, ScriptCommand::Kind::ExpectVisible);
    EXPECT_EQ(s.commands()[15].text, "/Canvas/Popup/Close");
    EXPECT_EQ(s.commands()[16].kind, ScriptCommand::Kind::ExpectNoPlaceholder);
    EXPECT_EQ(s.commands()[0].kind, ScriptCommand::Kind::Wait);
    // Skipped lines still count towards the line number, so an error points at the line an editor
    // shows, not at the command's index.
    EXPECT_EQ(s.commands()[0].line, 3);
    EXPECT_EQ(s.commands()[0].numbers, std::vector<double>{1.5});
    EXPECT_EQ(s.commands()[2].text, "/Canvas/Button");
    EXPECT_EQ(s.commands()[4].numbers, (std::vector<double>{1, 2, 3, 4, 0.5}));
    // The sign is part of the number: +3600 is stored as plain 3600 and -60 stays negative.
    EXPECT_EQ(s.commands()[7].numbers, std::vector<double>{3600});
    EXPECT_EQ(s.commands()[8].numbers, std::vector<double>{-60});
    // A # opens a comment only when it starts the line; after log it is kept as part of the free
    // text.
    EXPECT_EQ(s.commands()[12].text, "hello # world");
}

TEST(ScriptParse, BadLinesNameTheirLine)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    // Several rows pin which check answers. 1e300 is a whole number as a double, so frames turns
    // it down by its limit and not by the whole-number rule. The last number of hold is a time, so
    // 1e7 is measured against 86400, while a drag coordinate such as 9e9 is measured against
    // 1000000.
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
        {"expect-gone\n", "s.txt:1: expected: expect-gone /Path"},
        {"expect-visible /A /B\n", "s.txt:1: expected: expect-visible /Path"},
        {"clock +100000000000000000\n", "s.txt:1: clock: +100000000000000000 is beyond 10000000000"},
        {"clock -20000000000\n", "s.txt:1: clock: -20000000000 is beyond"},
        {"frames 1e300\n", "s.txt:1: frames: 1e300 is beyond 100000000"},
        {"wait 100000\n", "s.txt:1: wait: 100000 is beyond 86400"},
        {"drag 0 0 9e9 0 1\n", "s.txt:1: drag: 9e9 is beyond 1000000"},
        {"hold 1 1 1e7\n", "s.txt:1: hold: 1e7 is beyond 86400"},
        {"expect-no-placeholder 24\n", "s.txt:1: expected: expect-no-placeholder"},
    };
    for (const Case& c : cases)
    {
        Script s;
        std::string error;
        EXPECT_FALSE(Script::Parse(c.text, "s.txt", s, error)) << c.text;
        // A substring match, so a row may give only the start of a message, as the clock
        // -20000000000 row does by leaving out the limit.
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    }
    Script s;
    std::string error;
    // An unreadable file is reported the same way as a bad line: Load returns false and fills in
    // error.
    EXPECT_FALSE(Script::Load("no/such/script.txt", s, error));
    EXPECT_NE(error.find("cannot read the script"), std::string::npos);
}

class ScriptRun : public uitest::UITest
{
protected:
    // The resolution is fixed because the tests give positions in pixels of a 450 x 800 screen,
    // and a different size would move every tap and the coordinates quoted in messages. The demo
    // scene has to be registered before a script can load it by the name UIDemo.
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
        // Stands in for the real capture: it notes the requested path, writes no image and reports
        // success.
        o.screenshot = [this](const std::string& path)
        {
            shots.push_back(path);
            return true;
        };
        return ScriptRunner::Run(s, app, o);
    }
    // Paths asked for by screenshot commands, in order, across all the RunText calls of one test.
    std::vector<std::string> shots;
};

TEST(ScriptParse, AddedCommandsAreCheckedLikeTheBuiltIns)
{
    // The number after the usage text is how many words the command takes; -1 takes free text of
    // any length, though not none, as the bare "note" row shows. The usage text is what the error
    // quotes after "expected: ".
    Script::AddCommand("expect-thing", "expect-thing A B", 2, [](const std::string&, std::string&) { return true; });
    Script::AddCommand("note", "note TEXT", -1, [](const std::string&, std::string&) { return true; });
    Script::AddCommand("wait", "wait FOREVER", 1, [](const std::string&, std::string&) { return false; });
    struct Case
    {
        const char* text;
        const char* error; // null: parses
    };
    const Case cases[] = {
        {"expect-thing a b\n", nullptr},
        {"note any words at all\n", nullptr},
        {"wait 1\n", nullptr}, // the built-in stays
        {"frames 1\nexpect-thing a\n", "s.txt:2: expected: expect-thing A B"},
        {"note\n", "s.txt:1: expected: note TEXT"},
    };
    for (const Case& c : cases)
    {
        Script s;
        std::string error;
        // One comparison serves both kinds of row: Parse must succeed exactly when the row has no
        // error text.
        EXPECT_EQ(Script::Parse(c.text, "s.txt", s, error), c.error == nullptr) << c.text;
        if (c.error)
            EXPECT_EQ(error, c.error);
        else if (std::string(c.text).rfind("expect-thing", 0) == 0)
        {
            // An added command has a single kind, Added, and its words arrive as one string, "a
            // b", rather than as separate arguments.
            EXPECT_EQ(s.commands()[0].kind, ScriptCommand::Kind::Added);
            EXPECT_EQ(s.commands()[0].text, "a b");
        }
    }
    // Added commands outlive the Script objects that used them, so they are removed here to keep
    // them from later tests. The parse of "note hi" then has to fail, which shows the name is
    // really gone.
    Script::RemoveAddedCommands();
    Script s;
    std::string error;
    EXPECT_FALSE(Script::Parse("note hi\n", "s.txt", s, error));
}

TEST_F(ScriptRun, AnAddedCommandRunsInItsPlaceAndItsFailureStopsTheRun)
{
    std::vector<std::string> seen;
    // The handler holds a reference to the local seen, so it must be removed before this test
    // returns. It fills in failure on every call, even for "one", where it returns true: only the
    // return value decides whether the run stops.
    Script::AddCommand("check", "check WORD", 1, [&seen](const std::string& arg, std::string& failure) {
        seen.push_back(arg);
        failure = "not " + arg;
        return arg != "bad";
    });
    LogCapture log;
    EXPECT_EQ(RunText("check one\nlog between\ncheck bad\ncheck never\n"), ScriptRunner::kFailed);
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "bad"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "test:3: check: not bad"));
    EXPECT_TRUE(log.Contains("between"));
    Script::RemoveAddedCommands();
}

TEST_F(ScriptRun, TheDemoScriptPasses)
{
    std::ifstream in("tests/scripts/ui_demo.txt");
    // The path is relative to the working directory. Without this stop a missing file would give
    // an empty text, and the checks after it would fail for a misleading reason.
    ASSERT_TRUE(in) << "run from the repository root";
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(RunText(text), ScriptRunner::kOk);
    EXPECT_EQ(shots, std::vector<std::string>{"build/screenshots/ui_demo.png"});
    // The end state of the scene: Item now sits under Slot and is no longer a direct child of
    // Panel.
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
    // The pointer stays usable through the later runs because none of them loads a scene again.
    auto* status = GameObject::Find("/Canvas/Panel/Status")->GetComponent<Text>();
    // The button spans x 129..321 and y 142..199 from the top (it is near the top of the screen).
    EXPECT_EQ(RunText("tap 225 170\n"), ScriptRunner::kOk);
    EXPECT_EQ(status->text(), "点击次数 Clicks: 1");
    // 630 is 800 - 170, the same point mirrored top to bottom. If y were counted from the bottom,
    // this tap would hit the button and the count would be wrong. The half-second hold on the
    // button then counts as one more click, taking it from 1 to 2.
    EXPECT_EQ(RunText("tap 225 630\nhold 225 170 0.5\n"), ScriptRunner::kOk); // the first misses
    EXPECT_EQ(status->text(), "点击次数 Clicks: 2");
}

// What a person sees decides whether a click can happen: a target off the screen, covered, switched
// off, transparent or on a switched-off canvas fails the script with its line and the reason, and
// taps nothing; expect-visible applies the same test without tapping.
TEST_F(ScriptRun, ClickAndExpectVisibleFailWhenAPersonCouldNotTapTheTarget)
{
    Canvas* canvas = MakeCanvas("UI");
    Transform* root = canvas->transform();
    std::vector<std::string> log;
    // Each button writes its pointer events to the one shared log, so the checks can tell whether
    // anything at all was touched.
    auto button = [&](const std::string& name, Transform* parent, Vector2 at)
    {
        Image* img = uitest::ImageAt(name, parent, at, Vector2(100, 50));
        img->gameObject()->AddComponent<uitest::EventLog>()->log = &log;
        return img;
    };
    button("Ok", root, Vector2(0, 0));
    Image* inside = button("Panel", root, Vector2(0, -200));
    // The label takes no touches itself, so a tap on its centre goes to the panel, its parent.
    // That still counts as reaching the label.
    uitest::ImageAt("Label", inside->transform(), Vector2(0, 0), Vector2(40, 20))->SetRaycastTarget(false);
    // The screen's centre is 400 pixels from the top, so 700 above it is 400 - 700 = -300, the y
    // quoted in the expected message.
    button("Far", root, Vector2(0, 700));
    button("Under", root, Vector2(0, 200));
    // Added after Under, so it is drawn on top of it. It spans y 50 to 350 from the centre, which
    // leaves Ok, at -25 to 25, uncovered.
    uitest::ImageAt("Cover", root, Vector2(0, 200), Vector2(300, 300));
    button("Off", root, Vector2(100, 0))->gameObject()->SetActive(false);
    Image* faded = button("Faded", root, Vector2(-150, -300));
    faded->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0);
    Canvas* hidden = MakeCanvas("Hidden", 1);
    button("Inside", hidden->transform(), Vector2(150, -300));
    hidden->SetEnabled(false);
    Frames(2);

    struct Case
    {
        const char* path;
        const char* reason; // null: reachable
    };
    const Case cases[] = {
        {"/UI/Ok", nullptr},
        {"/UI/Panel/Label", nullptr}, // inside the panel that takes the touch
        {"/UI/Far", "/UI/Far is off the screen: its centre is at (225, -300), the screen is 450 x 800"},
        {"/UI/Under", "/UI/Under is covered at its centre by /UI/Cover"},
        {"/UI/Off", "/UI/Off is not active"},
        {"/UI/Nowhere", "no object at /UI/Nowhere"},
        {"/UI/Faded", "/UI/Faded is transparent"},
        {"/Hidden/Inside", "/Hidden/Inside is not drawn: its canvas /Hidden is switched off"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        log.clear();
        LogCapture capture;
        const std::string path = c.path;
        EXPECT_EQ(RunText("frames 1\nexpect-visible " + path + "\n"), c.reason ? ScriptRunner::kFailed : ScriptRunner::kOk);
        if (c.reason)
        {
            EXPECT_TRUE(capture.Contains(LogLevel::Error, std::string("test:2: expected ") + path +
                                                              " to be visible: " + c.reason));
        }
        EXPECT_EQ(RunText("frames 1\nclick " + path + "\n"), c.reason ? ScriptRunner::kFailed : ScriptRunner::kOk);
        if (c.reason)
        {
            EXPECT_TRUE(capture.Contains(LogLevel::Error, std::string("test:2: click: ") + c.reason));
            // The log was last cleared before expect-visible, so this covers both runs: neither
            // may send an event. log.front() is evaluated only when the check fails, when the log
            // has an entry.
            EXPECT_TRUE(log.empty()) << log.front();
        }
        else
            EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& e) { return e.rfind("click ", 0) == 0; }),
                      1);
    }
}

// A tip that takes no touches shows over the button under it: it is visible, but a tap on it lands
// on the button, so clicking the tip fails.
TEST_F(ScriptRun, AGraphicDrawnOverATouchTargetIsVisibleButNotClickable)
{
    Canvas* canvas = MakeCanvas("UI");
    uitest::ImageAt("Button", canvas->transform(), Vector2(0, 0), Vector2(100, 50));
    // Unlike a label inside its panel, the tip is a sibling of the button, so the button receiving
    // the touch does not count as reaching the tip.
    uitest::ImageAt("Tip", canvas->transform(), Vector2(0, 0), Vector2(60, 30))->SetRaycastTarget(false);
    Frames(2);
    LogCapture log;
    EXPECT_EQ(RunText("expect-visible /UI/Tip\n"), ScriptRunner::kOk);
    EXPECT_EQ(RunText("click /UI/Tip\n"), ScriptRunner::kFailed);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "test:1: click: /UI/Tip is covered at its centre by /UI/Button"));
}

TEST_F(ScriptRun, ExpectGonePassesForAbsentAndSwitchedOffObjects)
{
    Canvas* canvas = MakeCanvas("UI");
    Image* pop = uitest::ImageAt("Pop", canvas->transform(), Vector2(0, 0), Vector2(100, 100));
    Frames(1);
    LogCapture log;
    EXPECT_EQ(RunText("expect-gone /UI/Pop\n"), ScriptRunner::kFailed);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "test:1: expected /UI/Pop to be gone, it is active"));
    pop->gameObject()->SetActive(false);
    EXPECT_EQ(RunText("expect-gone /UI/Pop\n"), ScriptRunner::kOk);
    // The object is now absent rather than switched off, and the next run also asks for a path
    // that never existed; both have to pass.
    DestroyImmediate(pop->gameObject());
    EXPECT_EQ(RunText("expect-gone /UI/Pop\nexpect-gone /Nothing/Here\n"), ScriptRunner::kOk);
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
    // Sets a known time, so the check below can ask for exactly 1,003,600. The 30 frames of
    // waiting must not add to it.
    Clock::Set(1'000'000);
    int frame = Time::frameCount();
    EXPECT_EQ(RunText("key space\nclock +3600\nwait 0.5\nframes 3\n"), ScriptRunner::kOk);
    EXPECT_EQ(w->presses, 1);
    EXPECT_EQ(Clock::NowSeconds(), 1'000'000 + 3600);
    // Two frames for the key, none for the clock, 30 for half a second at 60 frames a second, and
    // 3 for frames.
    EXPECT_EQ(Time::frameCount() - frame, 2 + 30 + 3);
    // The clock is shared by the whole process, so the real one is put back for the tests that
    // follow.
    Clock::UseReal();
}

TEST_F(ScriptRun, AFrozenClockMovesOnlyByTheScript)
{
    Clock::UseReal();
    EXPECT_EQ(RunText("clock-freeze\nclock +60\n"), ScriptRunner::kOk);
    ASSERT_TRUE(Clock::IsFrozen());
    int64_t at = Clock::NowMilliseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Clock::NowMilliseconds(), at);
    Clock::UseReal();
    // The frozen time was the real time plus 60,000 ms. Real time has moved on by the 20 ms sleep
    // and a little more, so the gap is just under 60,000, and the 2,000 ms tolerance leaves room
    // for a slow machine.
    EXPECT_NEAR(static_cast<double>(at - Clock::NowMilliseconds()), 60'000.0, 2'000.0);
}

// The binary, run the way the issue asks: treadline --headless --script tests/scripts/ui_demo.txt.
class ScriptBinary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The environment variable wins; otherwise the demo is looked for in the folder of the
        // running test binary, found through /proc.
        const char* dir = std::getenv("TREADLINE_BUILD_DIR");
        std::error_code ec;
        std::filesystem::path build = dir ? std::filesystem::path(dir)
                                          : std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
        exe = build / "treadline_demo";
        // Skipping in SetUp also skips the test body, so Run is not called without a binary.
        if (!std::filesystem::exists(exe))
            GTEST_SKIP() << "treadline_demo not built in " << build;
        // Taken as an absolute path, because Run changes folder and a relative path to the demo
        // script would no longer resolve.
        root = std::filesystem::current_path();
        work = testsupport::MakeTempDir("ui-script");
    }
    // Runs in a scratch folder (the script's relative screenshot path lands there).
    int Run(const std::string& args)
    {
        std::string cmd = "cd " + work.string() + " && " + exe.string() + " --data-dir " +
                          (work / "data").string() + " " + args + " 2>" + (work / "err.txt").string() +
                          " >/dev/null";
        // system() returns a wait status, not the exit code, so it has to be unpacked; -1 stands
        // for anything but a normal exit. err holds the error output of the latest run only.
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
    // RunText only records the path of a screenshot; here the binary itself has to write the file,
    // under the scratch folder.
    EXPECT_TRUE(std::filesystem::exists(work / "build/screenshots/ui_demo.png")) << err;
}

TEST_F(ScriptBinary, FailingExpectationExitsOneAndBadLineTwo)
{
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the binary reads it.
    std::ofstream(work / "fail.txt") << "scene UIDemo\nexpect-exists /Canvas/Panel/Clicked\n";
    EXPECT_EQ(Run("--headless --no-render --script fail.txt"), 1) << err;
    EXPECT_NE(err.find("fail.txt:2: expected an active object"), std::string::npos) << err;
    std::ofstream(work / "bad.txt") << "frames 2\nwait x\n";
    EXPECT_EQ(Run("--headless --no-render --script bad.txt"), 2);
    EXPECT_NE(err.find("bad.txt:2:"), std::string::npos) << err;
}
} // namespace
