// The home screen: its scene, the tank model, the start-up chain, the popup openers, the drag that
// turns the tank and the change of scene through the black cover.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "battle/units/TankSkin.h"
#include "core/data/GameData.h"
#include "core/data/models/TankModel.h"
#include "core/services/Messenger.h"
#include "core/widgets/common/GameTipCtr.h"
#include "engine/core/Debug.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "home/shell/EnergyBar.h"
#include "home/shell/HomeDroneShow.h"
#include "home/shell/HomeTankShow.h"
#include "home/shell/HomeTopBarCtr.h"
#include "home_fixture.h"
#include "engine/host/Ads.h"
#include "platform/ads/IAdsBridge.h"
#include "platform/ads/PlatformSettings.h"
#include "platform/ads/PluginManager.h"

namespace
{
using namespace hometest;

// Matches a whole entry of HomeUICtr::handOvers, the static list in which the home screen notes
// its calls to other parts as text, such as "UpdateTankInfo 1 1". Entries pile up as the test goes
// on, so a test clears the list right before the step it wants to judge.
bool Has(const std::string& entry)
{
    auto& h = HomeUICtr::handOvers;
    return std::find(h.begin(), h.end(), entry) != h.end();
}

float YawOf(const Transform* t) { return t->localEulerAngles().y; }

TEST_F(HomeWorld, SceneLoadsWithCameraCanvasesTankSkinGaugeAndBar)
{
    EXPECT_TRUE(Tags::Exists("Pop"));
    EXPECT_EQ(LayerMask::NameToLayer("Hp"), 10);
    EXPECT_EQ(SceneManager::BuildScenes().front(), "LaunchScene") << "a launch starts in the start-up scene";
    EXPECT_TRUE(SceneManager::CanLoadScene("HomeScene"));

    HomeUICtr* home = LoadHome();
    ASSERT_NE(home, nullptr);
    // Both canvases must draw through an orthographic camera of their own setting; the trace adds
    // the path, so a failure tells which of the two is wrong.
    for (const char* path : {"/Canvas", "/TopCanvas"})
    {
        SCOPED_TRACE(path);
        auto* c = GameObject::Find(path)->GetComponent<Canvas>();
        EXPECT_EQ(c->renderMode(), RenderMode::ScreenSpaceCamera);
        ASSERT_NE(c->worldCamera(), nullptr);
        EXPECT_TRUE(c->worldCamera()->orthographic());
    }
    HomeTankShow* tank = home->homeTank.get();
    ASSERT_NE(tank, nullptr);
    auto* skin = tank->GetComponent<TankSkin>();
    ASSERT_NE(skin, nullptr);
    ASSERT_FALSE(skin->_meshRenders.empty());
    EXPECT_NE(skin->_meshRenders[0]->material()->mainTexture(), nullptr);
    // The tank lists one transform for each mesh renderer of its skin, so the two sizes must
    // agree.
    EXPECT_EQ(tank->TransRenders().size(), skin->_meshRenders.size());

    ASSERT_NE(EnergyBar::Instance(), nullptr);
    EXPECT_EQ(EnergyBar::Instance()->progressBar->text->text(), "20/20");
    ASSERT_NE(HomeTopBarCtr::Instance(), nullptr);
    EXPECT_EQ(HomeTopBarCtr::Instance()->txtCoin->text(), "20");

    // The tutorial entry comes 0.02 s after the start; the panel was asked once, after the load.
    Run(0.05f);
    EXPECT_TRUE(Has("Guide"));
    // Counts instead of calling Has, since a second request for the same panel would still pass
    // Has.
    EXPECT_EQ(std::count(HomeUICtr::handOvers.begin(), HomeUICtr::handOvers.end(), "UpdateTankInfo 1 1"), 1);
}

TEST_F(HomeWorld, StartingWithALockedTankUnlocksItButAGaragePreviewDoesNot)
{
    GameData::SetCurrTank(2); // a login tank
    // Tank 2 has to be locked while it is the current tank, or the unlock seen after the load
    // would prove nothing.
    ASSERT_FALSE(GameData::IsTankUnlocked(2));
    HomeUICtr* home = LoadHome();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(GameData::IsTankUnlocked(2));

    // With the use-tank step done the panel is updated at once. Without it the entry would come
    // half a second later, and its absence right after LoadTank would say nothing about the
    // preview.
    GameData::SetGuide_TankUse_IsCompleted(true);
    GameData::SetCurrTank(1);
    TankBasicVO* locked = TankModel::GetInstance().GetTankBasicVOById(2);
    // The start-up load above has just unlocked tank 2, so its key is removed to make the tank
    // locked again for the preview.
    Prefs::DeleteKey("2_tank_unlocked");
    HomeUICtr::handOvers.clear();
    Ref<HomeTankShow> before = home->homeTank;
    home->LoadTank(locked, true, false);
    EXPECT_NE(home->homeTank.get(), before.get()) << "the model is shown";
    EXPECT_FALSE(GameData::IsTankUnlocked(2));
    EXPECT_FALSE(Has("UpdateTankInfo 2 1")) << "the stats panel stays as it was";

    home->LoadTank(nullptr, true, true); // no row: nothing changes
    EXPECT_NE(home->homeTank.get(), nullptr);
}

TEST_F(HomeWorld, EveryLoadPopsTheModelInAndDropsTheDraggedTurn)
{
    GameData::SetGuide_TankUse_IsCompleted(true);
    HomeUICtr* home = LoadHome();
    Vector3 sc = home->HomeTankSc();
    // Stands in for a drag of 70 degrees, so that a new model which took over the old turn would
    // differ from HomeTankRotate.
    home->homeTank->transform()->Rotate(Vector3::up(), 70, Space::Self);

    HomeUICtr::handOvers.clear();
    home->LoadTank(true, true);
    Transform* t = home->homeTank->transform();
    EXPECT_TRUE(Has("UpdateTankInfo 1 1")) << "at once once the use-tank step is done";
    EXPECT_EQ(t->localRotation(), home->HomeTankRotate());
    // The model starts at scale zero in the very frame of the load, is partly grown after 0.25 s
    // and has reached the stored scale after 0.6 s in all.
    EXPECT_EQ(t->localScale(), Vector3::zero());
    Run(0.25f);
    EXPECT_GT(t->localScale().x, 0);
    Run(0.35f);
    EXPECT_NEAR(t->localScale().x, sc.x, 1e-3f);
    EXPECT_EQ(home->homeTank->transform()->parent()->gameObject()->name, "TankRoot");
}

TEST_F(HomeWorld, BeforeTheUseTankStepThePanelFollowsHalfASecondLater)
{
    HomeUICtr* home = LoadHome();
    HomeUICtr::handOvers.clear();
    // Level 3 makes the expected entry "UpdateTankInfo 1 3", which can't be confused with the "1
    // 1" that belongs to the load at start-up.
    GameData::SaveTankUsedLevel(1, 3);
    home->LoadTank(true, true);
    EXPECT_FALSE(Has("UpdateTankInfo 1 3"));
    // The two runs bracket the delay of half a second: nothing yet at 0.45 s, and the entry is
    // there at 0.55 s.
    Run(0.45f);
    EXPECT_FALSE(Has("UpdateTankInfo 1 3"));
    Run(0.1f);
    EXPECT_TRUE(Has("UpdateTankInfo 1 3"));
}

TEST_F(HomeWorld, DraggingOutsideTheUITurnsTheTankAndAPressOnAButtonNever)
{
    HomeUICtr* home = LoadHome();
    // A press that lands on the UI starts no turn, so the tutorial must be out of the way before
    // the empty part of the screen is pressed.
    PutTutorialAway();
    Transform* tank = home->homeTank->transform();
    const float startYaw = YawOf(tank);

    // An empty part of the screen (beside the tank, above the board), then to the right.
    Vector2 p(375, 900);
    // The press gets a frame of its own: that frame only starts the drag, and the next one turns
    // the tank by the distance moved since.
    Input::SimulateMouseButton(0, true, p);
    Frame();
    EXPECT_TRUE(home->isDragRotating());
    Input::SimulateMouseMove(p + Vector2(30, 0));
    Frame();
    // (30 / 750 of the viewport) x 1/60 s x -10000 degrees
    float turned = std::remainder(YawOf(tank) - startYaw, 360.0f);
    // Gives 30 / 750 = 0.04, times 10000 / 60, so about -6.67 degrees. The remainder folds the
    // difference of the two yaws into -180 to 180, because a yaw that passes zero, say from 3 to
    // 356.33, would otherwise read as +353.33.
    EXPECT_NEAR(turned, -30.0f / 750.0f / 60.0f * 10000.0f, 0.3f);
    Input::SimulateMouseButton(0, false, p + Vector2(30, 0));
    Frame();
    EXPECT_FALSE(home->isDragRotating());

    // A press on the battle button, then out across the empty area.
    float yaw = YawOf(tank);
    // Where the press begins decides, not where the pointer goes later. Had a drag started here,
    // the last 50 pixels alone would turn the tank by 50 / 750 / 60 x 10000 = 11.1 degrees, far
    // over the tolerance.
    Vector2 onButton(285, 77);
    Input::SimulateMouseButton(0, true, onButton);
    Frame();
    EXPECT_FALSE(home->isDragRotating());
    Input::SimulateMouseMove(Vector2(600, 420));
    Frame();
    Input::SimulateMouseMove(Vector2(650, 420));
    Frame();
    EXPECT_NEAR(YawOf(tank), yaw, 1e-3f);
    Input::SimulateMouseButton(0, false, Vector2(650, 420));
    Frame();
}

TEST_F(HomeWorld, UseAreaDotFollowsReadyChapterBoxesOnItsEvent)
{
    HomeUICtr* home = LoadHome();
    GameObject* dot = home->btnTankUse->Find("Dot")->gameObject();
    EXPECT_FALSE(dot->activeSelf());
    // Writes the progress of the first chapter straight to the store. The assert that follows
    // makes sure a box really is ready before the dot is judged.
    Prefs::SetInt(MapModel::GetInstance().AllMaps[0].id + "_maxlv", 1000);
    ASSERT_TRUE(MapModel::GetInstance().IsHasCanOpenBox());
    Messenger::DispatchEvent(HomeUICtr::kOpenBoxEvent);
    EXPECT_TRUE(dot->activeSelf());
}

TEST_F(HomeWorld, OfflineCoinsOnlyOncePerRunAndOnlyAfterTheUseTankStep)
{
    HomeUICtr* home = LoadHome();
    HomeUICtr::handOvers.clear();
    home->ShowOfflinePop(500); // tutorial not that far: no offer, no daily rewards
    // The flag is static and is set even though no offer was made. That is why the second call
    // below gives no coins although the tutorial step is done by then.
    EXPECT_TRUE(HomeUICtr::offlinePopShowed);
    EXPECT_TRUE(HomeUICtr::handOvers.empty());

    // Built again later in the run, past the step: the offer is gone for good, the chain goes on.
    GameData::SetGuide_TankUse_IsCompleted(true);
    int64_t coins = GameData::Coin();
    home->ShowOfflinePop(500);
    EXPECT_EQ(GameData::Coin(), coins);
    EXPECT_FALSE(Has("SetOfflineCoin"));
    EXPECT_TRUE(Has("SetDailyRewards")) << "the chain goes on to today's reward";
}

TEST_F(HomeWorld, DailyRewardsOfTheChainSkipAWardTakenToday)
{
    HomeUICtr* home = LoadHome();
    DailyRewardsVO* today = DailyRewardsModel::GetInstance().GetRewards();
    ASSERT_NE(today, nullptr);
    // Takes today's reward first and clears the list afterwards, so the list holds just what the
    // chain step itself hands on.
    DailyRewardsModel::GetInstance().Collect(*today, 1);
    HomeUICtr::handOvers.clear();
    EXPECT_FALSE(home->ShowDailyRewardsPop());
    // Compares the whole list: the step returns false for a reward already taken and passes on to
    // the drone guide, with no "SetDailyRewards" before it.
    EXPECT_EQ(HomeUICtr::handOvers, std::vector<std::string>{"GuideDrone"});
}

TEST_F(HomeWorld, OpenersWithConditions)
{
    HomeUICtr* home = LoadHome();

    // Drones before the first chapter is passed: only the toast.
    home->ShowDroneStorePop();
    ASSERT_NE(GameTipCtr::instance(), nullptr);
    // The expected text is looked up by its key, so the check holds in whichever language the
    // tables were loaded.
    EXPECT_EQ(GameTipCtr::instance()->txtInfo->text(),
              LocalizationModel::GetInstance().GetValue("droneview_lock_tip"));
    EXPECT_FLOAT_EQ(GameTipCtr::instance()->transform()->localPosition().y, 300);

    // The chapters complete the go step even when closed unplayed; a button that opened nothing
    // (no chapter selection in the game) leaves the step for later.
    ASSERT_FALSE(GameData::Guide_TankGo_IsCompleted());
    home->ShowMapSelectPop();
    const bool opened = GameObject::Find("/Canvas/HomeUI/MapSelectPop(Clone)") != nullptr;
    // Ties the result to whether the template exists, so the test holds in both cases: with it the
    // popup opens and the step is completed, without it neither happens.
    EXPECT_EQ(opened, Resources::Exists("UI/Home/MapSelectPop"));
    EXPECT_EQ(GameData::Guide_TankGo_IsCompleted(), opened);

    // The tank store during the merge step hides an active tutorial overlay.
    ASSERT_NE(home->GuideLayer(), nullptr);
    // The overlay is hidden only when it is active and the merge step is still open, so both
    // conditions are set up here. Below, the completed step alone is enough to stop the hand-over.
    home->GuideLayer()->gameObject()->SetActive(true);
    HomeUICtr::handOvers.clear();
    home->ShowTankStorePop();
    EXPECT_TRUE(Has("HideGuideLayer"));
    HomeUICtr::handOvers.clear();
    GameData::SetGuide_TankMerge_IsCompleted(true);
    home->ShowTankStorePop();
    EXPECT_FALSE(Has("HideGuideLayer"));
}

TEST_F(HomeWorld, PopupPlacementsStretchOrKeepTheTemplate)
{
    HomeUICtr* home = LoadHome();
    // The numbers differ from the defaults, so each placement shows what it keeps and what it
    // resets. With a pivot of 0.5 the offsets come to (15, 27) and (-5, -13).
    GameObject* prefab = Templates::BuildAssetFromText(R"({"name": "Pop", "rectTransform":
        {"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [5, 7], "sizeDelta": [-20, -40]},
        "transform": {"position": [5, 7, -30], "scale": 0.5}})",
                                                       "test pop");
    ASSERT_NE(prefab, nullptr);
    auto* from = static_cast<RectTransform*>(prefab->transform());

