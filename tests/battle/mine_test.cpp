// Mines: the blast's falloff, which sides it spares, chains, pushes and obstacles, the warning of an
// enemy mine, contacts and deaths that set a mine off or not. Mines are made in code on the open
// field, far from the hero, with their gun at the unit's origin.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/map/MapObs.h"
#include "battle/weapons/Mine.h"
#include "engine/physics/Collision.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "fight_fixture.h"

namespace
{
using namespace battletest;

// Each test calls Load, places mines and targets relative to site, runs at least one frame so the
// guns take their scaled values, then calls Fire or a contact by hand or lets the warning time run
// out. Results are read from the targets' lost life and from whether the mine's unit is still
// active. An exploded unit is only deactivated, so a test can still query it and must destroy it
// itself.
class MineWorld : public FightWorld
{
protected:
    // Set by Load; At and Target give positions relative to it, so they mean nothing before Load
    // has run.
    Vector3 site;

    TankGameManager* Load()
    {
        TankGameManager* m = LoadOpenField();
        site = m->leader->transform()->position() + Vector3(60, 0, 0);
        // A live enemy out of everyone's way, so the level is not won while the tests' units come and go.
        MakeFighter("Keeper", ActorType::Emeny, site + Vector3(0, 0, 40), 1000, false);
        return m;
    }

    Vector3 At(float x, float z = 0) const { return site + Vector3(x, 0, z); }

    // A mine unit of the given side: a small box body, one Mine gun at its origin (hurtRadius and
    // impulse are scaled by 0.8 at the gun's first frame), no critical hits. With a zone it is a
    // warning mine.
    Mine* MakeMine(ActorType type, const Vector3& pos, float attack, float radius, bool zone = false,
                   float impulse = 0, bool listed = true)
    {
        // Map objects share the enemies' tag and layer, so the two kinds differ here only by
        // actorType. Any difference in whom their blasts hurt comes from that field.
        bool side = type == ActorType::Emeny || type == ActorType::MapObj;
        GameObject* go = GameObject::Create("Mine");
        // The object stays inactive while it is put together and is switched on only once tag,
        // layer, body, gun values and actor type are set, so whatever activation starts finds a
        // finished unit.
        go->SetActive(false);
        go->SetTag(side ? "Enemy" : "Hero");
        go->SetLayer(LayerMask::NameToLayer(side ? "Enemy" : "Player"));
        go->transform()->SetPosition(pos);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        rb->SetUseGravity(false);
        go->AddComponent<BoxCollider>()->SetSize({0.6f, 0.3f, 0.6f});
        GameObject* g = GameObject::Create("Gun", go->transform());
        auto* mine = g->AddComponent<Mine>();
        mine->gunType = GunType::Mine;
        mine->attackVal = attack;
        // Divided here so the gun's own scaling lands on the requested number: a radius of 6 is
        // stored as 7.5 and becomes 6 at the first frame. Firing before that frame would use the
        // larger value.
        mine->hurtRadius = radius / 0.8f;
        mine->impulse = impulse / 0.8f;
        mine->criticalChance = -1;
        mine->warningTime = 1.5f;
        if (zone)
        {
            GameObject* z = CreatePrimitive(PrimitiveType::Quad, "Zone", g->transform());
            // A quad stands upright by default; turned 90 degrees about x it lies flat on the
            // ground, so its local x and y scale span the ground plane.
            z->transform()->SetLocalRotation(Quaternion::Euler(90, 0, 0));
            mine->warningZone = Ref<MeshRenderer>(z->GetComponent<MeshRenderer>());
        }
        auto* a = go->AddComponent<BaseActor>();
        a->actorType = type;
        // Little enough that a neighbouring blast kills it: attack 100 at distance 3 takes about
        // 33.
        a->_lifeVal = 10;
        go->SetActive(true);
        // Listed units are driven by the battle every frame.
        TankGameManager* m = TankGameManager::Instance();
        // The list follows the tag, so a map object's mine is driven together with the enemies.
        if (listed)
            (go->CompareTag("Enemy") ? m->Enemy() : m->Hero()).emplace_back(a);
        return mine;
    }

