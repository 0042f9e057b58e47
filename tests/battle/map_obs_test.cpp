// Destructible obstacles on a small layout of their own: a wall across a 16 x 16 grid whose only gap
// holds a crate. Breaking the crate (the hero's ramming or shots) opens the gap for the next path.
#include <gtest/gtest.h>

#include <optional>

#include "battle/map/MapObs.h"
#include "fight_fixture.h"
#include "engine/anim/Animator.h"
#include "engine/path/GridGraph.h"
#include "engine/path/GridNode.h"
#include "engine/path/PathFinding.h"
#include "engine/path/Seeker.h"
#include "engine/physics/Collider.h"

namespace
{
using namespace battletest;

// The wall on "Other" runs along z = 2.5 from x = -8 to 8 but for the cell x 0 to 1, where the crate
// on "Obs" stands, sticking out of the wall toward the hero so the hero meets it first; its area adds a penalty and asks to block (the obstacle switches that off: its
// collider blocks). The crate's life, flag and animator come from each case.
std::string Layout(float life, bool tankHit, bool animated, bool effect)
{
    std::string crate = R"({"name": "Crate", "layer": "Obs", "transform": {"position": [0.5, 0.5, 2.5]},
        "components": [{"type": "BoxCollider", "size": [0.9, 1, 1.6]},
                       {"type": "GraphUpdateArea", "penaltyDelta": 2000, "modifyWalkability": true},)";
    if (animated)
        crate += R"({"type": "Animator", "defaultState": "idle",
                     "states": [{"name": "idle", "motion": {"length": 1}}, {"name": "dead", "motion": {"length": 1}}]},)";
    crate += R"({"type": "MapObs", "life": )" + std::to_string(life) +
             R"(, "canTankHitDestroy": )" + (tankHit ? "true" : "false");
    if (animated)
        crate += R"(, "animator": "Crate")";
    if (effect)
        crate += R"(, "explodeEffectPrefab": {"res": "Effect/explode_small"}, "explodeDestroyDelay": 2)";
    crate += "}]}";
    return R"({"name": "Fixture", "components": [{"type": "PathFinding", "scanOnStartup": false,
        "graphs": [{"width": 16, "depth": 16, "nodeSize": 1, "center": [0, 0, 0],
                    "collision": {"diameter": 0.8, "mask": 768}}]}],
      "children": [
        {"name": "WallL", "layer": "Other", "transform": {"position": [-4, 0.5, 2.5]},
         "components": [{"type": "BoxCollider", "size": [8, 1, 1]}]},
        {"name": "WallR", "layer": "Other", "transform": {"position": [4.5, 0.5, 2.5]},
         "components": [{"type": "BoxCollider", "size": [7, 1, 1]}]},
        )" + crate + "]}";
}

class MapObsWorld : public FightWorld
{
protected:
    // The battle with its own layout away, the fixture in its place (scanned), the hero in front of
    // the gap facing it.
    MapObs* Build(float life, bool tankHit, bool animated = false, bool effect = false)
    {
        m = LoadOpenField();
        GameObject* tpl = Templates::BuildAssetFromText(Layout(life, tankHit, animated, effect), "fixture");
        if (!tpl)
            return nullptr;
        fixture = Instantiate(tpl);
        Frame();
        fixture->GetComponent<PathFinding>()->Scan();
        hero = m->leader.get();
        hero->transform()->SetPositionAndRotation({0.5f, 0, 0}, Quaternion::identity());
        Frame();
        Transform* crate = fixture->transform()->Find("Crate");
        return crate ? crate->gameObject()->GetComponent<MapObs>() : nullptr;
    }

    GridGraph* Grid() { return fixture->GetComponent<PathFinding>()->gridGraph(); }
    const GridNode* GapNode() { return Grid()->GetNearest({0.5f, 0, 2.5f}).node; }
    GameObject* Crate()
    {
        Transform* t = fixture ? fixture->transform()->Find("Crate") : nullptr;
        return t ? t->gameObject() : nullptr;
    }

    // Without an animator a broken crate is destroyed with its object, so ask the layout first.
    bool Broken(MapObs* obs) { return Crate() == nullptr || obs->IsBroken(); }

    // Drives the hero forward for the given frames, or until the crate is broken.
    void Ram(MapObs* obs, int frames)
    {
        for (int i = 0; i < frames && !Broken(obs); ++i)
        {
            hero->RB->SetVelocity(Vector3(0, 0, 4));
            Frame();
        }
        hero->RB->SetVelocity(Vector3::zero());
    }

    // A path asked through a seeker, answered the frame after.
    Path Ask(const Vector3& from, const Vector3& to)
    {
        if (!seeker)
            seeker = GameObject::Create("Walker")->AddComponent<Seeker>();
        std::optional<Path> got;
        seeker->StartPath(from, to, [&got](const Path& p) { got = p; });
        Frame();
        return got.value_or(Path{});
    }

    TankGameManager* m = nullptr;
    GameObject* fixture = nullptr;
    Tank* hero = nullptr;
    Seeker* seeker = nullptr;
};