    // FullScreen keeps the anchors and offsets of the template but sets the scale to one and takes
    // z from the argument.
    GameObject* full = HomeUICtr::PlaceCopy(*prefab, home->transform(), HomeUICtr::Placement::FullScreen, -1000);
    auto* f = static_cast<RectTransform*>(full->transform());
    EXPECT_EQ(f->parent(), home->transform());
    EXPECT_EQ(f->localScale(), Vector3::one());
    EXPECT_FLOAT_EQ(f->localPosition().z, -1000);
    EXPECT_EQ(f->anchorMin(), from->anchorMin());
    EXPECT_EQ(f->anchorMax(), from->anchorMax());
    EXPECT_EQ(f->offsetMin(), from->offsetMin());
    EXPECT_EQ(f->offsetMax(), from->offsetMax());

    // Child drops the template's position of (5, 7) and its scale of 0.5, and keeps only the z it
    // is given.
    GameObject* child = HomeUICtr::PlaceCopy(*prefab, home->transform(), HomeUICtr::Placement::Child, -700);
    EXPECT_EQ(child->transform()->localPosition(), Vector3(0, 0, -700));
    EXPECT_EQ(child->transform()->localScale(), Vector3::one());

    // Local leaves the template's own transform alone: z stays -30 although 0 is passed.
    GameObject* local = HomeUICtr::PlaceCopy(*prefab, home->transform(), HomeUICtr::Placement::Local, 0);
    EXPECT_EQ(local->transform()->localScale(), Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(local->transform()->localPosition().z, -30);
    DestroyImmediate(prefab);

    // A popup with a canvas of its own, placed as a child, covers its parent as its template says
    // (it is not shrunk to the size it had as a canvas at the top of the scene).
    GameObject* own = Templates::BuildAssetFromText(R"({"name": "OwnLayer", "rectTransform":
        {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        "components": [{"type": "Canvas", "overrideSorting": true, "sortingOrder": 20}]})",
                                                    "own layer pop");
    ASSERT_NE(own, nullptr);
    auto* homeRect = static_cast<RectTransform*>(home->transform());
    // Changes the screen size before the copy is made, so a copy holding on to a size from
    // elsewhere would not match its parent. The frames let the layout settle before the rects are
    // compared.
    Screen::SetResolution(300, 500, false);
    Frames(1);
    auto* placed = static_cast<RectTransform*>(
        HomeUICtr::PlaceCopy(*own, home->transform(), HomeUICtr::Placement::Child, -1000)->transform());
    Frames(1);
    EXPECT_EQ(placed->rect().size(), homeRect->rect().size());
    EXPECT_FLOAT_EQ(placed->localPosition().z, -1000);
    DestroyImmediate(own);
}

