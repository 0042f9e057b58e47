// treadline_icons: renders the icons of the game's 3D things from their own models through the
// engine's offscreen renderer, one PNG with transparency per icon, into the folder
// TREADLINE_ICONS_OUT names:
//   Tank{id}_{level}.png  every tank at every merge level ("HeroTank/Tank{id}_{stage}_Show" painted
//                         by TankSkin);
//   Drone{id}.png         every drone's display model ("Drone/Drone{id}_Show", its tint and size);
//   Box{id}.png           every chapter box as it drops in battle ("Drop/Box{id}", its colours);
//   Crate{n}.png          the merge board's three crates ("Crate/Crate{n}", tools/art/crates.py).
// tools/art/render_icons.py runs it and records what the renders were made from; tools/art/build.py
// then lays the cues over each render (a tank's level, a box's studs) and packs the atlases.
//
//     TREADLINE_ICONS_OUT=dir treadline_icons --headless --size 440x360 --scene TempScene --data-dir tmp
//
// The frame is twice the icon size and is halved at the end, on top of the renderer's multisampling.
// The renderer reads frames back opaque, so each icon is drawn twice, over black and over white: a
// pixel's coverage is what the two backgrounds leave of each other (alpha = 1 - (white - black)), its
// colour what is left over black divided by that coverage.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/map/MapDrop.h"
#include "battle/units/TankSkin.h"
#include "core/data/GameConst.h"
#include "core/data/models/DroneModel.h"
#include "core/data/models/TankModel.h"
#include "core/data/models/FragmentModel.h"
#include "core/startup/GameMain.h"
#include "engine/app/Player.h"
#include "engine/assets/Resources.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace
{
// The view of every icon: from the front left and above, the barrel towards the right.
constexpr float kPitch = 32;
constexpr float kTankYaw = 62;
// Half the frame's height in world units for a stage-1 model; larger stages get a larger view, so
// every render fills its frame the same way and the level's size is set where the cues are laid on.
constexpr float kViewHalfHeight = 1.3f;
constexpr float kStageScale[] = {1.0f, 1.1f, 1.2f, 1.3f};
// Drones face the viewer (their front is +z) from lower down, so the dome and the arms under the
// rotors read; all in one view, so a larger drone renders larger. The display models' scales are for
// the canvas: each is shown at its scale over the first drone's.
constexpr float kDronePitch = 20;
constexpr float kDroneYaw = 210;
constexpr float kDroneViewHalfHeight = 0.68f;
// A box fills the frame's middle square (its sprite is square); the battle model spins, so its turn
// is set here: the front with the lock (+z) and a side both show.
constexpr float kBoxYaw = 208;
constexpr float kBoxViewHalfHeight = 0.46f;
// The merge board's crates ("Crate/Crate1" to "Crate/Crate3"), framed to fill a board sprite.
constexpr int kCrates = 3;
constexpr float kCrateYaw = 200;
constexpr float kCrateViewHalfHeight = 0.5f;

struct Frame
{
    int width = 0, height = 0;
    std::vector<Color32> pixels;
};

bool Draw(App& app, Camera& camera, const Color& background, Frame& out)
{
    camera.SetBackgroundColor(background);
    app.Step(1.0f / 60.0f);
    return Graphics::ReadPixels(out.width, out.height, out.pixels);
}

// The icon from the two frames, halved: premultiplied colour and coverage are averaged over each 2 x 2
// block, so edges stay clean.
std::vector<Color32> Matte(const Frame& black, const Frame& white, int& width, int& height)
{
    width = black.width / 2;
    height = black.height / 2;
    std::vector<Color32> out(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            float r = 0, g = 0, b = 0, a = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                {
                    const size_t i = static_cast<size_t>(2 * y + dy) * black.width + (2 * x + dx);
                    const Color32& k = black.pixels[i];
                    const Color32& w = white.pixels[i];
                    const float spread = ((w.r - k.r) + (w.g - k.g) + (w.b - k.b)) / (3.0f * 255.0f);
                    a += std::clamp(1.0f - spread, 0.0f, 1.0f);
                    // Over black a pixel shows colour x coverage already.
                    r += k.r / 255.0f;
                    g += k.g / 255.0f;
                    b += k.b / 255.0f;
                }
            a /= 4;
            Color32& o = out[static_cast<size_t>(y) * width + x];
            if (a < 1.0f / 255)
            {
                o = Color32(0, 0, 0, 0);
                continue;
            }
            auto channel = [a](float premultiplied) {
                return static_cast<uint8_t>(std::lround(std::clamp(premultiplied / 4 / a, 0.0f, 1.0f) * 255));
            };
            o = Color32(channel(r), channel(g), channel(b), static_cast<uint8_t>(std::lround(a * 255)));
        }
    return out;
}

int RenderAll(App& app)
{
    const char* outDir = std::getenv("TREADLINE_ICONS_OUT");
    if (!outDir || !*outDir)
    {
        std::fprintf(stderr, "treadline_icons: set TREADLINE_ICONS_OUT to the folder to write\n");
        return 2;
    }
    if (!Graphics::hasGpu())
    {
        std::fprintf(stderr, "treadline_icons: no GPU frame (run with --headless on an offscreen driver)\n");
        return 2;
    }
    QualitySettings::SetAntiAliasing(4);
    RenderSettings::SetAmbientLight(Color(0.46f, 0.47f, 0.52f, 1));

    GameObject* lightObject = GameObject::Create("IconLight");
    auto* light = lightObject->AddComponent<Light>();
    light->SetIntensity(1.0f);
    light->SetColor(Color(1, 0.97f, 0.9f, 1));
    lightObject->transform()->SetEulerAngles({48, -40, 0});

    GameObject* cameraObject = GameObject::Create("IconCamera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetOrthographic(true);
    camera->SetNearClipPlane(0.1f);
    camera->SetFarClipPlane(100);
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    cameraObject->transform()->SetEulerAngles({kPitch, 0, 0});

    // One icon: the model at the origin turned by yaw, the camera pitched down and aimed at target
    // with the given half height of view.
    int written = 0;
    auto shoot = [&](GameObject* model, float pitchDegrees, float yaw, float viewHalfHeight, const Vector3& target,
                     const std::string& name) {
        model->transform()->SetPosition({0, 0, 0});
        model->transform()->SetEulerAngles({0, yaw, 0});
        camera->SetOrthographicSize(viewHalfHeight);
        cameraObject->transform()->SetEulerAngles({pitchDegrees, 0, 0});
        const float pitch = pitchDegrees * 3.14159265f / 180;
        cameraObject->transform()->SetPosition(target + Vector3(0, std::sin(pitch), -std::cos(pitch)) * 20);

        // One frame for the model to settle (the previous one goes at the end of a frame).
        app.Step(1.0f / 60.0f);
        Frame black, white;
        if (!Draw(app, *camera, Color(0, 0, 0, 1), black) || !Draw(app, *camera, Color(1, 1, 1, 1), white))
        {
            std::fprintf(stderr, "treadline_icons: no frame read back\n");
            return false;
        }
        int w = 0, h = 0;
        std::vector<Color32> icon = Matte(black, white, w, h);
        // The renderer's rows run bottom up, as WritePNG expects.
        if (!WritePNG(std::filesystem::path(outDir) / (name + ".png"), w, h, icon))
            return false;
        Destroy(model);
        ++written;
        return true;
    };
    auto load = [](const std::string& path) -> GameObject* {
        GameObject* prefab = Resources::Load<GameObject>(path);
        if (!prefab)
            std::fprintf(stderr, "treadline_icons: no model %s\n", path.c_str());
        return prefab ? Instantiate(prefab) : nullptr;
    };

    const int tanks = static_cast<int>(TankModel::GetInstance().AllTanks.size());
    for (int id = 1; id <= tanks; ++id)
        for (int level = 1; level <= GameConst::TANK_MAX_LV; ++level)
        {
            const int stage = TankModel::GetTankStage(level);
            GameObject* tank = load(TankModel::GetTankShowPrefabPath(id, level));
            if (!tank)
                return 1;
            if (auto* skin = tank->GetComponent<TankSkin>())
                skin->ChangeSkin(id, level, false);
            const float k = kStageScale[stage - 1];
            // Aimed at the model's middle, a little above the ground.
            if (!shoot(tank, kPitch, kTankYaw, kViewHalfHeight * k, Vector3(0.1f * k, 0.3f * k, 0),
                       "Tank" + std::to_string(id) + "_" + std::to_string(level)))
                return 1;
        }

    float droneUnit = 0;
    for (const DroneBasicVO& row : DroneModel::GetInstance().AllDrones)
    {
        GameObject* drone = load(DroneModel::GetDroneShowPrefabPath(row.id));
        if (!drone)
            return 1;
        const float scale = drone->transform()->localScale().x;
        if (droneUnit <= 0)
            droneUnit = scale > 0 ? scale : 1;
        drone->transform()->SetLocalScale(Vector3::one() * (scale / droneUnit));
        // Aimed at the middle between the body's bottom and the dome's top.
        if (!shoot(drone, kDronePitch, kDroneYaw, kDroneViewHalfHeight, Vector3(0, 0.1f * scale / droneUnit, 0),
                   "Drone" + std::to_string(row.id)))
            return 1;
    }

    for (const FragBoxVO& row : FragmentModel::GetInstance().AllBox)
    {
        GameObject* box = load("Drop/Box" + std::to_string(row.id));
        if (!box)
            return 1;
        // Held still: no fall, no spin, no shadow of its own (the sprite draws one).
        if (auto* body = box->GetComponent<Rigidbody>())
            body->SetIsKinematic(true);
        if (auto* drop = box->GetComponent<MapBox>())
        {
            drop->SetEnabled(false);
            if (GameObject* shadow = drop->shadow.get())
                shadow->SetActive(false);
        }
        if (!shoot(box, kPitch, kBoxYaw, kBoxViewHalfHeight, Vector3(0, 0.3f, 0), "Box" + std::to_string(row.id)))
            return 1;
    }

    // The merge board's crates (normal, special, red reward box), seen as the tanks are, a little
    // from the left, so the front with the lock and a side both show.
    for (int id = 1; id <= kCrates; ++id)
    {
        GameObject* crate = load("Crate/Crate" + std::to_string(id));
        if (!crate)
            return 1;
        if (!shoot(crate, kPitch, kCrateYaw, kCrateViewHalfHeight, Vector3(0, 0.3f, 0), "Crate" + std::to_string(id)))
            return 1;
    }
    std::printf("treadline_icons: %d icons written to %s\n", written, outDir);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    return treadline::RunGame(argc, argv, [](PlayerServices& services) {
        services.runFrames = [](App& app, const LaunchOptions&) { return RenderAll(app); };
    });
}
