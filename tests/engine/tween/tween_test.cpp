// Tween timing, loops, time scale, killing, target death, handles and routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenValue.h"

using namespace engine;

namespace
{
// Test durations are picked as whole multiples of this step, so half a second is 8 frames and a
// one-second tween ends on frame 16.
constexpr float kDt = 1.0f / 16.0f; // exact in binary: frame times land on round values

// A tween target with a plain field to animate. Unlike a bare float, it goes away with its
// GameObject, which the target-death test needs.
class Probe : public Behaviour
{
public:
    float value = 0;
};

class TweenTest : public ::testing::Test
{
protected:
    void Frames(int n) { app.StepFrames(n, kDt); }
    // Adding 0.5 before the cast rounds to the nearest frame count instead of cutting down. 0.25 s
    // gives 4.5, cut to 4 frames.
    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }

    // Starts a float tween with no target, so a search by target can't find it until SetTarget is
    // called. The raw pointer is read and written from frame to frame, so the float must outlive
    // the last frame that steps the tween.
    Tween Value(float* v, float to, float duration)
    {
        return TweenTo<float>(
            nullptr, [v] { return *v; }, [v](float x) { *v = x; }, to, duration);
    }

    Transform* Obj(const std::string& name = "obj") { return GameObject::Create(name)->transform(); }

    // GoogleTest builds a new fixture for each test, so every test begins with its own app and an
    // empty log.
    App app;
    std::vector<std::string> log;
};

// Sets components within eps of zero to exactly 0 and passes the others through unchanged.
// Rotations leave tiny residues where 0 is expected, and expected vectors go through it too where
// they hold values such as 0.7071.
Vector3 Round3(const Vector3& v, float eps = 1e-4f)
{
    auto r = [eps](float x) { return std::abs(x) < eps ? 0.0f : x; };
    return {r(v.x), r(v.y), r(v.z)};
}
} // namespace

// Out-quad at half time is 1 - (1 - 0.5)^2 = 0.75, hence 7.5 of 10. The second half of the test
// shows that the getter is read when the delay runs out, not when the tween is made.
TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheStartIsReadWhenTheDelayEnds)
{
    float v = 0;
    Value(&v, 10, 1).OnStart([this] { log.push_back("start"); });
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(v, 7.5f) << "out-quad at half time";

    float w = 0;
    Value(&w, 10, 1).Delay(0.5f).Ease(Ease::Linear).OnStart([this] { log.push_back("delayed start"); });
    Seconds(0.25f);
    EXPECT_EQ(w, 0.0f);
    w = 2; // changed during the delay: the tween starts from here
    // 0.75 s have now passed since creation, 0.5 s of them delay, so the tween is a quarter
    // through its way from 2 to 10: 2 + 8 * 0.25 = 4.
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(w, 2 + 8 * 0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "delayed start"}));
}

