#pragma once
// The frame loop. App::Step(dt) advances exactly one frame, so tests run scenes with no window and no
// wall clock. Engine modules join the frame through FrameHooks at fixed points of the order below.
#include <cstdint>
#include <functional>

namespace engine
{
enum class FramePhase
{
    Input,           // 1: input events, focus notices, host events
    PhysicsStep,     // 2: after FixedUpdate, once per fixed step
    PhysicsContacts, // 2: trigger and contact calls of that step
    BeforeUpdate,    // 3: after Start, before Update (UI pointer events)
    AfterRoutines,   // 4: after routines and invokes (tweens)
    AfterLateUpdate, // 5: UI layout and mesh rebuilds
    Render,          // 6
    EndOfFrame,      // 7: before end-of-frame waits
    Count,
};

class FrameHooks
{
public:
    using Token = uint64_t;
    // Lower order runs first within a phase.
    static Token Add(FramePhase phase, std::function<void()> fn, int order = 0);
    static void Remove(Token token);
    static void Run(FramePhase phase);
    // Called by App::ResetWorld, for modules that keep world state.
    static Token AddReset(std::function<void()> fn);
};

class App
{
public:
    // Starts from an empty world (and leaves one behind when destroyed).
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    void Step(float dt);
    void StepSeconds(float seconds, float dt = 1.0f / 60.0f);
    void StepFrames(int frames, float dt = 1.0f / 60.0f);

    static void Quit() { quitRequested_ = true; }
    static bool QuitRequested() { return quitRequested_; }

    // Destroys every object, clears routines, invokes, scenes and time, and runs the reset hooks.
    static void ResetWorld();

private:
    static inline bool quitRequested_ = false;
    double fixedAccumulator_ = 0;
};
} // namespace engine
