// The battle's frame with 60 idle units: the level's hero and neutral, the layout's enemies and
// more enemy tanks standing in rows. Measured as the whole frame and as the manager's frame step
// alone (the units' own steps, the loss and win tests, touch input and the arrow).
//
// And a frame of a fight: 60 units, all shooting (the enemies in rings around the hero, in range of
// it, the hero shooting back, nobody dying), with 300 more projectiles in flight above them on top of
// their own shots.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "battle/manager/TankGameManager.h"
#include "battle/weapons/BaseBullet.h"
#include "bench/world.h"
#include "core/services/pool/VexelPoolManager.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Tags.h"
#include "engine/input/Input.h"
#include "engine/store/Prefs.h"

using namespace engine;

namespace
{
constexpr int kUnits = 60;

TankGameManager* BuildBattle(App& app)
{
    bench::OpenWorld("treadline-bench-battle", bench::Pictures::Off);
    SceneManager::LoadScene("GameScene");
    app.StepFrames(3);
    TankGameManager* m = TankGameManager::Instance();
    if (!m)
        return nullptr;
    GameObject* prefab = Resources::Load<GameObject>("Units/EnemyTank");
    int have = static_cast<int>(m->Hero().size() + m->Enemy().size());
    for (int i = 0; have + i < kUnits; ++i)
    {
        GameObject* unit = Instantiate(prefab, Vector3(-5 + (i % 8) * 1.4f, 0, 2 + (i / 8) * 1.4f), Quaternion::identity());
        m->Enemy().emplace_back(unit->GetComponent<BaseActor>());
    }
    app.StepFrames(3);
    TankGameManager::handOvers.clear();
    return m;
}

void BM_BattleFrame(benchmark::State& state)
{
    App app;
    if (!BuildBattle(app))
    {
        state.SkipWithError("no battle");
        return;
    }
    for (auto _ : state)
        app.Step(1.0f / 60.0f);
    Prefs::Close();
}

void BM_ManagerFrameStep(benchmark::State& state)
{
    App app;
    TankGameManager* m = BuildBattle(app);
    if (!m)
    {
        state.SkipWithError("no battle");
        return;
    }
    for (auto _ : state)
        m->Update();
    Prefs::Close();
}

void BM_FightFrame(benchmark::State& state)
{
    App app;
    bench::OpenWorld("treadline-bench-fight", bench::Pictures::Off);
    SceneManager::LoadScene("GameScene");
    app.StepFrames(3);
    TankGameManager* m = TankGameManager::Instance();
    VexelPoolManager* pool = VexelPoolManager::Instance();
    if (!m || !m->leader || !pool)
    {
        state.SkipWithError("no battle");
        return;
    }
    // Nobody dies, so the fight goes on for as long as the measurement runs.
    constexpr float kLife = 1e12f;
    m->leader->LifeVal = kLife;
    Vector3 hero = m->leader->transform()->position();
    GameObject* prefab = Resources::Load<GameObject>("Units/EnemyTank");
    int have = static_cast<int>(m->Hero().size() + m->Enemy().size());
    const int rings[] = {16, 20, 24};
    const float radii[] = {3.0f, 4.0f, 4.6f};
    for (int r = 0; r < 3 && have < kUnits; ++r)
        for (int i = 0; i < rings[r] && have < kUnits; ++i, ++have)
        {
            float a = 6.2831853f * i / rings[r];
            Vector3 at = hero + Vector3(std::sin(a), 0, std::cos(a)) * radii[r];
            GameObject* unit = Instantiate(prefab, at, Quaternion::LookRotation((hero - at).normalized()));
            m->Enemy().emplace_back(unit->GetComponent<BaseActor>());
        }
    for (auto& e : m->Enemy())
        if (BaseActor* a = e.get())
        {
            a->LifeVal = kLife;
            a->canMove = false;
        }
    // The extra projectiles drift slowly well above the units, so they fly for the whole run.
    GameObject* shell = Resources::Load<GameObject>("Bullet/Shell");
    for (int i = 0; i < 300; ++i)
    {
        Transform* t = pool->Get(shell, 5);
        t->SetParent(nullptr);
        t->SetPosition(hero + Vector3(-7.5f + (i % 20) * 0.75f, 6, -5 + (i / 20) * 0.75f));
        t->SetForward(Vector3(0, 0, 1));
        auto* b = t->gameObject()->GetComponent<BaseBullet>();
        b->MoveSpeed = 0.05f;
        b->MaxDistance = 1e6f;
        b->ExcludeTag = "Enemy";
        b->Send(nullptr, Vector3::zero());
    }
    app.StepFrames(60);
    TankGameManager::handOvers.clear();
    for (auto _ : state)
        app.Step(1.0f / 60.0f);
    int live = 0;
    for (BaseBullet* b : FindObjectsOfType<BaseBullet>())
        live += b->gameObject()->activeInHierarchy();
    state.counters["projectiles"] = live;
    if (!m->IsPlaying || m->IsCompleted())
        state.SkipWithError("the fight ended while measured");
    state.counters["units"] = static_cast<double>(m->Hero().size() + m->Enemy().size());
    Prefs::Close();
}
} // namespace

BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FightFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ManagerFrameStep)->Unit(benchmark::kMicrosecond);