    // MakeMine returns the gun on the child object; the unit that lives, dies and is deactivated
    // is its parent.
    static BaseActor* UnitOf(Mine* mine) { return mine->transform()->parent()->GetComponent<BaseActor>(); }
    static bool Gone(Mine* mine) { return !UnitOf(mine)->gameObject()->activeSelf(); }

    // With 1000 life a target survives attack 100 even when hit twice, so the life it lost equals
    // the damage dealt.
    BaseActor* Target(ActorType type, float x, float z = 0, float life = 1000)
    {
        return MakeFighter(type == ActorType::Emeny ? "Enemy" : "Friend", type, At(x, z), life, false);
    }
    // The life passed here must be the one the unit was made with, or the difference is
    // meaningless.
    static float Lost(const BaseActor* u, float life = 1000) { return life - u->LifeVal; }
};

TEST_F(MineWorld, TheBlastFallsOffAsOneOverDistanceBetweenThirtyPercentAndFull)
{
    Load();
    struct Case
    {
        float d;
        float lost;
    };
    // Attack 100, blast radius 6.
    const Case cases[] = {{0.5f, 100}, {1, 100}, {2, 50}, {4, 30}, {5, 30}, {7, 0}};
    // The share is 1 / d held between 0.3 and 1: at 0.5 it would be 2 and is cut to 1, at 2 it is
    // 0.5, at 4 it would be 0.25 and is raised to 0.3. At 7 the target is outside the radius and
    // loses nothing.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.d);
        Mine* mine = MakeMine(ActorType::MapObj, At(0), 100, 6);
        BaseActor* u = Target(ActorType::HeroFollower, c.d);
        Frame();
        mine->Fire(UnitOf(mine), false);
        EXPECT_NEAR(Lost(u), c.lost, 1e-3f);
        EXPECT_TRUE(Gone(mine)) << "the mine's unit is out of play";
        Destroy(u->gameObject());
        Destroy(UnitOf(mine)->gameObject());
        // Lets the destroyed units go before the next case puts new ones on the same spots.
        Frame();
    }
}

TEST_F(MineWorld, AnEnemyMineSparesItsOwnLayerAndAMapObjectsHurtsEveryoneButItselfOnce)
{
    Load();
    struct Case
    {
        ActorType mine;
        bool enemyHurt, friendHurt;
    };
    const Case cases[] = {{ActorType::Emeny, false, true}, {ActorType::MapObj, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mine));
        Mine* mine = MakeMine(c.mine, At(0), 100, 6);
        // Both targets stand 2 away on opposite sides, so each one hurt loses exactly 50 and a
        // second blast would show as 100.
        BaseActor* enemy = Target(ActorType::Emeny, 2);
        BaseActor* friendly = Target(ActorType::HeroFollower, -2);
        Frame();
        // Driven once, so its own death would set it off.
        EXPECT_FALSE(Gone(mine));
        mine->Fire(UnitOf(mine), false);
        EXPECT_NEAR(Lost(enemy), c.enemyHurt ? 50 : 0, 1e-3f);
        EXPECT_NEAR(Lost(friendly), 50, 1e-3f) << "one blast, not a second from its own death";
        EXPECT_TRUE(mine->Exploded());
        mine->Fire(UnitOf(mine), false);
        EXPECT_NEAR(Lost(friendly), 50, 1e-3f) << "a mine goes off once";
        Destroy(enemy->gameObject());
        Destroy(friendly->gameObject());
        Destroy(UnitOf(mine)->gameObject());
        Frame();
    }
}

