// The battle manager: the level's set-up with its fallbacks and events, the carried life, the
// loss and win tests, the floating stick, target search and line of sight, capture of a neutral.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "battle/camera/CameraFollower.h"
#include "battle/popups/TankOverPopCtr.h"
#include "battle/popups/TankRevivePopCtr.h"
#include "core/widgets/input/JoystickController.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/path/GridGraph.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "battle_fixture.h"

namespace
{
using namespace battletest;

// Adds lookups and a simulated finger to the fixture for the tests below. They drive the shipped
// scene through the manager's public state instead of mocks, so units are named by their full path
// under the "1_0(Clone)" layout.
class ManagerWorld : public BattleWorld
{
protected:
    // Keeps the order in which the events were logged and drops their parameters, so one
    // comparison checks sequence, count and absence together.
    static std::vector<std::string> EventNames()
    {
        std::vector<std::string> out;
        for (const auto& e : host::HostActivity::loggedEvents())
            out.push_back(e.name);
        return out;
    }
    // Gives null both when no object lies at the path and when the object has no BaseActor.
    // Several tests use the result unchecked, so a renamed unit in the layout would crash them
    // instead of failing an expectation.
    static BaseActor* Find(const std::string& path)
    {
        GameObject* go = GameObject::Find(path);
        return go ? go->GetComponent<BaseActor>() : nullptr;
    }
    // Stops at the first match, so it proves membership but not that a unit is listed once; the
    // capture test counts entries for that reason.
    static bool Lists(std::vector<Ref<BaseActor>>& list, BaseActor* a)
    {
        for (auto& r : list)
            if (r.get() == a)
                return true;
        return false;
    }
    // The touch as the engine reports it, at a screen point (bottom-up).
    void Touch(TouchPhase phase, float x, float y)
    {
        // One frame follows each report, so the game sees every phase and every step of a drag
        // separately. A loop of twenty moves therefore also takes twenty frames, a third of a
        // second.
        Input::SimulateTouch(1, phase, Vector2(x, y));
        Frame();
    }
};

TEST_F(ManagerWorld, TheLevelIsBuiltWithTheCurrentTankAtTheMarkerAndBothSidesListed)
{
    // The new store from SetUp has no finished tutorial and no run, and the tutorial layout and
    // the level 1 tank expected below rest on that.
    TankGameManager* m = LoadBattle();
    ASSERT_NE(m, nullptr);
    Tank* hero = m->leader.get();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->gameObject()->name, "Tank1_1(Clone)");
    Vector3 p = hero->transform()->position();
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.z, -5, 1e-3) << "placed where the scene's marker stood";
    EXPECT_EQ(GameObject::Find("/StartTank"), nullptr) << "the marker is gone";
    EXPECT_FLOAT_EQ(hero->LifeVal, 300) << "tank 1 at level 1";

    ASSERT_NE(m->Map(), nullptr);
    EXPECT_EQ(m->Map()->name, "1_0(Clone)") << "the tutorial variant before the first battle is done";
    // The size is asserted, not merely expected, because the next three lines index the list and
    // would read past its end if it were shorter.
    ASSERT_EQ(m->Enemy().size(), 3u);
    EXPECT_EQ(m->Enemy()[0].get(), Find("/1_0(Clone)/EnemyTank1"));
    EXPECT_EQ(m->Enemy()[1].get(), Find("/1_0(Clone)/Turret2"));
    EXPECT_EQ(m->Enemy()[2].get(), Find("/1_0(Clone)/ShotgunTank3"));
    EXPECT_TRUE(Lists(m->Hero(), hero));
    EXPECT_TRUE(Lists(m->Hero(), Find("/1_0(Clone)/Neutral1"))) << "a neutral waits on the hero side";
    ASSERT_NE(m->Door(), nullptr);
    EXPECT_EQ(m->Door()->name, "Door");

    // The layout's grid, fitted to its widest movable enemy (the two tanks are equally wide): 4 x its
    // collider's width, halved (measured at set-up, before the unit took the battle scale at its
    // first frame).
    GridGraph* grid = m->Grid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->width, 24);
    // The extent is half a width, hence the doubling. The division takes the battle scale back
    // out, since the unit has had its first frame by now while the grid was fitted before it.
    float tankWidth = Find("/1_0(Clone)/EnemyTank1")->GetComponent<Collider>()->bounds().extents.x * 2 /
                      BaseActor::kUnitScale;
    // The width counts as at least 3 before it is halved. A collider 0.6 wide gives max(3, 2.4) *
    // 0.5 = 1.5, one 1.0 wide gives max(3, 4) * 0.5 = 2.
    EXPECT_NEAR(grid->collision.diameter, std::max(3.0f, 4 * tankWidth) * 0.5f, 1e-4);
    EXPECT_GE(grid->collision.diameter, 1.5f);
    EXPECT_EQ(grid->scanCount(), 1) << "scanned once, after the fit";
    // Asks the node nearest to a ground point, so the points used need not lie exactly on a node
    // centre.
    auto walkable = [grid](float x, float z) { return grid->GetNearest(Vector3(x, 0, z)).node->Walkable(); };
    EXPECT_FALSE(walkable(-3, -1.5f)) << "a crate";
    EXPECT_TRUE(walkable(0, -8));
    // The turret closes its nodes while it stands and frees them once it has fallen.
    BaseActor* turret = Find("/1_0(Clone)/Turret2");
    Vector3 t = turret->transform()->position();
    // Has to be checked before the blow below, as the same spot is expected to be walkable
    // afterwards.
    EXPECT_FALSE(walkable(t.x, t.z));
    // The damage is far above the turret's life, so one hit fells it; the frame after it lets the
    // fall take effect before the nodes are asked again.
    turret->ReduceLife(nullptr, 1e6f, false);
    Frame();
    EXPECT_FALSE(turret->gameObject()->activeSelf()) << "it explodes and goes at once";
    EXPECT_TRUE(walkable(t.x, t.z));
    EXPECT_TRUE(GameData::HaveFightRecord());
    EXPECT_EQ(m->controlType, 1);
    EXPECT_NE(Find("/1_0(Clone)/EnemyTank1")->PathAgent(), nullptr);
    // The counterpart is the turret, which does not move along paths and ends with a radius of 0.
    EXPECT_EQ(Find("/1_0(Clone)/EnemyTank1")->searchRadius, 8) << "kept: it has a path agent";
    EXPECT_EQ(turret->searchRadius, 0);
    EXPECT_TRUE(m->stopAcc);
}

