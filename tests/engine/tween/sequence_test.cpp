// Sequences: layout (append, join, insert, intervals), callbacks in order, loops, target death.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace
{
// Plays sequences frame by frame and checks the transforms they move, along with a log of
// callbacks stamped with the frame they ran in. Tests lay out a sequence, step the fixture's App
// through Seconds, then compare values worked out by hand from the timeline. The step of 1/16 s is
// a binary fraction, so times such as 0.625 add up without rounding and steps end exactly on a
// frame. Layout has to come before the first step, because a sequence that has started refuses new
// items.
constexpr float kDt = 1.0f / 16.0f;

class SequenceTest : public ::testing::Test
{
protected:
    // Adding 0.5 before the cast rounds to the nearest whole frame, so 0.3125 s becomes 5 frames.
    // Pass multiples of 1/16, or the time stepped will differ from the time asked for.
    void Seconds(float s) { app.StepFrames(static_cast<int>(s / kDt + 0.5f), kDt); }
    Transform* Obj(const std::string& name = "obj") { return GameObject::Create(name)->transform(); }
    // The frame number is read when the callback runs, not when it is made. The text is captured
    // by value, but the log is reached through the fixture, which must outlive the callback.
    std::function<void()> Note(std::string what)
    {
        return [this, what] { log.push_back(what + "@" + std::to_string(Time::frameCount())); };
    }

    App app;
    std::vector<std::string> log;
};
} // namespace