TEST_F(TweenTest, LoopTypesAfterTwoAndAHalfLoops)
{
    struct Row
    {
        // The loop counts differ on purpose: Yoyo gets an even one so that it ends where it began.
        LoopType type;
        int loops;
        // At 1.25 s the second loop is a quarter done: Restart is at 2.5 again, Yoyo is on its way
        // back at 10 - 2.5, and Incremental adds 2.5 to the 10 already gained. At 2.5 s the third
        // loop is half done.
        float at1_25, at2_5, atEnd;
    };
    // 0 -> 10 over 1 s, linear.
    const Row rows[] = {
        {LoopType::Restart, 3, 2.5f, 5.0f, 10.0f},
        {LoopType::Yoyo, 4, 7.5f, 5.0f, 0.0f}, // odd loops run back; an even count ends at the start
        {LoopType::Incremental, 3, 12.5f, 25.0f, 30.0f},
    };
    for (const auto& row : rows)
    {
        App fresh;
        float v = 0;
        int steps = 0, completes = 0;
        Tween t = Value(&v, 10, 1)
                      .Ease(Ease::Linear)
                      .Loops(row.loops, row.type)
                      .OnStepComplete([&] { ++steps; })
                      .OnComplete([&] { ++completes; });
        Seconds(1.25f);
        EXPECT_NEAR(v, row.at1_25, 1e-4f) << static_cast<int>(row.type);
        Seconds(1.25f);
        EXPECT_NEAR(v, row.at2_5, 1e-4f) << static_cast<int>(row.type);
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(t.CompletedLoops(), 2);
        // Elapsed(false) leaves finished loops out: 2.5 s in all, less two loops of 1 s, is 0.5.
        EXPECT_FLOAT_EQ(t.Elapsed(false), 0.5f);
        EXPECT_EQ(completes, 0);
        // Runs well past the end, to 5.5 s for three loops and 6.5 s for four, so a second
        // completion or an extra step would show up in the counters.
        Seconds(static_cast<float>(row.loops));
        EXPECT_NEAR(v, row.atEnd, 1e-4f) << static_cast<int>(row.type);
        // The last loop counts as a step as well, so steps equals the loop count rather than one
        // less.
        EXPECT_EQ(steps, row.loops);
        EXPECT_EQ(completes, 1);
        // Tweens kill themselves on completion unless AutoKill(false) is set, so the handle is
        // dead by now.
        EXPECT_FALSE(t.IsActive());
    }
}

