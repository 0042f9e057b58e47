// The shipped battle content: the enemy templates with their guns and warning zones, the
// projectiles and the burn, the manager's references, the first level's mix of enemies, the map
// fixtures and the layouts.
#include <gtest/gtest.h>

#include <filesystem>

#include "battle/hud/EnemyPosTip.h"
#include "battle/hud/LifeProgressBar.h"
#include "battle/hud/MultiLifeProgressBar.h"
#include "battle/map/GameMapCtr.h"
#include "battle/map/Grass.h"
#include "battle/map/MapObs.h"
#include "battle/map/SupplyStation.h"
#include "battle/weapons/BaseBullet.h"
#include "battle/weapons/ContinousHurt.h"
#include "core/services/utils/PathCollect.h"
#include "engine/path/PathFinding.h"
#include "engine/path/Seeker.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "fight_fixture.h"

namespace
{
using namespace battletest;

// Inspects templates as data: each test fetches one by path, checks its components and references,
// and mostly never enters a battle. LoadBattle is called just where the prefabs held by the
// manager are checked. ASSERT guards what later lines dereference, and EXPECT lets the remaining
// checks go on.
class ContentWorld : public FightWorld
{
protected:
    static bool IsStrip(MeshRenderer* zone)
    {
        // rfind with start 0 can match only at the beginning, so this is a prefix test: a material
        // named "RectRed" passes and "MyRect" does not. A zone without a material counts as not a
        // strip.
        const auto& m = zone->sharedMaterial();
        return m && m->name.rfind("Rect", 0) == 0;
    }
};

TEST_F(ContentWorld, EachEnemyTemplateDrivesItsOwnKindOfGun)
{
    struct Case
    {
        const char* path;
        GunType gun;
        // Checked twice, against canMove and against the presence of a Seeker, so the flag and the
        // path agent cannot drift apart.
        bool moves;
        bool patrols;
        // 0: no zone, 1: a disc, 2: a strip.
        int zone;
    };
    const Case cases[] = {
        {"Units/RifleTank", GunType::Rifle, true, false, 2},
        {"Units/ShotgunTank", GunType::Shotgun, true, true, 2},
        {"Units/MGJeep", GunType::MachineGun, true, false, 0},
        {"Units/SuicideCar", GunType::SuicideCar, true, false, 0},
        {"Units/Turret", GunType::MainGun, false, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        GameObject* tpl = Template(c.path);
        ASSERT_NE(tpl, nullptr);
        EXPECT_EQ(tpl->tag(), "Enemy");
        auto* a = tpl->GetComponent<BaseActor>();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->actorType, ActorType::Emeny);
        EXPECT_EQ(a->canMove, c.moves);
        // The equality works both ways: a mover without a Seeker fails, and so does the fixed
        // turret if it carries one.
        EXPECT_EQ(c.moves, tpl->GetComponent<Seeker>() != nullptr) << "movers carry the path agent";
        EXPECT_EQ(a->pathCollect.get() != nullptr, c.patrols);
        EXPECT_GT(a->fallCoin, 0) << "it drops something";
        std::vector<BaseGun*> guns;
        // Child guns are skipped because their parent gun fires them. When the actor lists its
        // guns, only the first listed one is kept; with an empty list every top-level gun
        // qualifies. Either way guns[0] below is a gun that fires on its own, even if a side gun
        // comes earlier in the hierarchy.
        for (BaseGun* g : tpl->GetComponentsInChildren<BaseGun>(true))
            if (!g->IsChildGun() && (a->guns.empty() || a->guns[0].get() == g))
                guns.push_back(g);
        ASSERT_FALSE(guns.empty());
        BaseGun* gun = guns[0];
        EXPECT_EQ(gun->gunType, c.gun);
        ASSERT_TRUE(gun->bulletPrefab);
        EXPECT_NE(gun->bulletPrefab->GetComponent<BaseBullet>(), nullptr);
        MeshRenderer* zone = gun->warningZone.get();
        // Zone 0 demands that no zone is set, while 1 and 2 both demand one; the shape is told
        // apart only once a zone exists.
        EXPECT_EQ(zone != nullptr, c.zone > 0);
        if (zone)
        {
            // For the turret c.zone is 1, so the right side is false and the material must not
            // start with "Rect"; for the rifle tank it is 2 and the material must.
            EXPECT_EQ(IsStrip(zone), c.zone == 2);
        }
    }

    // The shotgun's fan, the machine gun's round, the tower's two side guns.
    BaseGun* shotgun = Template("Units/ShotgunTank")->GetComponentInChildren<BaseGun>(true);
    // These lookups skip null checks because the loop has asserted that the template loads and
    // holds a gun. A fatal failure there returns from the test before this point.
    EXPECT_EQ(shotgun->bulletCount, 5);
    EXPECT_FLOAT_EQ(shotgun->sendAngle, 60);
    EXPECT_EQ(Template("Units/MGJeep")->GetComponentInChildren<BaseGun>(true)->bulletPrefab->name, "MGRound");
    BaseActor* turret = Template("Units/Turret")->GetComponent<BaseActor>();
    ASSERT_EQ(turret->guns.size(), 1u) << "its side guns fire with the main gun, not on their own";
    EXPECT_EQ(turret->guns[0]->childGuns.size(), 2u);
}

TEST_F(ContentWorld, ProjectilesAreKinematicTriggersOnTheShotsLayerAndTheBurnTouchesNothing)
{
    for (const char* path : {"Bullet/Shell", "Bullet/MGRound", "Bullet/HeroShell", "Bullet/CircleShot"})
    {
        SCOPED_TRACE(path);
        GameObject* tpl = Template(path);
        ASSERT_NE(tpl, nullptr);
        EXPECT_EQ(tpl->layer(), LayerMask::NameToLayer("Bullet"));
        auto* rb = tpl->GetComponent<Rigidbody>();
        ASSERT_NE(rb, nullptr);
        EXPECT_TRUE(rb->isKinematic());
        auto* col = tpl->GetComponent<Collider>();
        ASSERT_NE(col, nullptr);
        EXPECT_TRUE(col->isTrigger());
        auto* b = tpl->GetComponent<BaseBullet>();
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->followSmokeTarget);
        ASSERT_TRUE(b->explodeEffectPrefab);
        // Compared by name, which ties all four projectiles to the same small explosion; giving
        // one of them another effect means changing this expectation.
        EXPECT_EQ(b->explodeEffectPrefab->name, "explode_small");
    }
    GameObject* burn = Template("Effect/Burn");
    ASSERT_NE(burn, nullptr);
    EXPECT_NE(burn->GetComponent<ContinousHurt>(), nullptr);
    // The search includes inactive children, so a collider that is switched off in the template
    // fails too.
    EXPECT_EQ(burn->GetComponentInChildren<Collider>(true), nullptr) << "a trigger would end it on first contact";