TEST_F(SequenceTest, JoinIntervalAndCallbacksFinishOnTimeInOrder)
{
    Transform* t = Obj();
    // 0.00-0.50 move x to 1 | 0.00-0.25 scale to 2 (joined) | 0.50-0.75 pause | 0.75 callback |
    // 0.75-1.25 move x to 3 | callback inserted at 0.25.
    Sequence s = Sequence::Create();
    // Join starts the scale together with the move appended just before it, so the interval still
    // begins at 0.5, where the move ends.
    s.Append(TweenLocalMove(t, {1, 0, 0}, 0.5f).Ease(Ease::Linear).OnComplete(Note("move1")))
        .Join(TweenScale(t, 2.0f, 0.25f).OnComplete(Note("scale")))
        .AppendInterval(0.25f)
        .AppendCallback(Note("callback"))
        .Append(TweenLocalMove(t, {3, 0, 0}, 0.5f).Ease(Ease::Linear).OnComplete(Note("move2")))
        .InsertCallback(0.25f, Note("inserted"));
    s.OnStart(Note("start")).OnComplete(Note("complete"));
    // 0.5 + 0.25 + 0.5. The joined scale and the inserted callback lie inside that span and add
    // nothing.
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
    EXPECT_EQ(Tweens::ActiveCount(), 1) << "the sequence owns its tweens";

    Seconds(0.625f); // inside the pause
    EXPECT_EQ(t->localPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(t->localScale(), Vector3(2, 2, 2));
    Seconds(0.3125f); // 0.9375: a quarter into the second move
    // The second move started at 0.75, so 0.1875 of its 0.5 s has passed: 1 + 2 * 0.375 = 1.75.
    EXPECT_FLOAT_EQ(t->localPosition().x, 1.75f);
    Seconds(0.25f); // 1.1875
    EXPECT_TRUE(s.IsActive());
    Seconds(0.0625f); // 1.25, frame 20
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(t->localPosition(), Vector3(3, 0, 0));
    // Frame numbers are time * 16, so 0.25 s is frame 4 and 1.25 s is frame 20. Where two entries
    // share a frame their order matters too: the last move completes before the sequence that
    // holds it.
    EXPECT_EQ(log, (std::vector<std::string>{"start@1", "scale@4", "inserted@4", "move1@8", "callback@12",
                                             "move2@20", "complete@20"}));
}

TEST_F(SequenceTest, ChainedStepsReadTheirStartWhenReachedAndRunUnscaled)
{
    // A pop-in: hold at 0, overshoot, undershoot, settle; while the game is paused.
    Transform* t = Obj();
    // Must be set before stepping: the first tween goes from 0 to 0 and so acts as the hold.
    t->SetLocalScale({0, 0, 0});
    Sequence s = Sequence::Create();
    s.Append(TweenScale(t, 0.0f, 0.125f))
        .Append(TweenScale(t, 1.05f, 0.25f).Ease(Ease::Linear))
        .Append(TweenScale(t, 0.92f, 0.25f).Ease(Ease::Linear))
        .Append(TweenScale(t, 1.0f, 0.25f).Ease(Ease::Linear));
    s.Unscaled().OnComplete(Note("shown"));
    // With time scale 0, only a sequence marked Unscaled still advances.
    Time::SetTimeScale(0);
    Seconds(0.375f); // end of the overshoot
    EXPECT_FLOAT_EQ(t->localScale().x, 1.05f);
    Seconds(0.125f); // half way down to 0.92
    // The third step must start from the 1.05 left by the second. Had it read its start when it
    // was created, it would have started from 0.
    EXPECT_FLOAT_EQ(t->localScale().x, (1.05f + 0.92f) / 2);
    // Stops at 0.8125, one frame before the end, to show that the completion callback doesn't come
    // early.
    Seconds(0.3125f);
    EXPECT_TRUE(log.empty());
    Seconds(0.0625f); // 0.875, frame 14
    EXPECT_EQ(log, (std::vector<std::string>{"shown@14"}));
    EXPECT_EQ(t->localScale(), Vector3(1, 1, 1));
}

TEST_F(SequenceTest, RestartAndYoyoLoops)
{
    struct Row
    {
        LoopType type;
        float at1_25, atEnd;
    };
    // At 1.25 s the second loop is a quarter through. Restart counts up again from 0 to 0.25,
    // while Yoyo runs back from 1 to 0.75 and so finishes at 0.
    const Row rows[] = {{LoopType::Restart, 0.25f, 1.0f}, {LoopType::Yoyo, 0.75f, 0.0f}};
    for (const auto& row : rows)
    {
        App fresh;
        Transform* t = Obj();
        int steps = 0;
        Sequence s = Sequence::Create();
        s.Append(TweenLocalMove(t, {1, 0, 0}, 1).Ease(Ease::Linear));
        s.Loops(2, row.type).OnStepComplete([&] { ++steps; });
        Seconds(1.25f);
        EXPECT_FLOAT_EQ(t->localPosition().x, row.at1_25) << static_cast<int>(row.type);
        EXPECT_EQ(steps, 1);
        // Runs to 2.25 s, past the end at 2, so the final pose must also hold once the sequence is
        // over.
        Seconds(1.0f);
        EXPECT_FLOAT_EQ(t->localPosition().x, row.atEnd) << static_cast<int>(row.type);
        EXPECT_EQ(steps, 2);
        EXPECT_FALSE(s.IsActive());
    }
}

TEST_F(SequenceTest, EndlessShineSweepRestartsFromItsStart)
{
    // A pause, then a sweep from -5 to +5 in two steps; the start position is set when the sequence
    // first starts. Each loop must begin at the first step's start, not the second's.
    Transform* shine = Obj("shine");
    int starts = 0, loops = 0;
    Sequence s = Sequence::Create();
    s.AppendInterval(1.0f)
        .Append(TweenLocalMove(shine, {0, 0, 0}, 0.75f).Ease(Ease::Linear))
        .Append(TweenLocalMove(shine, {5, 0, 0}, 0.75f).Ease(Ease::Linear));
    // OnStart runs once for the whole sequence, not once per loop. Later loops therefore have to
    // return to -5 by themselves, which the checks at 2.75 and 8.75 s prove.
    s.Loops(-1, LoopType::Restart)
        .Unscaled()
        .OnStart(
            [&]
            {
                ++starts;
                shine->SetLocalPosition({-5, 0, 0});
            })
        .OnStepComplete([&] { ++loops; });
    Seconds(0.5f);
    EXPECT_EQ(shine->localPosition().x, -5.0f);
    Seconds(1.25f); // 1.75: half the sweep
    EXPECT_FLOAT_EQ(shine->localPosition().x, 0.0f);
    Seconds(1.0f); // 2.75: second loop, in its pause: back at the start
    EXPECT_EQ(shine->localPosition().x, -5.0f);
    EXPECT_EQ(loops, 1);
    Seconds(6.0f); // 8.75: fourth loop, 0.25 s into its sweep
    // One loop lasts 2.5 s, so 8.75 is 1.25 s into the fourth, and the pause takes the first
    // second of that. Both steps cover 5 units in 0.75 s, so the sweep is a single line of 10
    // units in 1.5 s, giving about -3.33.
    EXPECT_NEAR(shine->localPosition().x, -5.0f + 10.0f * 0.25f / 1.5f, 1e-5f);
    EXPECT_EQ(loops, 3);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(s.IsPlaying());
}

TEST_F(SequenceTest, PrependIntervalAndInsertPlaceItemsOnTheTimeline)
{
    Transform* t = Obj();
    Sequence s = Sequence::Create();
    // PrependInterval shifts what is already placed: the move goes to 0.5-1.0 and the scale to
    // 1.5-2.0. The insert at 1.0 leaves a gap after the move, and the duration reaches to the end
    // of the later item.
    s.Append(TweenLocalMove(t, {1, 0, 0}, 0.5f).Ease(Ease::Linear))
        .Insert(1.0f, TweenScale(t, 3.0f, 0.5f).Ease(Ease::Linear))
        .PrependInterval(0.5f);
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
    Seconds(0.5f);
    EXPECT_EQ(t->localPosition().x, 0.0f);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(t->localPosition().x, 0.5f);
    Seconds(1.0f); // 1.75
    // Half way through the scale, from 1 to 3.
    EXPECT_FLOAT_EQ(t->localScale().x, 2.0f);
    Seconds(0.25f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, KillCompleteRunsTheRestKillDoesNot)
{
    Transform* t = Obj();
    Sequence s = Sequence::Create();
    s.Append(TweenLocalMove(t, {1, 0, 0}, 1).OnComplete(Note("a")))
        .AppendCallback(Note("cb"))
        .Append(TweenLocalMove(t, {2, 0, 0}, 1).OnComplete(Note("b")));
    s.OnComplete(Note("done")).OnKill(Note("killed"));
    Seconds(0.5f);
    // The remaining steps and callbacks run at once in timeline order, so all entries carry frame
    // 8, with the sequence's own OnComplete and OnKill last.
    s.Kill(true);
    EXPECT_EQ(t->localPosition(), Vector3(2, 0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"a@8", "cb@8", "b@8", "done@8", "killed@8"}));

    log.clear();
    Sequence q = Sequence::Create();
    q.Append(TweenLocalMove(t, {5, 0, 0}, 1)).AppendCallback(Note("cb"));
    // Naming a target lets KillTweensOf find the sequence by its object. The count of 1 is the
    // sequence; the move inside it isn't counted separately.
    q.SetTarget(t->gameObject()).OnComplete(Note("done"));
    Seconds(0.5f);
    EXPECT_EQ(KillTweensOf(t->gameObject()), 1);
    // Steps past the time when the callback and completion would have been due, to show that
    // neither comes late.
    Seconds(1);
    EXPECT_TRUE(log.empty());
}

TEST_F(SequenceTest, DestroyedTargetOfAnyStepEndsTheSequenceQuietly)
{
    Transform* a = Obj("a");
    Transform* b = Obj("b");
    Sequence s = Sequence::Create();
    s.Append(TweenLocalMove(a, {1, 0, 0}, 1).OnUpdate(Note("a")))
        .AppendCallback(Note("cb"))
        .Append(TweenLocalMove(b, {1, 0, 0}, 1));
    s.OnComplete(Note("done")).OnKill(Note("killed")).OnUpdate(Note("update"));
    Seconds(0.25f);
    // Drops the entries from the first four frames, so that anything logged from here on was
    // caused by the destruction or came after it.
    log.clear();
    // The step that moves b would not begin until 1 s. Losing its target still ends the whole
    // sequence, including the move of a now in progress, and not even OnKill is called.
    DestroyImmediate(b->gameObject());
    const float x = a->localPosition().x;
    Seconds(2);
    EXPECT_FALSE(s.IsActive());
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log);
    EXPECT_EQ(a->localPosition().x, x);
}