// With -1 loops there is no final value, so both ways of forcing completion are tried. Complete
// must leave the tween running, while Kill(true) must end it with OnKill but without OnComplete.
TEST_F(TweenTest, EndlessYoyoNeverCompletesAndKillCompleteCannotCompleteIt)
{
    Transform* t = Obj();
    int completes = 0, kills = 0;
    Tween pulse = TweenScale(t, 1.05f, 0.3f)
                      .Ease(Ease::InOutSine)
                      .Loops(-1, LoopType::Yoyo)
                      .Unscaled()
                      .OnComplete([&] { ++completes; })
                      .OnKill([&] { ++kills; });
    // Both start outside the range of the tween on the wrong side, so the first frame replaces
    // them.
    float lo = 2, hi = 0;
    // 200 frames are 12.5 s, over 40 loops of 0.3 s, so drift from loop to loop would push the
    // scale out of its bounds.
    for (int i = 0; i < 200; ++i)
    {
        Frames(1);
        lo = std::min(lo, t->localScale().x);
        hi = std::max(hi, t->localScale().x);
    }
    EXPECT_TRUE(pulse.IsPlaying());
    EXPECT_EQ(pulse.Duration(), std::numeric_limits<float>::infinity());
    EXPECT_GE(lo, 1.0f);
    EXPECT_LE(hi, 1.05f + 1e-6f);
    // Frames needn't land on the turning points, so the swing seen may fall a little short of the
    // full 0.05.
    EXPECT_GT(hi - lo, 0.04f);
    pulse.Complete();
    EXPECT_TRUE(pulse.IsActive()) << "an endless tween has no end to jump to";
    pulse.Kill(true);
    EXPECT_FALSE(pulse.IsActive());
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZeroScaledOnesFreeze)
{
    float scaled = 0, unscaled = 0;
    bool scaledStarted = false;
    Value(&scaled, 1, 0.5f).Ease(Ease::Linear).OnStart([&] { scaledStarted = true; });
    Tween u = Value(&unscaled, 1, 0.5f).Ease(Ease::Linear).Unscaled();
    // Set before the first frame, so the scaled tween gets no time at all and even its OnStart has
    // to wait.
    Time::SetTimeScale(0);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_FALSE(scaledStarted);
    Seconds(1.0f);
    EXPECT_FALSE(u.IsActive());
    EXPECT_EQ(unscaled, 1.0f);
    EXPECT_EQ(scaled, 0.0f);
    // The scaled tween begins only now. Half a second at half speed is 0.25 s of its 0.5 s, so it
    // stands at 0.5, and the frozen time isn't caught up.
    Time::SetTimeScale(0.5f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(scaled, 0.5f) << "half speed";
}

TEST_F(TweenTest, KillTweensOfSkipsCompletionKillCompleteRunsIt)
{
    Transform* a = Obj("a");
    Transform* b = Obj("b");
    Tween a1 = TweenLocalMove(a, {10, 0, 0}, 1).OnComplete([this] { log.push_back("a1 complete"); });
    Tween a2 = TweenScale(a, 2.0f, 1).OnKill([this] { log.push_back("a2 kill"); });
    Tween b1 = TweenLocalMove(b, {10, 0, 0}, 1).OnComplete([this] { log.push_back("b1 complete"); });
    Seconds(0.5f);
    // The return value is the number of tweens killed: the move and the scale of a, but not the
    // move of b.
    EXPECT_EQ(KillTweensOf(a), 2);
    EXPECT_FALSE(a1.IsActive());
    EXPECT_FALSE(a2.IsActive());
    EXPECT_TRUE(b1.IsActive());
    EXPECT_FALSE(IsTweening(a));
    EXPECT_TRUE(IsTweening(b));
    // Without completion the object stays where the kill caught it, somewhere between start and
    // end.
    const float stopped = a->localPosition().x;
    EXPECT_GT(stopped, 0.0f);
    EXPECT_LT(stopped, 10.0f);
    // A plain kill runs OnKill but not OnComplete, so a1 leaves no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"a2 kill"}));

    b1.Kill(true);
    EXPECT_EQ(b->localPosition().x, 10.0f) << "jumped to the end";
    EXPECT_EQ(log.back(), "b1 complete");

    Tween c = TweenLocalMove(a, {20, 0, 0}, 1).OnComplete([this] { log.push_back("c complete"); });
    Seconds(0.25f);
    // Passing true completes each tween found before it dies: the position jumps to 20 and
    // OnComplete runs within this call, without another frame.
    EXPECT_EQ(KillTweensOf(a, true), 1);
    EXPECT_FALSE(c.IsActive());
    EXPECT_EQ(a->localPosition().x, 20.0f);
    EXPECT_EQ(log.back(), "c complete");
    // More frames must not move the object, which would happen if the killed tween were still
    // being stepped.
    Seconds(1);
    EXPECT_EQ(a->localPosition().x, 20.0f);
}

// KillTweensOf and IsTweening go by the target a tween has now: moved to another object, set on a
// sequence, killed, kept after completing, or left behind by an object destroyed.
TEST_F(TweenTest, KillTweensOfFindsTweensByTheTargetTheyHaveNow)
{
    Transform* a = Obj("a");
    Transform* b = Obj("b");
    float v = 0;
    // The second SetTarget replaces the first, so the tween must be found under b and no longer
    // under a.
    Value(&v, 1, 1).SetTarget(a).SetTarget(b);
    EXPECT_FALSE(IsTweening(a));
    EXPECT_EQ(KillTweensOf(a), 0);
    EXPECT_TRUE(IsTweening(b));
    EXPECT_EQ(KillTweensOf(b), 1);
    EXPECT_FALSE(IsTweening(b));

    Sequence s = Sequence::Create();
    // SetTarget here applies to the sequence, since Append returns it. The move inside still
    // animates b but can be killed only through its sequence, so searching for b finds nothing.
    s.Append(TweenLocalMove(b, {1, 0, 0}, 1)).SetTarget(a);
    EXPECT_EQ(KillTweensOf(b), 0) << "a tween inside a sequence is the sequence's";
    EXPECT_EQ(KillTweensOf(a), 1);
    EXPECT_FALSE(s.IsActive());

    Tween killed = TweenScale(a, 2.0f, 1);
    killed.Kill();
    EXPECT_EQ(KillTweensOf(a), 0);
    // A finished tween kept by AutoKill(false) parts the two queries: IsTweening no longer counts
    // it, yet KillTweensOf still finds and frees it.
    Tween kept = TweenScale(a, 2.0f, 0.25f).AutoKill(false);
    Seconds(0.5f);
    EXPECT_TRUE(kept.IsComplete());
    EXPECT_FALSE(IsTweening(a)) << "complete";
    EXPECT_EQ(KillTweensOf(a), 1) << "but alive until killed";

    // The tween outlives its object for a moment. An object made right after must not be taken for
    // the dead target, even if it reuses its storage, and the next frame clears the orphan away.
    GameObject* doomed = GameObject::Create("doomed");
    TweenLocalMove(doomed->transform(), {1, 0, 0}, 1);
    DestroyImmediate(doomed);
    Transform* after = Obj("after");
    EXPECT_FALSE(IsTweening(after));
    EXPECT_EQ(KillTweensOf(after), 0);
    Frames(1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// The search by target keeps up as the tween list compacts and freed slots are reused: an object's
// tweens die in the order they were made, and one made by an OnKill during the kill lives on.
TEST_F(TweenTest, KillTweensOfKillsInCreationOrderAcrossCompactionAndReuse)
{
    Transform* a = Obj("a");
    Transform* b = Obj("b");
    auto tagged = [this](Transform* t, const std::string& name)
    {
        return TweenLocalMove(t, {1, 0, 0}, 1).OnKill([this, name] { log.push_back(name); });
    };
    // These four stand at the front of the list and end after 2 frames. Their removal shifts a1
    // and b1 and frees slots for later tweens, so slot order may no longer match creation order.
    for (int i = 0; i < 4; ++i)
        TweenScale(b, 2.0f, 0.125f);
    tagged(a, "a1");
    tagged(b, "b1");
    Seconds(0.25f); // the short ones are done: the list closes up
    tagged(a, "a2");
    tagged(b, "b2");
    // Declared ahead of the tween because its OnKill stores the new handle here by reference.
    Tween spawned;
    TweenLocalMove(a, {1, 0, 0}, 1).OnKill(
        [&]
        {
            log.push_back("a3");
            spawned = TweenScale(a, 3.0f, 1);
        });

    // Three, not four: the tween made inside the OnKill of a3 is neither counted nor killed by the
    // search under way. A later call finds it and returns 1.
    EXPECT_EQ(KillTweensOf(a), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "a3"}));
    EXPECT_TRUE(spawned.IsActive());
    EXPECT_TRUE(IsTweening(a));
    EXPECT_EQ(KillTweensOf(b), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "a3", "b1", "b2"}));
    EXPECT_EQ(KillTweensOf(a), 1);
    EXPECT_FALSE(IsTweening(a));
}

