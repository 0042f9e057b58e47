/*
 * Checks how routines started on a Behaviour run against the frames of an App: when their waits
 * resume, what stops them, and how nested routines and timed invokes behave. The helper coroutines
 * record progress in the shared gLog, stamped with the frame count, or in a counter owned by the
 * case. A case starts them, advances time with app.Step, then compares the log or counter, often
 * with Routines::Count to show that nothing is left running. The frame numbers in the expected
 * strings rely on the fixture supplying its own App and an emptied log for the test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using namespace engine;

namespace
{
std::vector<std::string> gLog;

// Logs once before and once after the wait, so a case reads from the two stamps the frame it
// started in and the frame it resumed in. The parameters are taken by value because the coroutine
// outlives the call that created it.
Routine Waits(WaitAwaiter wait, std::string name)
{
    gLog.push_back(name + ":start@" + std::to_string(Time::frameCount()));
    co_await wait;
    gLog.push_back(name + ":resumed@" + std::to_string(Time::frameCount()));
}

Routine Inner()
{
    gLog.push_back("inner:start");
    co_await NextFrame();
    gLog.push_back("inner:end@" + std::to_string(Time::frameCount()));
}

Routine Outer()
{
    gLog.push_back("outer:start");
    co_await Inner();
    gLog.push_back("outer:after@" + std::to_string(Time::frameCount()));
}

// Counts stretches, not frames: the increment comes before the await, so starting it already gives
// 1 and each later resume adds one. It never ends by itself and has to be stopped from outside.
Routine Loop(int* counter)
{
    for (;;)
    {
        ++*counter;
        co_await NextFrame();
    }
}

// Takes the address of the handle because the handle does not exist yet when the coroutine is
// created. The first await lets StartCoroutine return and the caller store it before it is read
// here.
Routine StopsItself(Behaviour* self, Coroutine* handle, int* after)
{
    co_await NextFrame();
    self->StopCoroutine(*handle);
    ++*after; // the current stretch still finishes
    co_await NextFrame();
    ++*after;
}

// Reads the other handle only after its wait, so the routine to be stopped may be started later
// than this one.
Routine WaitsThenStops(WaitAwaiter wait, std::string name, Behaviour* self, const Coroutine* other)
{
    co_await wait;
    gLog.push_back(name + ":resumed@" + std::to_string(Time::frameCount()));
    self->StopCoroutine(*other);
}

// Drops the start entries, leaving the resumes in the order they happened.
std::vector<std::string> Resumed()
{
    std::vector<std::string> out;
    for (auto& s : gLog)
        if (s.find(":resumed@") != std::string::npos)
            out.push_back(s);
    return out;
}

class Host : public Behaviour
{
};

// A host that runs, from its OnDisable, what a case asks of it.
class Hosted : public Host
{
public:
    std::function<void()> onDisable;
    void OnDisable() override
    {
        if (onDisable)
            onDisable();
    }
};

class RoutineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // gLog is a global and would otherwise carry entries over from the previous test.
        gLog.clear();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    App app;
    Host* host = nullptr;
    // With this step, frame n ends at n * 0.1 s, which is how the delays below translate into
    // frame numbers.
    const float dt = 0.1f;
};
} // namespace

TEST_F(RoutineTest, RunsSynchronouslyToTheFirstAwaitAndResumesNextFrame)
{
    host->StartCoroutine(Waits(NextFrame(), "a"));
    // The start entry is there before any Step, so StartCoroutine itself ran the body up to its
    // first await, still in frame 0.
    EXPECT_EQ(gLog, (std::vector<std::string>{"a:start@0"}));
    app.Step(dt);
    EXPECT_EQ(gLog.back(), "a:resumed@1");
    EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineTest, ScaledWaitsFreezeAtTimeScaleZeroUnscaledContinue)
{
    host->StartCoroutine(Waits(Seconds(0.5f), "scaled"));
    host->StartCoroutine(Waits(RealSeconds(0.5f), "real"));
    Time::SetTimeScale(0);
    for (int i = 0; i < 10; ++i)
        app.Step(dt);
    // Five steps of 0.1 s make up the real wait even though scaled time stands still. Counting to
    // exactly 1 also rules out a second resume.
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "real:resumed@5"), 1) << ::testing::PrintToString(gLog);
    EXPECT_TRUE(std::none_of(gLog.begin(), gLog.end(), [](auto& s) { return s.rfind("scaled:resumed", 0) == 0; }));
    Time::SetTimeScale(1);
    for (int i = 0; i < 5; ++i)
        app.Step(dt);
    // The ten frozen frames added nothing to the scaled wait, so its 0.5 s run over frames 11 to
    // 15.
    EXPECT_EQ(gLog.back(), "scaled:resumed@15");
}

TEST_F(RoutineTest, WaitKindsResumeAtTheirPointsOfTheFrame)
{
    bool flag = false;
    // The predicates capture the flag by reference, so setting it further down is what releases
    // both waits.
    auto pred = [&flag] { return flag; };
    host->StartCoroutine(Waits(Until(pred), "until"));
    auto notFlag = [&flag] { return !flag; };
    host->StartCoroutine(Waits(While(notFlag), "while"));
    host->StartCoroutine(Waits(EndOfFrame(), "eof"));
    host->StartCoroutine(Waits(NextFixedStep(), "fixed"));
    host->StartCoroutine(Waits(Seconds(0), "zero"));
    app.Step(0.01f); // no fixed step in this frame (0.01 < 0.02)
    EXPECT_NE(std::find(gLog.begin(), gLog.end(), "eof:resumed@1"), gLog.end());
    EXPECT_NE(std::find(gLog.begin(), gLog.end(), "zero:resumed@1"), gLog.end()) << "a zero wait is one frame";
    EXPECT_EQ(std::find(gLog.begin(), gLog.end(), "fixed:resumed@1"), gLog.end());
    app.Step(0.02f);
    // The two steps add up to 0.03 s, past the 0.02 s of a fixed step, so the fixed wait is
    // released in frame 2.
    EXPECT_NE(std::find(gLog.begin(), gLog.end(), "fixed:resumed@2"), gLog.end());
    EXPECT_EQ(std::find(gLog.begin(), gLog.end(), "until:resumed@2"), gLog.end());
    flag = true;
    app.Step(dt);
    EXPECT_NE(std::find(gLog.begin(), gLog.end(), "until:resumed@3"), gLog.end());
    EXPECT_NE(std::find(gLog.begin(), gLog.end(), "while:resumed@3"), gLog.end());
}

TEST_F(RoutineTest, NestedRoutineResumesItsCallerInTheFrameItFinishes)
{
    host->StartCoroutine(Outer());
    // Awaiting Inner runs it at once up to its own first wait, so both starts are logged before
    // any frame.
    EXPECT_EQ(gLog, (std::vector<std::string>{"outer:start", "inner:start"}));
    app.Step(dt);
    EXPECT_EQ(gLog, (std::vector<std::string>{"outer:start", "inner:start", "inner:end@1", "outer:after@1"}));
}

TEST_F(RoutineTest, RoutinesStopWithTheirOwner)
{
    int destroyed = 0, deactivated = 0, stopped = 0, disabled = 0;
    auto* a = GameObject::Create("a")->AddComponent<Host>();
    auto* b = GameObject::Create("b")->AddComponent<Host>();
    auto* c = GameObject::Create("c")->AddComponent<Host>();
    auto* d = GameObject::Create("d")->AddComponent<Host>();
    a->StartCoroutine(Loop(&destroyed));
    b->StartCoroutine(Loop(&deactivated));
    Coroutine h = c->StartCoroutine(Loop(&stopped));
    d->StartCoroutine(Loop(&disabled));
    // All four loops stand at 2 after this step: one stretch from the start and one from the
    // frame.
    app.Step(dt);
    // The destroy is carried out later in the coming frame, after routines have had their turn,
    // which takes this count from 2 to 3.
    Destroy(a->gameObject());
    b->gameObject()->SetActive(false);
    c->StopCoroutine(h);
    d->SetEnabled(false); // disabling a behaviour does not stop its routines
    for (int i = 0; i < 3; ++i)
        app.Step(dt);
    EXPECT_EQ(destroyed, 3) << "one more stretch in the frame of the destroy request";
    EXPECT_EQ(deactivated, 2);
    EXPECT_EQ(stopped, 2);
    // The two stretches so far plus one for each of the three frames.
    EXPECT_EQ(disabled, 5);
    b->gameObject()->SetActive(true);
    app.Step(dt);
    EXPECT_EQ(deactivated, 2) << "reactivation does not restart routines";
}

// Switching an object off stops its behaviours' routines however the routines came to be there.
TEST_F(RoutineTest, SwitchingOffStopsRoutinesStartedAtAnyPointOfTheBehavioursLife)
{
    struct Case
    {
        const char* name;
        // Sets up one way for a loop on the child to exist around the switch-off. The loop must
        // use the given count, since that is what the check watches.
        std::function<void(Host* parentHost, Host* childHost, int* count)> arrange;
    };
    const Case cases[] = {
        {"started after a switch-off found its earlier routine gone",
         [this](Host*, Host* child, int* count) {
             // This routine finishes in the next step, so the switch-off that follows finds
             // nothing to stop. The loop is started after that and must still be caught by the
             // later one.
             child->StartCoroutine(Waits(NextFrame(), "short"));
             app.Step(dt);
             child->gameObject()->SetActive(false);
             child->gameObject()->SetActive(true);
             child->StartCoroutine(Loop(count));
         }},
        {"started after its earlier routine ended",
         [this](Host*, Host* child, int* count) {
             child->StartCoroutine(Waits(NextFrame(), "short"));
             app.Step(dt); // ends it
             child->StartCoroutine(Loop(count));
         }},
        {"owned by a behaviour disabled before the switch-off",
         [](Host*, Host* child, int* count) {
             child->StartCoroutine(Loop(count));
             child->SetEnabled(false);
         }},
        {"started on the child by its parent's OnDisable, in the same walk",
         [](Host* parent, Host* child, int* count) {
             // The cast holds because the loop below creates the parent as a Hosted. The start
             // happens while the parent's tree is being switched off, possibly before the child
             // has been reached.
             static_cast<Hosted*>(parent)->onDisable = [child, count] { child->StartCoroutine(Loop(count)); };
         }},
    };
    for (const Case& c : cases)
    {
        GameObject* root = GameObject::Create("root");
        Host* parent = root->AddComponent<Hosted>();
        Host* child = GameObject::Create("child", root->transform())->AddComponent<Host>();
        int count = 0;
        c.arrange(parent, child, &count);
        root->SetActive(false);
        // Read after the switch-off because a loop that did start has already counted its first
        // stretch. What matters is that the number does not grow from here.
        const int atSwitch = count;
        for (int i = 0; i < 3; ++i)
            app.Step(dt);
        EXPECT_EQ(count, atSwitch) << c.name;
        EXPECT_EQ(Routines::Count(), 0u) << c.name;
        // Removed at once, while the child pointer and count captured by the callbacks are still
        // in scope.
        DestroyImmediate(root);
    }
}

TEST_F(RoutineTest, StoppedWhileRunningEndsAtItsNextAwait)
{
    Coroutine h;
    int after = 0;
    h = host->StartCoroutine(StopsItself(host, &h, &after));
    for (int i = 0; i < 4; ++i)
        app.Step(dt);
    // Frame 1 resumes the routine, which stops itself and still counts 1 before its second await.
    // It is not resumed from there, so the second increment never runs.
    EXPECT_EQ(after, 1);
    EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineTest, InactiveObjectCannotStartARoutine)
{
    host->gameObject()->SetActive(false);
    Coroutine h = host->StartCoroutine(Waits(NextFrame(), "x"));
    EXPECT_FALSE(h);
    // The body did not even run to its first await, as an accepted start would have done.
    EXPECT_TRUE(gLog.empty());
}

TEST_F(RoutineTest, InvokeRepeatingAndCancel)
{
    int once = 0, repeated = 0;
    // At 0.1 s a step, a delay of 0.25 s is reached in the third frame.
    host->Invoke("once", [&] { ++once; }, 0.25f);
    host->InvokeRepeating("rep", [&] { ++repeated; }, 0.1f, 0.2f);
    EXPECT_TRUE(host->IsInvoking("once"));
    for (int i = 0; i < 10; ++i) // t = 1.0
        app.Step(dt);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(host->IsInvoking("once"));
    EXPECT_EQ(repeated, 5); // 0.1 0.3 0.5 0.7 0.9
    host->CancelInvoke("rep");
    for (int i = 0; i < 5; ++i)
        app.Step(dt);
    EXPECT_EQ(repeated, 5);
    host->Invoke("late", [&] { ++once; }, 0.3f);
    // The owner is destroyed before the 0.3 s are up, so the callback must not raise once to 2.
    Destroy(host->gameObject());
    for (int i = 0; i < 5; ++i)
        app.Step(dt);
    EXPECT_EQ(once, 1) << "invokes die with their owner";
}

TEST_F(RoutineTest, WaitsOfEveryKindResumeInTheOrderTheyWereQueued)
{
    // Timed waits and polled ones due in one frame resume in queue order, and one resumed first may
    // stop one queued after it.
    bool flag = false;
    // Still empty when the first routine receives its address. It is filled by the last start
    // below, before any frame runs.
    Coroutine g;
    host->StartCoroutine(WaitsThenStops(Seconds(0.25f), "a", host, &g));
    host->StartCoroutine(Waits(Until([&flag] { return flag; }), "b"));
    host->StartCoroutine(Waits(NextFrame(), "c"));
    host->StartCoroutine(Waits(RealSeconds(0.25f), "d"));
    host->StartCoroutine(Waits(While([&flag] { return !flag; }), "e"));
    host->StartCoroutine(Waits(Seconds(0.15f), "f"));
    // Due in frame 3 just like a, but queued after it. Resuming a stops this one first, so g is
    // missing from the expected list.
    g = host->StartCoroutine(Waits(Seconds(0.25f), "g"));
    app.Step(dt);
    app.Step(dt);
    flag = true;
    app.Step(dt);
    // Frame 1 releases c, and frame 2 reaches 0.2 s and releases f. In frame 3 the 0.25 s waits
    // and the flag come due together, and the order is that of the starts, not of the wait kinds.
    EXPECT_EQ(Resumed(), (std::vector<std::string>{"c:resumed@1", "f:resumed@2", "a:resumed@3", "b:resumed@3",
                                                   "d:resumed@3", "e:resumed@3"}));
    EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineTest, TimedWaitsLeftAfterMostStopResumeOnTimeInOrder)
{
    // Stopped routines leave their timed waits behind, and most of 300 stop: the 50 left resume
    // each in the frame it comes due, in the order they started.
    std::vector<Coroutine> handles;
    // The delay depends on the last digit of i: 12 waits 0.25 s and is due in frame 3. Ending half
    // a step between frames keeps float rounding from moving a wait into a neighbouring frame.
    for (int i = 0; i < 300; ++i)
        handles.push_back(host->StartCoroutine(Waits(Seconds(0.05f + 0.1f * (i % 10)), "w" + std::to_string(i))));
    for (int i = 0; i < 300; ++i)
        if (i % 6 != 0)
            host->StopCoroutine(handles[i]);
    EXPECT_EQ(Routines::Count(), 50u);
    std::vector<std::string> expected;
    // Builds the list frame by frame and, within a frame, in start order. Frame 1 gets w0, w30,
    // w60 and so on, the multiples of 6 that end in 0.
    for (int frame = 1; frame <= 10; ++frame)
        for (int i = 0; i < 300; i += 6)
            if (i % 10 == frame - 1)
                expected.push_back("w" + std::to_string(i) + ":resumed@" + std::to_string(frame));
    for (int f = 0; f < 12; ++f)
        app.Step(dt);
    EXPECT_EQ(Resumed(), expected);
    EXPECT_EQ(Routines::Count(), 0u);
}