    // The three prefabs below are references on the manager, which are read from a loaded battle
    // and not from a template.
    TankGameManager* m = LoadBattle();
    ASSERT_TRUE(m->continueFireBulletPrefab);
    EXPECT_NE(m->continueFireBulletPrefab->GetComponent<ContinousHurt>(), nullptr);
    ASSERT_TRUE(m->circleGunBulletPrefab);
    EXPECT_NE(m->circleGunBulletPrefab->GetComponent<BaseBullet>(), nullptr);
    ASSERT_TRUE(m->clearEnemyParticlePrefab);
    EXPECT_NE(m->clearEnemyParticlePrefab->GetComponent<ParticleSystem>(), nullptr);
}

TEST_F(ContentWorld, EveryUnitCarriesItsLifeBarsAndTheArrowTemplateExists)
{
    for (const char* path : {"Units/EnemyTank", "Units/RifleTank", "Units/ShotgunTank", "Units/MGJeep",
                             "Units/SuicideCar", "Units/Turret", "Units/Neutral", "HeroTank/Tank1_1"})
    {
        SCOPED_TRACE(path);
        auto* a = Template(path)->GetComponent<BaseActor>();
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->lifeBarPrefab);
        EXPECT_NE(a->lifeBarPrefab->GetComponent<LifeProgressBar>(), nullptr);
        // Only a neutral unit needs the two occupation bars. The bar that shows progress must also
        // have its info text assigned.
        if (a->actorType == ActorType::Neutral)
        {
            ASSERT_TRUE(a->occupationTipBar);
            ASSERT_TRUE(a->occupationingBar);
            EXPECT_TRUE(a->occupationingBar->GetComponent<LifeProgressBar>()->txtInfo);
        }
    }
    auto* boss = Template("UI/Game/LifeBarBoss")->GetComponent<MultiLifeProgressBar>();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->Layers(), 3);
    EXPECT_TRUE(Template("UI/Game/LifeBarHero")->GetComponent<LifeProgressBar>()->text) << "the hero's bar has its number";
    GameObject* arrow = Template("UI/Game/EnemyPosTip");
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(arrow->GetComponent<EnemyPosTip>(), nullptr);
}

