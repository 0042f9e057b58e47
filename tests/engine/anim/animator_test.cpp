// Animator playback: cross-fades, freezing, events, transitions, unknown states and what curves write.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationColorTargets.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/anim/anim_test_util.h"

using namespace engine;
using animtest::Curve;

namespace
{
// Sixteen of these steps make exactly one second, so Frames(8) lands on 0.5 s and Frames(4) moves
// on by 0.25 s with no rounding. That is why many checks can use exact or near-exact comparison
// instead of a wide tolerance.
constexpr float kDt = 1.0f / 16.0f; // exact in binary: times land on round values

// The name goes to both the state and its clip. A length of 0 leaves the clip to end at its last
// key, as the "show" state further down does. Clips with a single key at 0 are given a length, so
// that normalized time has something to be measured against.
AnimatorState State(const std::string& name, bool loop, std::vector<AnimationCurve> curves, float length = 0)
{
    AnimatorState s;
    s.name = name;
    s.motion.name = name;
    s.motion.loop = loop;
    s.motion.length = length;
    s.motion.curves = std::move(curves);
    return s;
}

// Fills in only the time, in seconds from the start of the clip, and the name the handler is
// registered under. Tests that need parameters set them on the event afterwards.
AnimationEvent Event(float time, const std::string& function)
{
    AnimationEvent e;
    e.time = time;
    e.function = function;
    return e;
}

// The root walks along x (0 -> 1 in a second, looping); the turret looks 30 degrees to the left.
AnimatorState Idle()
{
    // The yaw is written as 330 and not as -30 so that a blend towards Attack's 90 has to cross
    // zero. The short way gives 30 at the half, while a plain average of the numbers would give
    // 210.
    return State("Idle", true,
                 {Curve("", "localPosition", {{0, {0, 0, 0}}, {1, {1, 0, 0}}}),
                  Curve("Turret", "localEulerAngles", {{0, {0, 330, 0}}})},
                 1);
}

// The root stands at x = 10 with the turret turned a quarter to the right.
AnimatorState Attack(const std::string& name)
{
    // One key per curve holds its value for the whole clip, so any change in x or yaw during a
    // fade comes from the blend or from the other state.
    return State(name, false,
                 {Curve("", "localPosition", {{0, {10, 0, 0}}}),
                  Curve("Turret", "localEulerAngles", {{0, {0, 90, 0}}})},
                 1);
}

// Gives each test its own App, constructed with the fixture and so before SetUp creates any
// objects. Tests advance time in two ways: Frames() runs whole app frames, subject to time scale
// and the pass over all enabled animators, while Animator::Evaluate() moves one animator by an
// exact number of seconds.
class AnimatorTest : public ::testing::Test
{
protected:
    // The child must be called "Turret" and sit directly under the unit, because Idle and Attack
    // address it by that relative path.
    void SetUp() override
    {
        unit = GameObject::Create("Unit");
        turret = GameObject::Create("Turret", unit->transform())->transform();
    }

    // Puts an animator on the unit, or on the given object when one is passed. States and
    // transitions are assigned after AddComponent, so the component exists before it has anything
    // to play. The first state in the list is the one that starts when no default state is named,
    // which is why Idle usually comes first.
    Animator* Make(std::vector<AnimatorState> states, std::vector<AnimatorTransition> transitions = {},
                   GameObject* on = nullptr)
    {
        auto* a = (on ? on : unit)->AddComponent<Animator>();
        a->states = std::move(states);
        a->transitions = std::move(transitions);
        return a;
    }

    float X() const { return unit->transform()->localPosition().x; }
    float Yaw() const { return turret->localEulerAngles().y; }
    // Moves the whole app on by n/16 of a second, so scripts, other animators and the time scale
    // all take part.
    void Frames(int n) { app.StepFrames(n, kDt); }

    App app;
    GameObject* unit = nullptr;
    Transform* turret = nullptr;
};

// The parameter is the length of the fade in seconds.
class CrossFadeTest : public AnimatorTest, public ::testing::WithParamInterface<float>
{
};
} // namespace

