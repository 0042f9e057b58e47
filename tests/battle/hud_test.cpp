// The battle HUD: its start, the counters and experience bar, world points on the UI, the door
// arrow and death tips, flying diamonds, and the scene change with what survives it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <set>

#include "battle/camera/CameraFollower.h"
#include "battle/hud/TankSceneUICtr.h"
#include "battle/popups/TankOverPopCtr.h"
#include "battle/popups/TankPausePopCtr.h"
#include "core/data/models/LevelExpModel.h"
#include "core/services/GameUtil.h"
#include "core/services/pool/VexelPoolManager.h"
#include "core/widgets/common/GameTipCtr.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransformUtility.h"
#include "battle_fixture.h"

namespace
{
using namespace battletest;

// Resets the experience model and the return-home count on both sides of each test. Both are
// static, so a value left by one test would otherwise be the starting state of the next.
class HudWorld : public BattleWorld
{
protected:
    void SetUp() override
    {
        BattleWorld::SetUp();
        LevelExpModel::ResetInstance();
        TankGameManager::BACK_HOME_COUNT = 0;
    }
    void TearDown() override
    {
        // The battle's own statics are cleared before the base fixture takes the world down, the
        // reverse of the order in SetUp.
        TankGameManager::BACK_HOME_COUNT = 0;
        LevelExpModel::ResetInstance();
        BattleWorld::TearDown();
    }
    // Values a test wants on the HUD from the start must be in GameData before this call, as the
    // HUD takes its first texts and bar width while the battle loads.
    TankSceneUICtr* LoadHud()
    {
        LoadBattle();
        return TankSceneUICtr::Instance();
    }
    // Looks at direct children only. The comparison yields 0 or 1, so adding it counts the
    // matches.
    static int FlyIcons(TankSceneUICtr* hud)
    {
        int n = 0;
        for (int i = 0; i < hud->transform()->childCount(); ++i)
            n += hud->transform()->GetChild(i)->gameObject()->name == "FlyIcon";
        return n;
    }
};

TEST_F(HudWorld, TheHudStartsWithTheLevelTheBarAndTheRunCounters)
{
    // The bar shows the share of the current level's span: (15 - 10) / (20 - 10) = 0.5, which is
    // the width checked below.
    GameData::SetLevelExp(15);
    GameData::SetLevelDimaond(4);
    GameData::SetLevelCoin(2500);
    TankSceneUICtr* hud = LoadHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->txtLv->text(), "Stage 1");
    EXPECT_EQ(hud->expBar->text->text(), "Lv.2") << "15 lies between 10 and 20";
    EXPECT_NEAR(hud->expBar->target->sizeDelta().x, hud->expBar->CalWidthByPro(0.5f), 0.5f);
    EXPECT_EQ(hud->DiamondText()->text(), "4");
    EXPECT_EQ(hud->CoinText()->text(), GameUtil::ToShort(2500));
    // The text is shortened, so the full number is checked through PrevCoin, which is also where
    // the next count starts from.
    EXPECT_EQ(hud->PrevCoin(), 2500);
    EXPECT_FALSE(hud->goImg->gameObject()->activeSelf()) << "the door arrow waits for the door";
    EXPECT_TRUE(VexelPoolManager::Instance()->Contains("TankTextTip")) << "floating texts pre-warmed";
}

