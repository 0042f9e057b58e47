// Particle emission, life, motion and control, and line / trail geometry. No GPU: they step in the
// frame with or without one.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/json/Json.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"

namespace
{
using namespace engine;

constexpr float kDt = 1.0f / 60.0f;

// Holds one App for the whole test. Tests that compare several runs call App::ResetWorld between
// them, so that each run starts with no objects left from the one before.
class Particles : public ::testing::Test
{
protected:
    // A system that emits only what the test asks for, from a point, forever-lived.
    ParticleSystem* Make(uint32_t seed = 7)
    {
        GameObject* go = GameObject::Create("Fx");
        auto* ps = go->AddComponent<ParticleSystem>();
        // A system plays from the moment it is added, so it is stopped and emptied before its
        // settings change. Tests then call Play themselves and start with the seed set here.
        ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
        ps->useAutoRandomSeed = false;
        ps->randomSeed = seed;
        ps->main.startLifetime = 100;
        ps->emission.rateOverTime = 0;
        return ps;
    }
    App app;
};

TEST_F(Particles, TheSameSeedGivesTheSameParticles)
{
    // At 50 per second, 0.75 s gives about 37 particles, and with a lifetime of 100 s none of them
    // dies. Speed and direction are random, so their positions show the seed.
    auto run = [&](uint32_t seed)
    {
        App::ResetWorld();
        ParticleSystem* ps = Make(seed);
        ps->emission.rateOverTime = 50;
        ps->main.startSpeed = ParticleRange(1, 4);
        ps->main.gravityModifier = 0.5f;
        ps->shape.shapeType = ParticleSystemShapeType::Sphere;
        ps->Play();
        app.StepFrames(45, kDt);
        std::vector<Vector3> out;
        for (auto& p : ps->particles())
            out.push_back(p.position);
        return out;
    };
    auto a = run(11), b = run(11), c = run(12);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i], b[i]);
    EXPECT_NE(a.front(), c.front());
}

TEST_F(Particles, PlayOnAwakeStartsWithTheSettingsMadeAfterAddComponent)
{
    auto run = [&](int randomDraws)
    {
        App::ResetWorld();
        for (int i = 0; i < randomDraws; ++i)
            Random::value(); // the process-wide generator must not matter with a fixed seed
        // The system is already playing here, yet the seed and rate set below must still count. If
        // the seed were drawn while the component is added, the extra draws above would move the
        // first particle.
        auto* ps = GameObject::Create("Fx")->AddComponent<ParticleSystem>();
        EXPECT_TRUE(ps->isPlaying());
        ps->useAutoRandomSeed = false;
        ps->randomSeed = 99;
        ps->emission.rateOverTime = 30;
        // Twenty frames at 30 per second give about ten particles, so there is a first one to
        // read.
        app.StepFrames(20, kDt);
        return ps->particles().front().position;
    };
    EXPECT_EQ(run(0), run(5));
}

TEST_F(Particles, RateAndBurstsEmitTheirCounts)
{
    struct Case
    {
        float rate;
        std::vector<ParticleBurst> bursts;
        float duration;
        float seconds;
        int expected;
    };
    // A burst is its time, count, cycles and the gap between them. In the third row 4 particles
    // come at 0.2, 0.45 and 0.7 s, which makes 12. In the fourth a one second loop bursts at 0, 1
    // and 2 s, which makes 15. The last adds 20 from the rate to a burst of 10.
    const Case cases[] = {
        {10, {}, 5, 1.0f, 10},
        {0, {{0, 30, 1, 0.01f}}, 5, 0.1f, 30},
        {0, {{0.2f, 4, 3, 0.25f}}, 5, 1.0f, 12}, // three cycles, 0.25 s apart
        {0, {{0, 5, 1, 0.01f}}, 1, 2.5f, 15},    // a looping system bursts each cycle
        {20, {{0.5f, 10, 1, 0.01f}}, 5, 1.0f, 30},
    };
    for (const Case& c : cases)
    {
        App::ResetWorld();
        ParticleSystem* ps = Make();
        ps->emission.rateOverTime = c.rate;
        ps->emission.bursts = c.bursts;
        ps->main.duration = c.duration;
        ps->Play();
        app.StepSeconds(c.seconds, kDt);
        // Frames cut time into steps, so the particle due right at the end may fall on either side
        // of it; hence the tolerance of one.
        EXPECT_NEAR(ps->particleCount(), c.expected, 1) << "rate " << c.rate << " seconds " << c.seconds;
    }
}