TEST_P(CrossFadeTest, BlendsFromTheRunningStateIntoTheTargetOverTheGivenTime)
{
    const float seconds = GetParam();
    Animator* a = Make({Idle(), Attack("Attack1")});
    // Half a second into Idle puts x at 0.5, so the fade starts from a state in mid-motion and not
    // from its first key.
    a->Evaluate(0.5f);
    ASSERT_FLOAT_EQ(X(), 0.5f);

    // The checks that follow run before any further Evaluate: the transition has to be visible as
    // soon as CrossFade returns.
    a->CrossFade("Attack1", seconds);
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetAnimatorTransitionInfo(0).IsName("Idle -> Attack1"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "during the fade the source is current";
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Attack1"));

    a->Evaluate(seconds / 2);
    // The source keeps playing while it fades out: half of Idle at its new time, half of Attack1.
    const float idleX = 0.5f + seconds / 2;
    // For a fade of 0.2 s, Idle has reached 0.6 at the half-way point, so x is 0.5 * 0.6 + 0.5 *
    // 10 = 5.3. Had the source been frozen when the fade began, it would be 5.25, well outside the
    // tolerance.
    EXPECT_NEAR(X(), 0.5f * idleX + 0.5f * 10, 1e-4f);
    EXPECT_NEAR(Yaw(), 30, 0.01f) << "rotations blend the short way round, from 330 through 0 to 90";
    EXPECT_NEAR(a->GetAnimatorTransitionInfo(0).normalizedTime, 0.5f, 1e-6f);

    a->Evaluate(seconds / 2);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Attack1"))
        << "after the fade the target is current";
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Attack1"));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).name.empty());
    // Attack1 is one second long, so its normalized time equals the seconds played: after a 0.2 s
    // fade it stands at 0.2 and not at 0.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, seconds, 1e-6f)
        << "the target's time ran from the start of the fade";
    EXPECT_FLOAT_EQ(X(), 10);
    EXPECT_NEAR(Yaw(), 90, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(FadeTimesOfTheGame, CrossFadeTest, ::testing::Values(0.1f, 0.2f, 0.25f));

// Goes through three calls of CrossFade on one animator: into the state that is playing, into the
// state already being faded into, and into a third state while a fade is running.
TEST_F(AnimatorTest, CrossFadeIntoWhatAlreadyPlaysChangesNothingAndAnInterruptedFadeGoesOnFromItsPose)
{
    Animator* a = Make({Idle(), Attack("Attack1"), Attack("Attack2")});
    a->Evaluate(0.5f);
    a->CrossFade("Idle", 0.2f);
    EXPECT_FALSE(a->IsInTransition(0)) << "already playing";

    a->CrossFade("Attack1", 0.2f);
    a->Evaluate(0.1f);
    // Idle is at 0.6 and the weights are even, so this is 0.3 + 5 = 5.3. It is kept as a measured
    // value because the next fade has to start from this very pose.
    const float halfway = X();
    // A second call for the same target must not restart the fade: progress stays at 0.5 instead
    // of dropping to 0.
    a->CrossFade("Attack1", 0.2f);
    EXPECT_NEAR(a->GetAnimatorTransitionInfo(0).normalizedTime, 0.5f, 1e-6f) << "already fading into it";

    a->CrossFade("Attack2", 0.2f);
    // The interrupted fade's target counts as the source of the new one, although the pose it
    // starts from is still a mixture of Idle and Attack1.
    EXPECT_TRUE(a->GetAnimatorTransitionInfo(0).IsName("Attack1 -> Attack2"));
    // Evaluating zero seconds writes the pose without moving time, which shows the first frame of
    // the new fade by itself. Starting from Attack1's own pose would make x jump from 5.3 to 10.
    a->Evaluate(0);
    EXPECT_FLOAT_EQ(X(), halfway) << "no jump when a fade is interrupted";
    a->Evaluate(0.2f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Attack2"));
}

TEST_F(AnimatorTest, ADisabledAnimatorKeepsItsPoseWhileTimePassesAndGoesOnWhenEnabled)
{
    Animator* a = Make({Idle()});
    Frames(8);
    ASSERT_FLOAT_EQ(X(), 0.5f);

    a->SetEnabled(false); // a freeze
    // Sixteen frames are one full loop of Idle, so x alone would read 0.5 again even if the
    // animator had kept running. The normalized time below tells the two apart: it would then be
    // 1.5.
    Frames(16);
    EXPECT_FLOAT_EQ(X(), 0.5f);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    a->Evaluate(0.25f);
    EXPECT_FLOAT_EQ(X(), 0.5f) << "not even when asked directly";

    a->SetEnabled(true); // the thaw
    // Four frames add 0.25 to the 0.5 kept from before the freeze. Neither the frozen second nor
    // the direct Evaluate may be caught up on.
    Frames(4);
    EXPECT_FLOAT_EQ(X(), 0.75f) << "it goes on from where it stopped";
}

TEST_F(AnimatorTest, ReactivatedObjectStartsTheDefaultStateAgain)
{
    Animator* a = Make({Idle(), Attack("dead")});
    a->defaultState = "Idle";
    Frames(2);
    a->Play("dead");
    Frames(2);
    // No frame runs between switching off and on, or before the checks, so the return to the
    // default state at time 0 has to happen on activation itself.
    unit->SetActive(false); // back into a pool
    unit->SetActive(true);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
}

// Covers the optional arguments of Play: the second is the layer, the third a normalized time.
// Leaving the time out means "carry on if already playing", while giving one, even 0, moves the
// state there.
TEST_F(AnimatorTest, PlayGoesOnWithTheCurrentStateUnlessATimeIsGiven)
{
    Animator* a = Make({Idle(), State("fire", false, {Curve("", "localPosition", {{0, {5, 0, 0}}})}, 0.25f)});
    a->Play("fire");
    // The clip is 0.25 s long, so 0.125 s is a normalized time of 0.5. The repeated Play below
    // must leave it there and not rewind.
    a->Evaluate(0.125f);
    a->Play("fire");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    a->Play("fire", 0, 0);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    // Layer -1 is accepted as well and reaches the state on the one layer there is. The 0.5 is a
    // fraction of the clip, here 0.125 s, and not seconds.
    a->Play("fire", -1, 0.5f);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);

    // The fade has not advanced at all when Play names its target, so it can only be over because
    // Play ended it.
    a->CrossFade("Idle", 0.2f);
    a->Play("Idle");
    EXPECT_FALSE(a->IsInTransition(0)) << "playing the state being faded into completes the fade";
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, TransitionsFollowExitTimesAndTriggers)
{
    // Only the ends and the duration are set here, so this transition depends on the defaults of
    // AnimatorTransition: it leaves when the clip has played to its end, with no trigger needed.
    AnimatorTransition back;
    back.from = "fire";
    back.to = "idle";
    back.duration = 0.125f;
    AnimatorTransition shoot;
    shoot.from = "idle";
    shoot.to = "fire";
    // Without an exit time the trigger alone decides, at whatever point of idle it is set.
    shoot.hasExitTime = false;
    shoot.trigger = "shoot";
    // A duration of 0 switches at once, so a single step after SetTrigger is enough to find "fire"
    // as the current state.
    shoot.duration = 0;
    AnimatorState idle = Idle();
    // Only the state is renamed and its clip is still called "Idle". The transitions and the
    // IsName checks go by the state's name.
    idle.name = "idle";
    Animator* a = Make({idle, State("fire", false, {Curve("", "localPosition", {{0, {5, 0, 0}}})}, 0.25f)},
                       {back, shoot});

    a->Play("fire");
    a->Evaluate(0.125f);
    EXPECT_FALSE(a->IsInTransition(0));
    // This brings fire to 0.25 s, the end of its clip, which starts the fade back. The next 0.125
    // s is exactly that fade's duration and completes it.
    a->Evaluate(0.125f);
    EXPECT_TRUE(a->GetAnimatorTransitionInfo(0).IsName("fire -> idle"))
        << "a played-once clip hands back at its end";
    a->Evaluate(0.125f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("idle"));

    a->Evaluate(0.5f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("idle")) << "no trigger, no change";
    a->SetTrigger("shoot");
    a->Evaluate(kDt);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("fire"));
    a->Evaluate(0.25f); // fire ends: fading back
    a->Evaluate(0.125f);
    // One more step in idle gives a trigger that was still set the chance to fire again. Staying
    // in idle shows that the first transition consumed it.
    a->Evaluate(kDt);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("idle")) << "the trigger was used up";
}

// Each case runs on an animator that is 0.25 s into Idle, makes one call with a bad name or layer,
// and then checks the warning and that state, time and pose are as before.
TEST_F(AnimatorTest, UnknownStatesAndLayersWarnAndChangeNothing)
{
    const struct
    {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing. One
        // that captured could not be stored here.
        void (*call)(Animator&);
        const char* warning;
    } cases[] = {
        {"Play", [](Animator& a) { a.Play("Attack3"); }, "Play: no state 'Attack3'"},
        {"Play at a time", [](Animator& a) { a.Play("Attack3", 0, 0.5f); }, "Play: no state 'Attack3'"},
        {"CrossFade", [](Animator& a) { a.CrossFade("Attack3", 0.25f); }, "CrossFade: no state 'Attack3'"},
        {"Play on layer 3", [](Animator& a) { a.Play("Attack1", 3); }, "Play: no layer 3"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The object takes the case's name, because the warning is expected to name the object the
        // animator sits on.
        GameObject* go = GameObject::Create(c.what);
        // Idle and Attack also animate "Turret", so each fresh object needs that child for the
        // curve to find its target.
        GameObject::Create("Turret", go->transform());
        Animator* a = Make({Idle(), Attack("Attack1")}, {}, go);
        a->Evaluate(0.25f);
        // Capturing starts only after the first Evaluate, so the messages examined come from the
        // call under test and the steps after it.
        LogCapture log;
        c.call(*a);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("Animator on '") + c.what + "'"));
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
        EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
        EXPECT_FALSE(a->IsInTransition(0));
        // Writes the pose again at an unchanged time: x must still be 0.25, Idle's value at that
        // moment.
        a->Evaluate(0);
        EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 0.25f);
    }
}

// Counts how often the event fires for various step sizes. With steps of 0.75 s the time stops at
// 0.75, 1.5, 2.25 and 3, so the pass at 1.5 is hit exactly and must count once, not in both
// neighbouring steps. One step of 2.5 s has to fire for 0.5, 1.5 and 2.5.
TEST_F(AnimatorTest, AnEventFiresOncePerPassOverItsTime)
{
    std::map<std::string, int> calls;
    // Counts are kept by object name, and each case names its object after itself, so one handler
    // serves the whole table.
    AnimationEvents::Register("Count", [&calls](Animator& a, const AnimationEvent&)
                              { ++calls[a.gameObject()->name]; });
    const struct
    {
        const char* name;
        bool loop;
        float eventTime;
        float step;
        int steps;
        int expected;
    } cases[] = {
        {"loop, frames", true, 0.5f, kDt, 48, 3},        // 3 s: at 0.5, 1.5, 2.5
        {"loop, long frames", true, 0.5f, 0.75f, 4, 3},  // crossings inside long steps
        {"loop, one long step", true, 0.5f, 2.5f, 1, 3}, // every pass of one step
        {"once", false, 0.5f, kDt, 48, 1},               // the clip holds its end afterwards
        {"loop, at the start", true, 0, kDt, 40, 3},     // 2.5 s: at 0, 1, 2
        {"loop, at the end", true, 1, kDt, 40, 2},       // at 1, 2
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create(c.name);
        AnimatorState s = State("Idle", c.loop, {Curve("", "localScale", {{0, {1, 1, 1}}})}, 1);
        s.motion.events = {Event(c.eventTime, "Count")};
        Animator* a = Make({s}, {}, go);
        for (int i = 0; i < c.steps; ++i)
            a->Evaluate(c.step);
        EXPECT_EQ(calls[c.name], c.expected);
    }
    // The handler holds a reference to the local map, while the registry is reached through static
    // calls and does not belong to this test. It has to be taken out before the map goes out of
    // scope.
    AnimationEvents::Unregister("Count");
}