TEST_F(HudWorld, CountersCountUpFromWhatTheyShowThroughTheShortForm)
{
    // Set before loading, so 5 and 900 are the values on display when the counting begins.
    GameData::SetLevelDimaond(5);
    GameData::SetLevelCoin(900);
    TankSceneUICtr* hud = LoadHud();
    // The new totals are stored first, and UpdateExpBar(true) then runs the counters toward them:
    // 5 to 12 and 900 to 3100.
    GameData::SetLevelDimaond(12);
    GameData::SetLevelCoin(3100);
    std::set<std::string> coinTexts;
    hud->UpdateExpBar(true);
    Run(0.3f);
    // Both bounds are strict, so only 6 to 11 pass: neither a counter that has not started nor one
    // that jumped straight to the end would do.
    int mid = std::atoi(hud->DiamondText()->text().c_str());
    EXPECT_GT(mid, 5) << "from the value shown";
    EXPECT_LT(mid, 12);
    // One sample for each frame until the count is over. The set keeps each distinct text once.
    for (int i = 0; i < 30; ++i)
    {
        coinTexts.insert(hud->CoinText()->text());
        Frame();
    }
    EXPECT_EQ(hud->DiamondText()->text(), "12");
    EXPECT_EQ(hud->CoinText()->text(), GameUtil::ToShort(3100));
    EXPECT_EQ(hud->PrevCoin(), 3100);
    // atoi stops at the first character that is not a digit, so a text like 1.2K would read as 1.
    // Texts ending in K are therefore accepted by their suffix, and plain numbers must not fall
    // below the starting 900.
    for (const std::string& t : coinTexts)
        EXPECT_TRUE(t.back() == 'K' || std::atoi(t.c_str()) >= 900) << t << ": every step in the short form";
}

TEST_F(HudWorld, AWorldPointLandsWhereTheBattleCameraSeesItOrAtZero)
{
    TankSceneUICtr* hud = LoadHud();
    RectTransform* parent = hud->lifeBarCanvas.get();
    ASSERT_NE(parent, nullptr);
    Camera* world = CameraFollower::Instance()->WorldCamera();
    Vector3 p(1.5f, 0.5f, 2);
    Vector2 local = hud->WorldPosToUIPos(parent, p);
    // Back to the screen through the UI camera: the same screen point as the world camera's.
    Vector3 screenOfUi = hud->UICamera->WorldToScreenPoint(parent->TransformPoint(Vector3(local.x, local.y, 0)));
    Vector3 screenOfWorld = world->WorldToScreenPoint(p);
    EXPECT_NEAR(screenOfUi.x, screenOfWorld.x, 0.5f);
    EXPECT_NEAR(screenOfUi.y, screenOfWorld.y, 0.5f);
    // Zero is also the answer when nothing can be mapped, so the chosen point has to land
    // elsewhere for the comparison above to mean anything.
    EXPECT_NE(local, Vector2::zero());

    EXPECT_EQ(hud->WorldPosToUIPos(nullptr, p), Vector2::zero());
    Destroy(CameraFollower::Instance()->gameObject());
    // The removed camera gets a frame to go away before the HUD is asked again.
    Frame();
    EXPECT_EQ(hud->WorldPosToUIPos(parent, p), Vector2::zero()) << "no battle camera";
}

