// One battle physics step: 60 units, 200 or 300 flying triggers (projectiles) and 300 static obstacles.
// The units are driven by their velocity, or steered by MovePosition (swept against the walls).
// "allocs" counts the heap allocations of a step: operator new and Bullet's allocator.
#include <benchmark/benchmark.h>

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tags.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace
{
long gAllocations = 0; // the benchmark runs on one thread

void* CountedAlloc(size_t size)
{
    ++gAllocations;
    return std::malloc(size);
}
// Out of line, so the compiler does not pair the free with the replaced operator new below.
[[gnu::noinline]] void CountedFree(void* p)
{
    std::free(p);
}
} // namespace

void* operator new(size_t size)
{
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    CountedFree(p);
}
void operator delete(void* p, size_t) noexcept
{
    CountedFree(p);
}

namespace
{
constexpr int kObs = 8, kUnit = 9, kBullet = 10;
constexpr float kHalf = 40; // the field is 80 x 80: 20 x 20 cells of 4 units

// Drives a unit toward a point and picks a new one when there.
class Walker : public Behaviour
{
public:
    Vector3 goal;
    uint32_t seed = 1;
    Rigidbody* rb = nullptr;
    void Start() override { rb = GetComponent<Rigidbody>(); }
    void FixedUpdate() override
    {
        Vector3 to = goal - rb->position();
        to.y = 0;
        if (to.sqrMagnitude() < 1)
        {
            seed = seed * 1664525u + 1013904223u;
            goal = {static_cast<float>(seed % 76) - 38, 0.5f, static_cast<float>((seed >> 8) % 76) - 38};
            return;
        }
        if (steer)
            rb->MovePosition(rb->position() + to.normalized() * (4.0f * Time::fixedDeltaTime()));
        else
            rb->SetVelocity(to.normalized() * 4.0f);
    }
    bool steer = false; // moved by MovePosition, as the battle's units are: each move is swept
};

// Flies straight with MovePosition; wraps around the field (a teleport, as a pooled shot relaunched).
class Shot : public Behaviour
{
public:
    Vector3 dir;
    int hits = 0;
    Rigidbody* rb = nullptr;
    void Start() override { rb = GetComponent<Rigidbody>(); }
    void FixedUpdate() override
    {
        Vector3 p = rb->position();
        if (p.x < -kHalf || p.x > kHalf || p.z < -kHalf || p.z > kHalf)
        {
            transform()->SetPosition({-p.x * 0.9f, p.y, -p.z * 0.9f});
            return;
        }
        rb->MovePosition(p + dir * (15.0f * Time::fixedDeltaTime()));
    }
    void OnTriggerEnter(Collider&) override
    {
        ++hits;
        // A pooled shot goes back to its pool on its first hit (switched off while still touching);
        // the Launcher sends it out again.
        if (pooled)
            gameObject()->SetActive(false);
    }
    bool pooled = false;
};

// Sends the pooled shots that went back out again the next step, from somewhere else in the field.
class Launcher : public Behaviour
{
public:
    std::vector<GameObject*> shots;
    uint32_t seed = 5;
    void FixedUpdate() override
    {
        for (GameObject* go : shots)
            if (!go->activeSelf())
            {
                seed = seed * 1664525u + 1013904223u;
                go->transform()->SetPosition({static_cast<float>(seed % 76) - 38, 0.5f,
                                              static_cast<float>((seed >> 8) % 76) - 38});
                go->SetActive(true);
                ++sends;
            }
    }
    long sends = 0;
};

// Walls stand in cells of a 4-unit grid (as a level layout would place them); units start in free cells.
void Build(int units, int shots, int walls, bool steer = false, bool pooled = false)
{
    LayerMask::ResetToDefaults();
    LayerMask::SetLayerName(kObs, "Obs");
    LayerMask::SetLayerName(kUnit, "Unit");
    LayerMask::SetLayerName(kBullet, "Bullet");
    LayerMask::SetCollision(kBullet, kBullet, false);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> field(-kHalf + 1, kHalf - 1);
    std::vector<Vector3> cells;
    for (int x = 0; x < 20; ++x)
        for (int z = 0; z < 20; ++z)
            cells.push_back(
                {-kHalf + 2 + 4.0f * static_cast<float>(x), 0.5f, -kHalf + 2 + 4.0f * static_cast<float>(z)});
    std::shuffle(cells.begin(), cells.end(), rng);
    size_t next = 0;
    for (int i = 0; i < walls; ++i)
    {
        GameObject* go = GameObject::Create("Wall");
        go->SetLayer(kObs);
        go->transform()->SetPosition(cells[next++ % cells.size()]);
        go->transform()->SetEulerAngles({0, static_cast<float>(i % 4) * 45.0f, 0});
        go->AddComponent<BoxCollider>()->SetSize({i % 3 == 0 ? 2.5f : 1.5f, 1, i % 3 == 0 ? 0.2f : 1.5f});
    }
    for (int i = 0; i < units; ++i)
    {
        GameObject* go = GameObject::Create("Unit");
        go->SetLayer(kUnit);
        go->transform()->SetPosition(cells[next++ % cells.size()]);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetConstraints(RigidbodyConstraints::PlanarYaw);
        rb->SetDrag(1);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize({1, 1, 1.4f});
        box->SetFriction(0);
        auto* w = go->AddComponent<Walker>();
        w->seed = static_cast<uint32_t>(i + 1);
        w->steer = steer;
        w->goal = go->transform()->position();
    }
    std::vector<GameObject*> sent;
    for (int i = 0; i < shots; ++i)
    {
        GameObject* go = GameObject::Create("Shot");
        go->SetLayer(kBullet);
        go->transform()->SetPosition({field(rng), 0.5f, field(rng)});
        go->AddComponent<Rigidbody>()->SetIsKinematic(true);
        auto* s = go->AddComponent<SphereCollider>();
        s->SetRadius(0.15f);
        s->SetIsTrigger(true);
        float a = field(rng);
        auto* shot = go->AddComponent<Shot>();
        shot->dir = Vector3(std::cos(a), 0, std::sin(a));
        shot->pooled = pooled;
        sent.push_back(go);
    }
    if (pooled)
        GameObject::Create("Launcher")->AddComponent<Launcher>()->shots = sent;
}

// The measured steps alone, so a profiler can collect them apart from the set-up steps.
[[gnu::noinline]] void MeasuredStep(App& app)
{
    app.Step(0.02f);
}

Launcher* FindLauncher()
{
    GameObject* go = GameObject::Find("Launcher");
    return go ? go->GetComponent<Launcher>() : nullptr;
}

// As BM_BattleStep with steered units, every shot going back to its pool on its first hit and sent
// out again the next step: the cost of shots leaving and joining the world among live pairs.
void BM_PooledShotStep(benchmark::State& state)
{
    btAlignedAllocSetCustom(&CountedAlloc, &CountedFree);
    App app;
    Build(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)), true,
          true);
    for (int i = 0; i < 10; ++i)
        app.Step(0.02f);
    Launcher* launcher = FindLauncher();
    const long before = launcher ? launcher->sends : 0;
    for (auto _ : state)
        MeasuredStep(app);
    // Shots sent out again a step (each left the world once before).
    state.counters["returns"] = benchmark::Counter(
        static_cast<double>((launcher ? launcher->sends : 0) - before), benchmark::Counter::kAvgIterations);
    LayerMask::ResetToDefaults();
}