TEST_F(AnimatorTest, EventHandlersGetTheirParametersAndMayEndThePass)
{
    std::vector<std::string> seen;
    AnimationEvents::Register("Note", [&seen](Animator&, const AnimationEvent& e)
                              { seen.push_back(e.stringParameter + ":" + std::to_string(e.intParameter)); });
    AnimationEvents::Register("Switch", [](Animator& a, const AnimationEvent&) { a.Play("Attack1"); });
    AnimatorState idle = Idle();
    // The events are deliberately not in time order: "Missing" at 0.6 s is listed after the "Note"
    // at 0.75 s. Nobody registers a handler for "Missing".
    idle.motion.events = {Event(0.25f, "Note"), Event(0.5f, "Switch"), Event(0.75f, "Note"),
                          Event(0.6f, "Missing")};
    idle.motion.events[0].stringParameter = "story";
    idle.motion.events[0].intParameter = 7;
    Animator* a = Make({idle, Attack("Attack1")});

    LogCapture log;
    // One step covers the whole clip. "Note" fires at 0.25 s, then "Switch" plays Attack1 at 0.5
    // s, and the events at 0.6 and 0.75 s must not follow, since Idle is no longer playing.
    a->Evaluate(1.0f);
    EXPECT_EQ(seen, std::vector<std::string>{"story:7"}) << "the switch at 0.5 s ends Idle's pass";
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Attack1"));

    // Registering the same name again replaces the handler, so Idle can now run past 0.5 s and
    // reach the event that has no handler.
    AnimationEvents::Register("Switch", [](Animator&, const AnimationEvent&) {});
    a->Play("Idle", 0, 0);
    a->Evaluate(0.7f);
    // Starts at 0.55 s so that the next 0.1 s crosses 0.6 a second time. The log has been
    // capturing since before the first pass, so a repeated warning would make the count 2.
    a->Play("Idle", 0, 0.55f);
    a->Evaluate(0.1f);
    EXPECT_EQ(log.Count("no handler registered for the animation event 'Missing'"), 1) << "warned once";
    AnimationEvents::Unregister("Note");
    AnimationEvents::Unregister("Switch");
}

// A handler may destroy the object it plays on: that advance ends there and writes nothing, and the
// frame pass goes on with the animators after it.
TEST_F(AnimatorTest, AHandlerThatDestroysItsObjectEndsItsAdvanceAndThePassGoesOn)
{
    AnimationEvents::Register("Drop",
                              [](Animator& a, const AnimationEvent&)
                              {
                                  // Both objects fire the event, but only the first is destroyed.
                                  // The second must live to show that the pass reached it.
                                  if (a.gameObject()->name == "first")
                                      DestroyImmediate(a.gameObject());
                              });
    AnimatorState s = State("Idle", true, {Curve("", "localScale", {{0, {2, 2, 2}}})}, 1);
    // Half a frame in, so the event falls inside the single frame stepped below.
    s.motion.events = {Event(kDt / 2, "Drop")};
    // A Ref reads as null once its object is destroyed, so it can be asked after the frame, where
    // a plain pointer could not be used.
    Ref<GameObject> first(GameObject::Create("first"));
    GameObject* second = GameObject::Create("second");
    Make({s}, {}, first.get());
    Make({s}, {}, second);

    Frames(1);
    EXPECT_FALSE(first.get());
    EXPECT_EQ(second->transform()->localScale(), Vector3(2, 2, 2));
    AnimationEvents::Unregister("Drop");
}

// The clip lasts one second and sixteen frames are stepped, so the normalized time comes out as
// the product of the factors that apply. It counts whole loops and does not wrap: double speed
// gives 2, not 0. Unscaled mode leaves the time scale out of the product.
TEST_F(AnimatorTest, TimeFollowsTheUpdateModeTheTimeScaleAndBothSpeeds)
{
    const struct
    {
        const char* name;
        AnimatorUpdateMode mode;
        float timeScale;
        float speed;
        float stateSpeed;
        float expected; // normalized time after one second of frames
    } cases[] = {
        {"scaled", AnimatorUpdateMode::Normal, 1, 1, 1, 1},
        {"paused game", AnimatorUpdateMode::Normal, 0, 1, 1, 0},
        {"popup in a paused game", AnimatorUpdateMode::UnscaledTime, 0, 1, 1, 1},
        {"half time scale", AnimatorUpdateMode::Normal, 0.5f, 1, 1, 0.5f},
        {"double speed", AnimatorUpdateMode::Normal, 1, 2, 1, 2},
        {"slow state", AnimatorUpdateMode::Normal, 1, 1, 0.5f, 0.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create(c.name);
        AnimatorState s = State("Idle", true, {Curve("", "localScale", {{0, {1, 1, 1}}})}, 1);
        s.speed = c.stateSpeed;
        Animator* a = Make({s}, {}, go);
        a->updateMode = c.mode;
        a->SetSpeed(c.speed);
        Time::SetTimeScale(c.timeScale);
        Frames(16);
        // The time scale is global and not part of the animator, so it goes back to 1 before the
        // next case or test runs.
        Time::SetTimeScale(1);
        EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, c.expected);
        // Animators of finished cases would otherwise go on running in the frames of the later
        // ones.
        go->SetActive(false);
    }
}

