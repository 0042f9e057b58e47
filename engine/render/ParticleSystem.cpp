/*
 * Simulates particles on the CPU and turns them into camera-facing quads. A step ages and moves
 * the living particles, then runs the emitter's clock, which spawns new ones; a run ends when
 * emission is over and the list is empty. When nothing is drawn, steps, stops and restarts can
 * queue in waiting_ instead, so code that reads or changes the particles or the run state calls
 * CatchUp first. The extra steps counted in tail_ have to be folded in before that queue changes.
 * A run draws from one generator, so the order of draws is part of what a fixed seed repeats.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Serialize.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderWorld.h"

namespace engine
{
// Works on a copy, so a failed read leaves out untouched and an object with one end keeps the
// other: {"max": 3} read over 1..2 gives 1..3.
bool JsonTraits<ParticleRange>::Read(const nlohmann::ordered_json& v, ParticleRange& out)
{
    auto number = [](const nlohmann::ordered_json& n, float& f)
    {
        if (!n.is_number())
            return false;
        f = n.get<float>();
        return true;
    };
    ParticleRange r = out;
    if (number(v, r.min))
        r.max = r.min;
    else if (v.is_array())
    {
        if (v.size() != 2 || !number(v[0], r.min) || !number(v[1], r.max))
            return false;
    }
    else if (v.is_object())
    {
        for (const char* end : {"min", "max"})
        {
            auto it = v.find(end);
            // The second letter tells "min" from "max". A null end counts as missing, while an end
            // of another type fails the whole read.
            if (it != v.end() && !it->is_null() && !number(*it, end[1] == 'i' ? r.min : r.max))
                return false;
        }
    }
    else
        return false;
    out = r;
    return true;
}

nlohmann::ordered_json JsonTraits<ParticleRange>::Write(const ParticleRange& r)
{
    if (r.min == r.max)
        return ToJsonValue(r.min);
    nlohmann::ordered_json pair = nlohmann::ordered_json::object();
    pair["min"] = ToJsonValue(r.min);
    pair["max"] = ToJsonValue(r.max);
    return pair;
}

REGISTER_COMPONENT(ParticleSystem);

namespace
{
const Vector3 kGravity(0, -9.81f, 0);
// Longest step, in seconds, that prewarming and Simulate take at once.
constexpr float kMaxSubStep = 1.0f / 30.0f;
} // namespace

// Keys must be in ascending time; outside them the end values hold. With keys (0, 0), (0.5, 1),
// (1, 0), t = 0.75 falls between the last two, f is 0.5 and the result 0.5. Two keys at the same
// time make a jump: that exact time gives the first one's value, and later times go on from the
// second.
float ParticleCurve::Evaluate(float t) const
{
    if (keys.empty())
        return 1;
    if (t <= keys.front().x)
        return keys.front().y;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].x)
        {
            float span = keys[i].x - keys[i - 1].x;
            float f = span > 0 ? (t - keys[i - 1].x) / span : 1;
            return Mathf::LerpUnclamped(keys[i - 1].y, keys[i].y, f);
        }
    return keys.back().y;
}

// Finds its pair of keys as ParticleCurve::Evaluate does, with the same need for ascending times.
Color ParticleGradient::Evaluate(float t) const
{
    if (keys.empty())
        return Color::white();
    if (t <= keys.front().time)
        return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time)
        {
            float span = keys[i].time - keys[i - 1].time;
            float f = span > 0 ? (t - keys[i - 1].time) / span : 1;
            return Color::LerpUnclamped(keys[i - 1].color, keys[i].color, f);
        }
    return keys.back().color;
}

const std::shared_ptr<Material>& ParticleSystem::DefaultMaterial() const
{
    // Built on first use and kept through a pointer that is not deleted, so no static destructor
    // releases it at exit. The systems that fall back on it share this one material, so a change
    // to it shows in all of them.
    static auto* m = []
    {
        auto mat = std::make_shared<Material>(Shader::Find("Sprite"));
        mat->name = "Default-Particle";
        mat->SetMainTexture(Texture2D::particleTexture());
        return new std::shared_ptr<Material>(mat);
    }();
    return *m;
}

void ParticleSystem::OnEnable()
{
    Renderer::OnEnable();
    RenderWorld::Get().particleSystems.Add(this);
    RenderWorld::EnsureSimulationHook();
    FoldTail();
    // Started at the next step, so settings made right after AddComponent (seed, shape...) apply.
    autoPlayPending_ = main.playOnAwake;
}

void ParticleSystem::OnDisable()
{
    Renderer::OnDisable();
    RenderWorld::Get().particleSystems.Remove(this);
    // Disabling clears the particles, so what waits has nothing left to change but the time.
    FoldTail();
    // Must come before the queue is cleared, since the queued steps say how far the clock should
    // have moved.
    SettleClock();
    // RunWaiting holds its operations in a local list, which clearing waiting_ does not reach; the
    // changed epoch is what makes it stop.
    ++waitEpoch_;
    waiting_.clear();
    waitingSteps_ = 0;
    waitingStopped_ = false;
    particles_.clear();
    state_ = State::Stopped;
    emitting_ = false;
    autoPlayPending_ = false;
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren)
{
    if (!withChildren)
        return {this};
    return GetComponentsInChildren<ParticleSystem>(false);
}

// The first draw after a Restart seeds the generator, whoever asks for it, so a caller needs no
// setup.
float ParticleSystem::Random01()
{
    if (runPending_)
        BeginRun();
    // Keeps the top 24 bits, which a float holds exactly, so the result is in [0, 1): the largest,
    // 16777215 / 16777216, still stays below 1.
    return static_cast<float>(rng_() >> 8) * (1.0f / 16777216.0f);
}

uint32_t ParticleSystem::NewSeed() const
{
    return useAutoRandomSeed ? static_cast<uint32_t>(Random::Generator()()) : randomSeed;
}

// Prepares a run but leaves state_ and emitting_ to the caller. The delay range is copied here, so
// a run that begins later uses the setting from the time of its restart.
void ParticleSystem::Restart(uint32_t seed)
{
    particles_.clear();
    runSeed_ = seed;
    runDelay_ = main.startDelay;
    runPending_ = true;
    time_ = 0;
    emitDebt_ = 0;
    delayLeft_ = 0;
}

void ParticleSystem::BeginRun()
{
    // Cleared before the draw below, as Random01 would otherwise call back into here without end.
    runPending_ = false;
    rng_.seed(runSeed_);
    // The delay takes the run's first number even when it is constant, so the particles' draws
    // start at the same place in the sequence either way.
    delayLeft_ = std::max(0.0f, runDelay_.Evaluate(Random01()));
}

bool ParticleSystem::CanWait() const
{
    return !RenderWorld::Get().drawing && main.stopAction == ParticleSystemStopAction::None;
}

void ParticleSystem::CatchUp() const
{
    // Testing waiting_ is enough, because tail_ only counts while something waits. The cast lets
    // const readers bring the system up to date.
    if (!waiting_.empty())
        const_cast<ParticleSystem*>(this)->RunWaiting();
}

template <bool kEmit> void ParticleSystem::RunClock(float dt)
{
    float t = dt;
    if (delayLeft_ > 0)
    {
        // The delay uses up only its share of the step: with 0.02 s left and a step of 0.05 s, the
        // clock still gets 0.03 s.
        float used = std::min(delayLeft_, t);
        delayLeft_ -= used;
        t -= used;
    }
    // The lower bound keeps a looping system with zero duration from spinning in the loop below
    // without using up any time.
    const float duration = std::max(1e-3f, main.duration);
    while (t > 0 && emitting_)
    {
        // A step that crosses the end of a cycle is cut there, so the rest of it runs in the next
        // cycle with that cycle's bursts.
        float step = std::min(t, duration - time_);
        float t0 = time_, t1 = time_ + step;
        if (kEmit && emission.enabled)
        {
            // The fraction of a particle carries over between steps: at 10 a second and steps of
            // 1/60 s the debt grows by about 0.17, so roughly every sixth step emits one.
            emitDebt_ += std::max(0.0f, emission.rateOverTime) * step;
            int n = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(n);
            Emit(n);
            for (const ParticleBurst& b : emission.bursts)
                for (int k = 0; k < std::max(1, b.cycleCount); ++k)
                {
                    // A burst at 0.5 with 3 cycles 0.2 apart fires at 0.5, 0.7 and 0.9. The start
                    // of the window counts and its end does not, so a time on the border of two
                    // steps fires once. Times at or past the duration do not fire, as the clock
                    // wraps or ends there.
                    float bt = b.time + k * std::max(1e-4f, b.repeatInterval);
                    if (bt >= t0 && bt < t1)
                        Emit(b.count);
                }
        }
        time_ = t1;
        t -= step;
        // The tolerance absorbs rounding, which can leave the sum just short of the duration.
        if (time_ >= duration - 1e-6f)
        {
            if (main.loop)
                time_ = 0;
            else
            {
                time_ = duration;
                // Ends the loop and drops the rest of the step. The system stays Playing until
                // Advance finds its last particle gone.
                emitting_ = false;
            }
        }
    }
}

void ParticleSystem::SettleClock()
{
    if (waiting_.empty())
        return;
    // A restart behind a stop, or a run with a stop's last particles still pending, may end when
    // those particles do: only the whole catch-up knows when (and it only may when the end does
    // nothing outside the system, which is being switched off).
    const bool needsParticles = (stopPending_ && state_ == State::Playing && emitting_) ||
                                std::any_of(waiting_.begin(), waiting_.end(),
                                            [](const Waiting& w) { return w.kind == Waiting::Kind::Play; });
    if (needsParticles)
    {
        // With another stop action the clock is left where it stood, since running the queue could
        // disable or destroy the object in the middle of being disabled.
        if (main.stopAction == ParticleSystemStopAction::None)
            RunWaiting();
        return;
    }
    // Otherwise the clock runs while the system plays and emits, and a stop (or the end of a run)
    // freezes it for the rest of what waits. The start delay needs the generator only when drawn.
    bool beginRun = runPending_;
    for (const Waiting& w : waiting_)
    {
        // Restarts were dealt with above, so this is a stop, and the clock stands still from there
        // on.
        if (w.kind != Waiting::Kind::Steps)
            return;
        for (int i = 0; i < w.count; ++i)
        {
            // Tested for each step because RunClock itself ends emission when a run without
            // looping reaches its duration.
            if (state_ != State::Playing || !emitting_)
                return;
            if (beginRun)
            {
                beginRun = false;
                // A constant range gives the same delay for any draw, so the cost of seeding is
                // saved.
                if (runDelay_.min == runDelay_.max)
                    delayLeft_ = std::max(0.0f, runDelay_.Evaluate(0));
                else
                    BeginRun();
            }
            // Without emission the clock moves but no particle is made and no random number is
            // drawn.
            RunClock<false>(w.dt);
        }
    }
}

// Replays the queue in order through the same methods that act at once when nothing waits.
void ParticleSystem::RunWaiting()
{
    // Has to come before the swap, because it adds its count to the last entry of waiting_.
    FoldTail();
    std::vector<Waiting> ops;
    // Taking the list leaves waiting_ empty, so a CatchUp reached from within, such as the one in
    // Emit, returns at once instead of starting the replay again.
    ops.swap(waiting_);
    waitingSteps_ = 0;
    waitingStopped_ = false;
    const uint32_t epoch = waitEpoch_;
    for (const Waiting& w : ops)
    {
        // A finish that disabled the system cleared it: the rest has nothing left to change.
        if (waitEpoch_ != epoch)
            break;
        switch (w.kind)
        {
        case Waiting::Kind::Steps:
            for (int i = 0; i < w.count; ++i)
                Advance(w.dt);
            break;
        case Waiting::Kind::Stop:
            StopOne(w.behavior);
            // Stop skips the finish of a system whose stop is queued, so it is done here.
            if (stopPending_ && particles_.empty())
                Finish();
            break;
        case Waiting::Kind::Play:
            PlayOne(w.seed);
            break;
        }
    }
    ops.clear();
    if (waiting_.empty())
        waiting_.swap(ops); // keeps its room for the next wait
}

void ParticleSystem::Step(float dt)
{
    FoldTail();
    // Nothing to step: stopped with no particle left (or paused), and nothing waits.
    const bool idle = waiting_.empty() && !autoPlayPending_ &&
                      (state_ == State::Paused || (state_ == State::Stopped && particles_.empty() && !stopPending_));
    if (idle)
        return;
    if (!CanWait())
    {
        // The system may have queued steps before drawing began or its stop action changed; they
        // must run before this one.
        CatchUp();
        Advance(dt);
        return;
    }
    // Started now: an automatic seed is drawn from the shared generator in the frame's order.
    if (autoPlayPending_)
        Play(false);
    if (dt <= 0 || (waiting_.empty() && state_ == State::Paused))
        return;
    // With an empty queue state_ is up to date. Once something waits, Play and Stop keep the flag
    // in line with the queue's end.
    if (waiting_.empty())
        waitingStopped_ = state_ == State::Stopped;
    // Steps of exactly equal length share one entry, so a steady frame rate keeps the queue at one
    // entry, and the replay still takes the same steps.
    if (!waiting_.empty() && waiting_.back().kind == Waiting::Kind::Steps && waiting_.back().dt == dt)
        ++waiting_.back().count;
    else
    {
        Waiting w;
        w.dt = dt;
        w.count = 1;
        waiting_.push_back(w);
    }
    if (++waitingSteps_ >= kMaxWaitingSteps)
        CatchUp();
    else
    {
        // The next steps of this length only count, in the frame pass, up to the ten seconds.
        tail_.dt = dt;
        // After the first queued step left is 598. Those steps are counted by the inline Step, and
        // the one after them comes back here, folds them in to make 599 and becomes the 600th,
        // which runs the queue.
        tail_.left = tail_.from = kMaxWaitingSteps - 1 - waitingSteps_;
    }
}

size_t ParticleSystem::StepSelfContained(const std::vector<ParticleSystem*>& systems, bool drawing)
{
    if (drawing)
        return 0;
    // Nothing stepped here reads or changes the frame's times.
    const float scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
    auto step = [scaled, unscaled](ParticleSystem* ps)
    {
        // Tested before anything is stepped, so the system at which the walk stops is untouched
        // and the caller can step it in full.
        if (ps->main.stopAction != ParticleSystemStopAction::None)
            return false;
        const float dt = ps->main.useUnscaledTime ? unscaled : scaled;
        ps->Step(dt * ps->main.simulationSpeed, false);
        return true;
    };
    // The render world's list is packed on the way: the holes systems put away since the last
    // frame leave cost nothing after, and each system's place sits in the line already read.
    OrderedSet<ParticleSystem>& world = RenderWorld::Get().particleSystems;
    // Compared by address: only the render world's own list may be packed, and any other vector is
    // walked as it is.
    if (&systems == &world.items())
        return world.VisitPacking(step);
    const size_t n = systems.size();
    // Empty places are passed over and still count in the returned index.
    for (size_t i = 0; i < n; ++i)
        if (ParticleSystem* ps = systems[i]; ps && !step(ps))
            return i;
    return n;
}

void ParticleSystem::PlayOne(uint32_t seed)
{
    Restart(seed);
    state_ = State::Playing;
    emitting_ = true;
    // Runs one whole cycle up front, so a looping effect starts as if already going: a duration of
    // 5 s costs about 150 calls of Advance.
    if (main.loop && main.prewarm)
        for (float t = 0; t < main.duration; t += kMaxSubStep)
            Advance(kMaxSubStep);
}

// Only records the stop; callers run Finish themselves once no particle is left. Particles that
// remain keep moving, as Advance returns early for Paused and not for Stopped.
void ParticleSystem::StopOne(ParticleSystemStopBehavior behavior)
{
    // Read before state_ is overwritten, as it decides whether a stop action is owed.
    bool wasRunning = state_ != State::Stopped;
    emitting_ = false;
    state_ = State::Stopped;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear)
        particles_.clear();
    stopPending_ = wasRunning;
}

void ParticleSystem::Play(bool withChildren)
{
    for (ParticleSystem* ps : Family(withChildren))
    {
        ps->FoldTail();
        ps->autoPlayPending_ = false;
        // Behind a stop that waits it is a restart for certain: it waits too, its seed drawn now.
        if (!ps->waiting_.empty() && ps->waitingStopped_ && ps->CanWait())
        {
            Waiting w;
            w.kind = Waiting::Kind::Play;
            w.seed = ps->NewSeed();
            ps->waiting_.push_back(w);
            ps->waitingStopped_ = false;
            if (++ps->waitingSteps_ >= kMaxWaitingSteps)
                ps->CatchUp();
            continue;
        }
        ps->CatchUp();
        // Resuming keeps the particles, the clock and the generator as they were.
        if (ps->state_ == State::Paused)
        {
            ps->state_ = State::Playing;
            continue;
        }
        // A system that still emits is left alone. One that is Playing only until its last
        // particles die is restarted, which clears them.
        if (ps->state_ == State::Playing && ps->emitting_)
            continue;
        ps->PlayOne(ps->NewSeed());
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior)
{
    // Kept for both loops: the whole family is stopped before any stop action runs, as disabling
    // or destroying one object may affect the others.
    const std::vector<ParticleSystem*> family = Family(withChildren);
    for (ParticleSystem* ps : family)
    {
        ps->FoldTail();
        ps->autoPlayPending_ = false;
        if (!ps->waiting_.empty() && ps->CanWait())
        {
            Waiting w;
            w.kind = Waiting::Kind::Stop;
            w.behavior = behavior;
            ps->waiting_.push_back(w);
            ps->waitingStopped_ = true;
            if (++ps->waitingSteps_ >= kMaxWaitingSteps)
                ps->CatchUp();
            continue;
        }
        // What waits runs first, so the stop lands after the frames before it.
        ps->CatchUp();
        ps->StopOne(behavior);
    }
    // The stop action runs once the last particle is gone (at once when cleared).
    for (ParticleSystem* ps : family)
        if (ps->waiting_.empty() && ps->stopPending_ && ps->particles_.empty())
            ps->Finish();
}

void ParticleSystem::Pause(bool withChildren)
{
    for (ParticleSystem* ps : Family(withChildren))
    {
        // The queued steps may end the run, so the state is tested only afterwards.
        ps->CatchUp();
        if (ps->state_ == State::Playing)
            ps->state_ = State::Paused;
    }
}

// State and clock stay as they are, so an emitting system goes on filling up. One that was only
// waiting for its last particles finishes at its next step.
void ParticleSystem::Clear(bool withChildren)
{
    for (ParticleSystem* ps : Family(withChildren))
    {
        ps->CatchUp();
        ps->particles_.clear();
    }
}

void ParticleSystem::Emit(int count)
{
    CatchUp();
    for (int i = 0; i < count; ++i)
        EmitOne();
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart)
{
    for (ParticleSystem* ps : Family(withChildren))
    {
        ps->autoPlayPending_ = false;
        ps->CatchUp();
        // Without restart, a paused or playing system goes on from where it is; a stopped one has
        // no run to continue and begins a new one.
        if (restart || ps->state_ == State::Stopped)
        {
            ps->Restart(ps->NewSeed());
            ps->emitting_ = true;
        }
        ps->state_ = State::Playing;
        // The last step takes what is left: 0.05 s becomes a step of 1/30 s and one of 1/60 s.
        for (float left = t; left > 0; left -= kMaxSubStep)
            ps->Advance(std::min(left, kMaxSubStep));
        // A run that ended on the way was set to Stopped by Finish and must stay so.
        if (ps->state_ == State::Playing)
            ps->state_ = State::Paused;
    }
}

bool ParticleSystem::isEmitting() const
{
    CatchUp();
    return state_ == State::Playing && emitting_;
}

// A system still in its start delay counts as alive, since it is already emitting as far as its
// state goes.
bool ParticleSystem::IsAlive(bool withChildren) const
{
    auto alive = [](const ParticleSystem* ps)
    {
        ps->CatchUp();
        return !ps->particles_.empty() || ps->isEmitting();
    };
    if (!withChildren)
        return alive(this);
    for (ParticleSystem* ps : GetComponentsInChildren<ParticleSystem>(false))
        if (alive(ps))
            return true;
    return alive(this);
}

void ParticleSystem::EmitOne()
{
    // Particles over the limit are dropped, not postponed: the emission debt has already been paid
    // for them.
    if (static_cast<int>(particles_.size()) >= std::max(0, main.maxParticles))
        return;
    // A box, or a disabled shape, keeps this direction; a disabled shape also emits from the
    // origin.
    Vector3 pos, dir(0, 0, 1);
    if (shape.enabled)
    {
        const float r = std::max(0.0f, shape.radius);
        switch (shape.shapeType)
        {
        case ParticleSystemShapeType::Sphere:
        case ParticleSystemShapeType::Hemisphere:
        {
            Vector3 d;
            // Draws points in a cube until one lies in the unit ball, which makes all directions
            // equally likely. Points too near the centre are refused because they have no usable
            // direction. The number of draws varies from particle to particle.
            do
                d = Vector3(Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1);
            while (d.sqrMagnitude() > 1 || d.sqrMagnitude() < 1e-6f);
            d = d.normalized();
            // Folds the back half onto the front, so the spread stays even around +z.
            if (shape.shapeType == ParticleSystemShapeType::Hemisphere)
                d.z = std::fabs(d.z);
            dir = d;
            // The cube root spreads points evenly through the volume: a draw of 0.125 lands at
            // half the radius, which encloses an eighth of the ball.
            pos = d * (r * std::cbrt(Random01()));
            break;
        }
        case ParticleSystemShapeType::Box:
            pos = Vector3((Random01() - 0.5f) * shape.boxSize.x, (Random01() - 0.5f) * shape.boxSize.y,
                          (Random01() - 0.5f) * shape.boxSize.z);
            break;
        case ParticleSystemShapeType::Circle:
        {
            // The square root spreads points evenly over the disc: a draw of 0.25 lands at half
            // the radius, which encloses a quarter of the area.
            float a = Random01() * 2 * Mathf::PI, f = std::sqrt(Random01());
            dir = Vector3(std::cos(a), std::sin(a), 0);
            pos = dir * (r * f);
            break;
        }
        case ParticleSystemShapeType::Cone:
        default:
        {
            // Points on the base disc; the further out, the more the direction leans out, up to angle.
            float a = Random01() * 2 * Mathf::PI, f = std::sqrt(Random01());
            // With an angle of 25 a point on the rim leans out by 25 degrees and one halfway out
            // by 12.5.
            float theta = Mathf::Clamp(shape.angle, 0.0f, 90.0f) * Mathf::Deg2Rad * f;
            pos = Vector3(std::cos(a), std::sin(a), 0) * (r * f);
            dir = Vector3(std::cos(a) * std::sin(theta), std::sin(a) * std::sin(theta), std::cos(theta));
            break;
        }
        }
    }
    Particle p;
    // Each property takes a draw even when its range is constant, so turning one into a constant
    // does not shift the numbers the others get.
    float speed = main.startSpeed.Evaluate(Random01());
    // The lower bound keeps the division by lifetime in CollectDraws finite.
    p.startLifetime = std::max(1e-4f, main.startLifetime.Evaluate(Random01()));
    p.startSize = main.startSize.Evaluate(Random01());
    p.rotation = main.startRotation.Evaluate(Random01());
    // One draw serves all channels, so the colour lies on the line between the two ends.
    p.startColor = Color::LerpUnclamped(main.startColor.min, main.startColor.max, Random01());
    if (main.simulationSpace == ParticleSystemSimulationSpace::World)
    {
        // The emitter's pose is applied once, at birth, so later moves of the object leave the
        // particle behind. A local particle gets the pose when drawn and follows the object.
        const Transform* t = transform();
        p.position = t->TransformPoint(pos);
        p.velocity = t->TransformDirection(dir) * speed;
    }
    else
    {
        p.position = pos;
        p.velocity = dir * speed;
    }
    particles_.push_back(p);
}

void ParticleSystem::Finish()
{
    // The flags are settled before the stop action, so code it sets off finds the system stopped
    // and the action no longer owed.
    state_ = State::Stopped;
    emitting_ = false;
    stopPending_ = false;
    switch (main.stopAction)
    {
    case ParticleSystemStopAction::Disable:
        gameObject()->SetActive(false);
        break;
    case ParticleSystemStopAction::Destroy:
        Destroy(gameObject());
        break;
    default:
        break;
    }
}

void ParticleSystem::Advance(float dt)
{
    if (autoPlayPending_)
        Play(false);
    if (state_ == State::Paused || dt <= 0)
        return;
    Vector3 g = kGravity * main.gravityModifier;
    // Velocities are in local space here, so gravity is turned into it to keep pulling down in the
    // world when the object is rotated.
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local)
        g = transform()->InverseTransformDirection(g);
    // Survivors are packed to the front in their old order, with live as the next free place.
    size_t live = 0;
    for (size_t i = 0; i < particles_.size(); ++i)
    {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.startLifetime)
            continue;
        // Velocity changes first and the new value moves the particle, so a different order would
        // change the paths.
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        // Only a particle behind an ended one moves down (thousands a frame in a fight otherwise
        // copy onto themselves).
        if (live != i)
            particles_[live] = p;
        ++live;
    }
    particles_.resize(live);

    // Emission follows the movement, so new particles keep age 0 and their start position until
    // the next step.
    if (state_ == State::Playing && emitting_)
    {
        if (runPending_)
            BeginRun();
        RunClock<true>(dt);
    }
    // A looping system that is not stopped does not end here, even when it has no particles for a
    // while.
    if (particles_.empty() && ((state_ == State::Playing && !emitting_) || stopPending_))
        Finish();
}

void ParticleSystem::CollectDraws(const RenderView& view, DrawList& out)
{
    CatchUp();
    if (particles_.empty())
        return;
    const bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
    const Transform* t = transform();
    const Matrix4x4 toWorld = t->localToWorldMatrix();
    DrawItem& d = out.BeginGeometry();
    Describe(d, view, t->position());
    const Vector3 normal = -view.forward;
    out.vertices.reserve(out.vertices.size() + particles_.size() * 4);
    out.indices.reserve(out.indices.size() + particles_.size() * 6);
    for (const Particle& p : particles_)
    {
        // Share of the life used up, 0 at birth and close to 1 at the end, which the curves take
        // as time.
        float life = Mathf::Clamp01(p.age / p.startLifetime);
        float size = p.startSize * (sizeOverLifetime.enabled ? sizeOverLifetime.size.Evaluate(life) : 1.0f);
        Color c = p.startColor;
        if (colorOverLifetime.enabled)
            c = c * colorOverLifetime.color.Evaluate(life);
        Vector3 center = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
        Vector3 r = view.right, u = view.up;
        if (p.rotation != 0)
        {
            float a = p.rotation * Mathf::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
            // Kept apart from r because the next line still needs the old one. At 90 degrees right
            // becomes minus up and up becomes right, a clockwise turn on screen.
            Vector3 r2 = r * cs - u * sn;
            u = r * sn + u * cs;
            r = r2;
        }
        // Half the size to each side of the centre makes the quad size units wide.
        r *= size * 0.5f;
        u *= size * 0.5f;
        Color32 col(c);
        // Indices count from the first vertex of this draw, not from the start of the shared
        // buffer.
        uint32_t base = static_cast<uint32_t>(out.vertices.size()) - d.firstVertex;
        out.vertices.push_back({center - r - u, normal, {0, 0}, col});
        out.vertices.push_back({center - r + u, normal, {0, 1}, col});
        out.vertices.push_back({center + r + u, normal, {1, 1}, col});
        out.vertices.push_back({center + r - u, normal, {1, 0}, col});
        out.QuadIndices(base);
    }
    out.EndGeometry(d);
}
} // namespace engine
