#pragma once
// The battle on a phone-shaped screen: the shipped "GameScene" loaded from its file (project
// settings included), a store of the test's own, a frozen wall clock, a fixed random seed, the
// English texts and table models loaded afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "battle/hud/TankSceneUICtr.h"
#include "battle/manager/TankGameManager.h"
#include "battle/popups/TankSkillPopCtr.h"
#include "battle/units/BaseActor.h"
#include "battle/units/Tank.h"
#include "battle/weapons/BaseGun.h"
#include "core/data/GameData.h"
#include "core/data/models/EquipModel.h"
#include "core/data/models/MapModel.h"
#include "core/data/models/TankLevelModel.h"
#include "core/data/models/TankModel.h"
#include "core/data/skills/SkillModel.h"
#include "core/data/models/TaskModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Tags.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/host/HostActivity.h"
#include "engine/input/Input.h"
#include "engine/render/RenderLoaders.h"
#include "engine/render/Screen.h"
#include "engine/store/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/support.h"

namespace battletest
{
using namespace engine;

constexpr int64_t kNow = 1'700'000'000;

inline void ResetModels()
{
    LocalizationModel::ResetInstance();
    TaskModel::ResetInstance();
    SkillModel::ResetInstance();
    TankModel::ResetInstance();
    EquipModel::ResetInstance();
    TankLevelModel::ResetInstance();
    MapModel::ResetInstance();
}

class BattleWorld : public ::testing::Test
{
protected:
    static constexpr int kWidth = 450;
    static constexpr int kHeight = 800;

    void SetUp() override
    {
        Prefs::Open(testsupport::MakeTempDir("battle"));
        Clock::Set(kNow);
        Random::InitState(7);
        host::Host::Reset();
        host::HostActivity::ClearLoggedEvents();
        Application::SetPlatform(RuntimePlatform::Android);
        Application::SetSystemLanguage(SystemLanguage::English);
        ResetModels();
        Time::SetTimeScale(1);
        Input::Install();
        Screen::SetResolution(kWidth, kHeight, false);
        RegisterRenderLoaders();
        Project::LoadDefault();
        Templates::InstallSceneLoader();
        TankGameManager::handOvers.clear();
        TankSceneUICtr::jumps.clear();
        Tank::ClearSkills();
    }

    void TearDown() override
    {
        Time::SetTimeScale(1);
        host::Host::Reset();
        Application::SetSystemLanguage(SystemLanguage::Chinese);
        ResetModels();
        TankGameManager::handOvers.clear();
        Tank::ClearSkills();
        Clock::UseReal();
        Prefs::Close();
    }

    // Loads the battle scene and runs its first frames: the manager's set-up, then every unit's
    // first frame.
    TankGameManager* LoadBattle()
    {
        SceneManager::LoadScene("GameScene");
        Frames(3);
        return TankGameManager::Instance();
    }

    static bool Handed(const std::string& call)
    {
        for (const auto& h : TankGameManager::handOvers)
            if (h == call)
                return true;
        return false;
    }
    // The floating texts over the units (or over one unit), "text #RRGGBB scale" each, the scale as
    // it is now: 0 until the text pops up, the asked scale from 0.15 s after that until it shrinks.
    static std::vector<std::string> TextTips(const BaseActor* over = nullptr)
    {
        std::vector<std::string> tips;
        TankSceneUICtr* hud = TankSceneUICtr::Instance();
        RectTransform* layer = over ? over->UINode() : hud ? hud->lifeBarCanvas.get() : nullptr;
        if (!layer)
            return tips;
        for (Text* t : layer->gameObject()->GetComponentsInChildren<Text>())
        {
            if (t->gameObject()->name != "TankTextTip")
                continue;
            const Color& c = t->color();
            auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            char buf[64];
            std::snprintf(buf, sizeof buf, " #%02X%02X%02X %g", byte(c.r), byte(c.g), byte(c.b),
                          t->transform()->localScale().x);
            tips.push_back(t->text() + buf);
        }
        return tips;
    }
    static bool Tipped(const std::string& tip, const BaseActor* over = nullptr)
    {
        for (const auto& t : TextTips(over))
            if (t == tip)
                return true;
        return false;
    }
    // The scene changes the battle asked for ("GameScene 0").
    static int JumpedCount(const std::string& jump)
    {
        int n = 0;
        for (const auto& j : TankSceneUICtr::jumps)
            n += j == jump;
        return n;
    }
    static bool Jumped(const std::string& jump) { return JumpedCount(jump) > 0; }
    // Closes the skill choice a won level's level-up opened (the door waits while it is open).
    void CloseSkillPop()
    {
        if (TankSkillPopCtr* pop = TankSkillPopCtr::Instance())
            pop->Close();
        for (int i = 0; i < 120 && TankSkillPopCtr::Instance(); ++i)
            Frame();
    }
    // The HUD's door arrow is showing.
    static bool DoorTipShown()
    {
        TankSceneUICtr* hud = TankSceneUICtr::Instance();
        return hud && hud->goImg && hud->goImg->gameObject()->activeSelf();
    }
    static int HandedCount(const std::string& call)
    {
        int n = 0;
        for (const auto& h : TankGameManager::handOvers)
            n += h == call;
        return n;
    }

    // How many popups of a kind are open under the HUD.
    template <class T> static int Pops()
    {
        GameObject* hud = GameObject::Find("/Canvas");
        return hud ? static_cast<int>(hud->GetComponentsInChildren<T>().size()) : 0;
    }

    // A plain unit of the given side, started (its first frame has run).
    BaseActor* MakeUnit(const std::string& name, ActorType type, float life, float defence = 0,
                        const std::string& tag = "Enemy")
    {
        GameObject* go = GameObject::Create(name);
        go->SetTag(tag);
        go->SetActive(false);
        auto* a = go->AddComponent<BaseActor>();
        a->actorType = type;
        a->_lifeVal = life;
        a->_defendVal = defence;
        go->SetActive(true);
        Frame();
        return a;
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
} // namespace battletest