TEST_F(ManagerWorld, TheLevelIsReportedInOrderExceptOnASupplyLevelDrawnSpecial)
{
    // The cases share one store and run in this order: the tutorial flag set for the second stays
    // set for the third, so the case without it has to come first.
    struct Case
    {
        const char* name;
        bool guideDone;
        bool drawnSpecialSupply;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"first battle", false, false, {"guide_Desert_1", "play_level", "play_Desert_1"}},
        {"after the tutorial", true, false, {"play_level", "play_Desert_1"}},
        {"a supply level drawn special", true, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        host::HostActivity::ClearLoggedEvents();
        if (c.guideDone)
            GameData::SetGuide_TankLevel_IsCompleted(true);
        // Drops what the previous case changed in the level table, and comes before the edits
        // below so that they land in the instance the battle will use.
        TankLevelModel::ResetInstance();
        TankLevelModel& levels = TankLevelModel::GetInstance();
        if (c.drawnSpecialSupply)
        {
            // Level 1 made a supply level and already drawn special: the placed layout skips the draw.
            levels.AllLevels[0].type = LevelType::Supply;
            // Set together with the supply type, since a supply level that was drawn normal is a
            // different case from the one meant here.
            levels.IsNormalLv = false;
            GameObject* placed = GameObject::Create("1_1");
            placed->SetTag("Level");
            // Without this the object would go with the old scene when LoadBattle loads the new
            // one, and the manager would find no placed layout.
            DontDestroyOnLoad(placed);
            LoadBattle();
            // The object outlives scene changes, so it has to be removed by hand or a later load
            // would find it as its layout.
            Destroy(placed);
        }
        else
            LoadBattle();
        EXPECT_EQ(EventNames(), c.events);
        if (!c.events.empty())
        {
            // Picks "play_level", the last event but one, in both reporting cases: index 1 of the
            // three events of the first battle, index 0 of the two after the tutorial.
            const auto& e = host::HostActivity::loggedEvents()[c.events.size() - 2];
            ASSERT_TRUE(e.params.has_value());
            EXPECT_EQ(e.params->at("map_id_lv"), "Desert_1");
            EXPECT_EQ(e.params->at("mapId"), "Desert");
        }
        // Leaves the battle between cases, so that each one sets the level up from nothing instead
        // of on top of the last manager and its units.
        SceneManager::LoadScene("TempScene");
        Frames(2);
    }
}

