#pragma once
// The home scene on a phone-shaped screen: the shipped "HomeScene" loaded from its file (project
// settings included), a store of the test's own, a frozen wall clock and the English texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/data/tables/LocalizationModel.h"
#include "core/data/models/MapModel.h"
#include "core/data/models/DailyRewardsModel.h"
#include "core/data/models/TaskModel.h"
#include "engine/assets/Template.h"
#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tags.h"
#include "engine/assets/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/host/HostActivity.h"
#include "engine/input/Input.h"
#include "engine/render/RenderLoaders.h"
#include "engine/render/Screen.h"
#include "engine/store/Prefs.h"
#include "home/shell/HomeUICtr.h"
#include "tests/support/support.h"

namespace hometest
{
using namespace engine;

constexpr int64_t kNow = 1'700'000'000;

class HomeWorld : public ::testing::Test
{
protected:
    static constexpr int kWidth = 750;
    static constexpr int kHeight = 1334;

    void SetUp() override
    {
        Prefs::Open(testsupport::MakeTempDir("home-shell"));
        Clock::Set(kNow);
        host::Host::Reset();
        host::HostActivity::ClearLoggedEvents();
        Application::SetPlatform(RuntimePlatform::Android);
        Application::SetSystemLanguage(SystemLanguage::English);
        LocalizationModel::ResetInstance();
        TaskModel::ResetInstance();
        DailyRewardsModel::ResetInstance();
        MapModel::ResetInstance();
        Time::SetTimeScale(1);
        Input::Install();
        Screen::SetResolution(kWidth, kHeight, false);
        RegisterRenderLoaders();
        Project::LoadDefault();
        Templates::InstallSceneLoader();
        HomeUICtr::handOvers.clear();
        HomeUICtr::offlinePopShowed = false;
    }

    void TearDown() override
    {
        Time::SetTimeScale(1);
        host::Host::Reset();
        Application::SetSystemLanguage(SystemLanguage::Chinese);
        LocalizationModel::ResetInstance();
        TaskModel::ResetInstance();
        DailyRewardsModel::ResetInstance();
        MapModel::ResetInstance();
        HomeUICtr::handOvers.clear();
        HomeUICtr::offlinePopShowed = false;
        Clock::UseReal();
        Prefs::Close();
    }

    // Lets the home screen start its tutorial (a few frames after LoadHome), then puts the
    // tutorial's overlay away: it takes every touch outside its hole, and these tests touch the
    // screen elsewhere.
    void PutTutorialAway()
    {
        auto& h = HomeUICtr::handOvers;
        for (int i = 0; i < 30 && std::find(h.begin(), h.end(), "Guide") == h.end(); ++i)
            Frame();
        if (HomeUICtr* home = HomeUICtr::Instance())
            if (HomeGuideLayerCtr* layer = home->GuideLayer())
                layer->gameObject()->SetActive(false);
    }

    // Loads the home scene and runs its first frames.
    HomeUICtr* LoadHome()
    {
        SceneManager::LoadScene("HomeScene");
        Frames(2);
        return HomeUICtr::Instance();
    }

    void Frame() { app.Step(1.0f / 60.0f); }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    void Run(float seconds) { app.StepSeconds(seconds); }

    App app;
};
} // namespace hometest
