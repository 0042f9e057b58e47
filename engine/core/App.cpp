#include "engine/core/App.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Routine.h"
#include "engine/math/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine
{
namespace
{
struct Hook
{
    FrameHooks::Token token;
    int order;
    std::function<void()> fn;
};

// A phase's hooks are replaced whole when one is added or removed, so a phase that runs keeps the
// list it started with by holding on to it, without copying it every frame.
using HookList = std::shared_ptr<const std::vector<Hook>>;

struct HookState
{
    FrameHooks::Token last = 0;
    HookList phases[static_cast<int>(FramePhase::Count)];
    std::vector<Hook> resets;
};

HookState& H()
{
    static HookState* h = new HookState();
    return *h;
}

constexpr int kMaxFixedStepsPerFrame = 8;
} // namespace

FrameHooks::Token FrameHooks::Add(FramePhase phase, std::function<void()> fn, int order)
{
    HookList& phaseList = H().phases[static_cast<int>(phase)];
    auto list =
        phaseList ? std::make_shared<std::vector<Hook>>(*phaseList) : std::make_shared<std::vector<Hook>>();
    Token t = ++H().last;
    auto pos =
        std::upper_bound(list->begin(), list->end(), order, [](int o, const Hook& h) { return o < h.order; });
    list->insert(pos, {t, order, std::move(fn)});
    phaseList = std::move(list);
    return t;
}

void FrameHooks::Remove(Token token)
{
    auto match = [&](const Hook& h) { return h.token == token; };
    for (HookList& phaseList : H().phases)
        if (phaseList && std::any_of(phaseList->begin(), phaseList->end(), match))
        {
            auto list = std::make_shared<std::vector<Hook>>(*phaseList);
            list->erase(std::remove_if(list->begin(), list->end(), match), list->end());
            phaseList = std::move(list);
        }
    auto& r = H().resets;
    r.erase(std::remove_if(r.begin(), r.end(), [&](const Hook& h) { return h.token == token; }), r.end());
}

void FrameHooks::Run(FramePhase phase)
{
    const HookList hooks = H().phases[static_cast<int>(phase)]; // a hook may add or remove hooks
    if (hooks)
        for (const Hook& h : *hooks)
            h.fn();
}

FrameHooks::Token FrameHooks::AddReset(std::function<void()> fn)
{
    Token t = ++H().last;
    H().resets.push_back({t, 0, std::move(fn)});
    return t;
}

App::App()
{
    Mathf::SetLogSink([](const char* m) { Debug::LogWarning(m); });
    ResetWorld();
}
App::~App()
{
    ResetWorld();
}

void App::ResetWorld()
{
    Routines::Clear();
    Invokes::Clear();
    World::DestroyAll(true);
    SceneManager::Clear();
    Routines::Clear();
    Invokes::Clear();
    auto resets = H().resets;
    for (auto& r : resets)
        r.fn();
    Time::time_ = Time::unscaledTime_ = Time::fixedTime_ = 0;
    Time::deltaTime_ = Time::unscaledDeltaTime_ = 0;
    Time::timeScale_ = 1;
    Time::fixedDeltaTime_ = 0.02f;
    Time::frameCount_ = 0;
    Time::fixedStepCount_ = 0;
    Time::inFixedStep_ = false;
    quitRequested_ = false;
}

// The frame, in this order:
// 1. input events -> Input state; application focus/pause notices; host service events;
// 2. fixed steps: while the scaled-time accumulator holds fixedDeltaTime (at most 8 per frame):
//    Start of behaviours that have not started -> FixedUpdate of every behaviour -> physics step ->
//    contact and trigger calls (buffered during the step, dispatched after it) -> routines waiting on
//    NextFixedStep;
// 3. Start of behaviours that have not started (those made during the fixed steps, or every one when
//    the frame had none); UI pointer events; then Update.
//    So a behaviour starts before whichever of its first FixedUpdate or Update comes first: a shot
//    made in an Update moves in the next frame's first fixed step, not a frame later;
// 4. routines waiting on frames/seconds/conditions; Invokes; tweens (scaled and unscaled);
// 5. LateUpdate; UI layout and mesh rebuilds;
// 6. render (skipped with the null renderer);
// 7. EndOfFrame waits; pending destroys; queued scene loads.
// Time scale 0 stops fixed steps, scaled waits and scaled tweens; unscaled ones go on.
void App::Step(float dt)
{
    if (dt < 0)
        dt = 0;
    ++Time::frameCount_;
    Time::unscaledDeltaTime_ = dt;
    Time::unscaledTime_ += dt;
    float scaled = std::min(dt, Time::maximumDeltaTime_) * Time::timeScale_;
    Time::deltaTime_ = scaled;
    Time::time_ += scaled;
    Mathf::SetDefaultDeltaTime(scaled);

    // 1
    FrameHooks::Run(FramePhase::Input);

    // 2
    fixedAccumulator_ += scaled;
    int steps = 0;
    const double fixedDt = Time::fixedDeltaTime_;
    while (fixedAccumulator_ + 1e-9 >= fixedDt && steps < kMaxFixedStepsPerFrame)
    {
        World::RunStarts(); // outside the fixed step: Start sees the frame's time, as in step 3
        fixedAccumulator_ -= fixedDt;
        ++steps;
        Time::inFixedStep_ = true;
        Time::fixedTime_ += fixedDt;
        World::RunFixedUpdate();
        FrameHooks::Run(FramePhase::PhysicsStep);
        FrameHooks::Run(FramePhase::PhysicsContacts);
        ++Time::fixedStepCount_;
        Routines::ResumeFixedWaits();
        Time::inFixedStep_ = false;
    }
    if (steps == kMaxFixedStepsPerFrame && fixedAccumulator_ > fixedDt)
        fixedAccumulator_ = fixedDt * 0.5; // clamp the residual: a slow frame does not snowball

    // 3
    World::RunStarts();
    FrameHooks::Run(FramePhase::BeforeUpdate);
    World::RunUpdate();

    // 4
    Routines::ResumeFrameWaits();
    Invokes::Run();
    FrameHooks::Run(FramePhase::AfterRoutines);

    // 5
    World::RunLateUpdate();
    FrameHooks::Run(FramePhase::AfterLateUpdate);

    // 6
    FrameHooks::Run(FramePhase::Render);

    // 7
    FrameHooks::Run(FramePhase::EndOfFrame);
    Routines::ResumeEndOfFrameWaits();
    World::RunDestroys();
    SceneManager::ApplyPendingLoads();
}

void App::StepSeconds(float seconds, float dt)
{
    int frames = static_cast<int>(seconds / dt + 0.5f);
    StepFrames(frames, dt);
}

void App::StepFrames(int frames, float dt)
{
    for (int i = 0; i < frames && !quitRequested_; ++i)
        Step(dt);
}
} // namespace engine