// Plays a state that animates one property of each kind, then a state with no curves at all. What
// the first one changed must go back to the values found before the animator wrote anything.
TEST_F(AnimatorTest, CurvesWriteSwitchesColoursMaterialFloatsAndScaleAndRestoreWhatTheNextStateLeaves)
{
    GameObject* flag = GameObject::Create("Flag", unit->transform());
    // Off at the start, so that switching it on is visible and off is the value to be restored.
    flag->SetActive(false);
    GameObject* body = CreatePrimitive(PrimitiveType::Cube, "Body", unit->transform());
    auto shared = std::make_shared<Material>("Lit");
    // Two renderers share this material. Animating the body has to leave both the shared material
    // and the other renderer as they were.
    body->GetComponent<MeshRenderer>()->SetSharedMaterial(shared);
    GameObject* other = CreatePrimitive(PrimitiveType::Cube, "Other");
    other->GetComponent<MeshRenderer>()->SetSharedMaterial(shared);
    GameObject* glow = GameObject::Create("Glow", unit->transform());
    glow->AddComponent<SpriteRenderer>();

    AnimatorState show = State("show", false,
                               {Curve("Flag", "active", {{0, {0}}, {0.5f, {1}}}),
                                Curve("Body", "material._RimPower", {{0, {0}}, {1, {6}}}),
                                Curve("Body", "color", {{0, {1, 1, 1, 1}}, {1, {1, 0, 0, 1}}}),
                                Curve("Glow", "alpha", {{0, {1}}, {1, {0}}}),
                                Curve("", "localScale", {{0, {1, 1, 1}}, {1, {2, 2, 2}}})});
    Animator* a = Make({State("plain", true, {}, 1), show});
    a->Play("show");

    // A quarter of the way through: the float is 6 * 0.25 = 1.5, the alpha 1 - 0.25 = 0.75 and the
    // scale 1.25. The switch does not blend and keeps its first key until 0.5 s.
    a->Evaluate(0.25f);
    EXPECT_FALSE(flag->activeSelf());
    EXPECT_FLOAT_EQ(body->GetComponent<MeshRenderer>()->material()->GetFloat("_RimPower"), 1.5f);
    EXPECT_FLOAT_EQ(glow->GetComponent<SpriteRenderer>()->color().a, 0.75f);
    EXPECT_EQ(unit->transform()->localScale(), Vector3(1.25f, 1.25f, 1.25f));
    // Now at 0.75 s: the float is 4.5, and green has fallen from 1 to 0.25 on its way to red.
    a->Evaluate(0.5f);
    EXPECT_TRUE(flag->activeSelf()) << "switched on at 0.5 s";
    EXPECT_FLOAT_EQ(body->GetComponent<MeshRenderer>()->material()->GetFloat("_RimPower"), 4.5f);
    EXPECT_FLOAT_EQ(body->GetComponent<MeshRenderer>()->material()->color().g, 0.25f);
    EXPECT_FLOAT_EQ(shared->GetFloat("_RimPower"), 0) << "the body got its own material";
    EXPECT_FLOAT_EQ(other->GetComponent<MeshRenderer>()->sharedMaterial()->GetFloat("_RimPower"), 0);

    a->Play("plain");
    // Play alone selects the state. This zero-length step writes its pose, which here means the
    // restored values.
    a->Evaluate(0);
    EXPECT_FALSE(flag->activeSelf()) << "back to the values found at the start";
    EXPECT_FLOAT_EQ(body->GetComponent<MeshRenderer>()->material()->GetFloat("_RimPower"), 0);
    EXPECT_FLOAT_EQ(glow->GetComponent<SpriteRenderer>()->color().a, 1);
    EXPECT_EQ(unit->transform()->localScale(), Vector3(1, 1, 1));
}

// A state whose values do not move keeps the pose it sampled instead of sampling it every frame:
// after any change of state it must show what the states' curves say, never a pose left over.
TEST_F(AnimatorTest, AStateThatHoldsItsValuesShowsThemAfterEveryChangeOfState)
{
    GameObject* glow = GameObject::Create("Glow", unit->transform());
    auto* sprite = glow->AddComponent<SpriteRenderer>();
    // Red and Blue hold a place and a colour (one key; equal keys joined by a line; held keys).
    AnimatorState red = State("Red", true,
                              {Curve("", "localPosition", {{0, {1, 0, 0}}}),
                               Curve("Glow", "color", {{0, {1, 0, 0, 1}}, {1, {1, 0, 0, 1}}})},
                              1);
    AnimatorState blue = State("Blue", true,
                               {Curve("", "localPosition", {{0, {2, 0, 0}}, {1, {2, 0, 0}}}, "step"),
                                Curve("Glow", "color", {{0, {0, 0, 1, 1}}})},
                               1);
    Animator* a = Make({red, blue, Idle()});
    // Checks the position and the colour together, since each state change below must get both
    // right. The text says which moment failed.
    auto expectAt = [&](float x, const Color& c, const char* when)
    {
        EXPECT_FLOAT_EQ(X(), x) << when;
        EXPECT_EQ(sprite->color(), c) << when;
    };
    Frames(2);
    expectAt(1, Color(1, 0, 0, 1), "the default state");

    a->Play("Idle");
    // Idle has no colour curve, so the sprite must return to white, the colour it had at the
    // start. Four frames put x at 0.25.
    Frames(4);
    expectAt(0.25f, Color::white(), "a moving state that leaves the colour at rest");
    a->Play("Red");
    Frames(1);
    expectAt(1, Color(1, 0, 0, 1), "back in the held state");

    a->CrossFade("Blue", 0.25f);
    // The fade lasts four frames, so after two the weights are even: x is (1 + 2) / 2 = 1.5 and
    // the colour is half red and half blue. Neither state moves, yet the pose changes with each
    // frame of the fade.
    Frames(2);
    expectAt(1.5f, Color(0.5f, 0, 0.5f, 1), "half-way through a fade between held states");
    Frames(3);
    expectAt(2, Color(0, 0, 1, 1), "after the fade");
    a->CrossFade("Red", 0.25f);
    // One frame more than the fade needs, so the last one is drawn by Red alone. It must not show
    // a pose left over from the blend.
    Frames(5);
    expectAt(1, Color(1, 0, 0, 1), "faded back into the state sampled before the fades");

    a->Play("Blue");
    Frames(1);
    unit->SetActive(false); // back into a pool and out again
    unit->SetActive(true);
    Frames(1);
    expectAt(1, Color(1, 0, 0, 1), "the default state again");

    // Changes a key in the animator's own copy of the state. Since the pose of a held state is
    // kept, an edit like this has to be followed by Rebind to be taken up.
    a->states[0].motion.curves[0].keys[0].value.v[0] = 3;
    a->Rebind();
    Frames(1);
    expectAt(3, Color(1, 0, 0, 1), "the edited state, bound again");
}

// What holds a colour is found once, then again whenever its object's components change; a held
// value is still written every frame over what others wrote (the animator wins over a tween).
TEST_F(AnimatorTest, AColourCurveFollowsItsObjectsComponentsAndWinsOverOtherWriters)
{
    GameObject* body = CreatePrimitive(PrimitiveType::Cube, "Body", unit->transform());
    auto* mesh = body->GetComponent<MeshRenderer>();
    const Color green(0, 1, 0, 0.5f);
    Make({State("Idle", true, {Curve("Body", "color", {{0, {0, 1, 0, 0.5f}}})}, 1)});
    Frames(1);
    EXPECT_EQ(mesh->material()->color(), green);
    // Paints over the animator's colour, so the next check can pass only if the animator writes
    // again although its own value has not changed.
    mesh->material()->SetColor(Color::white());
    Frames(1);
    EXPECT_EQ(mesh->material()->color(), green) << "written again over another writer";

    // When an object has both renderers the sprite is the one that gets coloured, so the animator
    // must notice the added component and change its target.
    auto* sprite = body->AddComponent<SpriteRenderer>();
    Frames(1);
    EXPECT_EQ(sprite->color(), green) << "a sprite added later holds the colour";
    DestroyImmediate(sprite);
    // The mesh is made white first, so that finding it green proves it was written after the
    // sprite went, and is not still green from before.
    mesh->material()->SetColor(Color::white());
    Frames(1);
    EXPECT_EQ(mesh->material()->color(), green) << "the mesh again once the sprite is gone";

    // Leaves the body with nothing that can hold a colour. The frame after it must get by without
    // the renderer found earlier, and a new one added later must be picked up.
    DestroyImmediate(mesh);
    Frames(1); // nothing left to colour: nothing written, nothing read from the mesh that went
    auto* again = body->AddComponent<MeshRenderer>();
    Frames(1);
    EXPECT_EQ(again->material()->color(), green);
}

// A kept colour holder belongs to the object it was found on: asked about another object (the same
// template's twin, built alike), it looks again instead of colouring the first one.
TEST_F(AnimatorTest, AColourTargetAskedAboutAnotherObjectColoursThatOne)
{
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    auto* spriteA = a->AddComponent<SpriteRenderer>();
    auto* spriteB = b->AddComponent<SpriteRenderer>();
    ColorTarget target;
    Color seen;
    // The first call finds A's sprite and keeps it. The colour it returns is not checked: the call
    // is there to fill what the target remembers before it is asked about B.
    ASSERT_TRUE(target.Get(*a, seen));
    ASSERT_TRUE(target.Set(*b, Color(0, 0, 1, 1)));
    EXPECT_EQ(spriteB->color(), Color(0, 0, 1, 1));
    EXPECT_EQ(spriteA->color(), Color::white());
}