// The bars' mapping is read once per pose: after any change to what it is read from, a point
// must land exactly where the cameras and the rectangle put it now, not where they did before.
TEST_F(HudWorld, AWorldPointFollowsEveryChangeOfTheCamerasTheLayerAndTheScreen)
{
    TankSceneUICtr* hud = LoadHud();
    RectTransform* layer = hud->lifeBarCanvas.get();
    ASSERT_NE(layer, nullptr);
    Camera* world = CameraFollower::Instance()->WorldCamera();
    Camera* ui = hud->UICamera.get();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(ui, nullptr);
    // The reference answer, worked out from the cameras and the rectangle on each call with
    // nothing remembered. It falls back to zero just as the HUD's mapping does.
    auto fresh = [&](const Vector3& p)
    {
        Vector3 s = world->WorldToScreenPoint(p);
        Vector2 local;
        if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(layer, Vector2(s.x, s.y), ui, local))
            return Vector2::zero();
        return local;
    };
    // Both helpers change the present pose instead of setting a fixed one, so they can be applied
    // one after another in the table.
    auto move = [](Transform* t, const Vector3& by) { t->SetLocalPosition(t->localPosition() + by); };
    auto turn = [](Transform* t, float degrees)
    { t->SetLocalRotation(t->localRotation() * Quaternion::Euler(0, 0, degrees)); };
    struct Change
    {
        const char* what;
        std::function<void()> apply;
    };
    // The changes add up: no row is undone, and each starts from the pose the row before left. The
    // row that sets the aspect must stay ahead of the one that resets it, or the reset would have
    // nothing to change. Two rows move or turn the layer's parent, which leaves the layer's own
    // local pose as it was.
    const Change changes[] = {
        {"the battle camera moves", [&] { move(world->transform(), Vector3(0.7f, 0, 0.4f)); }},
        {"the battle camera turns", [&] { turn(world->transform(), 4); }},
        {"what carries the battle camera moves",
         [&] { move(world->transform()->root(), Vector3(-0.5f, 0.2f, 0)); }},
        {"the battle camera zooms",
         [&]
         {
             // Size counts for an orthographic camera and field of view for a perspective one.
             // Changing both makes the zoom show in either mode.
             world->SetOrthographicSize(world->orthographicSize() * 1.1f);
             world->SetFieldOfView(world->fieldOfView() + 5);
         }},
        {"the battle camera's viewport shrinks", [&] { world->SetRect(Rect(0.1f, 0, 0.8f, 1)); }},
        {"the battle camera's aspect is set", [&] { world->SetAspect(world->aspect() * 0.8f); }},
        {"the battle camera's aspect follows the viewport again", [&] { world->ResetAspect(); }},
        {"the HUD camera moves", [&] { move(ui->transform(), Vector3(0.3f, -0.2f, 0)); }},
        {"the HUD camera zooms", [&] { ui->SetOrthographicSize(ui->orthographicSize() * 0.9f); }},
        {"the layer moves", [&] { layer->SetAnchoredPosition(layer->anchoredPosition() + Vector2(12, -7)); }},
        {"the layer grows", [&] { layer->SetLocalScale(layer->localScale() * 1.25f); }},
        {"what holds the layer moves", [&] { move(layer->parent(), Vector3(5, 3, 0)); }},
        {"the layer turns", [&] { turn(layer, 3); }},
        {"what holds the layer turns", [&] { turn(layer->parent(), -2); }},
        {"the screen changes size", [&] { Screen::SetCurrentSize(500, 800, false); }},
    };
    // Each point has a memo of its own, as a memo stands for one unit's last question.
    const Vector3 points[] = {{1.5f, 0.5f, 2}, {-2, 0.5f, -1}};
    // A unit standing still asks with the same point again: its memo of the last answer must not
    // outlive the pose it was worked out under.
    TankSceneUICtr::UIPosMemo memos[std::size(points)];
    for (const Change& c : changes)
    {
        Vector2 before = hud->WorldPosToUIPos(layer, points[0]);
        // Fills the memos under the old pose, so that the questions after the change meet a stored
        // answer that has gone stale.
        for (size_t i = 0; i < std::size(points); ++i)
            hud->WorldPosToUIPos(layer, points[i], memos[i]);
        // No frame runs between the change and the questions below, so the mapping has to notice
        // the new pose within the call itself.
        c.apply();
        bool moved = false;
        for (size_t i = 0; i < std::size(points); ++i)
        {
            const Vector3& p = points[i];
            Vector2 got = hud->WorldPosToUIPos(layer, p), want = fresh(p);
            // Compared exactly, without a tolerance: the remembered mapping has to give the same
            // floats as the full calculation.
            EXPECT_EQ(got.x, want.x) << c.what;
            EXPECT_EQ(got.y, want.y) << c.what;
            Vector2 kept = hud->WorldPosToUIPos(layer, p, memos[i]);
            EXPECT_EQ(kept.x, want.x) << c.what << ", asked with a memo";
            EXPECT_EQ(kept.y, want.y) << c.what << ", asked with a memo";
            moved = moved || got.x != before.x || got.y != before.y;
        }
        EXPECT_TRUE(moved) << c.what << ": the change must show, or the case proves nothing";
    }
}