TEST_F(ManagerWorld, LifeIsCarriedBetweenLevelsCappedAtTheNewTanksMaximum)
{
    // The last case separates the two values: with 5000 stored the tank gets its maximum of 300,
    // but the store keeps 5000, so the cap applies to the tank and not to what is carried.
    struct Case
    {
        const char* name;
        int level;
        float stored;
        float expectLife;
        float expectStored;
    };
    const Case cases[] = {
        {"level 1 starts full", 1, 120, 300, 300},
        {"a later level keeps what is left", 2, 120, 120, 120},
        {"nothing stored starts full", 2, 0, 300, 300},
        {"more than this tank holds is capped", 2, 5000, 300, 5000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Has to be stored before the load, because the set-up turns it into the hero's life.
        GameData::SetLifeValue(c.stored);
        // The number before the underscore sets the level: "2_1" makes the battle run as level 2
        // without any level being won first.
        GameObject* placed = GameObject::Create(std::to_string(c.level) + "_1");
        placed->SetTag("Level");
        DontDestroyOnLoad(placed);
        TankGameManager* m = LoadBattle();
        ASSERT_NE(m->leader.get(), nullptr);
        EXPECT_EQ(TankLevelModel::CurrLv(), c.level);
        EXPECT_FLOAT_EQ(m->leader->LifeVal, c.expectLife);
        EXPECT_FLOAT_EQ(GameData::LifeValue(), c.expectStored);
        // Removed before the next case places its own, so that two objects tagged "Level" never
        // compete to be the layout.
        Destroy(placed);
        SceneManager::LoadScene("TempScene");
        Frames(2);
    }
}

TEST_F(ManagerWorld, APlacedLayoutWithoutALevelNumberPlaysAsLevelOne)
{
    // Starts from 4 so that the 1 expected below proves the level was set by the load and was not
    // simply a fresh store's value.
    TankLevelModel::SetCurrLv(4);
    GameObject* placed = GameObject::Create("Arena");
    placed->SetTag("Level");
    DontDestroyOnLoad(placed);
    // Has to exist before the load, since the warning is written during set-up.
    LogCapture log;
    TankGameManager* m = LoadBattle();
    // The placed object itself is used as the map, not a clone of it, unlike a layout loaded from
    // the resources.
    EXPECT_EQ(m->Map(), placed);
    EXPECT_EQ(TankLevelModel::CurrLv(), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Arena' has no level number"));
    Destroy(placed);
}

TEST_F(ManagerWorld, WithoutAnyLayoutTheGameGoesHomeInsteadOfReloadingTheBattle)
{
    // A chapter whose first level has no layout: neither the drawn variant nor the first one
    // loads (the shipped set with that level's folder taken away).
    std::filesystem::path root = testsupport::MakeTempDir("no-layouts");
    // Works on a copy because a folder is deleted next, and the shipped resources must stay whole
    // for the other tests.
    std::filesystem::copy(Application::assetsPath() / "resources", root, std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(root / "Jungle" / "Level1");
    Resources::SetRoot(root);
    // The chapter is chosen and the level table dropped before the load, so the battle looks for
    // Jungle's first level under the changed root.
    GameData::SetCurrMap("Jungle");
    TankLevelModel::ResetInstance();
    LogCapture log;
    SceneManager::LoadScene("GameScene");
    Frames(3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no layout for Jungle level 1"));
    EXPECT_TRUE(Jumped("HomeScene 0"));
    // The request is logged at once, but the scene changes only some time later, so the active
    // scene is asked after this half second.
    Run(0.5f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "HomeScene");
    EXPECT_TRUE(host::HostActivity::loggedEvents().empty()) << "no level was played";
    // The root is put back before the copy is deleted, so that nothing is looked up in a removed
    // folder. The checks above are expectations, not assertions, so a failing one still lets this
    // clean-up run.
    Resources::SetRoot(Application::assetsPath() / "resources");
    std::filesystem::remove_all(root);
}

TEST_F(ManagerWorld, ALossAndAWinInOneFrameIsALoss)
{
    TankGameManager* m = LoadBattle();
    // Both sides fall before a single frame runs, so the manager meets the loss and the win in the
    // same test and has to rank them. With a frame in between, the win would be decided first.
    for (auto& e : m->Enemy())
        e->Hide();
    m->leader->Hide();
    Frame();
    EXPECT_TRUE(m->IsCompleted());
    EXPECT_EQ(Pops<TankRevivePopCtr>(), 1);
    EXPECT_FALSE(m->IsLevelPassed);
    // The losing state still holds in these frames, so a decision that was not latched would open
    // further popups and count further deaths.
    Frames(3);
    EXPECT_EQ(Pops<TankRevivePopCtr>(), 1) << "decided once";
    EXPECT_EQ(GameData::LevelDeadCount(), 1);
}

TEST_F(ManagerWorld, OnlyAttackableEnemiesHoldTheLevelBack)
{
    TankGameManager* m = LoadBattle();
    BaseActor* tank = Find("/1_0(Clone)/EnemyTank1");
    BaseActor* turret = Find("/1_0(Clone)/Turret2");
    // Hidden, not damaged, so it leaves the fight without drops and the counts at the end belong
    // to one tank.
    Find("/1_0(Clone)/ShotgunTank3")->Hide();
    turret->beAttacked = false;
    tank->ReduceLife(nullptr, 10000, false);
    Frame();
    EXPECT_TRUE(m->IsCompleted()) << "a turret that cannot be attacked does not count";
    EXPECT_TRUE(m->IsLevelPassed);
    EXPECT_FALSE(Pops<TankRevivePopCtr>() > 0);
    // The enemy's death left its drops, as its template gives them.
    EXPECT_EQ(m->MapDiamonds().size(), static_cast<size_t>(std::ceil(tank->fallDiamond)));
    // Fractional drops are rounded up, so a value of 2.3 leaves 3 coins on the map.
    EXPECT_EQ(m->MapCoins().size(), static_cast<size_t>(std::ceil(tank->fallCoin)));
    EXPECT_GT(m->MapCoins().size(), 0u);
}

TEST_F(ManagerWorld, TheLevelIsLostWhenNoAttackableHeroSideUnitIsLeftEvenWithTheHeroAlive)
{
    TankGameManager* m = LoadBattle();
    // The hero stays alive and in the list; just the flag changes, which shows that the loss test
    // asks for attackable units and not for living ones.
    m->leader->beAttacked = false;
    Frame();
    EXPECT_FALSE(Pops<TankRevivePopCtr>() > 0) << "the waiting neutral may still be attacked";
    Find("/1_0(Clone)/Neutral1")->beAttacked = false;
    Frame();
    EXPECT_TRUE(Pops<TankRevivePopCtr>() > 0);
    EXPECT_TRUE(m->IsCompleted());
}

TEST_F(ManagerWorld, LevelTimeCountsWholeSecondsUntilTheLevelIsDecided)
{
    TankGameManager* m = LoadBattle();
    // Clears whatever the loading frames counted, so the run below starts from zero.
    GameData::SetLevelTime(0);
    Run(2.5f);
    EXPECT_EQ(GameData::LevelTime(), 2);
    m->leader->Hide();
    Frame();
    // Two more seconds would make it 4 if the clock still ran after the loss.
    Run(2);
    EXPECT_EQ(GameData::LevelTime(), 2);
}

TEST_F(ManagerWorld, TheStickSteersTheHeroAndATouchStartingOnTheHudDoesNot)
{
    TankGameManager* m = LoadBattle();
    JoystickController* stick = m->joystick.get();
    ASSERT_NE(stick, nullptr);
    Tank* hero = m->leader.get();
    // Taken before the first touch, as the distance driven is measured from here at the end of the
    // drag.
    Vector3 start = hero->transform()->position();

    // A drag upward from the lower half: the stick appears under the finger and the hero drives.
    Touch(TouchPhase::Began, 225, 200);
    EXPECT_TRUE(stick->gameObject()->activeSelf());
    for (int i = 1; i <= 20; ++i)
        Touch(TouchPhase::Moved, 225, 200 + i * 5.0f);
    EXPECT_TRUE(m->posArrow->gameObject()->activeSelf()) << "the arrow shows while steering";
    // It fades in over 0.7 s and lies ahead of the hero along the stick, scaled by the camera's size.
    float alpha = m->posArrow->GetComponent<MeshRenderer>()->material()->GetColor("_Tint").a;
    // Twenty frames are 0.33 s of the 0.7 s fade, a little under half way, so both bounds leave
    // room on either side.
    EXPECT_GT(alpha, 0.3f);
    EXPECT_LT(alpha, 1) << "still fading in";
    float o = CameraFollower::Instance()->WorldCamera()->orthographicSize();
    // The offset grows with the camera's size until the cap: a size of 7.57 gives 0.18, and from
    // about 10.5 on it stays at 0.25.
    float scale = std::min(o / 7.57f * 0.18f, 0.25f);
    Vector2 c = stick->Coordinates();
    Vector3 h = hero->transform()->position();
    // The stick's vertical axis becomes the world's z, and the arrow lies just above the ground.
    // At scale 0.18 a stick pushed fully up puts it 1.8 units ahead of the hero.
    Vector3 expected = Vector3(h.x, 0.02f, h.z) + Vector3(10 * c.x, 0, 10 * c.y) * scale;
    EXPECT_NEAR((m->posArrow->position() - expected).magnitude(), 0, 0.2f);
    Touch(TouchPhase::Ended, 225, 300);
    EXPECT_FALSE(stick->gameObject()->activeSelf());
    EXPECT_FALSE(m->posArrow->gameObject()->activeSelf());
    EXPECT_GT(hero->transform()->position().z, start.z + 1);
    EXPECT_TRUE(hero->IsStopped) << "the release stops steering";

    // A HUD element under the finger: the touch hides the stick and does not steer.
    Run(2); // the hero has rolled to a stop
    GameObject* button = GameObject::CreateWith<RectTransform>("Button", GameObject::Find("/Canvas")->transform());
    auto* rt = static_cast<RectTransform*>(button->transform());
    // At 0.6 pixels a unit this covers 240 pixels around the screen's middle, from 280 to 520 in
    // height, so the whole drag from 400 to 450 stays on it.
    rt->SetSizeDelta(Vector2(400, 400));
    button->AddComponent<Image>();
    Frame();
    // Read after the hero has come to rest, so that leftover rolling is not taken for steering;
    // the tolerance below allows for a small drift.
    Vector3 before = hero->transform()->position();
    Touch(TouchPhase::Began, 225, 400);
    EXPECT_FALSE(stick->gameObject()->activeSelf());
    for (int i = 1; i <= 10; ++i)
        Touch(TouchPhase::Moved, 225, 400 + i * 5.0f);
    Touch(TouchPhase::Ended, 225, 450);
    Frames(5);
    EXPECT_NEAR(hero->transform()->position().z, before.z, 0.3f);
}

TEST_F(ManagerWorld, AReleaseOverTheHudHidesTheStickWithoutStoppingTheHero)
{
    TankGameManager* m = LoadBattle();
    Tank* hero = m->leader.get();
    Touch(TouchPhase::Began, 225, 100);
    for (int i = 1; i <= 10; ++i)
        Touch(TouchPhase::Moved, 225, 100 + i * 5.0f);
    // The base for the last check: the hero is being steered, so a stop call at the release would
    // change this flag.
    EXPECT_FALSE(hero->IsStopped);
    GameObject* button = GameObject::CreateWith<RectTransform>("Button", GameObject::Find("/Canvas")->transform());
    auto* rt = static_cast<RectTransform*>(button->transform());
    rt->SetAnchoredPosition(Vector2(0, 300));
    // In pixels it spans 520 to 640 in height, well above the drag so far, which therefore began
    // and ran off the HUD.
    rt->SetSizeDelta(Vector2(300, 200));
    button->AddComponent<Image>();
    // The button's centre: 300 canvas units above the middle at 0.6 pixels a unit.
    Touch(TouchPhase::Moved, 225, 580);
    // Where the finger lifts decides here, not where it began: the same touch released off the HUD
    // would stop the hero, as the previous test shows.
    Touch(TouchPhase::Ended, 225, 580);
    EXPECT_FALSE(m->joystick->gameObject()->activeSelf());
    EXPECT_FALSE(hero->IsStopped) << "no stop call";
}

TEST_F(ManagerWorld, TargetsAreSearchedByGroundDistanceAndTheHeroNeedsAClearLine)
{
    TankGameManager* m = LoadBattle();
    Tank* hero = m->leader.get();
    BaseActor* tank = Find("/1_0(Clone)/EnemyTank1");
    BaseActor* turret = Find("/1_0(Clone)/Turret2");
    GameObject* gunObject = GameObject::Create("TestGun", hero->transform());
    auto* gun = gunObject->AddComponent<BaseGun>();
    // Reaches across the field, so that distance order and line of sight decide the results below
    // and not range.
    gun->SetRealAttackFar(30);

    // Both enemies in range, nothing between: the nearer one.
    hero->transform()->SetPosition(Vector3(0, 0, -3));
    // The checks follow at once with no frame between, so moved objects have to be handed to
    // physics by hand or the casts would still see the old places.
    Physics::SyncTransforms();
    EXPECT_EQ(m->SearchNearEnemy(hero, gun), tank);

    // A wall across the field in front of the hero ("Other"): no target for the hero's gun ...
    GameObject* wall = GameObject::Create("TestWall");
    wall->SetLayer(LayerMask::NameToLayer("Other"));
    wall->transform()->SetPosition(Vector3(0, 0.5f, -1.5f));
    // The wall reaches from -1 to 2 in height and lies between z -1.7 and -1.3, in front of the
    // hero at z -3. The line at height 5 further down therefore passes over it.
    wall->transform()->SetLocalScale(Vector3(12, 3, 0.4f));
    wall->AddComponent<BoxCollider>();
    Physics::SyncTransforms();
    EXPECT_EQ(m->SearchNearEnemy(hero, gun), nullptr);
    Vector3 eye = hero->CenterPosition();
    // Asks the sight test directly, to show that the missing target is due to the wall and not to
    // range or side.
    EXPECT_TRUE(m->CheckBlock(eye, tank->CenterPosition()));
    // ... unless its shots pierce.
    gun->SetSkillThrough(true);
    EXPECT_EQ(m->SearchNearEnemy(hero, gun), tank);
    // Put back so that piercing shots do not carry over into what follows.
    gun->SetSkillThrough(false);

    // Above the wall the line is clear.
    EXPECT_FALSE(m->CheckBlock(Vector3(0, 5, -3), Vector3(0, 5, 3)));

    // An enemy's gun searches the hero side: out of reach, then the hero.
    wall->SetActive(false);
    // Makes physics forget the switched-off wall before the next searches, for the same reason as
    // above.
    Physics::SyncTransforms();
    GameObject* enemyGunObject = GameObject::Create("EnemyGun", turret->transform());
    auto* enemyGun = enemyGunObject->AddComponent<BaseGun>();
    enemyGun->SetRealAttackFar(2);
    // The side follows the searching unit: the same call made for a turret goes through the hero's
    // list. The neutral is in that list too, but is passed over until it is captured.
    EXPECT_EQ(m->SearchNearEnemy(turret, enemyGun), nullptr);
    enemyGun->SetRealAttackFar(30);
    EXPECT_EQ(m->SearchNearEnemy(turret, enemyGun), hero) << "the neutral is not activated";
    // Range has two ends: the hero is within 30 but nearer than 20, so the gun finds nothing.
    enemyGun->attackNear = 20;
    EXPECT_EQ(m->SearchNearEnemy(turret, enemyGun), nullptr) << "closer than the gun's minimum";
}

TEST_F(ManagerWorld, ANeutralIsCapturedByStayingInItsRadiusAndProgressIsNeverLost)
{
    TankGameManager* m = LoadBattle();
    Tank* hero = m->leader.get();
    BaseActor* neutral = Find("/1_0(Clone)/Neutral1");
    ASSERT_NE(neutral, nullptr);
    EXPECT_FALSE(neutral->IsActorActived);
    Vector3 at = neutral->transform()->position();

    hero->transform()->SetPosition(at + Vector3(0.5f, 0, 0));
    Run(1);
    // Progress is counted in seconds spent inside the radius, and this first stay gives about 1 of
    // the 2 needed.
    float half = neutral->SeizeProgress();
    EXPECT_NEAR(half, 1, 0.05f);
    hero->transform()->SetPosition(at + Vector3(5, 0, 0));
    Run(1);
    // Compared with the value reached and not with 1, so both decay and further growth outside the
    // radius would fail here.
    EXPECT_FLOAT_EQ(neutral->SeizeProgress(), half) << "kept outside the radius";
    EXPECT_FALSE(neutral->IsActorActived);

    hero->transform()->SetPosition(at + Vector3(0.5f, 0, 0));
    // Brings the total to about 1.9 s, just short, and the 0.2 s after it to about 2.1 s. Had the
    // progress started again, the capture would not be over by then.
    Run(0.9f);
    EXPECT_FALSE(neutral->IsActorActived) << "resumed from half, not yet over";
    Run(0.2f);
    EXPECT_TRUE(neutral->IsActorActived);
    EXPECT_EQ(neutral->actorType, ActorType::HeroFollower);
    // The layer follows the side, so the captured unit is treated as one of the hero's in
    // layer-based checks.
    EXPECT_EQ(neutral->gameObject()->layer(), hero->gameObject()->layer());
    EXPECT_FALSE(neutral->seizeZone->gameObject()->activeSelf());
    // The neutral was listed on the hero side from the start, so a capture that simply added it
    // would leave it there twice.
    int inList = 0;
    for (auto& h : m->Hero())
        inList += h.get() == neutral;
    EXPECT_EQ(inList, 1) << "on the hero side once";
}
// ---------------------------------------------------------------------------------------------
// Deaths, the revive, the door and the run

TEST_F(ManagerWorld, ADeathLogsItsEventsAndTheFirstOfARunOffersTheOnlyRevive)
{
    TankGameManager* m = LoadBattle();
    // Drops the level's start events, so the two expected below are the death's own.
    host::HostActivity::ClearLoggedEvents();
    m->leader->Hide();
    Frame();
    const auto& events = host::HostActivity::loggedEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "herodead_Desert_1");
    EXPECT_EQ(events[0].params, (host::EventParams{{"tank_id_lv", "1_1"}}));
    EXPECT_EQ(events[1].name, "herodead");
    EXPECT_EQ(events[1].params, (host::EventParams{{"tank_id_lv", "1_1"}, {"map_lv", "Desert_1"}}));
    EXPECT_FALSE(m->IsPlaying);
    EXPECT_EQ(GameData::LevelDeadCount(), 1);
    EXPECT_EQ(Pops<TankRevivePopCtr>(), 1);

    // Revived: a fresh hero at the dead one's maximum life, with a shield, and the level goes on.
    float max = m->leader->HeroLifeMax();
    // Kept for comparing the address only: the revive replaces the hero, and this pointer is not
    // followed after it.
    Tank* dead = m->leader.get();
    // Called directly in place of the popup's answer; true means the revive was accepted.
    m->OnRevive(true);
    Tank* hero = m->leader.get();
    ASSERT_NE(hero, nullptr);
    EXPECT_NE(hero, dead);
    EXPECT_FLOAT_EQ(hero->LifeVal, max);
    EXPECT_FLOAT_EQ(GameData::LifeValue(), max);
    EXPECT_TRUE(hero->HasShieldSkill());
    EXPECT_TRUE(m->IsPlaying);
    EXPECT_FALSE(m->IsCompleted());
    // The enemies survived the death, so neither side is beaten and the level must stay undecided
    // in the frames after the revive.
    Frames(3);
    EXPECT_FALSE(m->IsCompleted()) << "the enemies that were left fight on";

    // A second death of the run ends it at once.
    m->leader->Hide();
    Frame();
    EXPECT_EQ(GameData::LevelDeadCount(), 2);
    // Still the count from the first death, so the second one opened no further offer.
    EXPECT_EQ(Pops<TankRevivePopCtr>(), 1);
    EXPECT_EQ(Pops<TankOverPopCtr>(), 1);
}

TEST_F(ManagerWorld, ADeclinedReviveIsALossAndTheDeathsCarryIntoTheNextLevel)
{
    TankGameManager* m = LoadBattle();
    m->leader->Hide();
    Frame();
    // The refusal is passed in directly and leads straight to the end popup, without another
    // death.
    m->OnRevive(false);
    EXPECT_EQ(Pops<TankOverPopCtr>(), 1);
    EXPECT_FALSE(m->IsPlaying);

    // The count is the run's, not the level's: a later level's first death is the run's second.
    TankGameManager::handOvers.clear();
    // Loads the battle again over the same store, where the first death is still counted; this
    // death makes it two, so no revive is offered.
    m = LoadBattle();
    m->leader->Hide();
    Frame();
    EXPECT_FALSE(Pops<TankRevivePopCtr>() > 0);
    EXPECT_TRUE(Pops<TankOverPopCtr>() > 0);
}

TEST_F(ManagerWorld, AWonLevelBooksItsPassThenOpensTheDoorAndDrivingInLoadsTheNextLevel)
{
    TankGameManager* m = LoadBattle();
    GameObject* door = m->Door();
    ASSERT_NE(door, nullptr);
    // The gate is the door's first child and is fetched before the door opens, because from then
    // on Door() returns the gate instead of the frame.
    Transform* gate = door->transform()->GetChild(0);
    auto* box = gate->gameObject()->GetComponent<BoxCollider>();
    auto* renderer = door->GetComponentInChildren<MeshRenderer>();
    // The resting heights and the box width are read before anything moves, as the later checks
    // compare against them.
    float doorY = door->transform()->position().y, gateY = gate->position().y;
    float boxX = box->size().x;
    for (auto& e : m->Enemy())
        e->ReduceLife(nullptr, 1e6f, false);
    Frame();
    ASSERT_TRUE(m->IsLevelPassed);
    // The stages are timed from the win: level still 1 at 0.4 s, booked as 2 at 0.6 s, door arrow
    // out at 1.1 s, movement finished at 2.7 s.
    Run(0.4f);
    EXPECT_EQ(TankLevelModel::CurrLv(), 1);
    Run(0.2f);
    EXPECT_EQ(TankLevelModel::CurrLv(), 2) << "the won level counts with its drops";
    EXPECT_FALSE(DoorTipShown());
    Run(0.5f);
    EXPECT_TRUE(DoorTipShown());
    EXPECT_EQ(m->Door(), gate->gameObject()) << "the rising gate is the door from now on";
    // The trigger shrinks to two fifths of its width, so the hero has to drive into the opening
    // and not merely brush the frame.
    EXPECT_NEAR(box->size().x, boxX * 0.4f, 1e-5);
    EXPECT_TRUE(box->isTrigger());
    Run(1.6f);
    EXPECT_NEAR(door->transform()->position().y, doorY - 3, 1e-3);
    // The frame sinks by 3 while the gate rises by 2, so the gate ends 5 units higher relative to
    // the frame it hangs under.
    EXPECT_NEAR(gate->position().y, gateY + 2, 1e-3) << "its rise is in the world, above the sunk frame";
    EXPECT_FALSE(renderer->enabled()) << "hidden once the door has sunk";
    EXPECT_FALSE(Jumped("GameScene 0"));

    // The level-up's skill choice holds the door until it closes.
    ASSERT_NE(TankSkillPopCtr::Instance(), nullptr);
    // Stands the hero in the gate while the choice is open, which without the hold would start the
    // next level.
    m->leader->transform()->SetPosition(gate->position());
    Frames(5);
    EXPECT_FALSE(Jumped("GameScene 0"));
    CloseSkillPop();

    // Driving into it keeps the life and reloads the battle for the next level.
    m->leader->LifeVal = 123;
    // Placed again because the hero may have left the gate while the popup closed. The loop then
    // allows half a second for the contact to be noticed and stops at the first jump.
    m->leader->transform()->SetPosition(gate->position());
    for (int i = 0; i < 30 && !Jumped("GameScene 0"); ++i)
        Frame();
    EXPECT_EQ(JumpedCount("GameScene 0"), 1);
    EXPECT_FLOAT_EQ(GameData::LifeValue(), 123);
    // Read from the store itself, since the reloaded battle takes its level from what was saved.
    EXPECT_EQ(Prefs::GetInt("CurrLv", 0), 2);
}

TEST_F(ManagerWorld, TheFirstBattleRunEndsAfterItsThirdLevelWithAPassInsteadOfTheDoor)
{
    TankGameManager* m = LoadBattle();
    ASSERT_FALSE(GameData::Guide_TankLevel_IsCompleted());
    // Level 4 stands for the third level just won, because a win raises the level before the door
    // opens.
    TankLevelModel::SetCurrLv(4);
    m->IsLevelPassed = true;
    // Called directly, so the run's end is tested without playing three levels. The passed flag
    // set above is cleared in this case, as the run is over.
    m->OpenDoor();
    EXPECT_FALSE(m->IsLevelPassed);
    EXPECT_TRUE(Pops<TankOverPopCtr>() > 0);
    EXPECT_FALSE(DoorTipShown()) << "the door stays shut";
}

TEST_F(ManagerWorld, TheLuckyWheelComesFirstAtLevelSixThenRarelyOncePerRunAfterNormalLevels)
{
    // A fresh player: only level 6, whatever the draw, and it marks the first wheel.
    for (int lv = 1; lv <= 20; ++lv)
        if (lv != 6)
        {
            // Each roll asks for a normal level, so a refusal comes from the level number alone
            // while the first wheel has not been given.
            EXPECT_FALSE(TankGameManager::RollTurntable(lv, true)) << lv;
        }
    EXPECT_FALSE(GameData::Guide_Turntable_IsCompleted());
    // Has to come after the loop and before the table: it completes the first wheel, and from then
    // on the rare draw applies instead of the fixed level.
    EXPECT_TRUE(TankGameManager::RollTurntable(6, true));
    EXPECT_TRUE(GameData::Guide_Turntable_IsCompleted());

    // The rows probe the edges of the range: 3 and 17 can draw a wheel, 2 and 18 cannot. Level 8
    // lies inside it and is refused once for not being normal and once because the run has had its
    // wheel.
    struct Case
    {
        int lv;
        bool normal;
        bool shown;
        bool possible;
    } cases[] = {
        {1, true, false, false},  {2, true, false, false},   {3, true, false, true},  {17, true, false, true},
        {18, true, false, false}, {30, true, false, false},  {8, false, false, false}, {8, true, true, false},
    };
    for (const Case& c : cases)
    {
        // Undoes the mark of an earlier row, so that a row has a wheel behind it just when its own
        // column says so.
        GameData::ClearLevelCount(LevelType::Turntable);
        if (c.shown)
            GameData::SaveShowedLevel(LevelType::Turntable);
        // Seeded anew for each row, so a row's hits do not depend on the rows before it and the
        // result repeats from run to run.
        Random::InitState(11);
        int hits = 0;
        // Many hits can add up because a later roll does not itself mark the wheel as shown;
        // otherwise one hit would end the count.
        for (int i = 0; i < 2000; ++i)
            hits += TankGameManager::RollTurntable(c.lv, c.normal);
        if (c.possible)
        {
            // One in ten of 2000 is 200, with a spread of about 13, so the bounds of 140 and 260
            // lie more than four spreads away and still catch a clearly wrong chance.
            EXPECT_GT(hits, 140) << c.lv << ": about one in ten";
            EXPECT_LT(hits, 260) << c.lv;
        }
        else
            EXPECT_EQ(hits, 0) << c.lv << " normal " << c.normal << " shown " << c.shown;
    }
}

TEST_F(ManagerWorld, AnAirDropPassMovesTheLevelOnAndRaisesTheChaptersBest)
{
    TankGameManager* m = LoadBattle();
    TankLevelModel::SetCurrLv(5);
    GameData::SaveMapMaxLevel("Desert", 3);
    // Passes level 5: the level moves to 6, and the best rises from 3 to 5, the level that was
    // passed and not the one reached.
    m->InstantPassLevel();
    EXPECT_EQ(TankLevelModel::CurrLv(), 6);
    EXPECT_EQ(GameData::GetMapMaxLevel("Desert"), 5);
    GameData::SaveMapMaxLevel("Desert", 9);
    // This time level 6 is passed with a best of 9 on record, so the level moves on and the record
    // stays.
    m->InstantPassLevel();
    EXPECT_EQ(TankLevelModel::CurrLv(), 7);
    EXPECT_EQ(GameData::GetMapMaxLevel("Desert"), 9) << "never lowered";
}

TEST_F(ManagerWorld, ClearingTheRunResetsEveryRunValue)
{
    GameData::SetCurrMap("Desert");
    // Each value is first made different from its cleared state, so one that the reset forgets
    // shows up below. A new run value needs a line here and one after the reset.
    GameData::SaveShowedLevel(LevelType::Supply);
    GameData::SaveShowedLevel(LevelType::Turntable);
    GameData::SetHaveFightRecord(true);
    GameData::SetLifeValue(55);
    GameData::SetLevelExp(12);
    GameData::SetLevelDimaond(3);
    GameData::SetLevelCoin(40);
    GameData::SetLevelTime(90);
    GameData::SetLevelDeadCount(1);
    GameData::SetLevelSkillGetAllCount(1);
    GameData::SaveFallBox("Desert", {1, 2});
    TankLevelModel::SetCurrLv(7);
    // Works on the store and the level model alone, so no battle has to be loaded for it.
    TankGameManager::ClearTankLevelData();
    EXPECT_FALSE(GameData::IsShowLevel(LevelType::Supply));
    EXPECT_FALSE(GameData::IsShowLevel(LevelType::Turntable));
    EXPECT_FALSE(GameData::HaveFightRecord());
    // Zero counts as nothing stored, which makes the next battle start with full life.
    EXPECT_EQ(GameData::LifeValue(), 0);
    EXPECT_EQ(GameData::LevelExp(), 0);
    EXPECT_EQ(GameData::LevelDimaond(), 0);
    EXPECT_EQ(GameData::LevelCoin(), 0);
    EXPECT_EQ(GameData::LevelTime(), 0);
    EXPECT_EQ(GameData::LevelDeadCount(), 0);
    EXPECT_EQ(GameData::LevelSkillGetAllCount(), 0);
    EXPECT_TRUE(GameData::GetFallBoxes("Desert").empty());
    // Levels count from 1, so this is the first level and not an empty value.
    EXPECT_EQ(TankLevelModel::CurrLv(), 1);
}
} // namespace