TEST_F(AnimatorTest, CurvesOnMissingObjectsWarnAndTheRestStillPlays)
{
    // Must exist before the first Evaluate, which is when the curves look for their objects and
    // the warning is given.
    LogCapture log;
    Animator* a = Make({State(
        "Idle", true,
        {Curve("Wheels/Front", "localScale", {{0, {2, 2, 2}}}), Curve("", "localPosition", {{0, {3, 0, 0}}})},
        1)});
    a->Evaluate(0.1f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "animates 'Wheels/Front', which is not below it"));
    EXPECT_FLOAT_EQ(X(), 3);
}

// Keys are 0, 10 and 30 at 0, 1 and 2 s. The smooth value at 0.5 s is 0.5 * 10 from the two ends,
// less 0.125 * 15 for the slope at the middle key, which makes 3.125. The first key adds nothing,
// as its slope is 0.
TEST(AnimationCurveTest, InterpolatesLinearSmoothAndStep)
{
    const struct
    {
        const char* interpolation;
        float time;
        float expected;
    } cases[] = {
        {"linear", 0.5f, 5},      {"linear", 1.5f, 20}, {"", 0.25f, 2.5f}, // linear is the default
        {"smooth", 0.5f, 3.125f}, // Hermite with the middle key's slope (30 - 0) / 2
        {"smooth", 1, 10},        {"step", 0.99f, 0},   {"step", 1.5f, 10},
        {"linear", -1, 0},        {"smooth", 5, 30}, // held before the first and after the last key
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.interpolation) + " at " + std::to_string(c.time));
        AnimationClip clip;
        clip.curves = {Curve("", "alpha", {{0, {0}}, {1, {10}}, {2, {30}}}, c.interpolation)};
        // Prepare has to run before Evaluate: it checks the curves and settles their kind and
        // interpolation. With no length set, it also makes the last key's time the duration, 2 s
        // here.
        clip.Prepare();
        // Room for four values, the most a curve has, which is a colour. An alpha curve fills only
        // the first.
        float v[4];
        clip.curves[0].Evaluate(c.time, v);
        EXPECT_NEAR(v[0], c.expected, 1e-5f);
        EXPECT_FLOAT_EQ(clip.duration(), 2);
    }
}

TEST(AnimationClipTest, PrepareReportsCurvesItCannotPlay)
{
    const struct
    {
        AnimationCurve curve;
        const char* warning;
        // Tells whether the curve can still be played. An unknown interpolation is reported but
        // the curve stays in use, whereas an unknown property or a wrong number of values rules it
        // out.
        bool kept;
    } cases[] = {
        {Curve("Body", "wobble", {{0, {1}}}), "curve 'Body:wobble': unknown property", false},
        {Curve("", "localPosition", {{0, {1, 2}}}), "needs a time and 3 value(s)", false},
        {Curve("", "localScale", {}), "needs a time and 3 value(s)", false},
        {Curve("", "alpha", {{0, {1}}}, "cubic"), "unknown interpolation 'cubic'", true},
        {Curve("", "color", {{0, {1, 0, 0}}}), nullptr, true}, // r g b is opaque
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.curve.property);
        AnimationClip clip;
        clip.name = "Broken";
        clip.curves = {c.curve};
        LogCapture log;
        clip.Prepare();
        if (c.warning)
            EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning))
                << (log.Entries().empty() ? "" : log.Entries()[0].message);
        else
            EXPECT_TRUE(log.Entries().empty());
        // A rejected curve stays in the list and is marked by the kind None, so the indices of the
        // others do not shift.
        EXPECT_EQ(clip.curves[0].kind != AnimatedProperty::None, c.kept);
    }
}

