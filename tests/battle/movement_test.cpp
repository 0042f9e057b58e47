// Unit movement on the first level's grid: chasing around a wall, patrols, an unreachable target,
// guns taking turns.
#include <gtest/gtest.h>

#include <vector>

#include "core/services/utils/PathCollect.h"
#include "engine/path/Seeker.h"
#include "level_ground_fixture.h"

namespace
{
using namespace battletest;

// Counts its path requests (time of each).
class CountingActor : public BaseActor
{
public:
    // The tests read this for the first request's time and for the gaps between neighbouring
    // requests.
    std::vector<float> requests;
    // Points at the fixture's running time; while it is null, a request is recorded at 0.
    float* clock = nullptr;
    void FindPath(const Vector3& toPos) override
    {
        // Noted before the base class runs, so a request counts whatever path comes of it.
        requests.push_back(clock ? *clock : 0);
        BaseActor::FindPath(toPos);
    }
};

// Keeps a time of its own beside the frames. A bare Frame() leaves it alone, so requests made in
// the frame a test runs before its timed loop are stamped 0.
class MoveWorld : public LevelGroundWorld
{
protected:
    // A wall has to stand before the test calls ScanGrid, or the grid is built without it.
    static GameObject* Wall(const Vector3& pos, const Vector3& size)
    {
        GameObject* w = GameObject::Create("Wall");
        w->SetLayer(LayerMask::NameToLayer("Other"));
        w->transform()->SetPosition(pos);
        w->AddComponent<BoxCollider>()->SetSize(size);
        return w;
    }

    // A walker on the grid shaped like the level's enemy tank, counting its path requests.
    CountingActor* MakeWalker(const Vector3& pos, float searchRadius)
    {
        GameObject* go = UnitBody("Walker", true, pos, {1, 0.7f, 1.3f});
        go->AddComponent<Seeker>();
        GameObject* g = GameObject::Create("Gun", go->transform());
        g->transform()->SetLocalPosition({0, 0.5f, 0});
        auto* gun = g->AddComponent<BaseGun>();
        gun->SetAttackFar(6);
        auto* a = go->AddComponent<CountingActor>();
        a->clock = &now;
        a->actorType = ActorType::Emeny;
        // Enough life to outlast any fire it meets, so a death cannot cut the movement short.
        a->_lifeVal = 1e6f;
        a->canMove = true;
        a->canRotate = true;
        a->moveSpeed = 15;
        a->searchRadius = searchRadius;
        // Switched on last, when the gun, the clock and the settings are all in place.
        go->SetActive(true);
        TankGameManager::Instance()->Enemy().emplace_back(a);
        return a;
    }

    void RunFor(float seconds)
    {
        // The cast drops a part of a frame, so the run may be slightly shorter than asked.
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i)
        {
            // The frame runs before the time moves on, so a request carries the time at which its
            // frame began.
            Frame();
            now += kDt;
        }
    }

    float now = 0;
};

TEST_F(MoveWorld, AChaserGoesRoundAWallAndStopsWithinItsReach)
{
    TankGameManager* m = LoadLevel();
    Tank* hero = m->leader.get();
    hero->LifeVal = 1e6f;
    Vector3 h = hero->transform()->position();
    // Spans 3.5 to either side of the straight line, 5 ahead of the hero; the walker starts at 12
    // on that same line, so it has to leave the line to get through.
    Wall(h + Vector3(0, 0.5f, 5), {7, 1, 0.5f});
    m->ScanGrid();
    CountingActor* chaser = MakeWalker(h + Vector3(0, 0, 12), 20);
    Frame();
    float range = chaser->guns[0]->RealAttackFar();
    float best = 1e9f;
    bool stoppedInReach = false;
    for (int i = 0; i < 20 * 60 && !stoppedInReach; ++i)
    {
        Frame();
        now += kDt;
        float d = Ground(chaser->transform()->position(), h);
        best = std::min(best, d);
        // Standing still is not enough: it must also be near and have a clear line to the hero.
        // The limit is 85% of the reach plus 0.3 of slack, so a reach of 6 would allow 5.4.
        stoppedInReach = chaser->IsStopped && d <= 0.85f * range + 0.3f &&
                         !m->CheckBlock(chaser->CenterPosition(), hero->CenterPosition());
    }
    EXPECT_TRUE(stoppedInReach) << "closest " << best << " after " << now << " s";
    EXPECT_FALSE(chaser->requests.empty());
    // Time starts at 0 and grows after a frame, so 2 * kDt still admits the third frame of the
    // loop.
    EXPECT_LE(chaser->requests.front(), 2 * kDt) << "the first request on its first frames, no wait";
}