TEST_F(TweenTest, RestartedProgressTweenCallsOnlyTheLatestCallback)
{
    // A bar killing its running tween before starting a new one: the first completion never comes.
    Probe* bar = GameObject::Create("bar")->AddComponent<Probe>();
    // Kills whatever still runs on the bar, then starts a tween from the bar's current value.
    // Without the kill, two tweens would write the same field and both names would reach the log.
    auto progress = [&](float to, std::string name)
    {
        KillTweensOf(bar);
        TweenTo<float>(
            bar, [bar] { return bar->value; }, [bar](float v) { bar->value = v; }, to, 0.2f)
            .OnComplete([this, name] { log.push_back(name); });
    };
    progress(0.5f, "first");
    // Shorter than the 0.2 s duration, so the first tween is still running when the second
    // replaces it.
    Seconds(0.125f);
    progress(0.8f, "second");
    Seconds(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"second"}));
    EXPECT_FLOAT_EQ(bar->value, 0.8f);
}

TEST_F(TweenTest, DestroyedTargetStopsTheTweenQuietly)
{
    for (bool immediate : {false, true})
    {
        App fresh;
        // The log belongs to the fixture and lives through both passes, so entries of the first
        // must not count in the second.
        log.clear();
        Probe* p = GameObject::Create("p")->AddComponent<Probe>();
        // The getter and setter use the raw pointer: they must never run once the target is gone.
        Tween t = TweenTo<float>(
                      p, [p] { return p->value; }, [p](float v) { p->value = v; }, 1, 1)
                      .OnUpdate([this] { log.push_back("update"); })
                      .OnComplete([this] { log.push_back("complete"); })
                      .OnKill([this] { log.push_back("kill"); });
        Transform* tr = p->transform();
        Tween move = TweenLocalMove(tr, {5, 5, 5}, 1).OnComplete([this] { log.push_back("move complete"); });
        Seconds(0.25f);
        if (immediate)
            DestroyImmediate(p->gameObject());
        else
        {
            Destroy(p->gameObject());
            Frames(1); // still alive through this frame's tweens; gone at its end
        }
        // The count is taken once the object is gone. From here on the log may not grow, which
        // rules out OnUpdate, OnComplete and OnKill alike.
        const size_t updates = log.size();
        // Goes beyond the 1 s both tweens would have needed, so a completion coming late would be
        // caught.
        Seconds(1.5f);
        EXPECT_FALSE(t.IsActive());
        EXPECT_FALSE(move.IsActive());
        EXPECT_EQ(log.size(), updates) << ::testing::PrintToString(log);
        EXPECT_EQ(Tweens::ActiveCount(), 0);
    }
}