// The frame pass runs the enabled animators in the order they were enabled: one switched off (the
// component or its object) and on again goes last, a destroyed one drops out, and however the list
// was reshuffled every enabled animator advances exactly once a frame.
TEST_F(AnimatorTest, TheFramePassRunsEachEnabledAnimatorOnceInTheOrderTheyWereEnabled)
{
    std::vector<std::string> order;
    AnimationEvents::Register("Mark", [&order](Animator& a, const AnimationEvent&)
                              { order.push_back(a.gameObject()->name); });
    // One pass a frame, its event half-way: exactly one mark per advance of kDt.
    AnimatorState s = State("Idle", true, {Curve("", "localScale", {{0, {1, 1, 1}}})}, kDt);
    s.motion.events = {Event(kDt / 2, "Mark")};
    std::map<std::string, Animator*> by;
    for (const char* name : {"a", "b", "c", "d", "e", "f"})
        by[name] = Make({s}, {}, GameObject::Create(name));
    // Empties the list, steps one frame and returns a copy of the marks, so each comparison below
    // sees the order of one frame only.
    auto frame = [&] {
        order.clear();
        Frames(1);
        return order;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(frame(), (Names{"a", "b", "c", "d", "e", "f"}));

    by["b"]->SetEnabled(false);
    by["d"]->gameObject()->SetActive(false); // back into a pool
    EXPECT_EQ(frame(), (Names{"a", "c", "e", "f"}));
    by["d"]->gameObject()->SetActive(true);
    by["b"]->SetEnabled(true);
    // Coming back puts an animator at the end, in the order of the calls: "d" was switched on
    // before "b", so it stands ahead of it, whatever their places were earlier.
    EXPECT_EQ(frame(), (Names{"a", "c", "e", "f", "d", "b"}));

    // Most of the list off at once, then back in another order.
    for (const char* name : {"a", "c", "e", "f"})
        by[name]->SetEnabled(false);
    EXPECT_EQ(frame(), (Names{"d", "b"}));
    for (const char* name : {"f", "a"})
        by[name]->SetEnabled(true);
    by["d"]->SetEnabled(false);
    by["d"]->SetEnabled(true);
    // From d, b: "f" and "a" are added behind, then "d" goes off and on within the same gap
    // between frames and moves from the front to the back. That leaves b, f, a, d.
    EXPECT_EQ(frame(), (Names{"b", "f", "a", "d"}));

    DestroyImmediate(by["f"]);
    by["c"]->gameObject()->SetActive(false);
    by["c"]->SetEnabled(true); // enabled on an inactive object: not in the pass
    EXPECT_EQ(frame(), (Names{"b", "a", "d"}));
    by["c"]->gameObject()->SetActive(true);
    by["e"]->SetEnabled(true);
    // "c" was already enabled as a component and enters the pass when its object becomes active,
    // just before "e" is enabled. Both go behind the three already running.
    EXPECT_EQ(frame(), (Names{"b", "a", "d", "c", "e"}));
    AnimationEvents::Unregister("Mark");
}

// The pass runs the animators enabled when it began. A handler that changes the list during it
// (ends an animator after it, switches one off and on, adds one) leaves out the ended one, still
// runs the one back on in its place, and the new one waits for the next frame.
TEST_F(AnimatorTest, AnimatorsEndedOrAddedDuringThePassAreLeftOutOfIt)
{
    std::vector<std::string> order;
    std::map<std::string, Animator*> by;
    // The changes are made once, at the first mark of "a". Without this flag the second frame
    // would make them again, on an animator that is already destroyed.
    bool changed = false;
    AnimatorState s = State("Idle", true, {Curve("", "localScale", {{0, {1, 1, 1}}})}, kDt);
    s.motion.events = {Event(kDt / 2, "Mark")};
    AnimationEvents::Register("Mark",
                              [&](Animator& a, const AnimationEvent&)
                              {
                                  order.push_back(a.gameObject()->name);
                                  if (a.gameObject()->name != "a" || changed)
                                      return;
                                  changed = true;
                                  DestroyImmediate(by["b"]); // the component alone: its object stays on
                                  by["c"]->SetEnabled(false);
                                  by["c"]->SetEnabled(true);
                                  by["e"] = Make({s}, {}, GameObject::Create("e"));
                              });
    for (const char* name : {"a", "b", "c", "d"})
        by[name] = Make({s}, {}, GameObject::Create(name));
    using Names = std::vector<std::string>;
    Frames(1);
    // "b" is gone before its turn and "e" came too late. "c" went off and on, but keeps its old
    // place between "a" and "d" for the pass in progress.
    EXPECT_EQ(order, (Names{"a", "c", "d"}));
    order.clear();
    Frames(1);
    // From the next pass on, the new order holds: "c" has moved behind "d" because it was enabled
    // again, and "e" follows as the last one added.
    EXPECT_EQ(order, (Names{"a", "d", "c", "e"}));
    AnimationEvents::Unregister("Mark");
}

// A colour that stays the same is not written again while the material it was found in is unchanged
// (Material::revision). Whatever happens between frames, every frame must end with what writing it
// every frame gives: the animator's colour over any other writer's, its own material made only when
// the colour had to change, nothing written while disabled.
namespace
{
const Color kTint(1, 0.95f, 0.5f, 1); // a bullet's tint
const Color kGreen(0, 1, 0, 1);

// What the actions and checks of a case can reach. Mesh() looks the renderer up at each call,
// because some cases destroy it and add another.
struct HeldColourWorld
{
    App& app;
    GameObject* unit;
    GameObject* body;
    Animator* animator;
    std::shared_ptr<Material> shared; // the body's at the start, and the twin's
    MeshRenderer* Mesh() const { return body->GetComponent<MeshRenderer>(); }
    // Reads through sharedMaterial(), since material() would give the renderer its own copy and
    // the test would then cause the very thing some cases check for.
    Color Seen() const { return Mesh()->sharedMaterial()->color(); }
};

// One round of a case: the action runs between frames, the frames are stepped, the colour is
// compared and then the extra check runs, if there is one.
struct HeldColourStep
{
    std::function<void(HeldColourWorld&)> action;
    int frames;
    Color expected;                                        // the body's colour after the frames
    std::function<void(HeldColourWorld&)> check = nullptr; // more to look at, or null
};

struct HeldColourCase
{
    const char* name;
    std::vector<HeldColourStep> steps;
    Color twin = Color::white(); // the shared material's colour at the end
};

auto Nothing = [](HeldColourWorld&) {};

// The steps of a case build on each other within one run, but each case starts from a fresh scene.
// Twin stays white except in the case that tints the shared material itself.
const std::vector<HeldColourCase>& HeldColourCases()
{
    static const std::vector<HeldColourCase> cases = {
        {"nothing else writes",
         {{Nothing, 5, kTint,
           [](HeldColourWorld& w)
           { EXPECT_NE(w.Mesh()->sharedMaterial(), w.shared) << "its own material"; }}}},
        {"the game writes the same colour between frames",
         {{[](HeldColourWorld& w) { w.Mesh()->material()->SetColor(kTint); }, 1, kTint},
          {[](HeldColourWorld& w) { w.Mesh()->material()->SetColor(kTint); }, 1, kTint}}},
        {"the game writes another colour between frames",
         {{[](HeldColourWorld& w) { w.Mesh()->material()->SetColor(Color::white()); }, 1, kTint},
          {[](HeldColourWorld& w) { w.Mesh()->material()->SetColor(kGreen); }, 2, kTint}}},
        {"the game writes another property of the material",
         {{[](HeldColourWorld& w) { w.Mesh()->material()->SetFloat("_RimPower", 3); }, 1, kTint}}},
        // Only "_Color" writes are asked about (Material::colorRevision): every setter that can
        // write it must be seen, the float one too.
        {"the game writes the colour as a float, another property after it",
         {{[](HeldColourWorld& w)
           {
               // The colour is written first and another property after it, so noticing only the
               // latest write to the material would miss the change.
               w.Mesh()->material()->SetFloat("_Color", 0);
               w.Mesh()->material()->SetVector(ShaderProps::WorldPos(), Vector4(1, 2, 3, 1));
           },
           1, kTint}}},
        {"the body is given the shared material again",
         {{[](HeldColourWorld& w) { w.Mesh()->SetSharedMaterial(w.shared); }, 1, kTint,
           [](HeldColourWorld& w) { EXPECT_NE(w.Mesh()->sharedMaterial(), w.shared) << "a new own one"; }}}},
        {"the shared material is tinted and given back",
         {{[](HeldColourWorld& w)
           {
               // The shared material already has the animator's colour when it is handed back, so
               // no own copy may be made. As the game tinted it, the twin ends up tinted too.
               w.shared->SetColor(kTint);
               w.Mesh()->SetSharedMaterial(w.shared);
           },
           2, kTint,
           [](HeldColourWorld& w)
           { EXPECT_EQ(w.Mesh()->sharedMaterial(), w.shared) << "nothing to change"; }}},
         kTint},
        // A swapped material is seen by the renderer's materials revision, not by looking it up.
        {"the body is given another material as its own",
         {{[](HeldColourWorld& w)
           {
               auto green = std::make_shared<Material>("Lit");
               green->SetColor(kGreen);
               w.Mesh()->SetMaterial(green);
           },
           1, kTint}}},
        {"the body is given a copy of its material",
         {{[](HeldColourWorld& w)
           {
               w.Mesh()->SetSharedMaterial(std::make_shared<Material>(*w.Mesh()->sharedMaterial()));
               // Points the world at the new copy so the check can tell whether it was replaced.
               // The test keeps its own pointer to the twin's material, which this does not alter.
               w.shared = w.Mesh()->sharedMaterial(); // watched below
           },
           2, kTint,
           [](HeldColourWorld& w)
           { EXPECT_EQ(w.Mesh()->sharedMaterial(), w.shared) << "not copied again"; }}}},
        {"the body is given a copy that is then recoloured",
         {{[](HeldColourWorld& w)
           {
               // The copy starts with the animator's colour and is recoloured only after it has
               // been assigned. Judging it by its state at the moment of assignment would leave it
               // green.
               auto copy = std::make_shared<Material>(*w.Mesh()->sharedMaterial());
               w.Mesh()->SetSharedMaterial(copy);
               copy->SetColor(kGreen);
           },
           1, kTint}}},
        {"the animator is disabled while the game writes",
         {{[](HeldColourWorld& w)
           {
               // While the animator is disabled, the game's green has to stay for all three
               // frames. The tint returns only in the next step, with the first frame after
               // enabling.
               w.animator->SetEnabled(false);
               w.Mesh()->material()->SetColor(kGreen);
           },
           3, kGreen},
          {[](HeldColourWorld& w) { w.animator->SetEnabled(true); }, 1, kTint}}},
        {"the object is switched off and on",
         {{[](HeldColourWorld& w)
           {
               w.unit->SetActive(false);
               w.Mesh()->material()->SetColor(kGreen);
               w.unit->SetActive(true);
           },
           1, kTint}}},
        {"time stands still",
         {{[](HeldColourWorld& w)
           {
               // With a time scale of 0 the animator's time does not advance, yet frames still run
               // and the held colour must still win over the green.
               Time::SetTimeScale(0);
               w.Mesh()->material()->SetColor(kGreen);
           },
           2, kTint},
          {[](HeldColourWorld&) { Time::SetTimeScale(1); }, 1, kTint}}},
        {"another state holds another colour",
         {{[](HeldColourWorld& w) { w.animator->Play("Green"); }, 2, kGreen},
          {[](HeldColourWorld& w) { w.animator->Play("Tint"); }, 1, kTint}}},
        {"the clip is edited and bound again",
         {{[](HeldColourWorld& w)
           {
               for (float& v : w.animator->states[0].motion.curves[0].keys[0].value.v)
                   v = 0.25f;
               // Needed for the edited key to take effect, as the colour of a held state is not
               // sampled again by itself.
               w.animator->Rebind();
           },
           2, Color(0.25f, 0.25f, 0.25f, 0.25f)}}},
        {"the renderer is replaced",
         {{[](HeldColourWorld& w)
           {
               DestroyImmediate(w.Mesh());
               // The new renderer gets its own green material before the next frame, so the tint
               // seen afterwards must have been written to this renderer and not to the one
               // destroyed.
               w.body->AddComponent<MeshRenderer>()->material()->SetColor(kGreen);
           },
           1, kTint}}},
        {"a sprite comes and goes",
         {{[](HeldColourWorld& w) { w.body->AddComponent<SpriteRenderer>(); }, 1, kTint,
           [](HeldColourWorld& w) { EXPECT_EQ(w.body->GetComponent<SpriteRenderer>()->color(), kTint); }},
          {[](HeldColourWorld& w)
           {
               DestroyImmediate(w.body->GetComponent<SpriteRenderer>());
               w.Mesh()->material()->SetColor(kGreen);
           },
           1, kTint}}},
    };
    return cases;
}

class HeldColourTest : public ::testing::TestWithParam<HeldColourCase>
{
protected:
    App app;
};
} // namespace

// Builds a body and a twin that share one material, lets the animator hold its tint on the body,
// then runs the steps of the case. At the end the twin must still have the original material, with
// only the game's writes in it.
TEST_P(HeldColourTest, EveryFrameEndsWithTheColourWrittenEveryFrame)
{
    GameObject* unit = GameObject::Create("Unit");
    GameObject* body = CreatePrimitive(PrimitiveType::Cube, "Body", unit->transform());
    auto shared = std::make_shared<Material>("Lit");
    body->GetComponent<MeshRenderer>()->SetSharedMaterial(shared);
    GameObject* twin = CreatePrimitive(PrimitiveType::Cube, "Twin");
    twin->GetComponent<MeshRenderer>()->SetSharedMaterial(shared);
    auto* a = unit->AddComponent<Animator>();
    a->states = {State("Tint", true, {Curve("Body", "color", {{0, {1, 0.95f, 0.5f, 1}}}, "step")}, 1),
                 State("Green", true, {Curve("Body", "color", {{0, {0, 1, 0, 1}}, {1, {0, 1, 0, 1}}})}, 1)};
    HeldColourWorld w{app, unit, body, a, shared};
    app.StepFrames(3, kDt); // written, then found there: held from here on
    ASSERT_EQ(w.Seen(), kTint);

    // Kept apart from the world's own pointer, which a step may redirect, so the twin can be
    // compared with the material it began with.
    const std::shared_ptr<Material> twinsAtStart = shared;
    for (size_t i = 0; i < GetParam().steps.size(); ++i)
    {
        const HeldColourStep& step = GetParam().steps[i];
        step.action(w);
        app.StepFrames(step.frames, kDt);
        EXPECT_EQ(w.Seen(), step.expected) << "after step " << i;
        if (step.check)
            step.check(w);
    }
    // Puts the global time scale back in case a step changed it, before another test starts.
    Time::SetTimeScale(1);
    EXPECT_EQ(twin->GetComponent<MeshRenderer>()->sharedMaterial(), twinsAtStart);
    EXPECT_EQ(twinsAtStart->color(), GetParam().twin) << "the twin's material is written by the game alone";
}

INSTANTIATE_TEST_SUITE_P(WritesBetweenFrames, HeldColourTest, ::testing::ValuesIn(HeldColourCases()),
                         [](const auto& info)
                         {
                             // Test names may hold only letters, digits and underscores, so spaces
                             // and commas are dropped: "nothing else writes" becomes
                             // "nothingelsewrites". Case names must still differ once that is
                             // done.
                             std::string n;
                             for (char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     n += c;
                             return n;
                         });

// A kept colour is checked against its material's revision only, and not compared at all while the
// pose is one a complete pass already went through. Passes nested in a pass (a curve switches on an
// object whose OnEnable evaluates, plays or fades the animator), materials swapped for copies of the
// same revision, emptied or recoloured behind the animator's back, and a standing animator over a
// foreign write must all end where writing the colours every frame would.
namespace
{
// A global, because the hook component is created by AddComponent and has no way to be given a
// function. Null means the hook does nothing.
std::function<void()> gOnEnable;
class EnableHook : public Behaviour
{
protected:
    void OnEnable() override
    {
        if (gOnEnable)
            gOnEnable();
    }
};

const Color kHeld(0, 1, 0, 0.5f); // "Hold"'s colour of the body
constexpr float kHeldAlpha = 0.25f; // and alpha of the second body

struct NestedWorld
{
    GameObject* unit;
    GameObject* body;
    GameObject* body2;
    Animator* animator;
    MeshRenderer* Mesh() const { return body->GetComponent<MeshRenderer>(); }
    MeshRenderer* Mesh2() const { return body2->GetComponent<MeshRenderer>(); }
};

// The steps run one after another on the same scene, so the expected colours include what earlier
// steps left behind.
struct NestedStep
{
    const char* what;
    // Run as the switched-off child comes on in the next frame's pass (null: no hook, the child
    // stays on), after before() ran between frames.
    std::function<void(NestedWorld&)> onEnable;
    std::function<void(NestedWorld&)> before;
    int frames;
    Color body;  // the body's colour after the frames
    Color body2; // the second body's
};
} // namespace

TEST(KeptColourTest, NestedPassesAndMaterialSwapsEndWithTheColoursWrittenEveryFrame)
{
    App app;
    GameObject* unit = GameObject::Create("Unit");
    GameObject* sw = GameObject::Create("Switch", unit->transform());
    sw->AddComponent<EnableHook>();
    // The child starts inactive. The animator turning it on in the middle of a pass is what calls
    // the hook, and so runs code inside that pass.
    sw->SetActive(false);
    NestedWorld w{unit, CreatePrimitive(PrimitiveType::Cube, "Body", unit->transform()),
                  CreatePrimitive(PrimitiveType::Cube, "Body2", unit->transform()), nullptr};
    w.animator = unit->AddComponent<Animator>();
    // Each state switches the child on. A state without that curve would return it to inactive,
    // the value found at the start, and the check after each step expects it to be on.
    w.animator->states = {
        State("Hold", true,
              {Curve("Switch", "active", {{0, {1}}}), Curve("Body", "color", {{0, {0, 1, 0, 0.5f}}}),
               Curve("Body2", "alpha", {{0, {kHeldAlpha}}})},
              1),
        State("Move", true,
              {Curve("Switch", "active", {{0, {1}}}),
               Curve("Body", "color", {{0, {0, 0, 0, 0}}, {1, {1, 1, 1, 1}}}),
               Curve("Body2", "alpha", {{0, {0.0f}}, {1, {1.0f}}})},
              1),
        State("Other", true,
              {Curve("Switch", "active", {{0, {1}}}), Curve("Body", "color", {{0, {1, 0, 1, 1}}}),
               Curve("Body2", "alpha", {{0, {0.75f}}})},
              1)};
    // Magenta is also the body colour of "Other". Half-way from the held (0, 1, 0, 0.5) to it the
    // blend is (0.5, 0.5, 0.5, 0.75), and the second body's alpha is (0.25 + 0.75) / 2 = 0.5.
    const Color red(1, 0, 0, 1), blue(0, 0, 1, 1), magenta(1, 0, 1, 1), yellow(1, 1, 0, 1);
    auto paint = [](MeshRenderer* m, const Color& c) { m->material()->SetColor(c); };
    // Declared outside the steps because later ones reuse the materials of earlier ones, and the
    // last two checks look at them again after the loop.
    std::shared_ptr<Material> copy, old, second;
    auto nothing = [](NestedWorld&) {};
    // The second body is driven by alpha only, so its red, green and blue are whatever was painted
    // last: white, then magenta, blue and finally yellow. Reordering steps changes these
    // expectations.
    const NestedStep steps[] = {
        {"held from the start", nullptr, nothing, 3, kHeld, Color(1, 1, 1, kHeldAlpha)},
        {"both painted, then a nested pass",
         [&](NestedWorld& w)
         {
             paint(w.Mesh(), red);
             paint(w.Mesh2(), magenta);
             // A complete pass runs inside the one that switched the child on. It writes over both
             // paints, and the outer pass then has to finish correctly with what the inner one
             // left.
             w.animator->Evaluate(0);
         },
         nothing, 2, kHeld, Color(1, 0, 1, kHeldAlpha)},
        {"a nested pass, then the body painted",
         [&](NestedWorld& w)
         {
             w.animator->Evaluate(0);
             // Here the paint comes after the nested pass, and only one frame is stepped. The
             // outer pass must therefore write the colour itself and not rely on the inner pass
             // having done so.
             paint(w.Mesh(), red);
         },
         nothing, 1, kHeld, Color(1, 0, 1, kHeldAlpha)},
        {"another state played and stepped, played back, the second body painted",
         [&](NestedWorld& w)
         {
             w.animator->Play("Move");
             w.animator->Evaluate(kDt);
             // Back in "Hold" before the outer pass continues, but with the colours of "Move" on
             // the bodies. That the state is the same as before does not mean its pose is still in
             // place.
             w.animator->Play("Hold");
             paint(w.Mesh2(), blue);
         },
         nothing, 3, kHeld, Color(0, 0, 1, kHeldAlpha)},
        {"a fade begun, stepped and dropped",
         [&](NestedWorld& w)
         {
             w.animator->Evaluate(kDt);
             w.animator->CrossFade("Move", 0.1f);
             w.animator->Evaluate(kDt);
             w.animator->Play("Hold");
         },
         nothing, 3, kHeld, Color(0, 0, 1, kHeldAlpha)},
        // Between held colours, each frame of the fade a new pose over the one kept.
        {"half way through a fade to another held colour", nullptr,
         [&](NestedWorld& w) { w.animator->CrossFade("Other", 4 * kDt); }, 2, Color(0.5f, 0.5f, 0.5f, 0.75f),
         Color(0, 0, 1, 0.5f)},
        {"the fade over", nullptr, nothing, 3, Color(1, 0, 1, 1), Color(0, 0, 1, 0.75f)},
        {"played back", nullptr, [&](NestedWorld& w) { w.animator->Play("Hold"); }, 1, kHeld,
         Color(0, 0, 1, kHeldAlpha)},
        {"given a red copy", nullptr,
         [&](NestedWorld& w)
         {
             auto c = std::make_shared<Material>(*w.Mesh()->sharedMaterial());
             c->SetColor(red);
             w.Mesh()->SetSharedMaterial(c);
         },
         1, kHeld, Color(0, 0, 1, kHeldAlpha)},
        {"given a copy of the same revision, the old one recoloured", nullptr,
         [&](NestedWorld& w)
         {
             // The copy equals the old material in colour and revision, so only its identity shows
             // the swap. Painting the old one blue reveals any later write to it, which the check
             // after the loop looks for.
             old = w.Mesh()->sharedMaterial();
             copy = std::make_shared<Material>(*old);
             old->SetColor(blue);
             w.Mesh()->SetSharedMaterial(copy);
         },
         1, kHeld, Color(0, 0, 1, kHeldAlpha)},
        {"no materials: the colour makes one", nullptr,
         [&](NestedWorld& w)
         {
             // With no material in the list, writing the colour has to create one, and the check
             // below requires it to exist.
             w.Mesh()->SetSharedMaterials({});
             second = std::make_shared<Material>(*copy);
             second->SetColor(red);
         },
         1, kHeld, Color(0, 0, 1, kHeldAlpha)},
        {"the copy first again", nullptr,
         [&](NestedWorld& w) { w.Mesh()->SetSharedMaterials({copy, second}); }, 1, kHeld,
         Color(0, 0, 1, kHeldAlpha)},
        {"the copy assigned another material's properties", nullptr,
         [&](NestedWorld&)
         {
             auto other = std::make_shared<Material>(*copy);
             // The assignment below replaces the contents while the renderer keeps the same
             // material object, so comparing pointers would show no change.
             other->SetColor(Color(0.25f, 0.5f, 0.75f, 1));
             *copy = *other;
         },
         1, kHeld, Color(0, 0, 1, kHeldAlpha)},
        {"standing still over a foreign write", nullptr,
         [&](NestedWorld& w)
         {
             w.animator->Play("Hold", 0, 0.0f);
             // At speed 0 the animator stays on one pose in each frame. That must not stop it from
             // writing over the yellow painted on both bodies.
             w.animator->SetSpeed(0);
             paint(w.Mesh(), yellow);
             paint(w.Mesh2(), yellow);
         },
         2, kHeld, Color(1, 1, 0, kHeldAlpha)},
        {"the renderer removed and added again", nullptr,
         [&](NestedWorld& w)
         {
             w.animator->SetSpeed(1);
             DestroyImmediate(w.Mesh());
             w.body->AddComponent<MeshRenderer>();
         },
         2, kHeld, Color(1, 1, 0, kHeldAlpha)},
    };
    for (const NestedStep& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.before(w);
        if (step.onEnable)
        {
            // Refers to the loop's current step, so it is cleared again after the frames.
            gOnEnable = [&] { step.onEnable(w); };
            // Switched off between frames so that the next pass switches it on and runs the hook.
            // With several frames only the first one does, as the child is already on in the rest.
            sw->SetActive(false);
        }
        app.StepFrames(step.frames, kDt);
        gOnEnable = nullptr;
        EXPECT_TRUE(sw->activeSelf());
        const auto& m = w.Mesh()->sharedMaterial();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->color(), step.body);
        ASSERT_NE(w.Mesh2()->sharedMaterial(), nullptr);
        EXPECT_EQ(w.Mesh2()->sharedMaterial()->color(), step.body2);
    }
    // By now the body has moved on to other materials. Blue here shows that the animator stopped
    // writing to this one once it was swapped out.
    EXPECT_EQ(old->color(), blue) << "a material the body left is not written";
    EXPECT_EQ(second->color(), red);
}

// An alpha curve keeps the rest of the colour as others wrote it and its alpha over theirs.
TEST_F(AnimatorTest, AHeldAlphaIsWrittenAgainOnlyOverAnotherWriter)
{
    GameObject* body = CreatePrimitive(PrimitiveType::Cube, "Body", unit->transform());
    auto* mesh = body->GetComponent<MeshRenderer>();
    Make({State("Fade", true, {Curve("Body", "alpha", {{0, {0.5f}}})}, 1)});
    Frames(3);
    EXPECT_EQ(mesh->material()->color(), Color(1, 1, 1, 0.5f));
    // Same alpha as the curve but another colour: the animator may leave it alone, and must not
    // bring back the white it saw before.
    mesh->material()->SetColor(Color(0, 1, 0, 0.5f));
    Frames(1);
    EXPECT_EQ(mesh->material()->color(), Color(0, 1, 0, 0.5f)) << "the same alpha: left alone";
    // Now the alpha differs. Only that part is put back to 0.5, and the new blue stays.
    mesh->material()->SetColor(Color(0, 0, 1, 1));
    Frames(2);
    EXPECT_EQ(mesh->material()->color(), Color(0, 0, 1, 0.5f));
}
