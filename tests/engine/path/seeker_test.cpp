// Path requests through the active finder: delivery on the next Tick, cancelling, replacing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/path/PathFinder.h"
#include "engine/path/Seeker.h"
#include "fake_world.h"

namespace
{
using engine::Path;
using engine::PathFinder;
using engine::Seeker;
using engine::Vector3;
using pathtest::FakeWorld;

// Constructing finder in SetUp makes it the active one, so a Seeker declared in a test reaches it
// without being handed it. StartPath only queues a request there; callbacks run when the test
// calls Tick by hand, which is what lets each test inspect the state in between.
class SeekerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.AddCells(6, 6, 8, 6); // a ring of blocked cells round (7, 7)
        world.AddCells(6, 8, 8, 8);
        world.AddCells(6, 7, 6, 7);
        world.AddCells(8, 7, 8, 7);
        finder = std::make_unique<PathFinder>();
        pathtest::SetUpUnitGrid(finder->AddGridGraph(), world);
        // Scanned once the blocked cells are in the world, so the first Tick has a graph to search
        // and these tests don't rest on the startup scan.
        finder->Scan();
    }
    // Records what reaches a callback, under a name.
    engine::OnPathDelegate Record(const char* name)
    {
        // The path is copied into delivered, so it can be read after the callback returns. Only
        // the pointer to name is kept, so pass a string literal or something else that outlives
        // the request.
        return [this, name](const Path& p) { delivered.push_back({name, p}); };
    }
    struct Delivery
    {
        std::string name;
        Path path;
    };
    // Declared before finder and so destroyed after it, since the finder's grid is set up from
    // this world.
    FakeWorld world;
    std::unique_ptr<PathFinder> finder;
    std::vector<Delivery> delivered;
    const Vector3 a{1.5f, 0.0f, 1.5f};
    const Vector3 b{4.5f, 0.0f, 8.5f};
};

TEST_F(SeekerTest, CallbackArrivesOnTheNextTickNotInsideStartPath)
{
    Seeker seeker;
    seeker.StartPath(a, b, Record("first"));
    EXPECT_TRUE(delivered.empty());
    EXPECT_FALSE(seeker.IsDone());

    finder->Tick();
    // ASSERT rather than EXPECT, because indexing delivered[0] below would be out of range if
    // nothing had arrived.
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_FALSE(delivered[0].path.error);
    EXPECT_EQ(delivered[0].path.vectorPath.front(), a);
    EXPECT_EQ(delivered[0].path.vectorPath.back(), b);
    EXPECT_TRUE(seeker.IsDone());

    finder->Tick();
    EXPECT_EQ(delivered.size(), 1u) << "delivered once";
}

TEST_F(SeekerTest, EnclosedGoalArrivesAsAnError)
{
    Seeker seeker;
    // The goal lies in cell (7, 7), which is free itself, but its eight neighbours are blocked:
    // three at z = 6, three at z = 8, and one on either side. The failure must still reach the
    // callback, with no partial route.
    seeker.StartPath(a, Vector3(7.5f, 0.0f, 7.5f), Record("enclosed"));
    finder->Tick();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_TRUE(delivered[0].path.error);
    EXPECT_TRUE(delivered[0].path.vectorPath.empty());
}

TEST_F(SeekerTest, ANewRequestReplacesThePendingOne)
{
    Seeker seeker;
    seeker.StartPath(a, b, Record("first"));
    // The ends are swapped so that front() tells which request was served. The replaced one is
    // dropped silently, without an error delivery.
    seeker.StartPath(b, a, Record("second"));
    finder->Tick();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].name, "second");
    EXPECT_EQ(delivered[0].path.vectorPath.front(), b);
}

TEST_F(SeekerTest, CancelledOrDestroyedSeekersNeverCallBack)
{
    Seeker cancelled;
    cancelled.StartPath(a, b, Record("cancelled"));
    cancelled.CancelCurrentPathRequest();
    // Cancelling takes effect at once, with no Tick needed.
    EXPECT_TRUE(cancelled.IsDone());

    auto gone = std::make_unique<Seeker>();
    gone->StartPath(a, b, Record("gone"));
    gone.reset();

    // The control case: its delivery shows that Tick did serve requests, so the silence of the
    // other two means something.
    Seeker kept;
    kept.StartPath(a, b, Record("kept"));
    finder->Tick();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].name, "kept");
}

