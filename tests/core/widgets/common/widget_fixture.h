#pragma once
// A phone-shaped UI world for the shared widgets: the scene objects "Canvas" and "TopCanvas"
// (camera canvases 100 units in front of an orthographic UI camera, 1 canvas unit = 1 pixel, taps
// from the bottom-left; an overlay canvas would not see a popup at z -1000, whose plane lies behind
// the overlay's ray origin), an event system, a store of the
// test's own, the phone branch with its vibrator, the device language and a record of button sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/models/TaskModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/widgets/common/ButtonSound.h"
#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/host/Network.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/host/AndroidVibrator.h"
#include "tests/support/support.h"

namespace widgettest
{
using namespace engine;

inline RectTransform* MakeRect(const std::string& name, Transform* parent, const Vector2& pos, const Vector2& size)
{
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

class WidgetTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 750;
    static constexpr int kHeight = 1334;

    void SetUp() override
    {
        Prefs::Open(testsupport::MakeTempDir("widgets-store"));
        Clock::Set(1'700'000'000);
        host::Host::Reset();
        AndroidVibrator::ForgetDevice();
        Application::SetPlatform(RuntimePlatform::Android);
        SetLanguage(SystemLanguage::English);
        TaskModel::ResetInstance();
        Time::SetTimeScale(1);
        ButtonSoundOverride = [this](const std::string& path) { sounds.push_back(path); };
        Input::Install();
        Screen::SetResolution(kWidth, kHeight, false);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        uiCamera = GameObject::Create("UICamera")->AddComponent<Camera>();
        uiCamera->SetOrthographic(true);
        uiCamera->SetOrthographicSize(5);
        canvas = MakeCanvas("Canvas");
        topCanvas = MakeCanvas("TopCanvas");
    }

    void TearDown() override
    {
        Time::SetTimeScale(1);
        ButtonSoundOverride = nullptr;
        host::Network::SetInternetReachability(host::NetworkReachability::ReachableViaLocalAreaNetwork);
        host::Host::Reset();
        AndroidVibrator::ForgetDevice();
        SetLanguage(SystemLanguage::Chinese);
        TaskModel::ResetInstance();
        Clock::UseReal();
        Prefs::Close();
    }

    static void SetLanguage(SystemLanguage language)
    {
        Application::SetSystemLanguage(language);
        LocalizationModel::ResetInstance();
    }

    Transform* MakeCanvas(const std::string& name)
    {
        GameObject* go = GameObject::CreateWith<RectTransform>(name);
        auto* c = go->AddComponent<Canvas>();
        c->SetRenderMode(RenderMode::ScreenSpaceCamera);
        c->SetWorldCamera(uiCamera);
        c->SetPlaneDistance(100);
        go->AddComponent<GraphicRaycaster>();
        return go->transform();
    }

    void Frame() { app.Step(1.0f / 60.0f); }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    void Run(float seconds) { app.StepSeconds(seconds); }

    // A tap in canvas units from the screen centre.
    void Tap(const Vector2& fromCentre)
    {
        Vector2 p(kWidth / 2.0f + fromCentre.x, kHeight / 2.0f + fromCentre.y);
        Input::SimulateTouch(1, TouchPhase::Began, p);
        Frame();
        Input::SimulateTouch(1, TouchPhase::Ended, p);
        Frame();
    }

    App app;
    Camera* uiCamera = nullptr;
    Transform* canvas = nullptr;
    Transform* topCanvas = nullptr;
    std::vector<std::string> sounds;
};
} // namespace widgettest
