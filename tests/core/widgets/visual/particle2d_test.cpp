// The 2D emitter: rates and capacity, completion, particle motion by emitter type, what the mesh
// holds, world space, and owed-time settling.
#include <gtest/gtest.h>

#include <cmath>

#include "core/widgets/visual/Particle2D.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace
{
using namespace engine;

constexpr float kPi = 3.14159265f;
// One frame at 60 frames a second, the step that Step() and most emission tests use.
constexpr float kDt = 1.0f / 60.0f;

// Every variance 0, so each particle is predictable.
Particle2DConfig Steady()
{
    // Capacity 10 over a life of 1 s gives a rate of 10 births a second, and the size falls from
    // 20 to 10. The expected numbers in the tests below rest on these values, so a change here
    // moves them too.
    Particle2DConfig c;
    c.maxParticles = 10;
    c.lifespan = 1;
    c.lifespanVariance = 0;
    c.startSize = 20;
    c.startSizeVariance = 0;
    c.endSize = 10;
    c.endSizeVariance = 0;
    c.speedVariance = 0;
    c.emitAngleVariance = 0;
    return c;
}

// One level of slack per channel, alpha included, since a half such as 0.5 * 255 = 127.5 may round
// either way.
bool Near(Color32 a, Color32 b)
{
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= 1 && d(a.g, b.g) <= 1 && d(a.b, b.b) <= 1 && d(a.a, b.a) <= 1;
}

void Step(Particle2D& e, float seconds)
{
    // The small margin absorbs the rounding error that builds up in t. Without it 0.5 s could run
    // 31 steps in place of 30.
    for (float t = 0; t < seconds - 1e-4f; t += kDt)
        e.AdvanceTime(kDt);
}

TEST(Particle2DConfigure, EmissionRateComesFromCapacityOverLifespan)
{
    Particle2D e;
    e.Init(nullptr, false);
    // The rate of an untouched record; the next lines replace it.
    EXPECT_FLOAT_EQ(e.emissionRate, 10);
    Particle2DConfig c = Steady();
    c.maxParticles = 40;
    c.lifespan = 2;
    e.SetParticle2DConfigVO(c, false);
    // 40 particles / 2 s = 20 births a second.
    EXPECT_FLOAT_EQ(e.emissionRate, 20);
    EXPECT_EQ(e.emissionTime, Particle2D::ENDLESS);
    // A record that does not loop gives its own duration as the emission time, in place of the
    // endless marker.
    c.isLooop = false;
    c.defaultDuration = 3;
    e.SetParticle2DConfigVO(c, false);
    EXPECT_FLOAT_EQ(e.emissionTime, 3);
}

TEST(Particle2DConfigure, ZeroLifespanKeepsTheRateAndMakesNoLiveParticle)
{
    Particle2D e;
    e.Init(nullptr, true);
    Particle2DConfig c = Steady();
    // First a usable life, so there is a known rate to keep: 10 / 4 s = 2.5 a second. A life of 0
    // would make the same division impossible.
    c.lifespan = 4;
    e.SetParticle2DConfigVO(c, false);
    ASSERT_FLOAT_EQ(e.emissionRate, 2.5f);
    c.lifespan = 0;
    e.SetParticle2DConfigVO(c, false);
    EXPECT_FLOAT_EQ(e.emissionRate, 2.5f);
    // Both ways to get a particle are tried, births over time and Populate(). With a life of 0
    // neither may leave one behind, nor any index in the mesh.
    Step(e, 2);
    e.Populate(5);
    EXPECT_EQ(e.numParticles(), 0);
    EXPECT_TRUE(e.indices().empty());
}

TEST(Particle2DConfigure, CapacityIsLimitedAndFullEmittersRefuseMore)
{
    struct Case
    {
        int requested;
        int capacity;
    };
    // The rows sit on both sides of the limit: 16383 passes as it is, one more is cut back to it,
    // and a negative request becomes 0.
    for (Case k : {Case{16383, 16383}, Case{16384, 16383}, Case{100000, 16383}, Case{-3, 0}, Case{7, 7}})
    {
        Particle2D e;
        e.Init(nullptr, false);
        Particle2DConfig c = Steady();
        c.maxParticles = k.requested;
        e.SetParticle2DConfigVO(c, false);
        EXPECT_EQ(e.capacity(), k.capacity) << k.requested;
        // Asks for ten more than the record requested, so the capacity has to do the limiting: the
        // -3 row asks for 7 particles and gets none.
        e.Populate(k.requested + 10);
        EXPECT_EQ(e.numParticles(), k.capacity) << k.requested;
        e.Populate(1);
        EXPECT_EQ(e.numParticles(), k.capacity) << "a full emitter takes no more";
    }
}

TEST(Particle2DEmission, EmitsAtItsRateUpToCapacity)
{
    Particle2D e;
    e.Init(nullptr, true);
    e.SetParticle2DConfigVO(Steady(), false); // 10 per second, each lives 1 s
    Step(e, 0.5f);
    // 0.5 s at 10 a second is 5 births. One either way is allowed, as a birth may fall on the edge
    // of a frame.
    EXPECT_NEAR(e.numParticles(), 5, 1);
    // Births and deaths balance just under the capacity, never above it.
    for (int i = 0; i < 180; ++i)
    {
        e.AdvanceTime(kDt);
        ASSERT_LE(e.numParticles(), 10);
    }
    EXPECT_GE(e.numParticles(), 9);
    // Each particle is one quad of 4 vertices and 6 indices, so the mesh must follow the live
    // count and hold nothing of dead particles.
    EXPECT_EQ(e.vertices().size(), 4u * static_cast<size_t>(e.numParticles()));
    EXPECT_EQ(e.indices().size(), 6u * static_cast<size_t>(e.numParticles()));
}

TEST(Particle2DEmission, LoopingNeverCompletesAndAOneSecondEffectCompletesOnceAfterTheLastDies)
{
    Particle2D loop;
    loop.Init(nullptr, true);
    int loopCalls = 0;
    loop.OnComplete = [&] { ++loopCalls; };
    loop.SetParticle2DConfigVO(Steady(), false);
    // Ten lifetimes long, so many particles die while the loop goes on; none of those deaths may
    // count as completion.
    Step(loop, 10);
    EXPECT_EQ(loopCalls, 0);
    EXPECT_FALSE(loop.isOver());

    Particle2D once;
    once.Init(nullptr, false);
    Particle2DConfig c = Steady();
    c.isLooop = false;
    c.defaultDuration = 1;
    once.SetParticle2DConfigVO(c, false);
    int calls = 0;
    // elapsed is raised before each AdvanceTime(), so the callback, which runs inside that call,
    // reads the time at the end of the current step.
    float at = -1, elapsed = 0;
    once.OnComplete = [&]
    {
        ++calls;
        at = elapsed;
        // Checked inside the callback: at that moment the last particle must already be gone, not
        // just about to go.
        EXPECT_EQ(once.numParticles(), 0);
    };
    once.Play();
    // 5 s, about three more than the effect needs, so that a second call of OnComplete would be
    // counted.
    for (int i = 0; i < 60 * 5; ++i)
    {
        elapsed += kDt;
        once.AdvanceTime(kDt);
    }
    EXPECT_EQ(calls, 1);
    // The last particle is born just before 1 s and lives 1 s.
    EXPECT_GT(at, 1.9f);
    EXPECT_LT(at, 2.1f);
    EXPECT_TRUE(once.isOver());
}

TEST(Particle2DEmission, PlayStopAndZeroRate)
{
    Particle2D e;
    e.Init(nullptr, false);
    Particle2DConfig c = Steady();
    c.isLooop = false;
    c.defaultDuration = 2;
    e.SetParticle2DConfigVO(c, false);
    // A duration given to Play() stands in for the record's 2 s for this call. The next Play()
    // without one has to go back to 2 and not keep 0.5.
    e.Play(0.5f);
    EXPECT_TRUE(e.isPlayed());
    EXPECT_FLOAT_EQ(e.emissionTime, 0.5f);
    e.Play();
    EXPECT_FLOAT_EQ(e.emissionTime, 2) << "no duration: the configured one";
    Step(e, 0.5f);
    ASSERT_GT(e.numParticles(), 0);
    // Stop(false) ends the births but keeps what is alive; Stop(true) also removes the live
    // particles and empties the mesh. The check for live particles above makes the difference
    // visible.
    e.Stop(false);
    EXPECT_FALSE(e.isEmitting());
    EXPECT_GT(e.numParticles(), 0) << "a plain stop lets live particles finish";
    e.Stop(true);
    EXPECT_EQ(e.numParticles(), 0);
    EXPECT_TRUE(e.vertices().empty());

    c.maxParticles = 0; // rate 0
    e.SetParticle2DConfigVO(c, false);
    // Ends any emission first, so the 0 expected below shows that Play(5) gave no new emission
    // time.
    e.Stop();
    e.Play(5);
    EXPECT_EQ(e.emissionTime, 0) << "an emitter without rate only counts as played";
}

TEST(Particle2DEmission, PrewarmFillsOnlyALoopingEffect)
{
    for (bool looping : {true, false})
    {
        Particle2D e;
        e.Init(nullptr, true);
        Particle2DConfig c = Steady();
        c.isLooop = looping;
        // The second argument asks for the prewarm. No time is advanced afterwards, so the
        // particles counted below can come from nowhere else.
        e.SetParticle2DConfigVO(c, true);
        if (looping)
            EXPECT_GE(e.numParticles(), 9);
        else
            EXPECT_EQ(e.numParticles(), 0);
    }
}

TEST(Particle2DEmission, TinyLifespanDoesNotSpinOnOwedTime)
{
    // The birth interval is far below a float step of the owed time; the step must still end.
    Particle2D e;
    e.Init(nullptr, true);
    Particle2DConfig c = Steady();
    // Rate 10 / 1e-30 = 1e31, so births lie 1e-31 s apart. Taking that from 1/60 leaves the float
    // unchanged, and a loop that waits for the owed time to run out would never end. The full
    // capacity has to stop it.
    c.lifespan = 1e-30f;
    e.SetParticle2DConfigVO(c, false);
    e.AdvanceTime(kDt);
    EXPECT_EQ(e.numParticles(), 10);
    // Half the lives drawn are at or below 0: the step still ends, with the emitter at most full.
    c.lifespan = 1e-30f;
    // The spread is ten orders of magnitude wider than the life itself, which puts the draws
    // almost evenly around 0.
    c.lifespanVariance = 1e-20f;
    // Removes the ten particles of the first half, so the second one starts empty.
    e.Clear();
    e.SetParticle2DConfigVO(c, false);
    e.AdvanceTime(kDt);
    EXPECT_LE(e.numParticles(), 10);
}

TEST(Particle2DEmission, LifelessDrawsDoNotCutALongStepShort)
{
    // A quarter of the lives drawn are at or below 0. One long step (a prewarm, a lag frame) owes
    // 200 births for a capacity of 100: the emitter keeps drawing until it is full.
    Particle2D e;
    e.Init(nullptr, true);
    Particle2DConfig c = Steady();
    c.maxParticles = 100;
    c.lifespan = 0.5f;
    // Lives fall between -0.5 and 1.5, and the part at or below 0 is 0.5 of 2, a quarter. Of the
    // 200 births owed about 150 are usable, still more than the capacity of 100.
    c.lifespanVariance = 1;
    e.SetParticle2DConfigVO(c, false);
    ASSERT_FLOAT_EQ(e.emissionRate, 200);
    e.AdvanceTime(1);
    EXPECT_EQ(e.numParticles(), 100);
}

TEST(Particle2DMotion, ParticlesFollowTheirEmitterType)
{
    struct Case
    {
        const char* name;
        Particle2DEmitterType type;
        float angle, rotatePerSecond, gravityY;
        float x, y; // after 0.5 s
    };
    // In the pulled row velocity changes before position, so v_i = 100 - 2i for i = 1..50. With 1
    // + ... + 50 = 1275, y = 50 - 25.5 = 24.5, where the exact curve gives 25; the tolerance of
    // 0.05 tells them apart. In the radial rows the radius is 50 after half the life, and half a
    // turn a second makes a quarter turn, which moves the particle from (-50, 0) to (0, -50).
    const Case cases[] = {
        {"gravity, straight up", Particle2DEmitterType::GRAVITY, kPi / 2, 0, 0, 0, 50},
        {"gravity, along x", Particle2DEmitterType::GRAVITY, 0, 0, 0, 50, 0},
        // v(t) = 100 - 200 t stepped forwards: y = sum over 50 steps of 0.01 * v_i.
        {"gravity pulls down", Particle2DEmitterType::GRAVITY, kPi / 2, 0, -200, 0, 50 - 200 * 0.01f * 0.01f * 1275},
        // Radius 100 -> 0 over 1 s; x = -cos(rotation) * radius.
        {"radial, still", Particle2DEmitterType::RADIAL, 0, 0, 0, -50, 0},
        {"radial, turning", Particle2DEmitterType::RADIAL, 0, kPi, 0, 0, -50},
    };
    for (const Case& k : cases)
    {
        Particle2D e;
        e.Init(nullptr, false);
        Particle2DConfig c = Steady();
        c.emitterType = k.type;
        c.emitAngle = k.angle;
        c.rotatePerSecond = k.rotatePerSecond;
        c.gravityY = k.gravityY;
        c.speed = 100;
        e.SetParticle2DConfigVO(c, false);
        // Places one particle at once in place of waiting for a birth. It lives 1 s and is watched
        // for 0.5 s, so particle(0) does not die during the test.
        e.Populate(1);
        ASSERT_EQ(e.numParticles(), 1) << k.name;
        // Exactly 50 steps of 0.01 s, because the expected y of the pulled row is the sum over
        // these steps. Another step size changes that result.
        for (int i = 0; i < 50; ++i)
            e.AdvanceTime(0.01f);
        EXPECT_NEAR(e.particle(0).x, k.x, 0.05f) << k.name;
        EXPECT_NEAR(e.particle(0).y, k.y, 0.05f) << k.name;
    }
}

TEST(Particle2DMotion, RadialAccelerationPushesAwayFromTheStartPoint)
{
    Particle2D e;
    e.Init(nullptr, false);
    Particle2DConfig c = Steady();
    c.emitAngle = 0;
    c.speed = 10;
    c.radialAcceleration = 100;
    e.SetParticle2DConfigVO(c, false);
    e.Populate(1);
    for (int i = 0; i < 50; ++i)
        e.AdvanceTime(0.01f);
    // 100 a second squared over 0.5 s would add 50 in full. The bound asks for 45, which leaves
    // room for the start, where the particle has no distance from its start point yet.
    EXPECT_GT(e.particle(0).velocityX, 10 + 100 * 0.45f);
    // The particle moves along x, so the outward push has no y part.
    EXPECT_NEAR(e.particle(0).velocityY, 0, 1e-3f);
}

TEST(Particle2DMesh, QuadsCarrySizeColourRotationAndTheSpriteRegion)
{
    auto tex = std::make_shared<Texture2D>(40, 20);
    Particle2DConfig c = Steady();
    // On a 40 x 20 image this region gives u 20/40 to 30/40 and v 0/20 to 10/20. Its width of 10
    // is also what the scale refers to: 15 px / 10 px = 1.5 half-way through the life.
    c.sprite = Sprite::Create(tex, Rect(20, 0, 10, 10)); // a 10 x 10 region in the right half
    // Without movement the quad stays around the origin, so its corners can be compared directly.
    c.speed = 0;
    c.startColor = Color(1, 0, 0, 1);
    c.endColor = Color(0, 0, 1, 0);
    c.startRotation = 0;
    c.endRotation = kPi; // half a turn over the life
    Particle2D e;
    e.Init(nullptr, false);
    e.SetParticle2DConfigVO(c, false);
    e.color = Color(1, 1, 1, 0.5f);
    // Setting the record leaves an emission time behind. Stopping first keeps further births out,
    // so the mesh below holds the one populated particle and exactly 4 vertices.
    e.Stop();
    e.Populate(1);
    e.AdvanceTime(0.5f);
    ASSERT_EQ(e.vertices().size(), 4u);

    // Half-way: 15 px wide, turned a quarter: the top-left corner (-7.5, 7.5) lands at (-7.5, -7.5).
    EXPECT_NEAR(e.particle(0).scale, 1.5f, 1e-4f);
    EXPECT_NEAR(e.vertices()[0].x, -7.5f, 1e-3f);
    EXPECT_NEAR(e.vertices()[0].y, -7.5f, 1e-3f);
    EXPECT_NEAR(e.vertices()[2].x, 7.5f, 1e-3f);
    EXPECT_NEAR(e.vertices()[2].y, 7.5f, 1e-3f);
    // Colour half-way, times the tint.
    EXPECT_TRUE(Near(e.colors()[0], Color32(Color(0.5f, 0, 0.5f, 0.25f))));
    // uvs of the sprite's region: u 0.5..0.75, v 0..0.5; top-left first.
    EXPECT_FLOAT_EQ(e.uvs()[0].x, 0.5f);
    EXPECT_FLOAT_EQ(e.uvs()[0].y, 0.5f);
    EXPECT_FLOAT_EQ(e.uvs()[2].x, 0.75f);
    EXPECT_FLOAT_EQ(e.uvs()[2].y, 0);
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const std::vector<uint32_t> quad{0, 1, 2, 2, 3, 0};
    EXPECT_EQ(e.indices(), quad);
}

TEST(Particle2DMesh, LifeColorsMultiplyOverTheLife)
{
    Particle2DConfig c = Steady();
    c.texture = std::make_shared<Texture2D>(4, 4);
    c.speed = 0;
    // White from start to end leaves the life colours as the only thing that can change the
    // result.
    c.startColor = c.endColor = Color(1, 1, 1, 1);
    c.enableLifeColor = true;
    c.lifeColors.keys = {{0, Color(1, 0, 0, 1)}, {1, Color(0, 1, 0, 1)}};
    Particle2D e;
    e.Init(nullptr, false);
    e.SetParticle2DConfigVO(c, false);
    e.Populate(1);
    // A quarter of the 1 s life, so the colour is a quarter of the way from the red key to the
    // green one: 0.75 red and 0.25 green.
    e.AdvanceTime(0.25f);
    EXPECT_TRUE(Near(e.colors()[0], Color32(Color(0.75f, 0.25f, 0, 1))));
}

TEST(Particle2DMesh, WorldSpaceParticlesStayBehindAMovingEmitter)
{
    App app;
    for (auto space : {ParticleSystemSimulationSpace::Local, ParticleSystemSimulationSpace::World})
    {
        GameObject* go = GameObject::Create("Fx");
        go->transform()->SetPosition({100, 0, 0});
        Particle2D e;
        e.simulationSpace = space;
        e.Init(go->transform(), false);
        Particle2DConfig c = Steady();
        c.speed = 0;
        c.enableEndRotation = false;
        e.SetParticle2DConfigVO(c, false);
        e.Populate(1);
        // The object moves after the birth and before the step. A world particle stays at 100,
        // which is 100 - 130 = -30 seen from the object; a local one goes along and stays at 0.
        go->transform()->SetPosition({130, 0, 0});
        e.AdvanceTime(0.1f);
        // Mesh centre in the object's space.
        const float cx = (e.vertices()[0].x + e.vertices()[2].x) / 2;
        if (space == ParticleSystemSimulationSpace::World)
        {
            EXPECT_NEAR(e.particle(0).x, 100, 1e-3f) << "born at the old world point";
            EXPECT_NEAR(cx, -30, 1e-3f) << "drawn where it is in the world";
        }
        else
            EXPECT_NEAR(cx, 0, 1e-3f) << "local particles move with the object";
        Destroy(go);
    }
}
} // namespace