TEST_F(Particles, ParticlesDieAtTheEndOfTheirLifetime)
{
    ParticleSystem* ps = Make();
    ps->main.startLifetime = ParticleRange(0.5f);
    ps->Play();
    // Emit adds its particles at once and apart from the rate, which is zero here, so all twenty
    // have the same age.
    ps->Emit(20);
    app.StepSeconds(0.45f, kDt);
    EXPECT_EQ(ps->particleCount(), 20);
    // The total is now 0.55 s, past the lifetime of 0.5 s; the check before it was at 0.45 s.
    app.StepSeconds(0.1f, kDt);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, GravityAndStartSpeedMoveParticles)
{
    ParticleSystem* ps = Make();
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->main.startSpeed = ParticleRange(0);
    ps->main.gravityModifier = 1;
    // Without a shape the particle starts at the emitter's own position, so the whole distance
    // measured comes from the motion.
    ps->shape.enabled = false;
    ps->Play();
    ps->Emit(1);
    app.StepSeconds(1, kDt);
    ASSERT_EQ(ps->particleCount(), 1);
    // Half of g times one second squared is 4.905. The tolerance leaves room for stepping frame by
    // frame: adding speed before moving, for example, gives about 4.99 after 60 steps.
    EXPECT_NEAR(ps->particles()[0].position.y, -0.5f * 9.81f, 0.2f);

    // Without gravity the start speed carries the particle along the emitter's +z.
    App::ResetWorld();
    ps = Make();
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->main.startSpeed = ParticleRange(3);
    ps->shape.enabled = false;
    ps->transform()->SetEulerAngles({-90, 0, 0}); // +z now points up
    ps->Play();
    ps->Emit(1);
    app.StepSeconds(1, kDt);
    EXPECT_NEAR(ps->particles()[0].position.y, 3, 0.05f);
}

TEST_F(Particles, LocalParticlesMoveWithTheirObjectWorldOnesStay)
{
    for (auto space : {ParticleSystemSimulationSpace::Local, ParticleSystemSimulationSpace::World})
    {
        App::ResetWorld();
        ParticleSystem* ps = Make();
        ps->main.simulationSpace = space;
        ps->main.startSpeed = ParticleRange(0);
        ps->shape.enabled = false;
        ps->Play();
        ps->Emit(1);
        // This step comes before the object moves, so the particle already exists at the old place
        // when the emitter goes to x = 5.
        app.Step(kDt);
        ps->transform()->SetPosition({5, 0, 0});
        app.Step(kDt);
        Vector3 stored = ps->particles()[0].position;
        // Positions are stored in the simulation space. A local one stays at 0 and has to pass
        // through the transform to show 5; a world one is compared as it stands.
        Vector3 world =
            space == ParticleSystemSimulationSpace::Local ? ps->transform()->TransformPoint(stored) : stored;
        EXPECT_NEAR(world.x, space == ParticleSystemSimulationSpace::Local ? 5 : 0, 1e-4f);
    }
}