TEST_F(MoveWorld, AnUnreachableTargetKeepsTheUnitStillAndItAsksAgainEveryTwoSeconds)
{
    TankGameManager* m = LoadLevel();
    Tank* hero = m->leader.get();
    hero->LifeVal = 1e6f;
    Vector3 h = hero->transform()->position();
    // A closed box of walls round the hero, wider than the ring the walker looks on.
    Wall(h + Vector3(0, 0.5f, 3.5f), {7.5f, 1, 0.5f});
    // Walls 7.5 long and centred 3.5 away reach 3.75 to both sides, while their inner faces lie at
    // 3.25, so they overlap at the corners and leave no gap.
    Wall(h + Vector3(0, 0.5f, -3.5f), {7.5f, 1, 0.5f});
    Wall(h + Vector3(3.5f, 0.5f, 0), {0.5f, 1, 7.5f});
    Wall(h + Vector3(-3.5f, 0.5f, 0), {0.5f, 1, 7.5f});
    m->ScanGrid();
    CountingActor* walker = MakeWalker(h + Vector3(0, 0, 11), 20);
    Frame();
    Vector3 start = walker->transform()->position();
    // With gaps just over two seconds, requests fall near 0, 2, 4 and 6, so seven seconds leave
    // room for the three asked for below.
    RunFor(7);
    EXPECT_LT(Ground(walker->transform()->position(), start), 0.05f);
    ASSERT_GE(walker->requests.size(), 3u);
    for (size_t i = 1; i < walker->requests.size(); ++i)
        EXPECT_GT(walker->requests[i] - walker->requests[i - 1], 2.0f);
}

TEST_F(MoveWorld, PatrolsGoRoundInOrderOrNeverRepeatAPoint)
{
    LoadLevel();
    GameObject* route = GameObject::Create("Route");
    auto* path = route->AddComponent<PathCollect>();
    // The points are world positions, not offsets from the route object.
    path->isLocalPosition = false;
    const std::vector<Vector3> points = {{-4, 0, 4}, {4, 0, 4}, {0, 0, 8}};
    path->m_Path = points;

    // A search radius of 0 leaves it nothing to chase, so the route alone moves it.
    CountingActor* unit = MakeWalker(points[0], 0);
    unit->pathCollect = Ref<PathCollect>(path);
    Frame();
    // Standing at a point sends it to the next, after the last back to the first.
    bool wrapped = false;
    // Four steps on three points pass the last one whatever index the unit starts from.
    for (int i = 0; i < 4; ++i)
    {
        int before = unit->PatrolIndex();
        unit->StopMove();
        unit->transform()->SetPosition(points[before]);
        unit->MoveToPosition(Vector3::zero());
        EXPECT_EQ(unit->PatrolIndex(), (before + 1) % 3);
        wrapped |= before == 2;
    }
    EXPECT_TRUE(wrapped);

    unit->isRandomPoint = true;
    // A draw that could repeat the current point would pass fifty rounds with a chance of about
    // (2/3)^50, practically nil.
    for (int i = 0; i < 50; ++i)
    {
        int before = unit->PatrolIndex();
        unit->MoveToPosition(Vector3::zero());
        ASSERT_NE(unit->PatrolIndex(), before);
    }

    // Left alone it walks from point to point, resting between.
    unit->isRandomPoint = false;
    unit->StopMove();
    int first = unit->PatrolIndex();
    // Put on its current point, so the first leg leads to the next one.
    unit->transform()->SetPosition(points[first]);
    std::vector<Vector3> stops;
    // Starts as true so that the rest at the beginning is not taken for an arrival; a stop counts
    // when the unit was moving the frame before.
    bool wasStopped = true;
    for (int i = 0; i < 25 * 60 && stops.size() < 2; ++i)
    {
        Frame();
        if (unit->IsStopped && !wasStopped)
            stops.push_back(unit->transform()->position());
        wasStopped = unit->IsStopped;
    }
    ASSERT_EQ(stops.size(), 2u);
    // With first at 1, the stops are points 2 and 0.
    EXPECT_LT(Ground(stops[0], points[(first + 1) % 3]), 0.6f);
    EXPECT_LT(Ground(stops[1], points[(first + 2) % 3]), 0.6f);
}

TEST_F(MoveWorld, GunsTakingTurnsCycleAndOnlyTheCurrentOneShows)
{
    LoadLevel();
    GameObject* go = GameObject::Create("ThreeGuns");
    // Kept off until the guns are attached and the turn-taking flags are set.
    go->SetActive(false);
    go->SetTag("Enemy");
    for (int i = 0; i < 3; ++i)
        GameObject::Create("Gun" + std::to_string(i), go->transform())->AddComponent<BaseGun>();
    auto* a = go->AddComponent<BaseActor>();
    a->actorType = ActorType::Emeny;
    a->_lifeVal = 100;
    a->fireOneByOne = true;
    a->hideOtherGun = true;
    go->SetActive(true);
    Frame();
    std::vector<int> order;
    for (int i = 0; i < 3; ++i)
    {
        // Held from before the change, because the last check of the round is about the gun that
        // was given up.
        BaseGun* current = a->CurrentGuns().at(0).get();
        current->SetFireTickMax();
        a->NextGun();
        order.push_back(a->FireGunIdex);
        ASSERT_EQ(a->CurrentGuns().size(), 1u);
        EXPECT_EQ(a->CurrentGuns()[0].get(), a->guns[a->FireGunIdex].get());
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(a->guns[k]->gameObject()->activeSelf(), k == a->FireGunIdex);
        EXPECT_EQ(current->FireTickTime(), 0) << "the fire state starts again";
    }
    // The turn begins at gun 0, so three changes lead through 1 and 2 and back to 0.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0}));
}
} // namespace