TEST_F(SequenceTest, OnlyFreshTweensJoinAndAStartedSequenceIsFixed)
{
    Transform* t = Obj();
    Tween started = TweenLocalMove(t, {1, 0, 0}, 1);
    Seconds(0.125f);
    Sequence s = Sequence::Create();
    s.Append(started); // already running on its own: refused
    EXPECT_FLOAT_EQ(s.Duration(), 0.0f);
    EXPECT_TRUE(started.IsPlaying());

    Tween inner = TweenScale(t, 2.0f, 0.5f);
    // Accepted because inner has not run yet. It alone makes up the 0.5 s duration checked below.
    s.Append(inner);
    Sequence other = Sequence::Create();
    other.Append(inner); // already owned by s: refused
    EXPECT_FLOAT_EQ(other.Duration(), 0.0f);
    inner.Kill(); // a tween inside a sequence follows its sequence
    EXPECT_TRUE(inner.IsActive());

    Seconds(0.125f);
    // Ignored without an error, so the duration stays at 0.5 rather than growing to 5.5.
    s.AppendInterval(5); // s has started
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
    s.Kill();
    EXPECT_FALSE(inner.IsActive()) << "the sequence's tweens die with it";
}

TEST_F(SequenceTest, NestedSequencePlaysAsOneStep)
{
    Transform* t = Obj();
    Sequence blink = Sequence::Create();
    blink.Append(TweenScale(t, 2.0f, 0.25f).Ease(Ease::Linear))
        .Append(TweenScale(t, 1.0f, 0.25f).Ease(Ease::Linear));
    // Two loops of 0.5 s make the nested sequence a step of 1 s, so the move after it starts at 1
    // and the total is 2.
    blink.Loops(2);
    Sequence outer = Sequence::Create();
    outer.Append(blink).Append(TweenLocalMove(t, {4, 0, 0}, 1).Ease(Ease::Linear));
    EXPECT_FLOAT_EQ(outer.Duration(), 2.0f);
    Seconds(0.625f); // second blink, half way up
    // 0.125 s into the second loop is half of the 0.25 s rise from 1 to 2.
    EXPECT_FLOAT_EQ(t->localScale().x, 1.5f);
    Seconds(0.875f); // 1.5: half the move
    EXPECT_FLOAT_EQ(t->localPosition().x, 2.0f);
    EXPECT_EQ(t->localScale().x, 1.0f);
}