TEST_F(Particles, StopEndsEmissionAndClearRemovesParticles)
{
    ParticleSystem* ps = Make();
    ps->emission.rateOverTime = 60;
    ps->Play();
    app.StepSeconds(0.5f, kDt);
    int before = ps->particleCount();
    ps->Stop();
    // Stop ends the playing state at once, even with particles alive. A run that reaches its own
    // end differs: it counts as playing until its last particle dies.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
    app.StepSeconds(0.5f, kDt);
    // An exact match is possible because the particles live for 100 s, so the count could change
    // only through new ones.
    EXPECT_EQ(ps->particleCount(), before) << "no new particles, the old ones live on";
    EXPECT_TRUE(ps->IsAlive());
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(Particles, PauseFreezesAndPlayResumes)
{
    ParticleSystem* ps = Make();
    ps->main.startSpeed = ParticleRange(2);
    ps->Play();
    ps->Emit(3);
    app.Step(kDt);
    ps->Pause();
    Vector3 held = ps->particles()[0].position;
    // Paused frames must not be made up later either: the position is compared exactly, and three
    // particles remain after resuming.
    app.StepFrames(10, kDt);
    EXPECT_TRUE(ps->isPaused());
    EXPECT_EQ(ps->particles()[0].position, held);
    ps->Play();
    app.Step(kDt);
    EXPECT_NE(ps->particles()[0].position, held);
    EXPECT_EQ(ps->particleCount(), 3) << "resuming does not restart";
}

TEST_F(Particles, ANonLoopingRunFinishesAndRunsItsStopAction)
{
    ParticleSystem* ps = Make();
    // The run emits for 0.5 s and its particles live 0.2 s, so the last one dies at about 0.7 s.
    // The two checks, at 0.6 s and 0.9 s, lie on either side of that.
    ps->main.loop = false;
    ps->main.duration = 0.5f;
    ps->main.startLifetime = ParticleRange(0.2f);
    ps->main.stopAction = ParticleSystemStopAction::Destroy;
    ps->emission.rateOverTime = 40;
    // The handle turns false once the object is destroyed, so it can be tested after the last
    // step, when the raw pointer must no longer be used.
    Ref<GameObject> owner(ps->gameObject());
    ps->Play();
    app.StepSeconds(0.6f, kDt);
    ASSERT_TRUE(owner);
    EXPECT_TRUE(ps->isPlaying()) << "playing while its last particles live";
    EXPECT_FALSE(ps->isEmitting());
    app.StepSeconds(0.3f, kDt);
    EXPECT_FALSE(owner) << "destroyed once the last particle died";
}

TEST_F(Particles, CapacityAndScaledTimeAreHonoured)
{
    ParticleSystem* ps = Make();
    ps->main.maxParticles = 25;
    ps->Play();
    // Emitting beyond the capacity fills it and drops the rest: 25 of 100 stay.
    ps->Emit(100);
    EXPECT_EQ(ps->particleCount(), 25);

    App::ResetWorld();
    ps = Make();
    ps->emission.rateOverTime = 60;
    ps->Play();
    Time::SetTimeScale(0);
    app.StepSeconds(1, kDt);
    EXPECT_EQ(ps->particleCount(), 0) << "scaled time stopped";
    // The setting takes effect on a system that is already playing. From here frames count in full
    // in spite of the time scale of 0, so one second at 60 per second gives 60.
    ps->main.useUnscaledTime = true;
    app.StepSeconds(1, kDt);
    EXPECT_NEAR(ps->particleCount(), 60, 1);
}

TEST_F(Particles, SizeAndColourFollowTheirCurvesOverLife)
{
    ParticleCurve curve;
    // Keys are joined by straight lines: 0.25 lies halfway between 1 at 0 and 3 at 0.5, which
    // gives 2. Beyond the last key its value holds, and a curve without keys gives 1.
    curve.keys = {{0, 1}, {0.5f, 3}, {1, 0}};
    EXPECT_FLOAT_EQ(curve.Evaluate(0.25f), 2);
    EXPECT_FLOAT_EQ(curve.Evaluate(2), 0);
    EXPECT_FLOAT_EQ(ParticleCurve().Evaluate(0.3f), 1);
    ParticleGradient g;
    g.keys = {{0, Color(1, 0, 0, 1)}, {1, Color(0, 0, 1, 0)}};
    // Alpha is blended like the other channels, from 1 to 0, and a time before the first key gives
    // the first colour.
    EXPECT_EQ(g.Evaluate(0.5f), Color(0.5f, 0, 0.5f, 0.5f));
    EXPECT_EQ(g.Evaluate(-1), Color(1, 0, 0, 1));
}

// Without a GPU a system keeps its frames' steps, its stops and its restarts after a stop waiting
// until something reads it. Each case plays the same frames twice, once as a frame that is drawn
// runs them (every step at once) and once without, and the particles, the state and the shared
// generator's next draw must come out the same: a wait that ran a step late, with another seed
// or in another order shows here.
TEST_F(Particles, StepsThatWaitWithoutAGpuRunAsTheFramesWould)
{
    // A script of frames and calls for one system. It runs after Play, and the loop flag is set
    // before it.
    struct Case
    {
        const char* what;
        bool loop;
        std::function<void(ParticleSystem*, App&)> frames;
    };
    const Case cases[] = {
        {"an emitter under gravity", true, [](ParticleSystem*, App& app) { app.StepFrames(45, kDt); }},
        {"stopped, the shared generator drawn, played again", true,
         [](ParticleSystem* ps, App& app)
         {
             app.StepFrames(20, kDt);
             ps->Stop();
             app.StepFrames(10, kDt);
             // This draw moves the shared generator between the stop and the restart. A restart
             // that took its seed before or after its turn would get another number, and its
             // particles would differ.
             Random::value();
             ps->Play();
             app.StepFrames(20, kDt);
         }},
        {"stopped and cleared, played, stopped at once and played", true,
         [](ParticleSystem* ps, App& app)
         {
             app.StepFrames(12, kDt);
             ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
             app.StepFrames(3, kDt);
             // No frame passes between these three calls, so nothing but their order tells a
             // waiting system what to do.
             ps->Play();
             ps->Stop();
             ps->Play();
             app.StepFrames(12, kDt);
         }},
        {"paused and resumed", true,
         [](ParticleSystem* ps, App& app)
         {
             app.StepFrames(15, kDt);
             // The ten frames that follow must not be added to the waiting steps, while the
             // fifteen before must still count.
             ps->Pause();
             app.StepFrames(10, kDt);
             ps->Play();
             app.StepFrames(10, kDt);
         }},
        {"a run that ends, then its particles", false, [](ParticleSystem*, App& app) { app.StepFrames(50, kDt); }},
        {"a run that ended, played again", false,
         [](ParticleSystem* ps, App& app)
         {
             // Emission ends at 0.5 s and the longest life is 0.6 s, so after 1.5 s the run and
             // its particles are over and Play starts a new one.
             app.StepFrames(90, kDt);
             ps->Play();
             app.StepFrames(10, kDt);
         }},
        {"emitting between frames", true,
         [](ParticleSystem* ps, App& app)
         {
             app.StepFrames(10, kDt);
             // The five join the system as it is at this moment, so the ten frames before must
             // take effect first; else the new particles would be aged by them and the random
             // draws would change order.
             ps->Emit(5);
             app.StepFrames(10, kDt);
         }},
        {"its end set to disable the object, then stopped", true,
         [](ParticleSystem* ps, App& app)
         {
             app.StepFrames(20, kDt);
             // The end changes while earlier steps may still be waiting. Whether the object is
             // then switched off is compared through the active flag.
             ps->main.stopAction = ParticleSystemStopAction::Disable;
             ps->Stop();
             app.StepFrames(20, kDt);
         }},
        {"longer than the longest wait", true, [](ParticleSystem*, App& app) { app.StepFrames(700, kDt); }},
        {"frames of other lengths and a new speed", true,
         [](ParticleSystem* ps, App& app)
         {
             app.StepFrames(10, kDt);
             app.StepFrames(10, kDt * 2);
             // From here a frame counts 2/60 s times 0.5, which is 1/60 s. The frames before were
             // taken at speed 1 and must keep it, even if they have not been run yet.
             ps->main.simulationSpeed = 0.5f;
             app.StepFrames(10, kDt * 2);
             app.StepFrames(595, kDt);
         }},
        {"put away and taken out again", true,
         [](ParticleSystem* ps, App& app)
         {
             app.StepFrames(20, kDt);
             // The five frames while the object is off must leave no steps behind. playOnAwake is
             // still on, so the system starts anew when the object returns.
             ps->gameObject()->SetActive(false);
             app.StepFrames(5, kDt);
             ps->gameObject()->SetActive(true);
             app.StepFrames(20, kDt);
         }},
        // Its particles go either way; the time it was put away at stays, read once it is back.
        {"read every frame, put away after a step that waited, back without playing on awake", true,
         [](ParticleSystem* ps, App& app)
         {
             for (int f = 0; f < 20; ++f)
             {
                 app.StepFrames(1, kDt);
                 ps->time();
             }
             // The read in each turn of the loop has used up that turn's step, so exactly one step
             // is waiting when the object is put away.
             app.StepFrames(1, kDt);
             ps->main.playOnAwake = false;
             ps->gameObject()->SetActive(false);
             app.StepFrames(5, kDt);
             ps->gameObject()->SetActive(true);
             app.StepFrames(5, kDt);
         }},
        {"a run that ended, put away while its particles lived, back without playing on awake", false,
         [](ParticleSystem* ps, App& app)
         {
             // 33 frames are 0.55 s: the run of 0.5 s has ended, but lives of 0.2 to 0.6 s leave
             // some of its particles alive.
             app.StepFrames(33, kDt);
             ps->main.playOnAwake = false;
             ps->gameObject()->SetActive(false);
             ps->gameObject()->SetActive(true);
             app.StepFrames(3, kDt);
         }},
        {"stopped, played again and put away, back without playing on awake", true,
         [](ParticleSystem* ps, App& app)
         {
             app.StepFrames(10, kDt);
             ps->Stop();
             app.StepFrames(2, kDt);
             // The restart and the seven frames after it may all still wait when the object is put
             // away, and with playOnAwake off no new start covers up a mistake in them.
             ps->Play();
             app.StepFrames(7, kDt);
             ps->main.playOnAwake = false;
             ps->gameObject()->SetActive(false);
             ps->gameObject()->SetActive(true);
             app.StepFrames(2, kDt);
         }},
    };
    // What a run leaves behind. The floats are compared exactly, so waiting steps have to repeat
    // the same arithmetic in the same order and cannot be joined into one longer step.
    struct Seen
    {
        std::vector<Vector3> positions;
        std::vector<float> ages;
        bool playing = false, emitting = false, stopped = false, paused = false, active = false;
        float time = 0;
        float nextShared = 0;
    };
    auto run = [&](const Case& c, bool drawn)
    {
        App::ResetWorld();
        RenderWorld::Get().drawing = drawn;
        // Both runs begin with the same shared generator; without this their seeds and the last
        // draw could not be compared.
        Random::InitState(5);
        ParticleSystem* ps = Make();
        ps->useAutoRandomSeed = true; // restarts draw their seeds from the shared generator
        ps->main.loop = c.loop;
        ps->main.duration = 0.5f;
        ps->main.startLifetime = ParticleRange(0.2f, 0.6f);
        ps->main.startSpeed = ParticleRange(1, 3);
        ps->main.gravityModifier = 0.5f;
        ps->shape.shapeType = ParticleSystemShapeType::Sphere;
        ps->emission.rateOverTime = 40;
        ps->emission.bursts = {{0.1f, 5, 1, 0.01f}};
        ps->Play();
        c.frames(ps, app);
        Seen seen;
        seen.nextShared = Random::value(); // before any read: the draws made in the frames alone
        for (const auto& p : ps->particles())
        {
            seen.positions.push_back(p.position);
            seen.ages.push_back(p.age);
        }
        seen.playing = ps->isPlaying();
        seen.emitting = ps->isEmitting();
        seen.stopped = ps->isStopped();
        seen.paused = ps->isPaused();
        seen.active = ps->gameObject()->activeSelf();
        seen.time = ps->time();
        return seen;
    };
    // The flag outlives both runs, so the value found here is put back at the end for the tests
    // that follow.
    const bool drawing = RenderWorld::Get().drawing;
    for (const Case& c : cases)
    {
        const Seen now = run(c, true), waited = run(c, false);
        EXPECT_EQ(waited.positions, now.positions) << c.what;
        EXPECT_EQ(waited.ages, now.ages) << c.what;
        EXPECT_EQ(waited.playing, now.playing) << c.what;
        EXPECT_EQ(waited.emitting, now.emitting) << c.what;
        EXPECT_EQ(waited.stopped, now.stopped) << c.what;
        EXPECT_EQ(waited.paused, now.paused) << c.what;
        EXPECT_EQ(waited.active, now.active) << c.what;
        EXPECT_EQ(waited.time, now.time) << c.what;
        EXPECT_EQ(waited.nextShared, now.nextShared) << c.what;
    }
    RenderWorld::Get().drawing = drawing;
}

// Calls the test's hook when its object is switched off.
std::function<void()> gOnDisable;
// The hook is a global because AddComponent makes the component without passing it anything. It is
// called only while set, so objects disabled after a run has cleared it do nothing.
class DisableHook : public Behaviour
{
protected:
    void OnDisable() override
    {
        if (gOnDisable)
            gOnDisable();
    }
};

// Without a GPU the frame pass steps the systems whose end does nothing straight from the list and
// takes handles from the first whose end may switch off or destroy others. A crowd of systems of
// mixed ends and times, one of which, as it disables itself, switches off systems before and after
// it in the list and makes a new one, must end every frame as it does when drawn (every system
// stepped through a handle): the same particles, states and draws from the shared generator.
TEST_F(Particles, TheFramePassWithoutAGpuStepsEverySystemAsWhenDrawn)
{
    using Stop = ParticleSystemStopAction;
    struct Setting
    {
        Stop end;
        bool loop;
        bool unscaled;
        float speed;
        bool autoSeed;
    };
    // The one that disables itself sits in the middle; the rest end in nothing, mostly.
    const Setting settings[] = {
        {Stop::None, true, false, 1, true},     {Stop::None, false, false, 1, false},
        {Stop::None, false, true, 1, true},     {Stop::None, true, false, 0.5f, false},
        {Stop::None, false, false, 1, true},    {Stop::Destroy, false, false, 1, true},
        {Stop::None, false, true, 0.5f, false}, {Stop::None, true, false, 1, true},
        {Stop::None, false, false, 2, true},    {Stop::Disable, false, false, 1, true},
        {Stop::None, false, false, 1, false},   {Stop::None, true, true, 1, true},
        {Stop::Destroy, false, false, 2, true}, {Stop::None, false, false, 1, true},
        {Stop::None, true, false, 0.5f, true},  {Stop::None, false, true, 1, false},
        {Stop::Disable, true, false, 1, true},  {Stop::None, false, false, 1, true},
    };
    // Index of the first entry above that ends in Disable. It has to follow if entries are added
    // or moved before it.
    constexpr int kHooked = 9;
    // Enough that the holes they leave are half the list, which is packed then.
    const int switchedOff[] = {2, 3, 4, 6, 10, 11, 13, 14, 15, 17};
    struct Seen
    {
        bool alive = false, active = false, playing = false, stopped = false;
        float time = 0;
        std::vector<Vector3> positions;
        std::vector<float> ages;
        bool operator==(const Seen&) const = default;
    };
    struct Frame
    {
        float nextShared = 0;
        std::vector<Seen> systems;
        bool operator==(const Frame&) const = default;
    };
    auto run = [&](bool drawn, int& hooked)
    {
        App::ResetWorld();
        RenderWorld::Get().drawing = drawn;
        Random::InitState(5);
        // A scaled frame lasts 0.0125 s, an unscaled one about 0.0167 s.
        Time::SetTimeScale(0.75f); // scaled and unscaled steps differ
        // Systems are held by handles, as some are destroyed on the way. The objects below are raw
        // pointers, used only for entries that are switched off and not destroyed.
        std::vector<Ref<ParticleSystem>> all;
        std::vector<GameObject*> objects;
        for (size_t i = 0; i < std::size(settings); ++i)
        {
            const Setting& s = settings[i];
            GameObject* go = GameObject::Create("Fx");
            auto* ps = go->AddComponent<ParticleSystem>();
            ps->useAutoRandomSeed = s.autoSeed;
            // Used only where autoSeed is false. The others take their seeds from the shared
            // generator, so the order in which they start shows in their particles.
            ps->randomSeed = static_cast<uint32_t>(11 + i);
            ps->main.loop = s.loop;
            // Durations go through 0.1, 0.15, 0.2, 0.25 and 0.3 s, so that the systems end on
            // different frames.
            ps->main.duration = 0.1f + 0.05f * static_cast<float>(i % 5);
            ps->main.startLifetime = ParticleRange(0.05f, 0.3f);
            ps->main.startSpeed = ParticleRange(1, 3);
            ps->main.useUnscaledTime = s.unscaled;
            ps->main.simulationSpeed = s.speed;
            ps->main.stopAction = s.end;
            ps->emission.rateOverTime = 30;
            ps->shape.shapeType = ParticleSystemShapeType::Sphere;
            all.emplace_back(ps);
            objects.push_back(go);
        }
        objects[kHooked]->AddComponent<DisableHook>();
        hooked = 0;
        // The hook holds this run's locals by reference, so it has to be cleared before the run
        // returns.
        gOnDisable = [&]
        {
            ++hooked;
            for (int i : switchedOff)
                objects[i]->SetActive(false);
            // This system is made while the frame pass may be walking the list. It is appended to
            // the handles too, so the indices of the first ones stay as they were.
            auto* late = GameObject::Create("Late")->AddComponent<ParticleSystem>();
            late->useAutoRandomSeed = true;
            late->emission.rateOverTime = 20;
            all.emplace_back(late);
        };
        std::vector<Frame> frames;
        for (int f = 0; f < 90; ++f)
        {
            // No null check is needed for the systems picked by index: up to its change here this
            // one ended in nothing, and the ones used at frames 40 and 50 are at most switched
            // off.
            if (f == 30)
                all[1]->main.stopAction = Stop::Destroy; // an end that was None now destroys
            if (f == 40)
            {
                objects[2]->SetActive(true);
                all[0]->main.stopAction = Stop::Disable;
            }
            // The hooked system runs 0.3 s and its particles live up to 0.3 s more, which is 48
            // frames of 0.0125 s, so its first run is over by now.
            if (f == 50)
                all[kHooked]->Play();
            if (f == 60)
                for (auto& ref : all)
                    if (ref)
                        ref->Stop();
            app.StepFrames(1, kDt);
            Frame frame;
            // The draw itself also moves the generator, but by one number a frame in both runs.
            frame.nextShared = Random::value(); // before any read: the draws made in the frames alone
            for (auto& ref : all)
            {
                // A destroyed system leaves an entry with its defaults, so that each index means
                // the same system in both runs.
                Seen seen;
                if (ParticleSystem* ps = ref.get())
                {
                    seen.alive = true;
                    seen.active = ps->gameObject()->activeSelf();
                    seen.playing = ps->isPlaying();
                    seen.stopped = ps->isStopped();
                    // Switched off mid-pass, before or after its step: the time stays as the
                    // pass left it.
                    seen.time = ps->time();
                    for (const auto& p : ps->particles())
                    {
                        seen.positions.push_back(p.position);
                        seen.ages.push_back(p.age);
                    }
                }
                frame.systems.push_back(std::move(seen));
            }
            frames.push_back(std::move(frame));
        }
        gOnDisable = nullptr;
        // The time scale would otherwise stay at 0.75 for whatever runs next.
        Time::SetTimeScale(1);
        return frames;
    };
    const bool drawing = RenderWorld::Get().drawing;
    int hookedDrawn = 0, hookedWaited = 0;
    const std::vector<Frame> drawn = run(true, hookedDrawn), waited = run(false, hookedWaited);
    RenderWorld::Get().drawing = drawing;
    EXPECT_EQ(hookedWaited, hookedDrawn);
    // Two runs in which the hook was never called would agree as well and prove nothing.
    EXPECT_GT(hookedDrawn, 0);
    ASSERT_EQ(waited.size(), drawn.size());
    for (size_t f = 0; f < drawn.size(); ++f)
    {
        // The sizes are asserted, not just expected, because the loop below reads both lists with
        // one index.
        ASSERT_EQ(waited[f].systems.size(), drawn[f].systems.size()) << "frame " << f;
        EXPECT_EQ(waited[f].nextShared, drawn[f].nextShared) << "frame " << f;
        for (size_t i = 0; i < drawn[f].systems.size(); ++i)
            EXPECT_TRUE(waited[f].systems[i] == drawn[f].systems[i]) << "frame " << f << " system " << i;
    }
    // The script did what it is for: systems destroyed, a late one made, particles still about.
    const Frame& last = drawn.back();
    EXPECT_GT(last.systems.size(), std::size(settings));
    // System 5 runs 0.1 s and its particles live at most 0.3 s, so at 0.0125 s a frame it is
    // destroyed by about frame 32.
    EXPECT_FALSE(drawn[40].systems[5].alive);
    int withParticles = 0;
    for (const Frame& frame : drawn)
        for (const Seen& seen : frame.systems)
            withParticles += !seen.positions.empty();
    // Counts one for each system and frame with particles. Without this floor two runs that
    // emitted nothing would compare as equal.
    EXPECT_GT(withParticles, 200);
}

// Gives each test a flat view from above: an orthographic camera ten units up, turned to look
// straight down, on a screen of fixed size. A strip that faces this camera lies in the xz plane,
// which makes its width easy to read.
class Strips : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Screen::SetCurrentSize(100, 100, false);
        GameObject* go = GameObject::Create("Cam");
        cam = go->AddComponent<Camera>();
        cam->SetOrthographic(true);
        go->transform()->SetPosition({0, 10, 0});
        go->transform()->SetEulerAngles({90, 0, 0});
    }
    App app;
    Camera* cam = nullptr;
};

