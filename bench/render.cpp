// One frame of the offscreen renderer: 200 mesh renderers and 2,000 live particles, drawn at the
// portrait 450 x 800 (Mesa's software GL on this machine). Reports milliseconds per frame, with and
// without multisampling, and the same frame on the null renderer (simulation and culling only).
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Screen.h"

namespace
{
using namespace engine;

void BuildScene()
{
    GameObject* camGo = GameObject::Create("Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(9);
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    Quaternion rot = Quaternion::Euler(55, 0, 0);
    camGo->transform()->SetRotation(rot);
    camGo->transform()->SetPosition(rot * Vector3(0, 0, -30));
    GameObject* lightGo = GameObject::Create("Light");
    lightGo->AddComponent<Light>();
    lightGo->transform()->SetEulerAngles({50, -30, 0});

    CreatePrimitive(PrimitiveType::Plane)->transform()->SetLocalScale({2, 1, 3});
    // 200 renderers: tanks of a hull and a turret each, half of them casting planar shadows.
    for (int i = 0; i < 100; ++i)
    {
        float x = static_cast<float>(i % 10) * 0.9f - 4.05f, z = static_cast<float>(i / 10) * 1.6f - 7.2f;
        for (int part = 0; part < 2; ++part)
        {
            GameObject* go = CreatePrimitive(part == 0 ? PrimitiveType::Cube : PrimitiveType::Cylinder);
            go->transform()->SetPosition({x, part == 0 ? 0.3f : 0.8f, z});
            go->transform()->SetLocalScale(part == 0 ? Vector3(0.6f, 0.4f, 0.9f)
                                                     : Vector3(0.4f, 0.15f, 0.4f));
            go->transform()->SetEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
            auto m = std::make_shared<Material>("Lit");
            m->SetColor(Color::HSVToRGB(static_cast<float>(i) / 100, 0.6f, 0.9f));
            if (i % 2 == 0)
                m->SetVector("_ShadowPlane", Vector4(0, 1, 0, 0));
            go->GetComponent<MeshRenderer>()->SetSharedMaterial(m);
        }
    }
    GameObject* fx = GameObject::Create("Particles");
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->useAutoRandomSeed = false;
    ps->randomSeed = 3;
    ps->main.maxParticles = 2000;
    ps->main.startLifetime = ParticleRange(1000);
    ps->main.startSpeed = ParticleRange(0.2f, 0.6f);
    ps->main.startSize = ParticleRange(0.2f, 0.4f);
    ps->emission.rateOverTime = 0;
    ps->shape.shapeType = ParticleSystemShapeType::Sphere;
    ps->shape.radius = 4;
    ps->Play();
    ps->Emit(2000);
}

// Out of line, so an instruction profile can collect the measured frames alone.
[[gnu::noinline]] void MeasuredFrame(App& app)
{
    app.Step(1.0f / 60.0f);
    Graphics::Finish();
}

void Frame(benchmark::State& state, GraphicsMode mode, int samples)
{
    GraphicsConfig config;
    config.mode = mode;
    if (!Graphics::Init(config) && mode != GraphicsMode::Null)
    {
        state.SkipWithError("no GL context");
        return;
    }
    QualitySettings::SetAntiAliasing(samples);
    App app;
    BuildScene();
    app.StepFrames(3); // uploads and first-use costs out of the way
    Graphics::Finish();
    double totalMs = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        MeasuredFrame(app);
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const FrameStats& s = Graphics::lastFrameStats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["ms_per_frame"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    Graphics::Shutdown();
}

void BM_RenderFrame(benchmark::State& state)
{
    Frame(state, GraphicsMode::Offscreen, static_cast<int>(state.range(0)));
}
void BM_FrameNullRenderer(benchmark::State& state)
{
    Frame(state, GraphicsMode::Null, 0);
}

// Loading the default font (a 5 MB collection) is part of the first frame at start-up.
void BM_FontLoadDefault(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Font::Load(Font::kDefaultPath, 0));
}
} // namespace

BENCHMARK(BM_RenderFrame)->ArgName("msaa")->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameNullRenderer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FontLoadDefault)->Unit(benchmark::kMillisecond);
