/*
 * Builds a fixed 3D scene in code and registers it under a name, so that loading the scene by that
 * name runs the builder. The builder sets the ambient light, places two cameras and a light, then
 * fills the view through small helpers that make one coloured primitive or a checkered sprite
 * each. The shadow settings, the ground and the height of each primitive all assume a floor at y =
 * 0. The caption is a component that owns its own 2D layer and redraws it through a callback.
 */
#include "tools/demo/RenderTestScene.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"

namespace engine
{
namespace
{
// The caption: a 2D overlay layer owned by a component, so it goes with the scene.
class RenderTestCaption : public Behaviour
{
public:
    void Awake() override
    {
        layer_ = std::make_unique<DrawLayer2D>();
        layer_->sortingOrder = 10;
        // The callback captures nothing, so it holds no pointer to the component. It reads the
        // screen size on each call, which keeps the caption placed after a resize.
        layer_->onWillRender = [](Batch2D& b)
        {
            b.Clear();
            const auto& font = Font::Default();
            const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
            // The band covers y from h - 96 to h - 24; with h = 1334 that is 1238 to 1310. Without
            // a font the band is still drawn, only the text is left out.
            b.AddRect(Rect(0, h - 96, w, 72), Color(0.05f, 0.08f, 0.12f, 0.55f));
            if (!font)
                return;
            const int size = 40;
            float tw = static_cast<float>(font->MeasureWidth(kRenderTestText, size));
            // Centres the text: with w = 750 and a measured width of 400 the pen starts at x =
            // 175.
            Vector2 pen((w - tw) * 0.5f, h - 74);
            // The dark copy goes in first, shifted by 2 pixels, so that the bright text covers it
            // and leaves only a shadow edge.
            b.AddText(*font, kRenderTestText, size, pen + Vector2(2, -2), Color(0, 0, 0, 0.6f));
            b.AddText(*font, kRenderTestText, size, pen, Color(1, 0.95f, 0.7f, 1));
        };
    }
    void OnDestroy() override { layer_.reset(); }

private:
    std::unique_ptr<DrawLayer2D> layer_;
};

// Makes a new material on each call, so a property set on one part cannot change another.
std::shared_ptr<Material> Lit(const Color& c)
{
    auto m = std::make_shared<Material>("Lit");
    m->SetColor(c);
    return m;
}

// A model part: a primitive with its own material, optionally casting a planar shadow.
MeshRenderer* Part(PrimitiveType type, const char* name, const Vector3& pos, const Vector3& euler,
                   const Vector3& scale, const Color& color, bool shadow)
{
    GameObject* go = CreatePrimitive(type, name);
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    go->transform()->SetLocalScale(scale);
    auto* r = go->GetComponent<MeshRenderer>();
    auto m = Lit(color);
    if (shadow)
    {
        // The plane vector matches the floor at y = 0. Along the direction below, a point 0.8
        // above the floor meets it 0.3 further in x and 0.4 back in z.
        m->SetVector("_ShadowPlane", Vector4(0, 1, 0, 0));
        m->SetVector("_ShadowProjDir", Vector4(0.3f, -0.8f, -0.4f, 0));
        m->SetVector("_ShadowFadeParams", Vector4(0, 1.5f, 0.7f, 0));
        m->SetFloat("_ShadowFalloff", 1.35f);
        m->SetFloat("_ShadowY", 0.01f);
    }
    r->SetSharedMaterial(m);
    return r;
}

std::shared_ptr<Sprite> FlagSprite()
{
    auto tex = std::make_shared<Texture2D>(16, 16);
    tex->name = "flag";
    tex->filterMode = FilterMode::Point;
    tex->wrapMode = TextureWrapMode::Clamp;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // Gives squares of 4 pixels: pixel (5, 2) has 1 + 0 = 1, odd, so it is light. Point
            // filtering above keeps their edges hard.
            bool dark = ((x / 4) + (y / 4)) % 2 == 0;
            tex->SetPixel(x, y, dark ? Color32(30, 30, 40, 255) : Color32(250, 250, 245, 255));
        }
    tex->Apply();
    // 16 pixels at 16 pixels per unit make the flag one world unit wide.
    return Sprite::Create(tex, Rect(0, 0, 16, 16), {0.5f, 0.5f}, 16);
}
} // namespace