TEST_F(HudWorld, TheOpenDoorShowsTheBobbingArrowAndALossADeathTip)
{
    TankSceneUICtr* hud = LoadHud();
    TankGameManager* m = TankGameManager::Instance();
    m->IsLevelPassed = true;
    GameData::SetGuide_TankLevel_IsCompleted(true);
    m->OpenDoor();
    Image* arrow = hud->goImg.get();
    EXPECT_TRUE(arrow->gameObject()->activeSelf());
    auto* rt = static_cast<RectTransform*>(arrow->transform());
    // The arrow's resting height. It is 50 higher after half a second and back after a whole one,
    // so one bob lasts a second.
    float y0 = rt->anchoredPosition().y;
    Run(0.5f);
    EXPECT_NEAR(rt->anchoredPosition().y, y0 + 50, 2);
    Run(0.5f);
    EXPECT_NEAR(rt->anchoredPosition().y, y0, 2) << "and back, forever";

    // The tip may be any of the three texts, so the test checks membership. Reading them through
    // the localization keeps it independent of the language in use.
    std::set<std::string> tips = {LocalizationModel::GetInstance().GetValue("gamedead_info1"),
                                  LocalizationModel::GetInstance().GetValue("gamedead_info2"),
                                  LocalizationModel::GetInstance().GetValue("gamedead_info3")};
    hud->ShowOverPop(false);
    ASSERT_NE(GameTipCtr::instance(), nullptr);
    EXPECT_TRUE(tips.count(GameTipCtr::instance()->txtInfo->text())) << GameTipCtr::instance()->txtInfo->text();
    EXPECT_NE(FindObjectOfType<TankOverPopCtr>(), nullptr);

    // Pause only while the battle plays.
    m->IsPlaying = false;
    TankGameManager::handOvers.clear();
    hud->OnClickPause();
    EXPECT_EQ(TankPausePopCtr::Instance(), nullptr);
    m->IsPlaying = true;
    hud->OnClickPause();
    ASSERT_NE(TankPausePopCtr::Instance(), nullptr);
    EXPECT_EQ(TankPausePopCtr::Instance()->transform()->parent(), hud->transform()) << "under the HUD";
}

TEST_F(HudWorld, DiamondsFlyAsOneIconForZeroOrOneAndFiveAtMost)
{
    TankSceneUICtr* hud = LoadHud();
    struct Case
    {
        // The icons are the count held between 1 and 5: 0 gives 1, 3 stays 3, and 7 is cut to 5.
        int count, icons;
    } cases[] = {{0, 1}, {1, 1}, {7, 5}, {3, 3}};
    for (const Case& c : cases)
    {
        hud->FlyDiamond(Vector3(0, 0, 0), c.count);
        // Counted before any frame runs, so the icons must be made within the call.
        EXPECT_EQ(FlyIcons(hud), c.icons) << c.count;
        // Long enough for all flights to end, which also leaves no icon behind to spoil the next
        // case's count.
        Run(1.5f);
        EXPECT_EQ(FlyIcons(hud), 0) << "each goes once it has arrived";
    }
}

