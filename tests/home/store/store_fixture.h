#pragma once
// The home scene with a board of the test's own, a host that grants every video at once, and the
// two stores opened from it as the home screen's buttons open them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/data/GameData.h"
#include "core/services/pool/VexelPoolManager.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/host/HostActivity.h"
#include "engine/host/Network.h"
#include "engine/ui/Text.h"
#include "home/store/StorePopCtr.h"
#include "home/store/TankStoreBoxItemCtr.h"
#include "home/store/TankStoreItemCtr.h"
#include "home/store/TankStorePopCtr.h"
#include "platform/ads/PluginManager.h"
#include "tests/home/merge/merge_fixture.h"

namespace storetest
{
using namespace engine;
using mergetest::Tank;

class StoreWorld : public mergetest::MergeWorld
{
protected:
    void SetUp() override
    {
        MergeWorld::SetUp();
        TankStorePopCtr::_selectedTankId = 1;
        host::Network::SetInternetReachability(host::NetworkReachability::ReachableViaLocalAreaNetwork);
        // A debug host grants every video at once; offline refuses it at once.
        PluginManager::Instance()->SetNativeDebug(true);
        // Past the merge tutorial unless a test plays it.
        GameData::SetGuide_TankMerge_IsCompleted(true);
    }
    void TearDown() override
    {
        TankStorePopCtr::_selectedTankId = 1;
        host::Network::SetInternetReachability(host::NetworkReachability::ReachableViaLocalAreaNetwork);
        MergeWorld::TearDown();
    }

    // Opens the tank store from the home screen and lets it slide in.
    TankStorePopCtr* OpenTankStore()
    {
        HomeUICtr::Instance()->ShowTankStorePop();
        Run(1.0f);
        return TankStorePopCtr::Instance();
    }
    StorePopCtr* OpenStore()
    {
        HomeUICtr::Instance()->ShowStorePop();
        Run(1.0f);
        Transform* home = HomeUICtr::Instance()->transform();
        for (int i = 0; i < home->childCount(); ++i)
            if (auto* pop = home->GetChild(i)->gameObject()->GetComponent<StorePopCtr>())
                return pop;
        return nullptr;
    }

    // Moves the tank store's list so that its content starts at x (0: the left end).
    void ScrollTo(TankStorePopCtr* store, float x)
    {
        RectTransform* content = store->scrollView->content();
        content->SetAnchoredPosition({x, content->anchoredPosition().y});
        store->onScroll(Vector2::zero());
    }
    // The cell of merge level lv in the current tab, scrolled into view.
    TankStoreItemCtr* ItemOfLevel(TankStorePopCtr* store, int lv)
    {
        const std::vector<TankStorePopCtr::Cell>& cells = store->cells();
        for (size_t i = 0; i < cells.size(); ++i)
            if (cells[i].data->level == lv)
            {
                ScrollTo(store, -std::max(0.0f, cells[i].x - 300));
                return cells[i].itemCtr.get();
            }
        return nullptr;
    }
    static Transform* Tab(TankStorePopCtr* store, int tankId)
    {
        return store->tabBar->Find("Btn" + std::to_string(tankId));
    }
    static bool ChildShown(Transform* t, const char* name)
    {
        Transform* c = t ? t->Find(name) : nullptr;
        return c && c->gameObject()->activeSelf();
    }
    static void Click(Transform* t)
    {
        ASSERT_NE(t, nullptr);
        auto* b = t->gameObject()->GetComponent<ButtonEffect>();
        ASSERT_NE(b, nullptr);
        b->onClick.Invoke();
    }
    static std::string TextOf(const Ref<Text>& t) { return t ? t->text() : std::string("<none>"); }

    static std::vector<std::string> EventNames()
    {
        std::vector<std::string> out;
        for (const auto& e : host::HostActivity::loggedEvents())
            out.push_back(e.name);
        return out;
    }
    static int CountEvent(const std::string& name)
    {
        std::vector<std::string> v = EventNames();
        return static_cast<int>(std::count(v.begin(), v.end(), name));
    }
};
} // namespace storetest
