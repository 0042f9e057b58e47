// The battle's frame under stress (BM_BattleFrame/units/projectiles/obstacles): the hero with its
// drone and hero-side soldiers against enemy tanks that drive on their paths and fire, extra
// projectiles of the straight, arcing and homing kinds launched again as they end so that about
// that many fly, and breakable obstacles on the sight layer across and around the field. Nobody
// dies and nothing breaks. Each iteration is one frame of 1/60 s with the null renderer; the game
// steps its physics every 0.02 s, so five frames in six run one. Goal: 1000 us a frame in Release.
//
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
#include <random>
#include <vector>

#include "battle/manager/TankGameManager.h"
#include "battle/map/MapObs.h"
#include "battle/weapons/BaseBullet.h"
#include "bench/world.h"
#include "core/services/pool/VexelPoolManager.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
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

void BM_IdleBattleFrame(benchmark::State& state)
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
// Launches extra projectiles and, each frame, a new one for every one of its own that has ended
// (gone back to the pool): the count it keeps in flight stays at its target.
class ShotKeeper : public Behaviour
{
public:
    std::vector<Ref<GameObject>> kinds; // straight, arcing, homing
    int target = 0;
    Vector3 hero;
    float half = 5;

    void Update() override
    {
        size_t kept = 0;
        for (size_t i = 0; i < _live.size(); ++i)
        {
            Transform* t = _live[i].tran.get();
            if (t && t->gameObject()->activeInHierarchy())
                _live[kept++] = _live[i];
        }
        _live.resize(kept);
        while (static_cast<int>(_live.size()) < target)
            Launch();
    }

private:
    struct Shot
    {
        Ref<Transform> tran;
    };

    void Launch()
    {
        TankGameManager* m = TankGameManager::Instance();
        VexelPoolManager* pool = VexelPoolManager::Instance();
        if (!m || !pool || m->Hero().empty())
        {
            target = 0;
            return;
        }
        BaseActor* aim = m->Hero()[_rng() % m->Hero().size()].get();
        if (!aim)
            aim = m->leader.get();
        int kind = _next++ % static_cast<int>(kinds.size());
        std::uniform_real_distribution<float> edge(-half, half);
        // From a point on a ring round the hero, at the height a gun fires from.
        float a = edge(_rng) * 3.1416f / half;
        Vector3 from = hero + Vector3(std::sin(a) * 8, 0.6f, std::cos(a) * 8);
        Transform* t = pool->Get(kinds[kind].get(), 5);
        t->SetParent(nullptr);
        t->SetPosition(from);
        Vector3 to = aim->transform()->position() + Vector3(edge(_rng), 0, edge(_rng)) * 0.3f;
        Vector3 dir = Vector3(to.x - from.x, 0, to.z - from.z).normalized();
        t->SetForward(dir);
        auto* b = t->gameObject()->GetComponent<BaseBullet>();
        b->MoveSpeed = kind == 1 ? 8.0f : 5.0f;
        b->MaxDistance = 14;
        b->HurtValue = 1;
        b->HurtRaidus = 0;
        b->ExcludeTag = "Enemy";
        b->Send(aim, Vector3::zero());
        _live.push_back({Ref<Transform>(t)});
    }

    std::vector<Shot> _live;
    std::mt19937 _rng{11};
    int _next = 0;
};

int LiveProjectiles()
{
    int live = 0;
    for (BaseBullet* b : FindObjectsOfType<BaseBullet>())
        live += b->gameObject()->activeInHierarchy();
    return live;
}

// The measured frames alone, so a profiler can collect them apart from the set-up frames.
[[gnu::noinline]] void MeasuredFrame(App& app)
{
    app.Step(1.0f / 60.0f);
}

