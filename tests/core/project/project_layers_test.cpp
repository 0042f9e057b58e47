// The game's layer set-up (assets/project.json) as the battle's physics meets it.
// The physics test fixture: a fresh world, boxes, shots and a recorder of calls.
#include "tests/engine/physics/fixture.h"

#include "engine/assets/Template.h"
#include "engine/core/Tags.h"

namespace phystest
{
namespace
{
class ProjectLayersTest : public PhysicsTest
{
protected:
    ProjectLayersTest()
    {
        LayerMask::ResetToDefaults();
        EXPECT_TRUE(Project::LoadDefault());
    }
    ~ProjectLayersTest() override { Tags::ResetToDefaults(); }
};

TEST_F(ProjectLayersTest, EveryBattleLayerIsNamedAndTheOldIndicesStay)
{
    struct Named
    {
        const char* name;
        int index;
    };
    for (Named n : {Named{"UI", 5}, Named{"Obs", 8}, Named{"Other", 9}, Named{"Hp", 10}, Named{"Ground", 11},
                    Named{"Player", 12}, Named{"Enemy", 13}, Named{"Bullet", 14}})
        EXPECT_EQ(LayerMask::NameToLayer(n.name), n.index) << n.name;
}

// A shot is a kinematic trigger on "Bullet"; what it meets decides every hit of the battle.
TEST_F(ProjectLayersTest, ShotsMeetUnitsAndScenerySparePickupsAndEachOther)
{
    struct Case
    {
        const char* layer;
        bool met;
    };
    for (Case c : {Case{"Player", true}, Case{"Enemy", true}, Case{"Obs", true}, Case{"Other", true},
                   Case{"Ground", true}, Case{"Hp", false}, Case{"Bullet", false}, Case{"Drone", false}})
    {
        SCOPED_TRACE(c.layer);
        App::ResetWorld();
        const int layer = LayerMask::NameToLayer(c.layer);
        GameObject* thing = Box("Thing", {0, 0, 0}, {1, 1, 1}, layer, c.layer == std::string("Bullet"));
        if (c.layer == std::string("Bullet"))
            thing->AddComponent<Rigidbody>()->SetIsKinematic(true);
        GameObject* shot = Projectile("Shot", {0, 0, 0.4f}, 0.2f, LayerMask::NameToLayer("Bullet"));
        auto* log = shot->AddComponent<Recorder>();
        Steps(1);
        EXPECT_EQ(log->Count("Enter:Thing"), c.met ? 1 : 0);
    }
}

TEST_F(ProjectLayersTest, TheHeroTouchesALifePickup)
{
    EXPECT_TRUE(LayerMask::Collides(LayerMask::NameToLayer("Player"), LayerMask::NameToLayer("Hp")));
    EXPECT_TRUE(LayerMask::Collides(LayerMask::NameToLayer("Hp"), LayerMask::NameToLayer("Ground")));
}
} // namespace
} // namespace phystest