// The first part pins the callback order: each loop end is a step, the last step comes before
// complete, and kill closes the list. The second part calls methods on dead and empty handles,
// which must do nothing.
TEST_F(TweenTest, CallbackOrderAndHandlesStaySafeAfterDeath)
{
    float v = 0;
    int updates = 0;
    Tween t = Value(&v, 1, 0.5f)
                  .Loops(2)
                  .OnStart([this] { log.push_back("start"); })
                  .OnUpdate([&] { ++updates; })
                  .OnStepComplete([this] { log.push_back("step"); })
                  .OnComplete([this] { log.push_back("complete"); })
                  .OnKill([this] { log.push_back("kill"); });
    Seconds(1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "step", "step", "complete", "kill"}));
    // Two loops of 0.5 s take 16 frames with one update each, the starting and the finishing frame
    // included.
    EXPECT_EQ(updates, 16);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(t.Elapsed(), 0.0f);

    // The dead handle's slot is reused: the old handle must not reach the new tween.
    float w = 0;
    Tween fresh = Value(&w, 1, 1);
    t.Kill();
    t.Pause();
    t.Complete();
    EXPECT_TRUE(fresh.IsPlaying());
    EXPECT_FALSE(t == fresh);
    // A default-constructed handle refers to no tween, yet the whole chain of setters must still
    // be callable on it.
    Tween empty;
    empty.Kill(true);
    empty.Delay(1).OnComplete([] {});
    EXPECT_FALSE(empty.IsActive());
}