TEST_F(Strips, LineIsAStripFacingTheCameraWithBlendedWidths)
{
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    line->SetStartWidth(0.2f);
    line->SetEndWidth(0.6f);
    line->SetStartColor(Color::red());
    line->SetEndColor(Color::blue());
    DrawList list;
    line->CollectDraws(cam->MakeView(), list);
    ASSERT_EQ(list.items.size(), 1u);
    // Three points with two vertices each make 6. The two pieces between them are two triangles
    // each, which makes 12 indices.
    ASSERT_EQ(list.vertices.size(), 6u);
    EXPECT_EQ(list.items[0].indexCount, 12u);
    // Seen from above the strip spreads along z; the middle point has the mean width.
    EXPECT_NEAR(std::fabs(list.vertices[2].position.z - list.vertices[3].position.z), 0.4f, 1e-5f);
    // Vertices come in pairs, one pair a point: 2 and 3 are the middle with (0.2 + 0.6) / 2 = 0.4,
    // and 4 and 5 are the end with its full 0.6.
    EXPECT_NEAR(std::fabs(list.vertices[4].position.z - list.vertices[5].position.z), 0.6f, 1e-5f);
    EXPECT_NEAR(list.vertices[0].position.y, 0, 1e-6f);
    EXPECT_EQ(list.vertices[0].color, Color32(255, 0, 0, 255));
    EXPECT_EQ(list.vertices[5].color, Color32(0, 0, 255, 255));
    // The texture runs along the line: the middle point is 2 of 4 units along, so its u is 0.5.
    EXPECT_FLOAT_EQ(list.vertices[2].uv.x, 0.5f);

    line->SetUseWorldSpace(false);
    line->transform()->SetPosition({0, 0, 3});
    // Emptied first, so that vertices 0 and 1 belong to the strip made by the next call.
    list.Clear();
    line->CollectDraws(cam->MakeView(), list);
    EXPECT_NEAR((list.vertices[0].position.z + list.vertices[1].position.z) / 2, 3, 1e-5f) << "object space";
}