TEST_F(MineWorld, MinesCaughtInABlastGoOffInTurnButOnlyOnceDriven)
{
    Load();
    struct Case
    {
        const char* name;
        bool driven;
        bool chained;
    };
    // In both cases the second barrel loses about 33 of its 10 life and dies; being driven decides
    // only whether that death becomes a blast.
    const Case cases[] = {{"driven mines chain", true, true}, {"mines never driven stay", false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Three barrels 3 apart, each blast 4 wide: the first reaches the second, the second the third.
        Mine* a = MakeMine(ActorType::MapObj, At(0), 100, 4, false, 0, c.driven);
        Mine* b = MakeMine(ActorType::MapObj, At(3), 100, 4, false, 0, c.driven);
        Mine* third = MakeMine(ActorType::MapObj, At(6), 100, 4, false, 0, c.driven);
        // The far unit is 8, 5 and 2 from the three barrels, so with blasts 4 wide it can lose
        // life only if the chain runs to its end.
        BaseActor* far = Target(ActorType::HeroFollower, 8);
        Frames(2);
        a->Fire(UnitOf(a), false);
        EXPECT_TRUE(Gone(a));
        EXPECT_TRUE(UnitOf(b)->IsDead) << "the second is destroyed by the blast";
        // A mine that dies without going off keeps its object active, which tells it apart from
        // one that exploded.
        EXPECT_EQ(Gone(b), c.chained);
        EXPECT_EQ(Gone(third), c.chained);
        EXPECT_EQ(Lost(far) > 0, c.chained) << "only the third's blast reaches 8";
        for (Mine* m : {a, b, third})
            Destroy(UnitOf(m)->gameObject());
        Destroy(far->gameObject());
        Frame();
    }
}

TEST_F(MineWorld, AUnitIsHitOncePerShapeOfItsOwnAndPushedAwayAndObstaclesTakeTheirShare)
{
    Load();
    Mine* mine = MakeMine(ActorType::MapObj, At(0), 100, 6, false, 0.05f);
    BaseActor* twoShapes = Target(ActorType::HeroFollower, 2);
    // The second shape is off centre, yet both hits take 50 because distance is measured to the
    // unit. Measured to the shape's centre, the second would be about 2.09 away and take about 48.
    twoShapes->gameObject()->AddComponent<BoxCollider>()->SetCenter({0, 0, 0.6f});
    // A shape on a child object without a unit does not count.
    GameObject* child = GameObject::Create("Part", twoShapes->transform());
    child->AddComponent<BoxCollider>();
    BaseActor* pushed = Target(ActorType::HeroFollower, 0, -2);
    // A kinematic body ignores impulses, so it has to be a dynamic one to be pushed.
    pushed->RB->SetIsKinematic(false);
    GameObject* crate = GameObject::Create("Crate");
    crate->SetLayer(LayerMask::NameToLayer("Obs"));
    crate->transform()->SetPosition(At(0, 3));
    crate->AddComponent<BoxCollider>();
    auto* obs = crate->AddComponent<MapObs>();
    // Enough life to outlast the blast: a broken obstacle without an animator is destroyed with
    // its object, and obs is still read at the end.
    obs->life = 1000;
    Frame();
    Vector3 before = pushed->transform()->position();
    mine->Fire(UnitOf(mine), false);
    EXPECT_NEAR(Lost(twoShapes), 100, 1e-3f) << "two shapes of its own: hit twice";
    EXPECT_NEAR(Lost(pushed), 50, 1e-3f);
    Frames(6);
    Vector3 moved = pushed->transform()->position() - before;
    EXPECT_LT(moved.z, -0.05f) << "pushed away from the mine";
    EXPECT_NEAR(moved.x, 0, 1e-3f);
    // The crate stands 3 away and follows the same falloff as units: a third of 100.
    EXPECT_NEAR(1000 - obs->life, 100.0f / 3, 1e-2f);
}

TEST_F(MineWorld, AnEnemyMineWithAZonePulsesAndGoesOffAfterItsWarningWhoeverIsNear)
{
    Load();
    Mine* mine = MakeMine(ActorType::Emeny, At(0), 100, 3, true);
    // Far outside the radius of 3, so nothing near the mine can be what sets it off.
    BaseActor* friendly = Target(ActorType::HeroFollower, 20);
    Frame();
    MeshRenderer* zone = mine->warningZone.get();
    ASSERT_TRUE(zone->gameObject()->activeSelf()) << "the warning starts at its first update";
    EXPECT_TRUE(mine->IsWarning());
    Frames(10);
    Vector3 s = zone->transform()->localScale();
    EXPECT_GT(s.x, 0);
    // The quad is 1 wide, so its full world size is the blast's diameter, 3 * 2 = 6; dividing by
    // the unit's scale turns that into a local scale.
    EXPECT_LT(s.x, 3 * 2 / UnitOf(mine)->transform()->localScale().x) << "growing toward the blast's size";
    // At 1/60 s a frame, the ten frames and this run come to about 1.47 s, just short of the 1.5 s
    // warning; the next 0.4 s carries it past.
    Run(1.3f);
    EXPECT_FALSE(Gone(mine));
    Run(0.4f);
    EXPECT_TRUE(Gone(mine)) << "warningTime after its first update";
    EXPECT_FLOAT_EQ(Lost(friendly), 0);
    // Mines of other sides, without a zone, wait (enemy, map object) or go off at once.
    struct Case
    {
        ActorType type;
        bool goesOff;
    };
    for (const Case& c : {Case{ActorType::Emeny, false}, Case{ActorType::MapObj, false}, Case{ActorType::HeroFollower, true}})
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        Mine* m = MakeMine(c.type, At(0, 10), 100, 1);
        Frames(3);
        EXPECT_EQ(Gone(m), c.goesOff);
        Destroy(UnitOf(m)->gameObject());
        Frame();
    }
}