// One frame of 0.02 s is one fixed step: FixedUpdate of the movers, the physics step, the calls.
void BM_BattleStep(benchmark::State& state)
{
    // Before the world exists, so every Bullet block is counted and freed alike.
    btAlignedAllocSetCustom(&CountedAlloc, &CountedFree);
    App app;
    Build(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
          state.range(3) != 0);
    for (int i = 0; i < 10; ++i)
        app.Step(0.02f);
    const long before = gAllocations;
    for (auto _ : state)
        MeasuredStep(app);
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(gAllocations - before), benchmark::Counter::kAvgIterations);
    LayerMask::ResetToDefaults();
}

// The path grid's scan: one sphere test per node of a 24 x 40 grid.
void BM_GridScan(benchmark::State& state)
{
    App app;
    Build(60, 0, 300);
    app.Step(0.02f);
    uint32_t obs = LayerMask::GetMask({"Obs"});
    for (auto _ : state)
    {
        int blocked = 0;
        for (int x = 0; x < 24; ++x)
            for (int z = 0; z < 40; ++z)
                blocked += Physics::CheckSphere(
                    {-36 + 3.0f * static_cast<float>(x), 0.5f, -39 + 2.0f * static_cast<float>(z)}, 0.75f,
                    obs);
        benchmark::DoNotOptimize(blocked);
    }
    LayerMask::ResetToDefaults();
}
} // namespace

// Units, shots, walls, units steered by MovePosition (0: driven by their velocity).
BENCHMARK(BM_BattleStep)
    ->Args({60, 200, 300, 1})
    ->Args({60, 200, 300, 0})
    ->Args({60, 300, 300, 0})
    ->Args({60, 0, 300, 0})
    ->Args({60, 300, 300, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PooledShotStep)->Args({60, 300, 300})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridScan)->Unit(benchmark::kMicrosecond);
