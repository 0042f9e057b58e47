// The effect components in a running world: Particle2DQrix and Particle2DSystem start-up, delayed
// play, automatic removal and what the canvas gets; PlarShadow's material values; the shot path.
#include <gtest/gtest.h>

#include "core/widgets/visual/Particle2DQrix.h"
#include "core/widgets/visual/Particle2DSystem.h"
#include "core/widgets/visual/PlarShadow.h"
#include "core/widgets/visual/QPXShotScreen.h"
#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace
{
using namespace engine;

// A one-shot burst emits for 0.5 s and its last particles live 0.5 s more, so it is over after
// about 1.0 s. The tests place their frame counts on either side of that moment. Zero variance
// keeps the lifetimes equal, which makes the end predictable.
Particle2DConfig Burst(bool looping)
{
    Particle2DConfig c;
    c.texture = std::make_shared<Texture2D>(8, 8, Color32(255, 255, 255, 255));
    c.maxParticles = 20;
    c.lifespan = 0.5f;
    c.lifespanVariance = 0;
    c.isLooop = looping;
    c.defaultDuration = 0.5f;
    return c;
}

class EffectWorld : public ::testing::Test
{
protected:
    void SetUp() override { Screen::SetResolution(200, 200, false); }
    // An overlay canvas with one effect in the middle.
    // Inactive until the test has set it up.
    Particle2DQrix* MakeQrix(const Particle2DConfig& config)
    {
        GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* go = GameObject::CreateWith<RectTransform>("Fx", canvas->transform());
        // Kept as a Ref so that a test can still ask whether the effect exists after it has
        // destroyed itself; the raw component pointer could not be used for that.
        fx = go;
        go->SetActive(false);
        auto* q = go->AddComponent<Particle2DQrix>();
        q->configValues = config;
        return q;
    }
    void Frames(int n)
    {
        // A fixed step makes frame counts into times: 30 frames are half a second at time scale 1.
        for (int i = 0; i < n; ++i)
            app.Step(1.0f / 60.0f);
    }
    App app;
    Ref<GameObject> fx;
};

TEST_F(EffectWorld, QrixStartsPlaysAndHandsTheCanvasItsQuads)
{
    Particle2DQrix* q = MakeQrix(Burst(true));
    q->SetColor(Color(1, 0, 0, 1));
    fx->SetActive(true);
    Frames(1);
    EXPECT_FALSE(q->raycastTarget()) << "an effect takes no touches";
    ASSERT_TRUE(q->m_Particle2D);
    EXPECT_TRUE(q->m_Particle2D->isPlayed());
    Frames(10);
    const int n = q->m_Particle2D->numParticles();
    ASSERT_GT(n, 0);
    const VertexHelper& mesh = q->GetMesh(1);
    // Each live particle is one quad: four corners, and six indices for its two triangles.
    EXPECT_EQ(mesh.currentVertCount(), n * 4);
    EXPECT_EQ(mesh.currentIndexCount(), n * 6);
    EXPECT_EQ(mesh.vertices()[0].color.g, 0) << "tinted by the graphic's colour";
    EXPECT_EQ(q->mainTexture(), q->configValues.texture);

    // The mesh is read again without stepping a frame, so the stop itself has to empty it.
    q->Stop(true);
    EXPECT_EQ(q->GetMesh(1).currentVertCount(), 0);
}

// With no texture in the config, start-up takes the material's main texture and stores it in
// configValues. With neither, no particle object is made, and Play, Stop and GetMesh have to cope
// with its absence.
TEST_F(EffectWorld, QrixTakesTheMaterialTextureAndSkipsWithoutAnyImage)
{
    Particle2DConfig noImage = Burst(true);
    noImage.texture.reset();
    Particle2DQrix* q = MakeQrix(noImage);
    auto m = std::make_shared<Material>("Sprite");
    auto tex = std::make_shared<Texture2D>(4, 4);
    m->SetMainTexture(tex);
    q->SetMaterial(m);
    fx->SetActive(true);
    Frames(2);
    EXPECT_EQ(q->configValues.texture, tex);
    ASSERT_TRUE(q->m_Particle2D);

    App::ResetWorld();
    // noImage still has no texture here: the one found above went into the first effect's own copy
    // of the config.
    Particle2DQrix* bare = MakeQrix(noImage);
    fx->SetActive(true);
    Frames(2);
    EXPECT_FALSE(bare->m_Particle2D);
    bare->Play(); // nothing to play: no effect, no crash
    bare->Stop(true);
    EXPECT_EQ(bare->GetMesh(1).currentVertCount(), 0);
}

// The delay is 0.5 s, or 30 frames at time scale 1. The 60 paused frames add nothing, 20 running
// frames reach 0.33 s and the effect still waits, and 20 more reach 0.67 s, past the delay. The
// particle object exists during the wait; it is just not playing.
TEST_F(EffectWorld, QrixDelayPlayWaitsOnTheScaledClock)
{
    Particle2DQrix* q = MakeQrix(Burst(true));
    q->delayPlay = 0.5f;
    fx->SetActive(true);
    Time::SetTimeScale(0); // a paused game: a second of frames counts for nothing
    Frames(60);
    ASSERT_TRUE(q->m_Particle2D);
    EXPECT_FALSE(q->m_Particle2D->isPlayed());
    Time::SetTimeScale(1);
    Frames(20);
    EXPECT_FALSE(q->m_Particle2D->isPlayed());
    EXPECT_EQ(q->m_Particle2D->numParticles(), 0);
    Frames(20);
    EXPECT_TRUE(q->m_Particle2D->isPlayed());
    Frames(5);
    const int n = q->m_Particle2D->numParticles();
    ASSERT_GT(n, 0);

    // Paused again, the particles neither age nor multiply.
    const float age = q->m_Particle2D->particle(0).currentTime;
    Time::SetTimeScale(0);
    Frames(30);
    EXPECT_EQ(q->m_Particle2D->numParticles(), n);
    EXPECT_FLOAT_EQ(q->m_Particle2D->particle(0).currentTime, age);
    // The time scale is global, not part of this effect, so it is not left at 0.
    Time::SetTimeScale(1);
}

// The age of the oldest particle shows how much time the effect was given: 13 frames are 0.217 s
// at speed 1, 0.433 s at speed 2 and nothing at speed 0. The tolerance of 0.03 is a little under
// two frames at speed 1.
TEST_F(EffectWorld, QrixSpeedScaleRunsTheEffectFasterOrFreezesIt)
{
    struct Case
    {
        float speedScale;
        float age; // of the oldest particle after 13 frames
    };
    for (Case k : {Case{1, 13 / 60.0f}, Case{2, 26 / 60.0f}, Case{0, 0}})
    {
        App::ResetWorld();
        Particle2DConfig c = Burst(true);
        // Long enough that no particle dies within the 13 frames, since a death would lower the
        // oldest age.
        c.lifespan = 5;
        Particle2DQrix* q = MakeQrix(c);
        q->speedScale = k.speedScale;
        fx->SetActive(true);
        Frames(13); // the first frame starts it and already advances
        // Stays 0 when there are no particles, so the frozen case holds with or without any.
        float oldest = 0;
        for (int i = 0; i < q->m_Particle2D->numParticles(); ++i)
            oldest = std::max(oldest, q->m_Particle2D->particle(i).currentTime);
        EXPECT_NEAR(oldest, k.age, 0.03f) << k.speedScale;
    }
}

// The two looks come at 0.5 s and 1.5 s, before and after a one-shot ends at about 1.0 s. The
// looping case shows that autoRemove alone does not remove an effect that never finishes.
TEST_F(EffectWorld, AutoRemoveDestroysOnlyAFinishedOneShot)
{
    struct Case
    {
        bool looping, autoRemove, removed;
    };
    for (Case k : {Case{false, true, true}, Case{false, false, false}, Case{true, true, false}})
    {
        App::ResetWorld();
        Particle2DQrix* q = MakeQrix(Burst(k.looping));
        q->autoRemove = k.autoRemove;
        fx->SetActive(true);
        Frames(30);
        EXPECT_TRUE(fx) << "still running at 0.5 s";
        Frames(60);
        EXPECT_EQ(!fx, k.removed) << k.looping << k.autoRemove;
        // q points into the effect's object, so it may be used only while fx is still alive.
        if (fx && !k.looping)
        {
            EXPECT_TRUE(q->m_Particle2D->isOver());
            EXPECT_EQ(q->GetMesh(1).currentVertCount(), 0) << "nothing drawn once over";
        }
    }
}

TEST_F(EffectWorld, ResetParticleStartsAFreshEmitterState)
{
    Particle2DQrix* q = MakeQrix(Burst(true));
    fx->SetActive(true);
    Frames(20);
    ASSERT_GT(q->m_Particle2D->numParticles(), 0);
    // A value that start-up would not give, so finding 0 afterwards shows the state was rebuilt
    // and not just emptied of particles.
    q->m_Particle2D->emitterX = 40;
    q->ResetParticle();
    EXPECT_EQ(q->m_Particle2D->numParticles(), 0);
    EXPECT_EQ(q->m_Particle2D->emitterX, 0);
    // The burst loops, so its fresh emission time is endless.
    EXPECT_EQ(q->m_Particle2D->emissionTime, Particle2D::ENDLESS);
}

TEST_F(EffectWorld, SystemAdvancesInTheSceneAndAppliesItsSorting)
{
    GameObject* go = GameObject::Create("Fx");
    go->SetActive(false);
    auto* s = go->AddComponent<Particle2DSystem>();
    s->configValues = Burst(false);
    s->m_SortingLayerName = "UI";
    s->m_SortingOrder = 7;
    s->autoRemove = true;
    Ref<GameObject> ref(go);
    go->SetActive(true);
    Frames(10);
    ASSERT_TRUE(s->m_Particle2D);
    EXPECT_GT(s->m_Particle2D->numParticles(), 0);
    EXPECT_EQ(s->sortingLayerName(), "UI");
    EXPECT_EQ(s->sortingOrder(), 7);
    // 70 frames in all, about 1.17 s, which is past the one-shot's end. From here only the Ref is
    // asked, as s may be gone.
    Frames(60);
    EXPECT_FALSE(ref) << "a finished one-shot removes itself";
}

// PlarShadow --------------------------------------------------------------------------------------

MeshRenderer* Model(const Vector3& at)
{
    GameObject* go = CreatePrimitive(PrimitiveType::Cube);
    go->transform()->SetPosition(at);
    return go->GetComponent<MeshRenderer>();
}

TEST_F(EffectWorld, PlarShadowWritesTheShadowValues)
{
    struct Case
    {
        const char* name;
        bool light;
        Vector4 projDir;
    };
    for (Case k : {Case{"no battle light", false, PlarShadow::kDefaultProjDir},
                   Case{"battle light", true, Vector4(0, -1, 0, 0)}})
    {
        App::ResetWorld();
        if (k.light)
        {
            GameObject* light = GameObject::Create("Light");
            // Turning 90 degrees about x takes forward from (0, 0, 1) to (0, -1, 0), the direction
            // this case expects.
            light->transform()->SetEulerAngles({90, 0, 0}); // forward = down
            PlarShadow::SetBattleLight(light->transform());
        }
        MeshRenderer* r = Model({1, 2, 3});
        auto* s = r->gameObject()->AddComponent<PlarShadow>();
        s->_mRendererList = {r};
        // An offset below the ground; the component raises it to 0.01, and the same value must
        // reach the material as _ShadowY.
        s->_shadowOffsetY = -4;
        Frames(1);
        const Material* m = r->material();
        EXPECT_FLOAT_EQ(s->_shadowOffsetY, 0.01f) << k.name;
        EXPECT_EQ(m->GetVector("_WorldPos"), Vector4(1, 2, 3, 0)) << k.name;
        const Vector4 d = m->GetVector("_ShadowProjDir");
        // Compared with a tolerance because a direction taken from a rotation carries rounding
        // error.
        EXPECT_NEAR(d.x, k.projDir.x, 1e-5f) << k.name;
        EXPECT_NEAR(d.y, k.projDir.y, 1e-5f) << k.name;
        EXPECT_NEAR(d.z, k.projDir.z, 1e-5f) << k.name;
        EXPECT_NEAR(d.w, k.projDir.w, 1e-5f) << k.name;
        EXPECT_EQ(m->GetVector("_ShadowPlane"), Vector4(0, 1, 0, 0)) << k.name;
        EXPECT_EQ(m->GetVector("_ShadowFadeParams"), Vector4(0, 1.5f, 0.7f, 0)) << k.name;
        EXPECT_FLOAT_EQ(m->GetFloat("_ShadowY"), 0.01f) << k.name;
    }
    App::ResetWorld();
    EXPECT_EQ(PlarShadow::battleLight(), nullptr) << "the light went with its scene";
}

// Both runs write the model's position on the first frame, at x = 0, and then move it to x = 5.
// Run once, the material keeps 0; otherwise the next frame writes 5.
TEST_F(EffectWorld, PlarShadowFollowsAMovingModelOnlyWhenNotExecutedOnce)
{
    for (bool once : {true, false})
    {
        App::ResetWorld();
        MeshRenderer* r = Model({0, 0, 0});
        auto* s = r->gameObject()->AddComponent<PlarShadow>();
        s->_mRendererList = {r};
        s->executeOnce = once;
        Frames(1);
        r->transform()->SetPosition({5, 0, 0});
        Frames(1);
        EXPECT_EQ(r->material()->GetVector("_WorldPos").x, once ? 0 : 5) << "executeOnce " << once;
    }
}

TEST_F(EffectWorld, NoShadowSkipsEmptySlots)
{
    MeshRenderer* a = Model({0, 0, 0});
    MeshRenderer* gone = Model({1, 0, 0});
    MeshRenderer* b = Model({2, 0, 0});
    auto* s = a->gameObject()->AddComponent<PlarShadow>();
    // One slot is empty from the start and another loses its object before the first frame. b
    // comes last, so its value shows that the loop goes on past both.
    s->_mRendererList = {a, nullptr, gone, b};
    DestroyImmediate(gone->gameObject());
    Frames(1);
    s->NoShadow();
    EXPECT_EQ(a->material()->GetFloat("_ShadowInvLen"), 0);
    EXPECT_EQ(b->material()->GetFloat("_ShadowInvLen"), 0);
}

// QPXShotScreen path ------------------------------------------------------------------------------

TEST(QPXShotScreenPath, IsTheAssetsFolderWithoutItsLastSixCharacters)
{
    // The assets path is shared by the whole program, so it is saved here and put back at the end.
    const auto saved = Application::assetsPath();
    struct Case
    {
        const char* assets;
        const char* path;
    };
    // Dropping the six letters of "assets" leaves the parent folder, and the number passed in
    // becomes the file name. A trailing slash must not count among the six, or "ssets/" would go
    // and an "a" stay behind. "asset" has only five characters, so the path falls back to the
    // current folder.
    for (Case k : {Case{"/games/treadline/assets", "/games/treadline/1700000000.png"},
                   Case{"/games/treadline/assets/", "/games/treadline/1700000000.png"},
                   Case{"asset", "./1700000000.png"}})
    {
        Application::SetAssetsPath(k.assets);
        // Both sides are normalised, so "./name" and "name" count as the same path.
        EXPECT_EQ(QPXShotScreen::ShotPath(1700000000).lexically_normal(),
                  std::filesystem::path(k.path).lexically_normal())
            << k.assets;
    }
    Application::SetAssetsPath(saved);
}
} // namespace