TEST_F(SeekerTest, SeekersAreIndependent)
{
    Seeker one, two;
    one.StartPath(a, b, Record("one"));
    two.StartPath(b, a, Record("two"));
    finder->Tick();
    // Replacement applies within one seeker only, so both requests survive and arrive in the order
    // they were made.
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].name, "one");
    EXPECT_EQ(delivered[1].name, "two");
}

TEST_F(SeekerTest, RequestsMadeInACallbackWaitForTheFollowingTick)
{
    Seeker seeker;
    seeker.StartPath(a, b,
                     [&](const Path&)
                     {
                         delivered.push_back({"first", {}});
                         // Queued while Tick is still delivering. If Tick also served requests
                         // added during its run, two deliveries would show after the first call
                         // below.
                         seeker.StartPath(b, a, Record("again"));
                     });
    finder->Tick();
    ASSERT_EQ(delivered.size(), 1u);
    finder->Tick();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].name, "again");
}

TEST_F(SeekerTest, ACallbackCanCancelALaterRequestOfTheSameTick)
{
    Seeker first, second;
    first.StartPath(a, b,
                    [&](const Path&)
                    {
                        delivered.push_back({"first", {}});
                        // Here second's request is already queued for this same Tick, so
                        // cancellation has to be honoured right up to delivery, not just when Tick
                        // begins.
                        second.CancelCurrentPathRequest();
                    });
    second.StartPath(a, b, Record("second"));
    finder->Tick();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].name, "first");
}

TEST_F(SeekerTest, TheNewestFinderIsActive)
{
    EXPECT_EQ(PathFinder::active(), finder.get());
    {
        PathFinder other;
        EXPECT_EQ(PathFinder::active(), &other);
        // Requests go to the active finder, and die with it.
        Seeker seeker;
        seeker.StartPath(a, b, Record("other"));
        EXPECT_EQ(other.pendingCount(), 1u);
        EXPECT_EQ(finder->pendingCount(), 0u);
    }
    // Destroying the newest finder leaves none active; the role does not fall back to the older
    // one, though it still exists.
    EXPECT_EQ(PathFinder::active(), nullptr);
    finder->Tick();
    EXPECT_TRUE(delivered.empty());
}

TEST_F(SeekerTest, WithoutAnActiveFinderNothingIsRequested)
{
    finder.reset();
    // Must exist before StartPath to catch its warning.
    engine::LogCapture log;
    Seeker seeker;
    seeker.StartPath(a, b, Record("none"));
    // No request is left pending, and the callback is dropped rather than called with an error.
    EXPECT_TRUE(seeker.IsDone());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Seeker.StartPath: no active PathFinder"));
    EXPECT_TRUE(delivered.empty());
}

// A plain TEST, because SeekerTest's SetUp would already have scanned its finder.
TEST(PathFinderStartup, FirstTickScansUnlessSwitchedOff)
{
    for (bool scanOnStartup : {true, false})
    {
        FakeWorld world;
        PathFinder finder;
        finder.scanOnStartup = scanOnStartup;
        EXPECT_EQ(finder.gridGraph(), nullptr);
        pathtest::SetUpUnitGrid(finder.AddGridGraph(), world);
        EXPECT_EQ(&finder.AddGridGraph(), finder.gridGraph()) << "one grid per finder";

        std::vector<bool> errors;
        Seeker seeker;
        seeker.StartPath(Vector3(1, 0, 1), Vector3(8, 0, 8),
                         [&](const Path& p) { errors.push_back(p.error); });
        // With scanOnStartup true the scan has to come before requests are served, or this first
        // one would fail too. With it false the request is still answered, but as an error.
        finder.Tick();
        EXPECT_EQ(finder.gridGraph()->IsScanned(), scanOnStartup);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], !scanOnStartup);
    }
}

TEST(PathFinderStartup, NoGridGivesAnErrorPath)
{
    PathFinder finder;
    // With no grid the lookup returns a result with a null node, so callers must check node before
    // using it.
    EXPECT_EQ(finder.GetNearest(Vector3(1, 0, 1)).node, nullptr);
    std::vector<Path> paths;
    Seeker seeker;
    seeker.StartPath(Vector3(1, 0, 1), Vector3(2, 0, 2), [&](const Path& p) { paths.push_back(p); });
    finder.Tick();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_TRUE(paths[0].error);
}
} // namespace