// Until the start-up scene exists the home screen starts the ads: the ad-unit lists of the
// settings, every video loading, and only once while the ads manager lives.
TEST_F(HomeWorld, TheFirstHomeScreenStartsTheAdsOnce)
{
    const auto& units = PlatformSettings::Current().ads;
    // Two empty lists would be equal too, so the settings must name at least one video for the
    // comparisons below to mean something.
    ASSERT_FALSE(units.videoIDS.empty());
    LoadHome();
    PluginManager* ads = PluginManager::Instance();
    IAdsBridge* bridge = ads->adsBridge();
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(ads->videoIDS, units.videoIDS);
    // Picks the rewarded loads out of the recorded SDK calls in call order, so one comparison
    // covers the ids, their order and the absence of repeats.
    auto videoLoads = [] {
        std::vector<std::string> ids;
        for (const host::AdCall& c : host::AdsSdk::calls())
            if (c.kind == host::AdCall::Kind::Load && c.format == host::AdFormat::Rewarded)
                ids.push_back(c.adUnitId);
        return ids;
    };
    EXPECT_EQ(videoLoads(), units.videoIDS);

    SceneManager::LoadScene("HomeScene");
    Frames(2);
    // The call record keeps growing, so a second start would list each video twice; the same
    // bridge pointer shows that the manager was not set up again.
    EXPECT_EQ(PluginManager::Instance()->adsBridge(), bridge);
    EXPECT_EQ(videoLoads(), units.videoIDS);
}