TEST_F(Strips, TrailKeepsThePositionsOfItsLastSeconds)
{
    GameObject* go = GameObject::Create("Bullet");
    auto* trail = go->AddComponent<TrailRenderer>();
    // The object moves 0.2 a frame, more than the least distance of 0.1, so each frame leaves a
    // point. Those of the last 0.5 s are kept, about 30 of the 60.
    trail->SetTime(0.5f);
    trail->SetMinVertexDistance(0.1f);
    for (int i = 0; i < 60; ++i)
    {
        go->transform()->SetPosition({i * 0.2f, 0, 0});
        app.Step(kDt);
    }
    EXPECT_NEAR(trail->positionCount(), 30, 1);
    // Points run from oldest to newest, so the last one is where the object stood in the last
    // frame, at x = 11.8.
    EXPECT_NEAR(trail->GetPosition(trail->positionCount() - 1).x, 59 * 0.2f, 1e-4f);

    // At 0.2 a frame it takes three frames, 0.6 units, to pass the least distance of 0.5, so 30
    // frames leave about 10 points. Clear is needed because the points of the first half would
    // count as well.
    trail->SetMinVertexDistance(0.5f);
    trail->Clear();
    for (int i = 0; i < 30; ++i)
    {
        go->transform()->SetPosition({i * 0.2f, 0, 0});
        app.Step(kDt);
    }
    EXPECT_NEAR(trail->positionCount(), 10, 1) << "a point only every 0.5 units";

    trail->SetEmitting(false);
    // 0.6 s is longer than the 0.5 s a point is kept, so even the newest is gone.
    app.StepSeconds(0.6f, kDt);
    EXPECT_EQ(trail->positionCount(), 0) << "old points fade out while not emitting";
}
} // namespace