TEST_F(TweenTest, PausePlayRestartAndAutoKillOff)
{
    float v = 0;
    int starts = 0;
    Tween t = Value(&v, 10, 1).Ease(Ease::Linear).AutoKill(false).OnStart([&] { ++starts; });
    Seconds(0.25f);
    t.Pause();
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(v, 2.5f);
    EXPECT_FALSE(t.IsPlaying());
    // The pause added no time, so the tween goes on from 0.25 s and passes its end during this
    // second.
    t.Play();
    Seconds(1);
    EXPECT_EQ(v, 10.0f);
    EXPECT_TRUE(t.IsActive()) << "auto kill off: kept at its end";
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());
    // Restart writes the start value at once, before any frame runs. It also re-arms OnStart,
    // which is why starts reaches 2 below.
    t.Restart();
    EXPECT_EQ(v, 0.0f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(v, 5.0f);
    EXPECT_EQ(starts, 2);
    t.Complete();
    EXPECT_EQ(v, 10.0f);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, CallbacksMayKillRestartOrReplaceTheirOwnTween)
{
    float v = 0;
    Tween t;
    int updates = 0;
    // The callback captures t by reference and runs only in a later frame, when the assignment has
    // already put the handle there.
    t = Value(&v, 1, 1).OnUpdate(
        [&]
        {
            // Killing from within the update must stop at the third call; the other 13 frames of
            // this second add none.
            if (++updates == 3)
                t.Kill();
        });
    Seconds(1);
    EXPECT_EQ(updates, 3);

    float w = 0;
    int restarts = 0;
    Tween r;
    r = Value(&w, 1, 0.25f)
            .Ease(Ease::Linear)
            .OnComplete(
                [&]
                {
                    if (++restarts < 3)
                    {
                        // The running callback still uses its capture of r on the next line, so
                        // its closure must stay alive until it returns, though it has just been
                        // replaced.
                        r.OnComplete([this] { log.push_back("replaced"); }); // replaces the running callback
                        r.Restart();
                    }
                });
    // AutoKill would end it on completion; Restart inside OnComplete keeps it alive first.
    Seconds(2);
    // The second completion runs the replacement, which doesn't restart anything. So the counter
    // stays at 1 and the limit of 3 is never reached.
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"replaced"}));
}

TEST_F(TweenTest, RelativeFromAndSpeedBased)
{
    Transform* t = Obj();
    t->SetLocalPosition({2, 0, 0});
    // Relative adds the given value to the start: 2 + 1 = 3.
    TweenLocalMove(t, {1, 0, 0}, 0.5f).Relative();
    Seconds(1);
    EXPECT_EQ(t->localPosition(), Vector3(3, 0, 0));

    t->SetLocalPosition({5, 0, 0});
    // From swaps the ends: the object jumps to the given 0 and travels back to the 5 where it
    // stood.
    TweenLocalMove(t, {0, 0, 0}, 1).From().Ease(Ease::Linear);
    EXPECT_EQ(t->localPosition(), Vector3(0, 0, 0)) << "From jumps at once";
    Seconds(0.5f);
    EXPECT_EQ(t->localPosition(), Vector3(2.5f, 0, 0));
    Seconds(1);
    EXPECT_EQ(t->localPosition(), Vector3(5, 0, 0));

    Tween s = TweenLocalMove(t, {15, 0, 0}, 5).SpeedBased().Ease(Ease::Linear); // 10 units at 5 per second
    Seconds(1);
    EXPECT_EQ(t->localPosition(), Vector3(10, 0, 0));
    // The 5 passed as duration was a speed, so Duration reports the derived time: 10 units / 5 per
    // second = 2 s.
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
}

// A yaw of d degrees turns forward to (sin d, 0, cos d), which gives the expected vectors: 135
// degrees is (h, 0, -h), and a quarter of 720 is 180 degrees, (0, 0, -1).
TEST_F(TweenTest, RotateModes)
{
    struct Row
    {
        RotateMode mode;
        Vector3 to;
        // Each tween lasts 1 s and is linear, so this time is also the fraction of the turn made.
        float at;
        Vector3 forward;
    };
    const float h = std::sqrt(0.5f);
    const Row rows[] = {
        {RotateMode::Fast, {0, 270, 0}, 0.5f, {-h, 0, h}},           // the short way: -90, half is -45
        {RotateMode::FastBeyond360, {0, 270, 0}, 0.5f, {h, 0, -h}},  // the long way: half is 135
        {RotateMode::FastBeyond360, {0, 720, 0}, 0.25f, {0, 0, -1}}, // two full turns
        {RotateMode::Fast, {0, 720, 0}, 0.25f, {0, 0, 1}},           // 720 is where it stands
    };
    for (const auto& row : rows)
    {
        App fresh;
        Transform* t = Obj();
        TweenRotate(t, row.to, 1, row.mode).Ease(Ease::Linear);
        Seconds(row.at);
        EXPECT_EQ(Round3(t->forward()), Round3(row.forward)) << row.to.y << " at " << row.at;
    }
    App fresh;
    Transform* t = Obj();
    // A full turn ends in the orientation it began with, so only the halfway check proves that it
    // spins at all.
    Tween spin = TweenLocalRotate(t, {0, 0, 360}, 1, RotateMode::FastBeyond360).Relative().Ease(Ease::Linear);
    Seconds(0.5f);
    EXPECT_EQ(Round3(t->up()), Vector3(0, -1, 0)) << "half a turn";
    Seconds(0.5f);
    EXPECT_FALSE(spin.IsActive());
    EXPECT_EQ(Round3(t->up()), Vector3(0, 1, 0));
}