void BM_BattleFrame(benchmark::State& state)
{
    const int units = static_cast<int>(state.range(0));
    const int projectiles = static_cast<int>(state.range(1));
    const int obstacles = static_cast<int>(state.range(2));
    App app;
    Debug::SetPrintEnabled(false);
    Prefs::Open(std::filesystem::temp_directory_path() / "treadline-bench-stress");
    Prefs::DeleteAll();
    // Past the first battle's tutorial (no guide card), with a drone beside the hero.
    Prefs::SetInt("Guide_TankLevel", 1);
    Prefs::SetInt("CurrDrone", 1);
    Application::SetPlatform(RuntimePlatform::Android);
    Input::Install();
    Project::LoadDefault();
    Templates::InstallSceneLoader();
    SceneManager::LoadScene("GameScene");
    app.StepFrames(3);
    TankGameManager* m = TankGameManager::Instance();
    if (!m || !m->leader)
    {
        state.SkipWithError("no battle");
        return;
    }
    constexpr float kLife = 1e12f;
    Tank* leader = m->leader.get();
    Vector3 hero = leader->transform()->position();

    // Obstacles: a lattice every 3 units over 60 x 60 round the hero, the cells next to the hero's
    // start left free; within the field units drive round them.
    GameObject* barrel = Resources::Load<GameObject>("Map/Barrel");
    GameObject* crate = Resources::Load<GameObject>("Map/Crate");
    int placed = 0;
    for (int ring = 1; placed < obstacles && ring < 12; ++ring)
        for (int x = -ring; x <= ring && placed < obstacles; ++x)
            for (int z = -ring; z <= ring && placed < obstacles; ++z)
            {
                if (std::max(std::abs(x), std::abs(z)) != ring)
                    continue;
                Vector3 at = hero + Vector3(x * 3.0f + 1.5f, 0, z * 3.0f + 1.5f);
                GameObject* o = Instantiate(placed % 2 ? barrel : crate, at, Quaternion::identity());
                if (auto* obs = o->GetComponent<MapObs>())
                    obs->life = kLife;
                ++placed;
            }
    m->ScanGrid();

    // Units: the hero and its drone are there; hero-side soldiers stand by the hero, enemy tanks
    // of three kinds come at them from rings 5 to 8 units out.
    GameObject* soldier = Resources::Load<GameObject>("Units/Soldier");
    const char* enemyKinds[] = {"Units/EnemyTank", "Units/RifleTank", "Units/ShotgunTank"};
    int have = static_cast<int>(m->Hero().size() + m->Enemy().size());
    for (int i = 0; i < 8 && have < units; ++i, ++have)
    {
        float a = 6.2831853f * i / 8;
        GameObject* s = Instantiate(soldier, hero + Vector3(std::sin(a), 0, std::cos(a)) * 1.6f, Quaternion::identity());
        s->SetTag(leader->gameObject()->tag());
        s->SetLayer(leader->gameObject()->layer());
        auto* unit = s->GetComponent<BaseActor>();
        unit->actorType = ActorType::HeroFollower;
        m->AddHero(unit);
    }
    for (int i = 0; have < units; ++i, ++have)
    {
        float a = 6.2831853f * (i * 0.618034f);
        float r = 5.0f + static_cast<float>(i % 4);
        Vector3 at = hero + Vector3(std::sin(a), 0, std::cos(a)) * r;
        GameObject* prefab = Resources::Load<GameObject>(enemyKinds[i % 3]);
        GameObject* unit = Instantiate(prefab, at, Quaternion::LookRotation((hero - at).normalized()));
        m->Enemy().emplace_back(unit->GetComponent<BaseActor>());
    }
    app.StepFrames(2);
    for (auto& list : {std::ref(m->Hero()), std::ref(m->Enemy())})
        for (auto& u : list.get())
            if (BaseActor* a = u.get())
                a->LifeVal = kLife;

    // Extra projectiles: enough, with the units' own shots, to keep about the asked count flying.
    app.StepFrames(120);
    int own = LiveProjectiles();
    GameObject* keeperObject = GameObject::Create("ShotKeeper");
    auto* keeper = keeperObject->AddComponent<ShotKeeper>();
    for (const char* path : {"Bullet/Shell", "Bullet/Mortar", "Bullet/Homing"})
        keeper->kinds.emplace_back(Resources::Load<GameObject>(path));
    keeper->hero = hero;
    keeper->target = std::max(0, projectiles - own);
    app.StepFrames(180);
    TankGameManager::handOvers.clear();

    long frames = 0, liveSum = 0;
    for (auto _ : state)
    {
        MeasuredFrame(app);
        if (++frames % 60 == 0)
        {
            state.PauseTiming();
            liveSum += LiveProjectiles();
            TankGameManager::handOvers.clear();
            state.ResumeTiming();
        }
    }
    if (!m->IsPlaying || m->IsCompleted())
        state.SkipWithError("the fight ended while measured");
    state.counters["units"] = static_cast<double>(m->Hero().size() + m->Enemy().size());
    state.counters["projectiles"] = frames >= 60 ? static_cast<double>(liveSum) / (frames / 60) : LiveProjectiles();
    state.counters["obstacles"] = placed;
    state.counters["routines"] = static_cast<double>(Routines::Count());
    Prefs::Close();
}
} // namespace

// Units, projectiles, obstacles.
BENCHMARK(BM_BattleFrame)->Args({60, 300, 300})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleBattleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FightFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ManagerFrameStep)->Unit(benchmark::kMicrosecond);