namespace
{
// Ranges in a file: a plain number is a constant, a pair is {"min", "max"} or [min, max].
TEST(ParticleFile, RangesReadAsNumberOrPair)
{
    App app;
    LogCapture log;
    GameObject* go = Templates::BuildAssetFromText(R"({"name": "Fx", "components": [{"type": "ParticleSystem",
        "main": {"startLifetime": 2, "startSpeed": [1, 3], "startSize": {"min": 0.2, "max": 0.4},
                 "startRotation": {"max": 90}, "startDelay": "soon"}}]})",
                                                   "fx");
    ASSERT_NE(go, nullptr);
    auto* ps = go->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    // Makes a pair of both ends, so that one check compares them together and prints both when it
    // fails.
    auto range = [](const ParticleRange& r) { return std::make_pair(r.min, r.max); };
    EXPECT_EQ(range(ps->main.startLifetime), std::make_pair(2.0f, 2.0f));
    EXPECT_EQ(range(ps->main.startSpeed), std::make_pair(1.0f, 3.0f));
    EXPECT_EQ(range(ps->main.startSize), std::make_pair(0.2f, 0.4f));
    EXPECT_EQ(range(ps->main.startRotation), std::make_pair(0.0f, 90.0f)) << "a missing end keeps its value";
    // A value of another kind keeps the default and is reported with its field.
    EXPECT_EQ(range(ps->main.startDelay), std::make_pair(0.0f, 0.0f));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "startDelay"));

    // Writing mirrors reading: a range whose ends are equal becomes a plain number again, any
    // other an object with min and max.
    EXPECT_EQ(ToJson(ParticleRange(1.5f)), "1.5");
    EXPECT_EQ(ToJson(ParticleRange(1, 2.5f)), R"({"min":1.0,"max":2.5})");
}
} // namespace