TEST_F(HomeWorld, SceneChangeFadesToBlackChangesSceneAndFadesOut)
{
    int built = 0;
    SceneManager::RegisterScene("GameScene", [&built](Scene&) { ++built; });
    HomeUICtr* home = LoadHome();
    Messenger::AddListener("some_home_event", MessengerCallback<>([] {}));

    // The cover is there at once but transparent. It is still faint at 0.55 s, the scene has
    // changed by 0.9 s, and the cover is gone by 1.4 s.
    home->JumpScene("GameScene", 0.5f);
    GameObject* cover = GameObject::Find("BlackCanvas(Clone)");
    ASSERT_NE(cover, nullptr);
    auto* group = cover->GetComponent<CanvasGroup>();
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    EXPECT_EQ(cover->transform()->Find("Icon")->localScale(), Vector3::one());
    Run(0.55f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "HomeScene");
    EXPECT_LT(group->alpha(), 0.3f);
    Run(0.35f); // black: the change happens
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "GameScene");
    EXPECT_EQ(built, 1);
    EXPECT_FALSE(Messenger::HasEventListener("some_home_event"));
    EXPECT_EQ(HomeUICtr::Instance(), nullptr);
    // A Ref turns false when its object is destroyed, which is how the last check can see the
    // cover go.
    Ref<GameObject> kept(cover);
    ASSERT_TRUE(kept) << "the cover outlives the change";
    Run(0.5f);
    EXPECT_FALSE(kept) << "and goes once faded out";
}