TEST_F(MineWorld, TheHerosTouchSetsAMineOffOnlyWhileTheBattlePlays)
{
    TankGameManager* m = Load();
    struct Case
    {
        bool playing;
        const char* tag;
        bool goesOff;
    };
    // One case goes off; each of the others changes a single condition, first the playing flag,
    // then the tag.
    const Case cases[] = {{true, "Hero", true}, {false, "Hero", false}, {true, "Enemy", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.playing << " " << c.tag);
        Mine* mine = MakeMine(ActorType::MapObj, At(0), 100, 2);
        // The toucher is left away from the mine, so the contact reported by hand below is the
        // only one between them.
        GameObject* toucher = GameObject::Create("Toucher");
        toucher->SetTag(c.tag);
        auto* col = toucher->AddComponent<BoxCollider>();
        Frame();
        // Changed only around the call, so the frames before and after it run with the battle
        // playing.
        m->IsPlaying = c.playing;
        mine->OnBaseActorCol(Collision(col, nullptr, {}, Vector3::zero()), UnitOf(mine));
        m->IsPlaying = true;
        EXPECT_EQ(Gone(mine), c.goesOff);
        Destroy(toucher);
        Destroy(UnitOf(mine)->gameObject());
        Frame();
    }
}
} // namespace

namespace
{
using namespace battletest;

// Empty on purpose: it gives the checks on shipped templates a suite of their own, without the
// helpers that build mines in code.
class MineContentWorld : public FightWorld
{
};

TEST_F(MineContentWorld, TheMineTemplatesAreDrivenWithTheEnemiesAndCarryOneMineGun)
{
    LoadOpenField();
    struct Case
    {
        const char* path;
        ActorType side;
        bool zone;
    };
    for (const Case& c : {Case{"Units/Mine", ActorType::Emeny, true}, Case{"Map/BarrelMine", ActorType::MapObj, false}})
    {
        SCOPED_TRACE(c.path);
        GameObject* tpl = Template(c.path);
        ASSERT_NE(tpl, nullptr);
        EXPECT_TRUE(tpl->CompareTag("Enemy")) << "driven by the battle with the enemies";
        auto* a = tpl->GetComponent<BaseActor>();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->actorType, c.side);
        // The templates are inspected without being instantiated; true includes inactive children
        // in the search. The count is asserted before mines[0] is used.
        auto mines = tpl->GetComponentsInChildren<Mine>(true);
        ASSERT_EQ(mines.size(), 1u);
        EXPECT_EQ(static_cast<bool>(mines[0]->warningZone), c.zone);
        EXPECT_GT(mines[0]->hurtRadius, 0);
        ASSERT_NE(mines[0]->fireParticle.get(), nullptr);
    }
    // The same 1.5 s that MakeMine sets, so the timing checked on the mine built in code also
    // matches the template's.
    EXPECT_FLOAT_EQ(Template("Units/Mine")->GetComponentsInChildren<Mine>(true)[0]->warningTime, 1.5f);
}
} // namespace