void RegisterRenderTestScene()
{
    SceneManager::RegisterScene(kRenderTestScene, &BuildRenderTestScene);
}

void BuildRenderTestScene(Scene& /*scene*/)
{
    RenderSettings::SetAmbientLight(Color(0.45f, 0.47f, 0.52f, 1));

    // The battle's kind of view: orthographic, tilted down.
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetOrthographic(true);
    // Half the height of the view, so 11 world units fit from bottom to top.
    cam->SetOrthographicSize(5.5f);
    cam->SetNearClipPlane(0.3f);
    cam->SetFarClipPlane(100);
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color(0.55f, 0.70f, 0.85f, 1));
    Quaternion camRot = Quaternion::Euler(55, 0, 0);
    camGo->transform()->SetRotation(camRot);
    // Backs the camera off 15 units from (0, 0, 0.5) against its view direction, to about (0,
    // 12.3, -8.1). That point stays in the middle of the view if the tilt changes, because the
    // position is derived from the same rotation.
    camGo->transform()->SetPosition(Vector3(0, 0, 0.5f) - (camRot * Vector3::forward()) * 15.0f);

    GameObject* lightGo = GameObject::Create("Directional Light");
    auto* light = lightGo->AddComponent<Light>();
    light->SetColor(Color(1, 0.96f, 0.88f, 1));
    light->SetIntensity(1);
    lightGo->transform()->SetEulerAngles(Vector3(50, -30, 0));

    // The ground casts no shadow since it is itself the surface at y = 0 that the shadows fall on.
    Part(PrimitiveType::Plane, "Ground", {0, 0, 0}, {0, 0, 0}, {1.2f, 1, 1.8f}, Color(0.45f, 0.62f, 0.38f),
         false);
    Part(PrimitiveType::Cube, "Box Red", {-1.6f, 0.5f, 1.0f}, {0, 25, 0}, {1, 1, 1},
         Color(0.85f, 0.3f, 0.25f), true);
    // Each part's y is half its height, so it rests on the floor: this box is 1.5 high and sits at
    // 0.75. Change the two together.
    auto* flashed = Part(PrimitiveType::Cube, "Box Blue", {1.3f, 0.75f, -0.5f}, {0, -15, 0},
                         {1.2f, 1.5f, 1.2f}, Color(0.3f, 0.45f, 0.85f), true);
    flashed->material()->SetFloat("_RimPower", 2);
    // A bar pierced by a cylinder: the crossing shows the depth test.
    Part(PrimitiveType::Cube, "Bar", {0.2f, 0.4f, 2.6f}, {0, 10, 0}, {2.5f, 0.8f, 0.6f},
         Color(0.95f, 0.8f, 0.2f), true);
    // Shares the bar's x and z. It is 0.8 across against the bar's depth of 0.6, so it shows on
    // both sides as well as above.
    Part(PrimitiveType::Cylinder, "Post", {0.2f, 0.6f, 2.6f}, {0, 0, 0}, {0.8f, 0.6f, 0.8f},
         Color(0.9f, 0.9f, 0.92f), true);
    Part(PrimitiveType::Cylinder, "Drum", {-1.2f, 0.5f, -1.8f}, {0, 0, 0}, {1, 0.5f, 1},
         Color(0.3f, 0.75f, 0.7f), true);
    Part(PrimitiveType::Cone, "Cone", {2.0f, 0.5f, 2.0f}, {0, 0, 0}, {0.9f, 1, 0.9f},
         Color(0.75f, 0.45f, 0.85f), true);
    Part(PrimitiveType::Sphere, "Ball", {-2.3f, 0.4f, -0.4f}, {0, 0, 0}, {0.8f, 0.8f, 0.8f},
         Color(0.95f, 0.55f, 0.2f), true);

    GameObject* lineGo = GameObject::Create("Line");
    auto* line = lineGo->AddComponent<LineRenderer>();
    // Lies 0.05 above the floor so that it does not share the ground's depth.
    line->SetPositions(
        {{-2.8f, 0.05f, -3.2f}, {-1.0f, 0.05f, -2.6f}, {1.0f, 0.05f, -3.4f}, {2.8f, 0.05f, -2.8f}});
    line->SetStartWidth(0.12f);
    line->SetEndWidth(0.3f);
    line->SetStartColor(Color(0.9f, 0.1f, 0.1f, 1));
    line->SetEndColor(Color(1, 0.9f, 0.1f, 1));

    GameObject* fxGo = GameObject::Create("Sparks");
    // Layer 1 is the one the inset camera's culling mask leaves out; change both together.
    fxGo->SetLayer(1);
    fxGo->transform()->SetPosition(Vector3(0.1f, 0.2f, -1.0f));
    fxGo->transform()->SetEulerAngles(Vector3(-90, 0, 0)); // the cone emits along +z: turn it up
    auto* ps = fxGo->AddComponent<ParticleSystem>();
    // The fixed seed only counts with the automatic one off, and both are set before Play so that
    // the run can be repeated.
    ps->useAutoRandomSeed = false;
    ps->randomSeed = 1234;
    ps->main.duration = 2;
    ps->main.startLifetime = ParticleRange(1.2f, 1.6f);
    ps->main.startSpeed = ParticleRange(2.5f, 3.5f);
    ps->main.startSize = ParticleRange(0.4f, 0.6f);
    ps->main.gravityModifier = 0.4f;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->main.startColor.min = Color(1, 0.85f, 0.3f, 1);
    ps->main.startColor.max = Color(1, 0.55f, 0.15f, 1);
    ps->emission.rateOverTime = 60;
    ps->emission.bursts.push_back(ParticleBurst{0, 20, 1, 0.01f});
    ps->shape.shapeType = ParticleSystemShapeType::Cone;
    ps->shape.angle = 20;
    ps->shape.radius = 0.2f;
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size.keys = {{0, 1}, {1, 0.3f}};
    ps->colorOverLifetime.enabled = true;
    // Alpha falls to 0 at the end of life, so particles fade out instead of vanishing at once.
    ps->colorOverLifetime.color.keys = {
        {0, Color(1, 1, 1, 1)}, {0.6f, Color(1, 0.6f, 0.4f, 0.9f)}, {1, Color(0.8f, 0.2f, 0.1f, 0)}};
    ps->Play();

    GameObject* flagGo = GameObject::Create("Flag");
    auto* sr = flagGo->AddComponent<SpriteRenderer>();
    sr->SetSprite(FlagSprite());
    flagGo->transform()->SetPosition(Vector3(2.4f, 1.4f, -1.8f));
    flagGo->transform()->SetRotation(camRot); // faces the camera

    // A perspective inset that leaves the particles' layer out.
    GameObject* insetGo = GameObject::Create("Inset Camera");
    auto* inset = insetGo->AddComponent<Camera>();
    // The higher depth draws this camera after the main one, so the inset lies on top.
    inset->SetDepth(1);
    inset->SetFieldOfView(50);
    // Fractions of the screen: at 750 x 1334 the inset is about 277 x 267 pixels, starting at x =
    // 450.
    inset->SetRect(Rect(0.6f, 0.03f, 0.37f, 0.2f));
    inset->SetClearFlags(CameraClearFlags::SolidColor);
    inset->SetBackgroundColor(Color(0.15f, 0.17f, 0.22f, 1));
    inset->SetCullingMask(~(1u << 1));
    insetGo->transform()->SetPosition(Vector3(5, 3.5f, -5));
    // Needs the position set first, as the direction is taken from where the camera stands.
    insetGo->transform()->LookAt(Vector3(0, 0.5f, 0.5f));

    GameObject::Create("Caption")->AddComponent<RenderTestCaption>();
}
} // namespace engine