TEST_F(HomeWorld, SceneChangeToAMissingSceneLogsAndStaysHome)
{
    HomeUICtr* home = LoadHome();
    Messenger::AddListener("some_home_event", MessengerCallback<>([] {}));
    // Must exist before the jump, or the logged line would be missed.
    LogCapture log;

    home->JumpScene("NoSuchScene", 0.5f);
    EXPECT_EQ(GameObject::Find("BlackCanvas(Clone)"), nullptr) << "no fade to a scene that is not there";
    // Longer than the 1.4 s a successful change takes in the test above, so a late change of scene
    // would show here.
    Run(1.5f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "HomeScene");
    EXPECT_EQ(HomeUICtr::Instance(), home);
    EXPECT_TRUE(Messenger::HasEventListener("some_home_event")) << "the home scene's listeners stay";
    EXPECT_TRUE(log.Contains("no scene NoSuchScene"));
}

TEST_F(HomeWorld, DroneShowLoadsCirclesAndPauses)
{
    HomeUICtr* home = LoadHome();
    HomeDroneShow* show = home->homeDrone.get();
    ASSERT_NE(show, nullptr);
    EXPECT_FALSE(show->target) << "no drone in use";

    show->LoadDrone(1);
    ASSERT_TRUE(show->target);
    EXPECT_EQ(show->target->parent(), show->transform());
    Ref<Transform> first = show->target;
    show->LoadDrone(1);
    // The replaced model is not destroyed on the spot; the frame lets the pending destroy happen
    // before the old Ref is read.
    Frame();
    EXPECT_FALSE(first) << "the old model goes";

    // Circling at 100 degrees a second for 3 to 6 s, then a pause in which the angle holds.
    float a0 = show->angle();
    Run(0.5f);
    EXPECT_TRUE(show->isRotate());
    // Half a second at 100 degrees a second is 50; the tolerance of 2 leaves room for one frame,
    // about 1.7 degrees.
    EXPECT_NEAR(show->angle() - a0, 50, 2);
    float t = 0.5f;
    // Starts at the 0.5 s already run. The limit of 7 s ends the loop if the drone never pauses,
    // and the upper bound then fails.
    while (show->isRotate() && t < 7)
    {
        Frame();
        t += 1.0f / 60.0f;
    }
    EXPECT_GE(t, 3.0f);
    EXPECT_LE(t, 6.1f);
    float held = show->angle();
    Run(1.0f);
    EXPECT_FALSE(show->isRotate()) << "a pause lasts at least 3 s";
    EXPECT_FLOAT_EQ(show->angle(), held);

    // Id 0 means no drone: the model in use is removed and none takes its place.
    show->LoadDrone(0);
    Frame();
    EXPECT_FALSE(show->target);
}
} // namespace