TEST_F(ContentWorld, TheFirstLevelHoldsAPatrolAChaserAndATurret)
{
    for (const char* path : {"Desert/Level1/1_0", "Desert/Level1/1_1"})
    {
        SCOPED_TRACE(path);
        GameObject* layout = Template(path);
        ASSERT_NE(layout, nullptr);
        // Exact counts per layout, reset for each variant: a second patrol fails just as a missing
        // one does.
        int patrols = 0, chasers = 0, turrets = 0;
        for (BaseActor* a : layout->GetComponentsInChildren<BaseActor>(true))
        {
            if (a->actorType != ActorType::Emeny)
                continue;
            // The order decides the class. A unit that cannot move is a turret whatever else it
            // has, and a mover with both a path and a search radius is a patrol. A mover with
            // neither is counted nowhere, so the three counts need not add up to all enemies.
            if (!a->canMove)
                ++turrets;
            else if (a->pathCollect)
                ++patrols;
            else if (a->searchRadius > 0)
                ++chasers;
        }
        EXPECT_EQ(patrols, 1);
        EXPECT_EQ(chasers, 1);
        EXPECT_EQ(turrets, 1);
    }
}
} // namespace

namespace
{
// The map fixtures and the layouts that use them.
class MapContentWorld : public FightWorld
{
};

TEST_F(MapContentWorld, ObstaclesBreakOnTheSightLayerAndTriggersLieWhereShotsPass)
{
    int obs = LayerMask::NameToLayer("Obs");
    int bullet = LayerMask::NameToLayer("Bullet");
    for (const char* path : {"Map/Crate", "Map/Barrel"})
    {
        SCOPED_TRACE(path);
        GameObject* tpl = Template(path);
        ASSERT_NE(tpl, nullptr);
        EXPECT_EQ(tpl->layer(), obs);
        auto* o = tpl->GetComponent<MapObs>();
        ASSERT_NE(o, nullptr);
        // Life has to lie from 1 to 5, both ends included, so a template with zero life fails.
        EXPECT_GE(o->life, 1);
        EXPECT_LE(o->life, 5);
        // The null test comes first, so a missing animator fails the expectation and HasState is
        // not called on it.
        EXPECT_TRUE(o->animator && o->animator->HasState(0, "dead"));
        EXPECT_TRUE(o->explodeEffectPrefab);
        EXPECT_NE(tpl->GetComponent<GraphUpdateArea>(), nullptr);
        EXPECT_NE(tpl->GetComponent<Collider>(), nullptr);
    }
    EXPECT_TRUE(Template("Map/Crate")->GetComponent<MapObs>()->canTankHitDestroy);
    EXPECT_EQ(Template("Map/WallLong")->layer(), LayerMask::NameToLayer("Other"));

    // Shots must not end on the station's pad, the crate's entry or the grass.
    struct Trigger
    {
        const char* path;
        const char* child; // the trigger's object, or "" for the root
    };
    for (Trigger t : {Trigger{"Map/SupplyStation", "Trigger"}, Trigger{"Map/AirdropBox", "Trigger"},
                      Trigger{"Map/Grass", ""}})
    {
        SCOPED_TRACE(t.path);
        GameObject* tpl = Template(t.path);
        ASSERT_NE(tpl, nullptr);
        // The first character decides: a zero there means an empty name and takes the root,
        // anything else is looked up as a child.
        GameObject* go = *t.child ? tpl->transform()->Find(t.child)->gameObject() : tpl;
        auto* c = go->GetComponent<Collider>();
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->isTrigger());
        // Collisions are ignored per pair of layers, so the layer read is that of the object
        // holding the trigger, not the template root's. With the next check it pins the layer from
        // both sides: shots pass through, the player does not.
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(bullet, go->layer())) << LayerMask::LayerToName(go->layer());
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(LayerMask::NameToLayer("Player"), go->layer()))
            << "the hero meets them";
    }
    EXPECT_TRUE(Template("Map/AirdropBox")->GetComponent<AirdropBox>()->animator->HasState(0, "idle02"));
}

