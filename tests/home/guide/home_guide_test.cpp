// The home tutorial on the shipped home scene, played by touches on a fresh store: at each step
// only the hole's object takes a touch, everything else on the screen is the overlay's.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/GameData.h"
#include "core/data/SaveKeys.h"
#include "core/data/models/MergeModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/MyGameTimer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "home/merge/AutoMergePopCtr.h"
#include "home/merge/MergeCellCtr.h"
#include "home/merge/MergeNewTankPopCtr.h"
#include "home/merge/MergeViewCtr.h"
#include "home/progression/MapSelectPopCtr.h"
#include "home/shell/HomeGuideLayerCtr.h"
#include "home/store/TankStorePopCtr.h"
#include "tests/home/merge/merge_fixture.h"

namespace
{
using namespace mergetest;
using host::HostActivity;

class HomeGuide : public MergeWorld
{
protected:
    void TearDown() override
    {
        AutoMergePopCtr::isGuide = false;
        MergeWorld::TearDown();
    }

    // The home screen once its tutorial entry has run.
    HomeUICtr* StartHome()
    {
        HomeUICtr::handOvers.clear();
        HomeUICtr* home = LoadHome();
        auto& h = HomeUICtr::handOvers;
        for (int i = 0; i < 30 && std::find(h.begin(), h.end(), "Guide") == h.end(); ++i)
            Frame();
        return home;
    }
    static HomeGuideLayerCtr* Layer() { return HomeUICtr::Instance()->GuideLayer(); }
    static bool Shown() { return Layer()->gameObject()->activeInHierarchy(); }

    static RectTransform* RectAt(const std::string& path)
    {
        GameObject* go = GameObject::Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go ? dynamic_cast<RectTransform*>(go->transform()) : nullptr;
    }
    // The centre of a UI object on the screen (pixels, origin bottom-left).
    static Vector2 ScreenOfRect(Transform* t)
    {
        auto* rt = dynamic_cast<RectTransform*>(t);
        Vector3 world = rt->TransformPoint(Vector3(rt->rect().center().x, rt->rect().center().y, 0));
        Vector3 s = t->gameObject()->GetComponentInParent<Canvas>()->rootCanvas()->WorldToScreenPoint(world);
        return Vector2(s.x, s.y);
    }
    static Vector2 At(const std::string& path) { return ScreenOfRect(RectAt(path)); }

    static GameObject* TopAt(const Vector2& p)
    {
        PointerEventData data;
        data.position = p;
        std::vector<RaycastResult> hits;
        EventSystem::current()->RaycastAll(data, hits);
        return hits.empty() ? nullptr : hits.front().gameObject.get();
    }
    static bool IsIn(GameObject* go, Transform* root)
    {
        for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
            if (t == root)
                return true;
        return false;
    }
    static bool TakenByOverlay(const Vector2& p) { return IsIn(TopAt(p), Layer()->_mask->transform()); }

    // Only target takes a touch at its centre; the other points are the overlay's.
    void ExpectOnlyHoleTakes(Transform* target, const std::vector<std::string>& elsewhere)
    {
        ASSERT_NE(target, nullptr);
        EXPECT_TRUE(Layer()->Armed());
        EXPECT_TRUE(IsIn(TopAt(ScreenOfRect(target)), target)) << target->gameObject()->name << " is not reachable: "
                                                                << (TopAt(ScreenOfRect(target)) ? TopAt(ScreenOfRect(target))->name : "nothing");
        for (const std::string& path : elsewhere)
            EXPECT_TRUE(TakenByOverlay(At(path))) << path << " takes a touch outside the hole";
    }

    void Tap(const Vector2& p)
    {
        Input::SimulateMouseButton(0, true, p);
        Frame();
        Input::SimulateMouseButton(0, false, p);
        Frame();
    }
    void Tap(Transform* t) { Tap(ScreenOfRect(t)); }

    // The hole: its centre in overlay space and its size.
    static Vector2 HolePos() { return Layer()->_zone->anchoredPosition(); }
    static Vector2 HoleSize() { return Layer()->_zone->sizeDelta(); }
    static std::string Speech() { return Layer()->DialogText()->text(); }
    static std::string Say(const char* key) { return LocalizationModel::GetInstance().GetValue(key); }

    static int Events(const std::string& name)
    {
        int n = 0;
        for (const auto& e : HostActivity::loggedEvents())
            n += e.name == name;
        return n;
    }

