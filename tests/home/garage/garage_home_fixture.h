/*
 * Sets up the home scene for the garage popup tests and gives them helpers to click, read texts
 * and look into the logs. SetUp resets the tables, loads the scene, puts the tutorial away and
 * then empties the logs, so a test sees just what it causes itself. A derived fixture calls this
 * SetUp first and then changes saved data or rows. Clicks and reads go straight to the components,
 * with no simulated touch.
 */
#pragma once
// The shipped home scene with the garage popups opened from their templates as the home screen
// opens them; a debug host grants every rewarded video at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/GameConst.h"
#include "core/data/GameData.h"
#include "core/data/models/DroneModel.h"
#include "core/data/models/EquipModel.h"
#include "core/data/models/FragmentModel.h"
#include "core/data/models/TankModel.h"
#include "core/data/skills/SkillModel.h"
#include "core/services/Messenger.h"
#include "core/widgets/common/ButtonEffect.h"
#include "core/widgets/common/GameTipCtr.h"
#include "engine/core/Debug.h"
#include "engine/host/HostActivity.h"
#include "engine/host/Network.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "home/shell/HomeUICtr.h"
#include "platform/ads/PluginManager.h"
#include "tests/home/shell/home_fixture.h"

namespace garagehome
{
using namespace engine;
using host::HostActivity;

class GarageHome : public hometest::HomeWorld
{
protected:
    void SetUp() override
    {
        HomeWorld::SetUp();
        // The models are singletons that outlive a test; resetting them before the scene loads
        // keeps edited rows from an earlier test out of it.
        TankModel::ResetInstance();
        EquipModel::ResetInstance();
        DroneModel::ResetInstance();
        FragmentModel::ResetInstance();
        host::Network::SetInternetReachability(host::NetworkReachability::ReachableViaLocalAreaNetwork);
        PluginManager::Instance()->SetNativeDebug(true);
        home = LoadHome();
        // A fatal failure in SetUp makes gtest skip the test body, so tests use home without a
        // null check.
        ASSERT_NE(home, nullptr);
        PutTutorialAway();
        HomeUICtr::handOvers.clear();
        HostActivity::ClearLoggedEvents();
    }

    void TearDown() override
    {
        TankModel::ResetInstance();
        EquipModel::ResetInstance();
        DroneModel::ResetInstance();
        FragmentModel::ResetInstance();
        HomeWorld::TearDown();
    }

    // Invokes the handler without asking whether the button is interactive or covered. On null the
    // ASSERT leaves just this helper, and the test goes on.
    static void Click(ButtonEffect* b)
    {
        ASSERT_NE(b, nullptr);
        b->onClick.Invoke();
    }
    static void Click(Transform* t)
    {
        ASSERT_NE(t, nullptr);
        Click(t->gameObject()->GetComponent<ButtonEffect>());
    }

    // Takes the object's own text, or else the first one among its children, hidden ones included.
    // The bracketed markers make a failed comparison say what was absent.
    static std::string TextOf(Transform* t)
    {
        if (!t)
            return "<missing>";
        if (auto* text = t->gameObject()->GetComponent<Text>())
            return text->text();
        for (Text* text : t->gameObject()->GetComponentsInChildren<Text>(true))
            return text->text();
        return "<no text>";
    }
    template <class T> static std::string TextOf(const Ref<T>& r) { return r ? TextOf(r->transform()) : "<missing>"; }

    // Counts as shown only if the parents are active too; null counts as not shown.
    static bool Shown(Transform* t) { return t && t->gameObject()->activeInHierarchy(); }
    template <class T> static bool Shown(const Ref<T>& r) { return r && Shown(r->transform()); }

    static std::string Tip()
    {
        GameTipCtr* tip = GameTipCtr::instance();
        return tip && tip->txtInfo ? tip->txtInfo->text() : "";
    }

    static std::vector<std::string> EventNames()
    {
        std::vector<std::string> out;
        for (const auto& e : HostActivity::loggedEvents())
            out.push_back(e.name);
        return out;
    }
    // Returns the first event of that name. The pointer leads into the log, so it must not be used
    // after ClearLoggedEvents.
    static const host::AnalyticsEvent* Event(const std::string& name)
    {
        for (const auto& e : HostActivity::loggedEvents())
            if (e.name == name)
                return &e;
        return nullptr;
    }

    static bool HandedOver(const std::string& entry)
    {
        for (const std::string& h : HomeUICtr::handOvers)
            if (h == entry)
                return true;
        return false;
    }

    // Saved fragment counts.
    static int Frags(int id) { return Prefs::GetInt("frag" + std::to_string(id), 0); }
    // Writes the saved count directly, without asking whether the fragment table knows the id.
    static void SetFrags(int id, int n) { Prefs::SetInt("frag" + std::to_string(id), n); }

    HomeUICtr* home = nullptr;
};
} // namespace garagehome
