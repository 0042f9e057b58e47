// The shipped arcing and steering shots, the enemies that fire them and the sixth and seventh
// levels of the first chapter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "battle/map/MapObs.h"
#include "battle/weapons/BounceBullet.h"
#include "battle/weapons/FollowBullet.h"
#include "battle/weapons/FrozenBullet.h"
#include "battle/weapons/JumpBullet.h"
#include "battle/weapons/Missile.h"
#include "battle/weapons/RocketBomb.h"
#include "battle/weapons/RocketMine.h"
#include "battle/weapons/SonMotherBomb.h"
#include "battle/weapons/Tank2JumpBullet.h"
#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"
#include "fight_fixture.h"

namespace
{
using namespace battletest;

// Checks shipped data rather than behaviour: templates are loaded by path and their layers,
// components and references are read, with no frame stepped. The tables pair a path with what must
// be found there, and a scoped trace names the row that failed. One test leaves templates aside
// and walks the JSON sources themselves. The checks follow references outwards, from a unit to its
// gun to the shot it fires, and from a level layout to the units placed in it.
class ProjectileContentWorld : public FightWorld
{
};

TEST_F(ProjectileContentWorld, EachShotTemplateIsAKinematicTriggerOfItsKindWithAnExplosion)
{
    struct Case
    {
        const char* path;
        // A predicate rather than a type name, because a dynamic_cast needs its type at compile
        // time and some rows ask for more than the type: the grenade must also turn at random, the
        // Tank2Jump shot must hop twice.
        std::function<bool(BaseBullet*)> kind;
    };
    // Several rows share RocketBomb, so only the path in the trace tells which of them failed. A
    // dynamic_cast also accepts a subclass, so such a row pins the family and not the exact class.
    const Case cases[] = {
        {"Bullet/Bounce", [](BaseBullet* b) { return dynamic_cast<BounceBullet*>(b) != nullptr; }},
        {"Bullet/Frost", [](BaseBullet* b) { return dynamic_cast<FrozenBullet*>(b) != nullptr; }},
        {"Bullet/Homing", [](BaseBullet* b) { return dynamic_cast<FollowBullet*>(b) != nullptr; }},
        {"Skill/MissileSkill", [](BaseBullet* b) { return dynamic_cast<Missile*>(b) != nullptr; }},
        {"Bullet/Mortar", [](BaseBullet* b) { return dynamic_cast<RocketBomb*>(b) != nullptr; }},
        {"Skill/Grenade", [](BaseBullet* b) { auto* r = dynamic_cast<RocketBomb*>(b); return r && r->RandRotate(); }},
        {"Bullet/Rocket", [](BaseBullet* b) { return dynamic_cast<RocketBomb*>(b) != nullptr; }},
        {"Bullet/RocketMine", [](BaseBullet* b) { return dynamic_cast<RocketMine*>(b) != nullptr; }},
        {"Bullet/SplitBomb", [](BaseBullet* b) { return dynamic_cast<SonMotherBomb*>(b) != nullptr; }},
        {"Bullet/SplitChild", [](BaseBullet* b) { return dynamic_cast<RocketBomb*>(b) != nullptr; }},
        {"Bullet/Tank2Jump", [](BaseBullet* b) { auto* t = dynamic_cast<Tank2JumpBullet*>(b); return t && t->jumpCount == 2; }},
        {"Bullet/Jump", [](BaseBullet* b) { return dynamic_cast<JumpBullet*>(b) != nullptr; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        GameObject* tpl = Template(c.path);
        ASSERT_NE(tpl, nullptr);
        EXPECT_EQ(tpl->layer(), LayerMask::NameToLayer("Bullet"));
        auto* rb = tpl->GetComponent<Rigidbody>();
        ASSERT_NE(rb, nullptr);
        // Kinematic and trigger belong together: the shot is moved by its own code and reports
        // what it touches, without being pushed about by the physics.
        EXPECT_TRUE(rb->isKinematic());
        auto* col = tpl->GetComponent<Collider>();
        ASSERT_NE(col, nullptr);
        EXPECT_TRUE(col->isTrigger());
        // Looked up by the base class, so that a template with the wrong kind of shot still gets
        // this far and fails in the row's own predicate.
        auto* b = tpl->GetComponent<BaseBullet>();
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(c.kind(b));
        EXPECT_TRUE(b->explodeEffectPrefab);
    }
    // From here on come the settings that only one kind has, which the common loop cannot ask for.
    EXPECT_EQ(Template("Bullet/Bounce")->GetComponent<BounceBullet>()->bounceTime, 3);
    EXPECT_TRUE(Template("Bullet/Frost")->GetComponent<FrozenBullet>()->iceParticle);
    EXPECT_NE(Template("Bullet/Homing")->GetComponentInChildren<TrailRenderer>(true), nullptr);
    auto* missile = Template("Skill/MissileSkill")->GetComponent<Missile>();
    EXPECT_FLOAT_EQ(missile->flyHeight, 6);
    ASSERT_TRUE(missile->fallPosWarnPrefab);
    EXPECT_EQ(missile->fallPosWarnPrefab->name, "FallMarker");
    // The splitting bomb needs a second template for its children, and that one must itself be a
    // RocketBomb.
    auto* split = Template("Bullet/SplitBomb")->GetComponent<SonMotherBomb>();
    ASSERT_TRUE(split->sonBombPrefab);
    EXPECT_NE(split->sonBombPrefab->GetComponent<RocketBomb>(), nullptr);
}

// Read from the files: a default would not show there. A bouncing or hopping shot without its own
// attackLayer would aim at layer 10, the life pickups; a mine without its ring never arms.
TEST_F(ProjectileContentWorld, EveryBouncingAndHoppingShotNamesItsAttackLayerAndEveryMineItsRing)
{
    // The macro names the source tree, so the walk reads the assets as they are written there.
    const std::filesystem::path root = std::filesystem::path(TREADLINE_SOURCE_DIR) / "assets/resources";
    int bouncing = 0, mines = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    {
        if (entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path());
        // With exceptions switched off, malformed text gives a discarded value instead of
        // throwing. Non-objects are skipped as well, since value() below throws on anything but an
        // object.
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.is_discarded() || !doc.is_object())
            continue;
        // A std::function held by name, because the lambda has to call itself for the children.
        // Each node's own components are checked before its children, to whatever depth the file
        // nests them.
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
            for (const auto& comp : node.value("components", nlohmann::json::array()))
            {
                std::string type = comp.value("type", "");
                SCOPED_TRACE(entry.path().string() + " " + type);
                if (type == "BounceBullet" || type == "JumpBullet")
                {
                    ++bouncing;
                    // This assertion leaves only the current call of walk: the rest of this node
                    // is skipped and its parent goes on with the next child. It must come before
                    // the read below, as indexing a const object by an absent key is undefined.
                    ASSERT_TRUE(comp.contains("attackLayer"));
                    EXPECT_NE(comp["attackLayer"].get<int>(), LayerMask::NameToLayer("Hp"));
                }
                if (type == "RocketMine")
                {
                    ++mines;
                    // Only the presence of the key is tested, not that it leads to an object.
                    EXPECT_TRUE(comp.contains("warningZone"));
                }
            }
            for (const auto& child : node.value("children", nlohmann::json::array()))
                walk(child);
        };
        walk(doc);
    }
    // Lower bounds, so that a wrong root or a renamed component type cannot pass by finding
    // nothing to check.
    EXPECT_GE(bouncing, 2);
    EXPECT_GE(mines, 1);
}

TEST_F(ProjectileContentWorld, EachNewEnemyFiresItsOwnKindOfShot)
{
    struct Case
    {
        const char* path;
        // The gun type alone does not settle the shot: the Mortar and the MineLayer both carry a
        // Mortar gun, yet one fires Mortar and the other RocketMine. Rifle likewise serves both
        // Frost and Bounce.
        GunType gun;
        const char* bullet;
        bool moves;
    };
    const Case cases[] = {
        {"Units/RocketTruck", GunType::StraightRocket, "Rocket", true},
        {"Units/MissileTower", GunType::HomingMissile, "Homing", false},
        {"Units/Mortar", GunType::Mortar, "Mortar", false},
        {"Units/MineLayer", GunType::Mortar, "RocketMine", true},
        {"Units/FrostTank", GunType::Rifle, "Frost", true},
        {"Units/BounceTank", GunType::Rifle, "Bounce", true},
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
        // Compared both ways, so a tower that starts to move fails just like a truck that stands
        // still.
        EXPECT_EQ(a->canMove, c.moves);
        EXPECT_TRUE(a->lifeBarPrefab);
        BaseGun* gun = tpl->GetComponentInChildren<BaseGun>(true);
        ASSERT_NE(gun, nullptr);
        EXPECT_EQ(gun->gunType, c.gun);
        ASSERT_TRUE(gun->bulletPrefab);
        // The object's name, not its resource path: "Rocket" here is "Bullet/Rocket" in the
        // template test.
        EXPECT_EQ(gun->bulletPrefab->name, c.bullet);
    }
}

TEST_F(ProjectileContentWorld, TheSixthAndSeventhLevelsHoldTheirShootersWallsAndCrates)
{
    struct Case
    {
        const char* path;
        std::vector<std::string> units;
    };
    const Case cases[] = {{"Desert/Level6/6_1", {"Mortar1", "BounceTank2"}},
                          {"Desert/Level7/7_1", {"MissileTower1", "MineLayer2", "FrostTank3"}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        GameObject* lay = Template(c.path);
        ASSERT_NE(lay, nullptr);
        for (const std::string& u : c.units)
        {
            Transform* t = lay->transform()->Find(u);
            ASSERT_NE(t, nullptr) << u;
            // A child with the right name is not enough; it must carry an actor to fight.
            EXPECT_NE(t->gameObject()->GetComponent<BaseActor>(), nullptr) << u;
        }
        EXPECT_FALSE(lay->GetComponentsInChildren<MapObs>(true).empty()) << "crates to break";
        EXPECT_EQ(lay->transform()->Find("Neutral1"), nullptr);
    }
    // The mortar stands behind a wall lower than its muzzle, which its shells clear.
    GameObject* six = Template("Desert/Level6/6_1");
    // LowWall is in no unit list, so it gets its own check here; Mortar1 was already asserted in
    // the loop above.
    Transform* wall = six->transform()->Find("LowWall");
    ASSERT_NE(wall, nullptr);
    Transform* mortar = six->transform()->Find("Mortar1");
    EXPECT_GT(mortar->position().z, wall->position().z);
    // The position is the wall's centre, so half its height is added: a centre at 0.5 with a scale
    // of 1 puts the top at 1. This holds for a mesh one unit high with an unscaled parent.
    float top = wall->position().y + wall->localScale().y / 2;
    EXPECT_LT(top, mortar->GetComponentInChildren<BaseGun>(true)->transform()->position().y);
}
} // namespace