TEST_F(MapObsWorld, RammingBreaksOnlyObstaclesMadeForItOneLifeAContact)
{
    struct Case
    {
        const char* name;
        float life;
        bool tankHit;
        bool broken;
        float lifeLeft;
    };
    const Case cases[] = {
        {"life 1 made for ramming falls to one contact", 1, true, true, 0},
        {"life 2 loses one to a contact held on", 2, true, false, 1},
        {"an obstacle not made for ramming keeps its life", 1, false, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MapObs* obs = Build(c.life, c.tankHit);
        ASSERT_NE(obs, nullptr);
        Ram(obs, 60);
        EXPECT_EQ(Broken(obs), c.broken);
        if (!c.broken)
        {
            EXPECT_FLOAT_EQ(obs->life, c.lifeLeft);
            EXPECT_FALSE(GapNode()->Walkable());
        }
        Frame();
        EXPECT_EQ(Crate() == nullptr, c.broken) << "without an animator a broken obstacle is gone at once";
        TearDown();
        SetUp();
    }
}

TEST_F(MapObsWorld, HalfLifeShotsNeedTwoHitsAndLaterHitsAreIgnored)
{
    MapObs* obs = Build(1, false);
    ASSERT_NE(obs, nullptr);
    obs->ReduceLife(0.5f);
    EXPECT_FALSE(obs->IsBroken());
    EXPECT_TRUE(obs->GetComponent<Collider>()->enabled());
    obs->ReduceLife(0.5f);
    EXPECT_TRUE(obs->IsBroken());
    EXPECT_FALSE(obs->GetComponent<Collider>()->enabled());
    obs->ReduceLife(5);
    EXPECT_FLOAT_EQ(obs->life, 0) << "a broken obstacle takes no more damage";
}

TEST_F(MapObsWorld, ABrokenObstacleFreesItsCellsAndTheNextPathGoesThroughThem)
{
    MapObs* obs = Build(1, false);
    ASSERT_NE(obs, nullptr);
    ASSERT_NE(obs->GraphicUpdate(), nullptr);
    EXPECT_FALSE(obs->GraphicUpdate()->modifyWalkability) << "the collider blocks, not the area";
    EXPECT_FALSE(GapNode()->Walkable());
    EXPECT_EQ(GapNode()->Penalty(), 2000u) << "the area is applied after the scan";
    Grid()->Scan();
    EXPECT_EQ(GapNode()->Penalty(), 2000u) << "and again after every scan";

    Path before = Ask({0.5f, 0, -4.5f}, {0.5f, 0, 6.5f});
    EXPECT_TRUE(before.error || before.vectorPath.empty() || before.vectorPath.back().z < 2)
        << "the wall and the crate shut the way";

    int scans = Grid()->scanCount();
    obs->ReduceLife(1);
    EXPECT_EQ(Grid()->scanCount(), scans + 1) << "breaking rescans the grid";
    EXPECT_TRUE(GapNode()->Walkable());
    EXPECT_EQ(GapNode()->Penalty(), 0u) << "the area went with the obstacle";
    Grid()->Scan();
    EXPECT_TRUE(GapNode()->Walkable()) << "and stays away at later scans";

    Path through = Ask({0.5f, 0, -4.5f}, {0.5f, 0, 6.5f});
    ASSERT_FALSE(through.error) << through.errorLog;
    ASSERT_FALSE(through.vectorPath.empty());
    EXPECT_NEAR(through.vectorPath.back().z, 6.5f, 0.01f);
    for (const Vector3& p : through.vectorPath)
        EXPECT_NEAR(p.x, 0.5f, 0.01f) << "straight through the gap";
}

TEST_F(MapObsWorld, AnAnimatedObstaclePlaysDeadSinksAfterAPauseAndIsThenDestroyed)
{
    MapObs* obs = Build(1, false, true, true);
    ASSERT_NE(obs, nullptr);
    obs->ReduceLife(3);
    Animator* anim = obs->animator.get();
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("dead"));

    // The explosion from the pool, 0.5 above the obstacle, back in the pool after its delay.
    Transform* fx = nullptr;
    for (Transform* t : FindObjectsOfType<Transform>())
        if (t->gameObject()->name.rfind("explode_small", 0) == 0 && t->gameObject()->activeInHierarchy())
            fx = t;
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->parent(), nullptr) << "detached";
    EXPECT_NEAR(fx->position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(fx->position().x, 0.5f, 1e-4f);

    Run(1.4f);
    ASSERT_NE(Crate(), nullptr);
    EXPECT_NEAR(Crate()->transform()->position().y, 0.5f, 1e-4f) << "still standing 1.4 s after";
    Run(0.7f);
    EXPECT_FALSE(fx->gameObject()->activeInHierarchy()) << "the explosion went back after 2 s";
    ASSERT_NE(Crate(), nullptr);
    float y = Crate()->transform()->position().y;
    EXPECT_LT(y, 0.5f);
    EXPECT_GT(y, -2.0f) << "sinking";
    Run(1.5f);
    EXPECT_EQ(Crate(), nullptr) << "destroyed once it reached the bottom";
}
} // namespace