TEST_F(MapContentWorld, EveryLayoutHasItsMapControllerAndTheSpecialOnesTheirFixtures)
{
    struct Case
    {
        const char* path;
        // Counts only the groups that follow the opening one, so the two-wave level 5_1 has 1 here
        // and a level with a single group has 0.
        size_t waves;
        const char* fixture; // a child that must carry a fixture, or null
    };
    const Case cases[] = {
        {"Desert/Level1/1_0", 0, nullptr}, {"Desert/Level1/1_1", 0, nullptr}, {"Desert/Level2/2_0", 0, nullptr},
        {"Desert/Level3/3_0", 0, nullptr}, {"Desert/Level4/4_1", 0, "AirdropBox"},
        {"Desert/SupplyLevel", 0, "SupplyStation"}, {"Desert/Level5/5_1", 1, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        GameObject* tpl = Template(c.path);
        ASSERT_NE(tpl, nullptr);
        auto* ctr = tpl->GetComponent<GameMapCtr>();
        ASSERT_NE(ctr, nullptr);
        EXPECT_EQ(ctr->nextEnemyNode.size(), c.waves);
        for (auto& w : ctr->nextEnemyNode)
            ASSERT_TRUE(w) << "every wave names its group";
        EXPECT_NE(tpl->GetComponent<PathFinding>(), nullptr);
        ASSERT_NE(tpl->transform()->Find("Door"), nullptr);
        if (c.fixture)
        {
            Transform* f = tpl->transform()->Find(c.fixture);
            ASSERT_NE(f, nullptr);
            // One check serves both fixtures: the child named AirdropBox has to yield a
            // SupplyStation as well.
            EXPECT_NE(f->gameObject()->GetComponent<SupplyStation>(), nullptr);
        }
    }
    // Every layout file of every chapter, whoever generated it: the battle needs the map controller
    // to see its waves (the chapter's last level needs no door: the level-over popup ends it).
    int layouts = 0;
    for (const char* map : {"Desert", "Snowfield", "Jungle", "Wasteland"})
    {
        const std::filesystem::path dir = Resources::Root() / map;
        // A chapter without a folder is skipped and does not fail; the minimum count after the
        // loop catches a search that found too little.
        if (!std::filesystem::is_directory(dir))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        {
            const std::filesystem::path rel = std::filesystem::relative(entry.path(), Resources::Root());
            const std::string name = rel.parent_path().filename().string();
            // Layouts sit in folders named Level and a number, except SupplyLevel.json, which lies
            // directly in the chapter folder and so is matched by its own name. Folders and other
            // files met on the walk are passed over.
            const bool isLayout = entry.path().extension() == ".json" &&
                                  (name.rfind("Level", 0) == 0 || rel.stem() == "SupplyLevel");
            if (!isLayout)
                continue;
            // Template paths are relative to the resource root, without extension and with forward
            // slashes on every platform: Desert/Level1/1_0.json becomes "Desert/Level1/1_0".
            const std::string path = (rel.parent_path() / rel.stem()).generic_string();
            SCOPED_TRACE(path);
            GameObject* tpl = Template(path.c_str());
            ASSERT_NE(tpl, nullptr);
            EXPECT_NE(tpl->GetComponent<GameMapCtr>(), nullptr);
            ++layouts;
        }
    }
    // A lower bound over all chapters together, so adding layouts keeps it true, while a wrong
    // root or a broken name filter cannot pass by checking nothing.
    EXPECT_GE(layouts, 15);

    // The two-wave level has obstacles and grass to fight through.
    GameObject* five = Template("Desert/Level5/5_1");
    EXPECT_GE(five->GetComponentsInChildren<MapObs>(true).size(), 3u);
    EXPECT_GE(five->GetComponentsInChildren<Grass>(true).size(), 1u);
    GameObject* wave = five->GetComponent<GameMapCtr>()->nextEnemyNode[0].get();
    // Inactive units count too, since the search takes them in. Any BaseActor counts here, not
    // only enemies.
    EXPECT_GE(wave->GetComponentsInChildren<BaseActor>(true).size(), 3u);
}
} // namespace