TEST_F(TweenTest, ValueTypesAndOptionsAfterTheStartAreIgnored)
{
    int count = 0;
    Vector2 v2;
    Color c = Color::white();
    TweenTo<int>(
        nullptr, [&] { return count; }, [&](int x) { count = x; }, 100, 1)
        .Ease(Ease::Linear);
    TweenTo<Vector2>(
        nullptr, [&] { return v2; }, [&](Vector2 x) { v2 = x; }, Vector2(4, 8), 1)
        .Ease(Ease::Linear);
    Tween fade = TweenTo<Color>(
                     nullptr, [&] { return c; }, [&](Color x) { c = x; }, Color(1, 1, 1, 0), 1)
                     .Ease(Ease::Linear);
    Seconds(0.25f);
    EXPECT_EQ(count, 25);
    EXPECT_EQ(v2, Vector2(1, 2));
    EXPECT_FLOAT_EQ(c.a, 0.75f);
    LogCapture capture;
    // The fade is already running, so both options are refused with a warning. Had either taken
    // effect, the tween would still be active after the next second.
    fade.Delay(5).Loops(3);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "before the tween starts"));
    Seconds(1);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(count, 100);
}

// ---- routines ----

namespace
{
// The routines below are free functions and can't reach the fixture's log. This one outlives a
// test, so its user has to clear it first.
std::vector<std::string> gRoutineLog;

// Takes the handle by value, so the coroutine frame keeps its own copy while it is suspended.
Routine AwaitTween(Tween t)
{
    co_await WaitTween(t);
    gRoutineLog.push_back("resumed@" + std::to_string(Time::frameCount()));
}

Routine AwaitWithOperator(Tween t)
{
    // Awaits the handle directly, which must behave like WaitTween.
    co_await t;
    gRoutineLog.push_back("operator resumed@" + std::to_string(Time::frameCount()));
}

class Host : public Behaviour
{
};
} // namespace

TEST_F(TweenTest, RoutineResumesInTheFrameItsTweenCompletes)
{
    gRoutineLog.clear();
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    float v = 0;
    Tween t =
        Value(&v, 1, 0.5f)
            .OnComplete([] { gRoutineLog.push_back("complete@" + std::to_string(Time::frameCount())); });
    host->StartCoroutine(AwaitTween(t));
    // One frame short of the 0.5 s, to show that the waiter isn't released early.
    Frames(7);
    EXPECT_TRUE(gRoutineLog.empty());
    Frames(1); // 8 frames of 1/16 s: the tween ends in frame 8
    EXPECT_EQ(gRoutineLog, (std::vector<std::string>{"complete@8", "resumed@8"}));

    // A killed tween releases its waiter too (the next time waits are checked).
    float w = 0;
    Tween endless = Value(&w, 1, 0.5f).Loops(-1);
    host->StartCoroutine(AwaitWithOperator(endless));
    // Frames 9 to 28. The endless tween never completes, so its waiter stays suspended; after the
    // kill, frame 29 resumes it.
    Frames(20);
    EXPECT_EQ(gRoutineLog.size(), 2u);
    endless.Kill();
    Frames(1);
    EXPECT_EQ(gRoutineLog.back(), "operator resumed@29");
    // Both coroutines have run to their end and none may be left registered.
    EXPECT_EQ(Routines::Count(), 0u);
}