    const std::vector<std::string> kElsewhere = {"/Canvas/HomeUI/BtnMapSelect", "/Canvas/HomeUI/MergeView/BtnStore",
                                                 "/TopCanvas/TopBar/BtnSetting", "/Canvas/HomeUI/FuelBar"};
};

// A fresh player, through every step that needs no celebration: the store hint, the store's own
// hints, the buy hint, the drag hint, a merge to a level seen before (the board ends the merge step
// itself), the use hint, the daily rewards, the go step's pulse and chapter selection.
TEST_F(HomeGuide, AFreshPlayerIsLedFromTheStoreToChapterSelectionByTouchesThroughTheHole)
{
    // The second level was reached before: the merge ends the step without a celebration.
    Prefs::SetInt(SaveKeys::TankNewLevel(1, 2), 1);
    HomeUICtr* home = StartHome();
    MergeViewCtr* board = MergeViewCtr::Instance();
    ASSERT_TRUE(board && Layer());
    EXPECT_EQ(GameData::Coin(), MergeModel::GetInstance().AllMerges[0].coin) << "topped up to the first tank";

    // 1. The tank store's button.
    EXPECT_TRUE(Shown());
    Transform* storeBtn = GameObject::Find("/Canvas/HomeUI/MergeView/BtnTankStore")->transform();
    Run(0.5f);
    ExpectOnlyHoleTakes(storeBtn, kElsewhere);
    EXPECT_EQ(Speech(), Say("guide_1"));
    Tap(At("/Canvas/HomeUI/BtnMapSelect"));
    EXPECT_EQ(MapSelectPopCtr::Instance(), nullptr) << "a tap outside the hole reached the screen";
    Tap(storeBtn);
    Run(1.5f);
    TankStorePopCtr* store = TankStorePopCtr::Instance();
    ASSERT_NE(store, nullptr);

    // 2. The store's first cell, then its close button.
    Run(0.5f);
    Transform* firstCell = store->scrollView->content()->GetChild(0);
    Transform* buy = firstCell->Find("BtnBuy");
    ASSERT_NE(buy, nullptr);
    EXPECT_TRUE(IsIn(TopAt(ScreenOfRect(buy)), buy));
    EXPECT_TRUE(TakenByOverlay(At("/Canvas/HomeUI/BtnMapSelect")));
    Tap(buy);
    EXPECT_EQ(board->GetTanksCountInMerge(), 1);
    Run(0.5f);
    Transform* close = store->container->Find("BtnClose");
    ExpectOnlyHoleTakes(close, kElsewhere);
    EXPECT_FALSE(IsIn(TopAt(ScreenOfRect(buy)), buy)) << "the cell is no longer in the hole";
    Tap(close);
    Run(1.5f);
    EXPECT_EQ(TankStorePopCtr::Instance(), nullptr);

    // 3. The buy button, with a speech above the hole.
    Run(0.5f);
    Transform* buyBtn = board->btnBuyTank->transform();
    ExpectOnlyHoleTakes(buyBtn, kElsewhere);
    EXPECT_EQ(Speech(), Say("guide_buytank_bybtn"));
    EXPECT_GT(Layer()->DialogView()->anchoredPosition().y, HolePos().y);
    // The second tank costs more than the first: five minutes of the first one's coins pay it.
    Clock::Set(hometest::kNow + 300);
    Frames(6);
    Tap(buyBtn);
    ASSERT_EQ(board->GetMergeTanks().size(), 2u);

    // 4. The drag between the pair, in a hole over the board's centre.
    Run(0.5f);
    EXPECT_EQ(HoleSize(), Vector2(430, 430));
    EXPECT_EQ(Speech(), Say("guide_buytank_merge"));
    EXPECT_LT(Layer()->DialogView()->anchoredPosition().y, HolePos().y) << "the speech is below the hole";
    EXPECT_TRUE(Layer()->hand->gameObject()->activeSelf());
    ExpectOnlyHoleTakes(board->GetMergeTanks()[0]->transform(), kElsewhere);
    std::vector<MergeCellCtr*> pair = board->GetMergeTanks();
    const int merged = pair[1]->Index;
    DragCell(pair[0]->Index, merged);
    Frames(5);
    EXPECT_TRUE(GameData::Guide_TankMerge_IsCompleted());
    EXPECT_EQ(Record(merged).tankLevel, 2);

    // 5. The use hint: the drag from the merged tank to the tank model.
    Run(0.5f);
    EXPECT_EQ(Speech(), Say("guide_usetank"));
    EXPECT_TRUE(Layer()->Armed());
    EXPECT_TRUE(IsIn(TopAt(ScreenOfRect(CellAt(merged)->transform())), CellAt(merged)->transform()));
    DragMouse(ScreenOf(CellAt(merged)->transform()), ScreenOf(home->btnTankUse->transform()));
    EXPECT_TRUE(GameData::Guide_TankUse_IsCompleted());
    EXPECT_EQ(GameData::GetTankUsedLevel(1), 2);
    EXPECT_EQ(Events("guide_over"), 1);

    // 6. The overlay fades and the daily rewards follow; the use area pulses.
    Run(1.0f);
    EXPECT_FALSE(Shown());
    ASSERT_TRUE(HomeUICtr::IsDailyRewardsPopOpen());
    Tap(At("/Canvas/HomeUI/DailyRewardsPop(Clone)/Container/BtnClose"));
    Run(1.0f);
    EXPECT_FALSE(HomeUICtr::IsDailyRewardsPopOpen());
    EXPECT_TRUE(IsTweening(home->btnTankUse.get()));

    // 7. Chapter selection ends the go step.
    EXPECT_FALSE(GameData::Guide_TankGo_IsCompleted());
    Tap(At("/Canvas/HomeUI/BtnMapSelect"));
    Run(1.0f);
    EXPECT_NE(MapSelectPopCtr::Instance(), nullptr);
    EXPECT_TRUE(GameData::Guide_TankGo_IsCompleted());
}

// The merge to a level never reached: the celebration hides the overlay but keeps it taking every
// touch while it opens, ends the merge step, puts its OK button alone in the hole, and its close
// starts the use step.
TEST_F(HomeGuide, TheFirstMergeIsCelebratedWithOnlyItsOkButtonInTheHoleAndLeadsToTheUseStep)
{
    SaveBoard({{1, Tank(1, 1)}, {2, Tank(1, 1)}});
    StartHome();
    Run(0.5f);
    ASSERT_EQ(Speech(), Say("guide_buytank_merge"));
    DragCell(1, 2);
    Frames(2);
    MergeNewTankPopCtr* pop = FindObjectOfType<MergeNewTankPopCtr>();
    ASSERT_NE(pop, nullptr);
    Transform* ok = pop->btnOk->transform();
    Transform* cross = pop->btnClose->transform();

    EXPECT_TRUE(Shown());
    EXPECT_FALSE(Layer()->Armed());
    EXPECT_FALSE(GameData::Guide_TankMerge_IsCompleted());
    Run(1.0f);
    EXPECT_TRUE(TakenByOverlay(ScreenOfRect(ok))) << "the opening takes no touch";
    Run(1.3f);
    EXPECT_TRUE(GameData::Guide_TankMerge_IsCompleted()) << "ended during the panel's pop";
    Run(0.5f);
    ExpectOnlyHoleTakes(ok, kElsewhere);
    EXPECT_TRUE(TakenByOverlay(ScreenOfRect(cross))) << "the cross is under the cover";
    EXPECT_TRUE(Layer()->hand->gameObject()->activeSelf());

    Tap(ok);
    EXPECT_FALSE(Layer()->Armed()) << "the closing takes no touch either";
    Run(1.5f);
    EXPECT_EQ(FindObjectOfType<MergeNewTankPopCtr>(), nullptr);
    Run(0.5f);
    EXPECT_EQ(Speech(), Say("guide_usetank"));
    EXPECT_TRUE(Layer()->Armed());
    EXPECT_TRUE(IsIn(TopAt(ScreenOfRect(CellAt(2)->transform())), CellAt(2)->transform()));
}

// The auto-merge hint: the hole on the board's button with the speech below it, the panel set to
// be the tutorial's free grant; the button's first press grants two minutes and ends the step.
TEST_F(HomeGuide, TheAutoMergeHintPointsAtItsButtonOnceAndItsFirstPressIsFree)
{
    GameData::SetGuide_TankMerge_IsCompleted(true);
    GameData::SetGuide_TankUse_IsCompleted(true);
    GameData::SetGuide_TankGo_IsCompleted(true);
    HomeUICtr* home = StartHome();
    Run(2.5f);
    ASSERT_TRUE(HomeUICtr::IsDailyRewardsPopOpen());
    Tap(At("/Canvas/HomeUI/DailyRewardsPop(Clone)/Container/BtnClose"));
    Run(1.0f);
    MergeViewCtr* board = MergeViewCtr::Instance();
    RectTransform* button = board->btnAutoMerge.get();
    ASSERT_NE(button, nullptr);
    button->gameObject()->SetActive(true);

    home->GuideAutoMerge();
    Run(0.5f);
    EXPECT_TRUE(AutoMergePopCtr::isGuide);
    EXPECT_EQ(Speech(), Say("guide_automerge"));
    // Below a hole this near the bottom the speech is lifted to its lowest place.
    const float H = dynamic_cast<RectTransform*>(home->transform())->rect().height;
    EXPECT_FLOAT_EQ(Layer()->DialogView()->anchoredPosition().y, 220 - H / 2);
    ExpectOnlyHoleTakes(button, kElsewhere);

    Tap(button);
    Run(0.5f);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(GameData::Guide_AutoMerge_IsCompleted());
    ASSERT_NE(board->AutoMergeTimer(), nullptr);
    EXPECT_EQ(board->AutoMergeTimer()->Duration(), 120);

    AutoMergePopCtr::isGuide = false;
    home->GuideAutoMerge();
    Run(0.5f);
    EXPECT_FALSE(Shown()) << "a done step is never shown again";
    EXPECT_FALSE(AutoMergePopCtr::isGuide);
}

TEST_F(HomeGuide, NoTouchPassesWhileTheHoleClosesIn)
{
    StartHome();
    Transform* storeBtn = GameObject::Find("/Canvas/HomeUI/MergeView/BtnTankStore")->transform();
    // At once, and just before the 0.4 s are over, the button is the overlay's.
    Layer()->MoveToTransform(dynamic_cast<RectTransform*>(storeBtn), Vector2(0, 12), Vector2(0, 30));
    for (float wait : {0.0f, 0.3f})
    {
        SCOPED_TRACE(wait);
        Run(wait);
        EXPECT_FALSE(Layer()->Armed());
        EXPECT_TRUE(TakenByOverlay(ScreenOfRect(storeBtn)));
    }
    Tap(storeBtn);
    Run(1.0f);
    EXPECT_EQ(TankStorePopCtr::Instance(), nullptr);
    Run(0.2f);
    EXPECT_TRUE(Layer()->Armed());
    EXPECT_TRUE(IsIn(TopAt(ScreenOfRect(storeBtn)), storeBtn));
}

TEST_F(HomeGuide, TheEntryTopsUpOnlyACoinBalanceBelowTheFirstPrice)
{
    const int64_t price = 20;
    struct Case
    {
        int64_t coins;
        int64_t after;
    };
    for (const Case& c : {Case{0, price}, Case{price - 1, price}, Case{price, price}, Case{500, 500}})
    {
        SCOPED_TRACE(c.coins);
        GameData::SetCoin(c.coins);
        ASSERT_EQ(MergeModel::GetInstance().AllMerges[0].coin, price);
        StartHome();
        EXPECT_EQ(GameData::Coin(), c.after);
    }
    // Past the merge step the coins are the player's own.
    GameData::SetGuide_TankMerge_IsCompleted(true);
    GameData::SetCoin(0);
    StartHome();
    EXPECT_EQ(GameData::Coin(), 0);
}

TEST_F(HomeGuide, TwoTanksOfDifferentLevelsAreNoPairAndGetTheBuyHint)
{
    struct Case
    {
        const char* name;
        std::map<int, MergeCellVO> cells;
        const char* speech;
    };
    const Case cases[] = {
        {"different levels", {{1, Tank(1, 1)}, {2, Tank(1, 2)}}, "guide_buytank_bybtn"},
        {"different tanks", {{1, Tank(1, 1)}, {2, Tank(2, 1)}}, "guide_buytank_bybtn"},
        {"top level", {{1, Tank(1, 15)}, {2, Tank(1, 15)}}, "guide_buytank_bybtn"},
        {"a pair", {{1, Tank(1, 3)}, {12, Tank(1, 3)}}, "guide_buytank_merge"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SaveBoard(c.cells);
        StartHome();
        Run(0.5f);
        EXPECT_EQ(Speech(), Say(c.speech));
    }
}

TEST_F(HomeGuide, TheDroneHintWaitsForTheDesertAndADroneInUseEndsTheStepSilently)
{
    GameData::SetGuide_TankMerge_IsCompleted(true);
    GameData::SetGuide_TankUse_IsCompleted(true);
    GameData::SetGuide_TankGo_IsCompleted(true);
    HomeUICtr* home = StartHome();
    Run(2.5f);
    // The start-up chain's daily rewards come first; their close offers the drone step.
    ASSERT_TRUE(HomeUICtr::IsDailyRewardsPopOpen());
    Tap(At("/Canvas/HomeUI/DailyRewardsPop(Clone)/Container/BtnClose"));
    Run(1.0f);
    ASSERT_FALSE(HomeUICtr::IsDailyRewardsPopOpen());
    ASSERT_FALSE(Shown());

    home->GuideDrone();
    EXPECT_FALSE(Shown()) << "the desert is not passed";
    EXPECT_FALSE(GameData::Guide_DroneUse_IsCompleted());

    GameData::SaveMapPassed("Desert");
    GameData::SetCurrDrone(1);
    home->GuideDrone();
    Run(0.5f);
    EXPECT_FALSE(Shown()) << "a drone in use needs no hint";
    EXPECT_TRUE(GameData::Guide_DroneUse_IsCompleted());

    // Without a drone: the hole on the drone garage's button.
    Prefs::DeleteKey(SaveKeys::Guide_DroneUse);
    GameData::SetCurrDrone(0);
    home->GuideDrone();
    Run(0.5f);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Speech(), Say("guide_unlock_dronefun"));
    ExpectOnlyHoleTakes(GameObject::Find("/Canvas/HomeUI/MergeView/BtnDroneStore")->transform(), kElsewhere);
}

TEST_F(HomeGuide, ASpeechBelowAHoleNearTheBottomIsLiftedButOneAboveIsNeverClamped)
{
    StartHome();
    HomeGuideLayerCtr* layer = Layer();
    const float H = dynamic_cast<RectTransform*>(HomeUICtr::Instance()->transform())->rect().height;
    const float b = layer->DialogView()->sizeDelta().y;
    RectTransform* lowest = RectAt("/Canvas/HomeUI/BtnMapSelect");
    RectTransform* top = RectAt("/TopCanvas/TopBar/BtnSetting");
    struct Case
    {
        const char* name;
        RectTransform* target;
        bool above;
        bool lifted;
    };
    for (const Case& c : {Case{"below the bottom row", lowest, false, true}, Case{"above the bottom row", lowest, true, false},
                          Case{"below the top bar", top, false, false}, Case{"above the top bar", top, true, false}})
    {
        SCOPED_TRACE(c.name);
        layer->MoveToTransform(c.target, Vector2::zero(), Vector2::zero());
        layer->ShowDialog(c.above, "words", nullptr, 0);
        const float Y = HolePos().y, h = c.target->sizeDelta().y;
        const float placed = c.above ? Y + h / 2 + b / 2 + 100 : Y - (h / 2 + b / 2 + 100);
        const float y = layer->DialogView()->anchoredPosition().y;
        if (c.lifted)
        {
            EXPECT_LT(placed, 220 - H / 2);
            EXPECT_FLOAT_EQ(y, 220 - H / 2);
        }
        else
            EXPECT_FLOAT_EQ(y, placed);
    }
}

TEST_F(HomeGuide, EveryHomeStartDuringTheGoStepPulsesAgainAndSendsGuideOverAgain)
{
    GameData::SetGuide_TankMerge_IsCompleted(true);
    GameData::SetGuide_TankUse_IsCompleted(true);
    for (int start = 1; start <= 2; ++start)
    {
        SCOPED_TRACE(start);
        HomeUICtr* home = StartHome();
        EXPECT_EQ(Events("guide_over"), start);
        EXPECT_TRUE(IsTweening(home->btnTankUse.get()));
        EXPECT_FALSE(Shown());
    }
    GameData::SetGuide_TankGo_IsCompleted(true);
    HomeUICtr* home = StartHome();
    EXPECT_EQ(Events("guide_over"), 2);
    EXPECT_FALSE(IsTweening(home->btnTankUse.get()));
}

TEST_F(HomeGuide, TheOverlayHidesWithItsCallbackAndDisableShowKeepsTakingTouches)
{
    StartHome();
    Run(0.5f);
    HomeGuideLayerCtr* layer = Layer();
    ASSERT_TRUE(layer->Armed());
    layer->DisableShow();
    EXPECT_TRUE(Shown()) << "still active";
    EXPECT_FALSE(layer->hand->gameObject()->activeSelf());
    const Vector2 storeBtn = At("/Canvas/HomeUI/MergeView/BtnTankStore");
    EXPECT_TRUE(TakenByOverlay(storeBtn)) << "invisible, it takes every touch";

    int called = 0;
    layer->Hide(0.1f, [&called] { ++called; });
    Run(0.2f);
    EXPECT_EQ(called, 0) << "not before the fade";
    Run(0.4f);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(HoleSize(), Vector2::zero());
    EXPECT_FALSE(TakenByOverlay(storeBtn));
    // A hand hidden on an inactive overlay: nothing.
    layer->HideHand();
    EXPECT_FALSE(Shown());
}
} // namespace
