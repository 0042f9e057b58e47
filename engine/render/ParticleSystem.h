#pragma once
// ParticleSystem: emits camera-facing particles from a shape at a rate and in bursts; each lives a
// while, flies at its start speed under gravity, and changes size and colour over its life. It draws
// itself (with the "Sprite" material and a soft round spot by default). Particles step after
// LateUpdate on scaled time, from a generator of their own: with useAutoRandomSeed off, randomSeed
// makes every run the same. Without a GPU nothing is drawn, so a system whose end does nothing
// (stopAction None) keeps its frames' steps, its stops and its restarts after a stop waiting, and
// runs them, in order, when it is read, played otherwise, drawn, or ten seconds of steps have
// waited (with the emitter's pose and settings of that moment); a pooled effect put away before
// that never runs.
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine
{
enum class ParticleSystemSimulationSpace
{
    Local = 0,
    World = 1,
};

enum class ParticleSystemShapeType
{
    Sphere = 0,
    Hemisphere = 1,
    Cone = 4,
    Box = 5,
    Circle = 10,
};

enum class ParticleSystemStopBehavior
{
    StopEmittingAndClear = 0,
    StopEmitting = 1,
};

// What happens when a system has finished (not looping, or stopped, and no particle left).
enum class ParticleSystemStopAction
{
    None = 0,
    Disable = 1,
    Destroy = 2,
};

// A constant (min == max) or a value picked uniformly between two constants per particle.
struct ParticleRange
{
    float min = 0;
    float max = 0;
    ParticleRange() = default;
    ParticleRange(float v) : min(v), max(v) {}
    ParticleRange(float a, float b) : min(a), max(b) {}
    float Evaluate(float t01) const { return min + (max - min) * t01; }
    template <class A> void Fields(A& a)
    {
        a("min", min);
        a("max", max);
    }
};

template <class T> struct JsonTraits;
// In files a range is a plain number (a constant) or a pair: {"min": a, "max": b} (a missing end
// keeps its value) or [a, b]. Written as a number when both ends are equal.
template <> struct JsonTraits<ParticleRange>
{
    static constexpr bool kCustom = true;
    static bool Read(const nlohmann::ordered_json& v, ParticleRange& out);
    static nlohmann::ordered_json Write(const ParticleRange& r);
};

struct ParticleColorRange
{
    Color min = Color::white();
    Color max = Color::white();
    template <class A> void Fields(A& a)
    {
        a("min", min);
        a("max", max);
    }
};

// Piecewise linear over the life (0..1); keys are (time, value). No keys means 1.
struct ParticleCurve
{
    std::vector<Vector2> keys;
    float Evaluate(float t) const;
    template <class A> void Fields(A& a) { a("keys", keys); }
};

struct ParticleGradientKey
{
    float time = 0;
    Color color = Color::white();
    template <class A> void Fields(A& a)
    {
        a("time", time);
        a("color", color);
    }
};

// Piecewise linear colour (with alpha) over the life. No keys means white.
struct ParticleGradient
{
    std::vector<ParticleGradientKey> keys;
    Color Evaluate(float t) const;
    template <class A> void Fields(A& a) { a("keys", keys); }
};

struct ParticleBurst
{
    float time = 0;
    int count = 30;
    int cycleCount = 1;
    float repeatInterval = 0.01f;
    template <class A> void Fields(A& a)
    {
        a("time", time);
        a("count", count);
        a("cycleCount", cycleCount);
        a("repeatInterval", repeatInterval);
    }
};

class ParticleSystem : public Renderer
{
public:
    struct MainModule
    {
        // First: the frame pass reads them from every system each frame, in the line of stepSlot_.
        float simulationSpeed = 1;
        bool useUnscaledTime = false;
        ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
        float duration = 5;
        bool loop = true;
        bool prewarm = false;
        ParticleRange startDelay{0};
        ParticleRange startLifetime{5};
        ParticleRange startSpeed{5};
        ParticleRange startSize{1};
        ParticleRange startRotation{0}; // degrees about the view axis
        ParticleColorRange startColor;
        float gravityModifier = 0; // times (0, -9.81, 0)
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        bool playOnAwake = true;
        int maxParticles = 1000;
        template <class A> void Fields(A& a)
        {
            a("duration", duration);
            a("loop", loop);
            a("prewarm", prewarm);
            a("startDelay", startDelay);
            a("startLifetime", startLifetime);
            a("startSpeed", startSpeed);
            a("startSize", startSize);
            a("startRotation", startRotation);
            a("startColor", startColor);
            a("gravityModifier", gravityModifier);
            a("simulationSpace", simulationSpace);
            a("simulationSpeed", simulationSpeed);
            a("useUnscaledTime", useUnscaledTime);
            a("playOnAwake", playOnAwake);
            a("maxParticles", maxParticles);
            a("stopAction", stopAction);
        }
    };
    struct EmissionModule
    {
        bool enabled = true;
        float rateOverTime = 10; // particles a second
        std::vector<ParticleBurst> bursts;
        template <class A> void Fields(A& a)
        {
            a("enabled", enabled);
            a("rateOverTime", rateOverTime);
            a("bursts", bursts);
        }
    };
    // Emits along the object's +z (cone, box) or outwards (sphere, hemisphere, circle in the xy plane).
    struct ShapeModule
    {
        bool enabled = true;
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float angle = 25; // cone spread, degrees
        float radius = 1;
        Vector3 boxSize{1, 1, 1};
        template <class A> void Fields(A& a)
        {
            a("enabled", enabled);
            a("shapeType", shapeType);
            a("angle", angle);
            a("radius", radius);
            a("boxSize", boxSize);
        }
    };
    struct SizeOverLifetimeModule
    {
        bool enabled = false;
        ParticleCurve size;
        template <class A> void Fields(A& a)
        {
            a("enabled", enabled);
            a("size", size);
        }
    };
    struct ColorOverLifetimeModule
    {
        bool enabled = false;
        ParticleGradient color;
        template <class A> void Fields(A& a)
        {
            a("enabled", enabled);
            a("color", color);
        }
    };

    struct Particle
    {
        Vector3 position; // in the simulation space
        Vector3 velocity;
        float startLifetime = 1;
        float age = 0;
        float startSize = 1;
        float rotation = 0;
        Color startColor = Color::white();
        float remainingLifetime() const { return startLifetime - age; }
    };

private:
    // The frame pass's count of further steps of the length the last wait has, kept beside the
    // settings it reads each frame (speed, time, end) so that a waiting system costs the pass one
    // line of memory. left > 0 only while the count may go on: something waits, ending in steps of
    // dt, no play is pending and the ten seconds are not reached; it is folded into what waits
    // (FoldTail) before anything else reads or changes that. The count is how far left went down
    // from where it began; dt > 0 while it goes on (Step waits no step of another length).
    struct Tail
    {
        float dt = 0;
        int left = 0;
        int from = 0;
    };
    // The pass reads one line of memory of each system: its place in the render world's list
    // (written when the pass packs the list), the count above and the settings at the head of main.
    // Aligned, as a system is much larger than a line and the three would often span two.
    alignas(64) size_t stepSlot_ = static_cast<size_t>(-1);
    Tail tail_;

public:
    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    SizeOverLifetimeModule sizeOverLifetime;
    ColorOverLifetimeModule colorOverLifetime;
    uint32_t randomSeed = 0;
    bool useAutoRandomSeed = true;

    // Starts (or resumes from pause); children with a system too when withChildren.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits count particles now, playing or not.
    void Emit(int count);
    // Runs the system for t seconds at once (in small steps) and leaves it paused.
    void Simulate(float t, bool withChildren = true, bool restart = true);

    // Emitting or with particles left after a non-looping run (playOnAwake counts from enabling).
    bool isPlaying() const
    {
        CatchUp();
        return state_ == State::Playing || autoPlayPending_;
    }
    bool isEmitting() const;
    bool isStopped() const
    {
        CatchUp();
        return state_ == State::Stopped;
    }
    bool isPaused() const
    {
        CatchUp();
        return state_ == State::Paused;
    }
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const
    {
        CatchUp();
        return static_cast<int>(particles_.size());
    }
    // Seconds into the current cycle.
    float time() const
    {
        CatchUp();
        return time_;
    }
    const std::vector<Particle>& particles() const
    {
        CatchUp();
        return particles_;
    }

    void CollectDraws(const RenderView& view, DrawList& out) override;
    // Engine-internal: the frame's step (seconds already scaled), run now or kept waiting.
    void Step(float dt);
    // The same, for the frame pass, which has just read RenderWorld's drawing flag: most systems of
    // a fight without a GPU only count one more step of the length they wait with, done here
    // without the full step's checks and without reading what waits.
    void Step(float dt, bool drawing)
    {
        if (!drawing && tail_.left > 0 && dt == tail_.dt && main.stopAction == ParticleSystemStopAction::None)
        {
            --tail_.left;
            return;
        }
        Step(dt);
    }
    // Engine-internal: the frame pass's steps over the enabled systems in order, as far as they
    // are sure to change nothing but themselves: without a GPU a system whose end does nothing
    // (stopAction None) only counts its step or runs its own particles, so it cannot enable,
    // disable or destroy another and the list can be walked as it stands. The render world's list
    // is packed on the way (its order kept), so read its size again after. Returns where it
    // stopped: the size of the list, or the first system left for the pass to step (drawing, or
    // an end that disables or destroys).
    static size_t StepSelfContained(const std::vector<ParticleSystem*>& systems, bool drawing);
    // Engine-internal: one step, now (seconds already scaled).
    void Advance(float dt);
    // Engine-internal: runs what waits (see above).
    void CatchUp() const;

    template <class A> void Fields(A& a)
    {
        RendererFields(a);
        a("main", main);
        a("emission", emission);
        a("shape", shape);
        a("sizeOverLifetime", sizeOverLifetime);
        a("colorOverLifetime", colorOverLifetime);
        a("randomSeed", randomSeed);
        a("useAutoRandomSeed", useAutoRandomSeed);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    const std::shared_ptr<Material>& DefaultMaterial() const override;

private:
    friend struct RenderWorld;

    // Steps and calls a system keeps waiting at most (ten seconds at 60 frames a second): a catch-up
    // stays short, and an effect that lives long in a run without a GPU still runs now and then.
    static constexpr int kMaxWaitingSteps = 600;

    enum class State
    {
        Stopped,
        Playing,
        Paused,
    };
    // Something the system was told or stepped while waiting, in order.
    struct Waiting
    {
        enum class Kind : uint8_t
        {
            Steps, // count steps of dt
            Stop,
            Play, // a restart after a stop, with its seed drawn when it was asked for
        };
        Kind kind = Kind::Steps;
        ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting;
        float dt = 0;
        int count = 0;
        uint32_t seed = 0;
    };
    // Without a GPU, and when the end of the system does nothing outside it.
    bool CanWait() const;
    void RunWaiting();
    // Adds the frame pass's counted steps to what waits and stops the count.
    void FoldTail()
    {
        if (const int count = tail_.from - tail_.left; count > 0)
        {
            waiting_.back().count += count;
            waitingSteps_ += count;
        }
        tail_ = Tail();
    }
    // For a disable: what waits moves only the run's clock on (the particles are cleared anyway).
    void SettleClock();
    // The run's clock over one step, after the start delay; emitting on the way when kEmit.
    template <bool kEmit> void RunClock(float dt);
    uint32_t NewSeed() const;
    void Restart(uint32_t seed);
    // The generator is seeded and the start delay drawn at the first draw of a run: seeding costs
    // more than most runs of an effect, and a run that waits may never draw at all.
    void BeginRun();
    void PlayOne(uint32_t seed);
    void StopOne(ParticleSystemStopBehavior behavior);
    float Random01();
    void EmitOne();
    void Finish();
    std::vector<ParticleSystem*> Family(bool withChildren);

    std::vector<Particle> particles_;
    State state_ = State::Stopped;
    bool emitting_ = false;
    float time_ = 0;
    float delayLeft_ = 0;
    float emitDebt_ = 0;
    bool stopPending_ = false; // stopped while running: the stop action waits for the last particle
    bool autoPlayPending_ = false;
    bool runPending_ = false; // BeginRun not done yet for this run
    uint32_t runSeed_ = 0;
    ParticleRange runDelay_;
    std::vector<Waiting> waiting_;
    uint32_t waitEpoch_ = 0; // bumped by a disable, which ends a catch-up under way
    int waitingSteps_ = 0;
    bool waitingStopped_ = false; // a stop waits, so a play restarts
    std::mt19937 rng_;

    static_assert(sizeof(stepSlot_) + sizeof(Tail) + offsetof(MainModule, stopAction) +
                      sizeof(ParticleSystemStopAction) <=
                  64);
};
} // namespace engine
