// The battle's frame with 60 idle units: the level's hero and neutral, the layout's two enemies and
// 56 more enemy tanks standing in rows. Measured as the whole frame and as the manager's frame step
// alone (the units' own steps, the loss and win tests, touch input and the arrow).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "battle/manager/TankGameManager.h"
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
    Debug::SetPrintEnabled(false);
    Prefs::Open(std::filesystem::temp_directory_path() / "treadline-bench-battle");
    Prefs::DeleteAll();
    Application::SetPlatform(RuntimePlatform::Android);
    Input::Install();
    Project::LoadDefault();
    Templates::InstallSceneLoader();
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
} // namespace

BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ManagerFrameStep)->Unit(benchmark::kMicrosecond);
