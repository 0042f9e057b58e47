#pragma once
// The shipped home scene with chapter selection opened from it, as the battle button opens it: a
// copy of "UI/Home/MapSelectPop" under the home screen. Videos are granted at once (a debug host
// online); NativeDebug is switched back off where the level prompt must not come up.
#include <algorithm>
#include <string>
#include <vector>

#include "core/data/GameData.h"
#include "core/data/models/MapModel.h"
#include "core/data/models/TankLevelModel.h"
#include "core/services/Messenger.h"
#include "core/widgets/common/AlertPopCtr.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/Debug.h"
#include "engine/host/HostActivity.h"
#include "engine/host/Network.h"
#include "home/progression/MapSelectItem.h"
#include "home/progression/MapSelectPopCtr.h"
#include "platform/ads/PluginManager.h"
#include "tests/home/shell/home_fixture.h"

namespace chaptertest
{
using namespace engine;

class ChapterWorld : public hometest::HomeWorld
{
protected:
    void SetUp() override
    {
        HomeWorld::SetUp();
        TankLevelModel::ResetInstance();
        host::Network::SetInternetReachability(host::NetworkReachability::ReachableViaLocalAreaNetwork);
        PluginManager::Instance()->SetNativeDebug(false);
        SceneManager::RegisterScene("GameScene", [this](Scene&) { ++battles; });
    }
    void TearDown() override
    {
        TankLevelModel::ResetInstance();
        HomeWorld::TearDown();
    }

    // The home scene, then chapter selection opened and faded in.
    MapSelectPopCtr* Open()
    {
        HomeUICtr* home = LoadHome();
        EXPECT_NE(home, nullptr);
        host::HostActivity::ClearLoggedEvents();
        home->ShowMapSelectPop();
        Run(1.0f);
        return MapSelectPopCtr::Instance();
    }

    static MapVO& Row(const std::string& id) { return *MapModel::GetInstance().GetMapById(id); }
    static void Pass(std::initializer_list<const char*> ids)
    {
        for (const char* id : ids)
            GameData::SaveMapPassed(id);
    }
    static int CountEvents(const std::string& name)
    {
        const auto& e = host::HostActivity::loggedEvents();
        return static_cast<int>(std::count_if(e.begin(), e.end(), [&](const auto& x) { return x.name == name; }));
    }
    static AlertPopCtr* Alert()
    {
        for (const char* path : {"/Canvas/AlertPop(Clone)", "/Canvas/VideoAlertPop(Clone)"})
            if (GameObject* go = GameObject::Find(path))
                return go->GetComponent<AlertPopCtr>();
        return nullptr;
    }
    static void Press(Image* button) { button->GetComponent<ButtonEffect>()->onClick.Invoke(); }
    static std::string LabelOf(Transform* item)
    {
        return item->GetChild(1)->gameObject()->GetComponent<Text>()->text();
    }

    int battles = 0;
};
} // namespace chaptertest
