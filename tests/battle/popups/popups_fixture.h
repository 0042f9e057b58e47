#pragma once
// The battle's popups over the shipped battle scene: opened as the HUD opens them, answered by taps
// on their own buttons (through the UI camera, as a finger would), with debug ads that pay at once
// while online.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services/audio/AudioManager.h"
#include "core/widgets/common/AlertPopCtr.h"
#include "core/widgets/common/ButtonSound.h"
#include "core/widgets/common/GameTipCtr.h"
#include "engine/audio/AudioSource.h"
#include "engine/host/Network.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransformUtility.h"
#include "platform/ads/PluginManager.h"
#include "tests/battle/battle_fixture.h"

namespace popuptest
{
using namespace engine;

class PopupWorld : public battletest::BattleWorld
{
protected:
    void SetUp() override
    {
        BattleWorld::SetUp();
        ButtonSoundOverride = [](const std::string&) {};
        PluginManager::Instance()->SetNativeDebug(true);
        SetOnline(true);
    }

    void TearDown() override
    {
        ButtonSoundOverride = nullptr;
        SetOnline(true);
        BattleWorld::TearDown();
    }

    static void SetOnline(bool online)
    {
        host::Network::SetInternetReachability(online ? host::NetworkReachability::ReachableViaLocalAreaNetwork
                                                      : host::NetworkReachability::NotReachable);
    }

    static Transform* Hud() { return GameObject::Find("/Canvas")->transform(); }

    // A finger's tap on the middle of a UI element.
    void TapOn(Transform* target)
    {
        ASSERT_NE(target, nullptr);
        Camera* cam = GameObject::Find("/UICamera")->GetComponent<Camera>();
        Vector2 p = RectTransformUtility::WorldToScreenPoint(cam, target->position());
        Input::SimulateTouch(1, TouchPhase::Began, p);
        Frame();
        Input::SimulateTouch(1, TouchPhase::Ended, p);
        Frame();
    }

    static std::vector<std::string> TipTexts()
    {
        std::vector<std::string> texts;
        for (GameTipCtr* tip : GameObject::Find("/TopCanvas")->GetComponentsInChildren<GameTipCtr>())
            if (Text* t = tip->txtInfo.get())
                texts.push_back(t->text());
        return texts;
    }
    static std::vector<float> TipYs()
    {
        std::vector<float> ys;
        for (GameTipCtr* tip : GameObject::Find("/TopCanvas")->GetComponentsInChildren<GameTipCtr>())
            ys.push_back(static_cast<RectTransform*>(tip->transform())->anchoredPosition().y);
        return ys;
    }

    // Whether a one-shot sound whose path holds name is sounding now.
    static bool Sounding(const std::string& name)
    {
        AudioManager* audio = AudioManager::Instance();
        for (AudioSource* s : audio->GetComponentsInChildren<AudioSource>(false))
            if (s->gameObject()->name.find(name) != std::string::npos && s->isPlaying())
                return true;
        return false;
    }

    static bool Logged(const std::string& event)
    {
        for (const auto& e : host::HostActivity::loggedEvents())
            if (e.name == event)
                return true;
        return false;
    }
};
} // namespace popuptest