TEST_F(HudWorld, AChangeToTheBattleKeepsThePoolAndAChangeHomeSweepsWhatTheBattleKept)
{
    int homes = 0;
    SceneManager::RegisterScene("HomeScene", [&homes](Scene&) { ++homes; });
    LoadHud();
    // A Ref turns false once its object is destroyed, so it can be tested after the sweep, where a
    // raw pointer would dangle.
    Ref<GameObject> pool(VexelPoolManager::Instance()->gameObject());
    GameObject* kept = GameObject::Create("BattleKeeps");
    DontDestroyOnLoad(kept);
    // Survives scene loads just like the object above. Only the leading bracket in its name sets
    // the two apart when the sweep comes.
    GameObject* service = GameObject::Create("[SomeService]");
    DontDestroyOnLoad(service);
    Ref<GameObject> keptRef(kept), serviceRef(service);

    // Emptied so that the record can be compared with exactly one entry.
    TankSceneUICtr::jumps.clear();
    TankSceneUICtr::JumpScene("GameScene", 0);
    EXPECT_EQ(TankSceneUICtr::jumps, std::vector<std::string>{"GameScene 0"});
    GameObject* cover = GameObject::Find("BlackCanvas(Clone)");
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->transform()->Find("Icon")->localScale(), Vector3::one()) << "the icon shows into the battle";
    Run(1);
    EXPECT_TRUE(pool);
    EXPECT_TRUE(keptRef);
    ASSERT_NE(TankSceneUICtr::Instance(), nullptr) << "the battle loaded again";

    // Stops the clock as a pause would. The checks right after the jump run before any frame, so
    // the time scale, the pool and the kept object must all be dealt with inside JumpScene.
    Time::SetTimeScale(0);
    TankSceneUICtr::JumpScene("HomeScene", 0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "a paused battle still leaves";
    EXPECT_FALSE(pool) << "the pool goes at once";
    EXPECT_FALSE(keptRef);
    EXPECT_TRUE(serviceRef) << "a service named with [ stays";
    Ref<GameObject> coverRef(GameObject::Find("BlackCanvas(Clone)"));
    ASSERT_TRUE(coverRef) << "never the cover itself";
    Run(1);
    EXPECT_EQ(homes, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "HomeScene");
    EXPECT_FALSE(coverRef) << "faded out and gone in the new scene";
}

TEST_F(HudWorld, AnAdFollowsAChangeOnlyAfterAReturnHomeAndInHalfOfThem)
{
    // A fixed seed gives the same 800 calls the same outcome on every run.
    Random::InitState(3);
    int due = 0;
    for (int i = 0; i < 400; ++i)
        due += TankSceneUICtr::InterstitialDue();
    EXPECT_EQ(due, 0);
    TankGameManager::BACK_HOME_COUNT = 1;
    for (int i = 0; i < 400; ++i)
        due += TankSceneUICtr::InterstitialDue();
    // Half of 400 is 200, with a standard deviation of 10, so the limits of 160 and 240 lie four
    // deviations away on either side. The sum can simply go on because the first loop left it at
    // 0.
    EXPECT_GT(due, 160);
    EXPECT_LT(due, 240);
}

TEST_F(HudWorld, AWonLevelTweensTheBarAndCountersAndALevelUpFillsTheBarFirst)
{
    TankSceneUICtr* hud = LoadHud();
    TankGameManager* m = TankGameManager::Instance();
    // Far more damage than any life here, with no attacker named: the quickest way to win the
    // level.
    for (auto& e : m->Enemy())
        e->ReduceLife(nullptr, 1e6f, false);
    Frame();
    Run(0.55f);
    ASSERT_EQ(GameData::LevelExp(), TankGameManager::kTutorialExp) << "a level-up: 11 of 10";
    Run(0.25f);
    // The bar's final share is only 0.1, so a width above half can be seen only while it is on its
    // way to full for the old level.
    EXPECT_GT(hud->expBar->target->sizeDelta().x, hud->expBar->CalWidthByPro(0.5f)) << "filling up first";
    Run(1.5f);
    EXPECT_EQ(hud->expBar->text->text(), "Lv.2");
    // 11 points pass the first level's 10 and leave 1 of the next 10, hence a tenth of the width.
    EXPECT_NEAR(hud->expBar->target->sizeDelta().x, hud->expBar->CalWidthByPro(0.1f), 0.5f) << "then 1 of 10";
    EXPECT_EQ(hud->DiamondText()->text(), std::to_string(GameData::LevelDimaond()));
    EXPECT_EQ(hud->CoinText()->text(), GameUtil::ToShort(GameData::LevelCoin()));
}
} // namespace
