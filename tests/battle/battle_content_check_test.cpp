// The battle's content check: silent on the shipped layouts and templates, one precise line for
// each broken rule on a small fixture, and the table of where each kind of unit, gun and shot is used.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include <nlohmann/json.hpp>

#include "battle_fixture.h"
#include "tools/content/BattleContentCheck.h"

namespace
{
using namespace battletest;
using Json = nlohmann::ordered_json;

// Puts each entry on a line of its own, starting with the line break, so the text can follow a
// heading such as "got:". No entries give an empty string.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const auto& l : lines)
        all += "\n  " + l;
    return all;
}

// Looks for a part of a line, so a case can name just the words that matter and leave out the file
// or the node.
bool HasLine(const std::vector<std::string>& lines, const std::string& part)
{
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos)
            return true;
    return false;
}

// The point the layouts are checked against: a later wave's unit must not stand within 0.5 of it.
const Vector3 kStart{0, 0, -5};

// A sound little layout: controller, grid, floor, a wall, a door and one driving enemy.
Json Unit(const std::string& name, float x, float z)
{
    // The order written here is relied on further down: component 1 is the BaseActor, component 2
    // the Seeker, and the gun is on the first child. A new component belongs at the end, or the
    // cases would break the wrong one.
    return Json::parse(R"({"name": ")" + name + R"(", "tag": "Enemy", "layer": "Enemy",
        "transform": {"position": [)" + std::to_string(x) + ", 0, " + std::to_string(z) + R"(]},
        "components": [{"type": "BoxCollider", "size": [1, 1, 1]},
                       {"type": "BaseActor", "_lifeVal": 100, "canMove": true}, {"type": "Seeker"}],
        "children": [{"name": "Gun", "components": [{"type": "BaseGun", "bulletPrefab": {"res": "Bullet/Shell"}}]}]})");
}

Json SoundLayout()
{
    // Again the order counts: root component 0 is the path grid and 1 the controller, and the
    // door's child 0 holds the collider and 1 the renderer. WallL covers x -4.5 to -3.5 and z -2
    // to 2, so the unit that a case puts at (-4, 1) is inside it, while Tank1 at (2, 3) is clear.
    Json l = Json::parse(R"({"name": "3_1",
        "components": [{"type": "PathFinding", "graphs": [{"width": 24, "depth": 48, "nodeSize": 0.5}]},
                       {"type": "GameMapCtr"}],
        "children": [
          {"name": "Ground", "layer": "Ground", "components": [{"type": "BoxCollider", "size": [12, 0.1, 24]}]},
          {"name": "WallL", "layer": "Other", "transform": {"position": [-4, 0.5, 0]},
           "components": [{"type": "BoxCollider", "size": [1, 1, 4]}]},
          {"name": "Door", "tag": "Door", "transform": {"position": [0, 0, 10]},
           "children": [{"name": "Gate", "components": [{"type": "BoxCollider", "isTrigger": true}]},
                        {"name": "Barrier", "components": [{"type": "MeshFilter", "primitive": 3}, {"type": "MeshRenderer"}]}]}
        ]})");
    l["children"].push_back(Unit("Tank1", 2, 3));
    return l;
}

// Searches direct children only. The pointer leads into the layout's own array, so adding or
// removing children there makes it stale. Null means no such name; the cases use the result
// without a test, so they must name a child that SoundLayout makes.
Json* Child(Json& node, const std::string& name)
{
    for (auto& c : node["children"])
        if (c["name"] == name)
            return &c;
    return nullptr;
}

// Takes out the first direct child of that name and changes nothing when there is none.
void RemoveChild(Json& node, const std::string& name)
{
    auto& ch = node["children"];
    // Returns right after the erase, because the iterator is no longer valid then.
    for (auto it = ch.begin(); it != ch.end(); ++it)
        if ((*it)["name"] == name)
            return void(ch.erase(it));
}

Json& Actor(Json& unit) { return unit["components"][1]; }
// Follows the order in Unit: the first child, and its first component.
Json& GunOf(Json& unit) { return unit["children"][0]["components"][0]; }

// Describes level 3, variant 1 of one chapter, or the chapter's supply level, whose level and
// variant are both 0. The path decides the file name at the head of each expected line.
LayoutUse Use(LevelType type = LevelType::Normal, bool last = false, bool supply = false)
{
    return {supply ? "Snowfield/SupplyLevel" : "Snowfield/Level3/3_1", "Snowfield", supply ? 0 : 3, supply ? 0 : 1,
            type, last, supply};
}

// Adds to the battle fixture the one step that the layout tests share, from JSON to the lines of
// the check.
class BattleContentCheck : public BattleWorld
{
protected:
    std::vector<std::string> Check(const Json& layout, const LayoutUse& use)
    {
        // Built under the name the use asks for, so that the lines carry the same file name as a
        // shipped layout would.
        GameObject* go = Templates::BuildAssetFromText(layout.dump(), use.File());
        // ASSERT cannot be used in a function that returns a value, so a failed build is recorded
        // here and the empty list below merely avoids a null pointer.
        EXPECT_NE(go, nullptr);
        return go ? CheckLayout(use, go, kStart) : std::vector<std::string>{};
    }
};

TEST_F(BattleContentCheck, ShippedContentPassesAndEveryKindIsUsed)
{
    std::vector<std::string> problems = CheckShippedBattleContent();
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:" << Joined(problems);

    // The table of where each kind is used (the first few layouts of each).
    std::vector<std::pair<std::string, GameObject*>> layouts;
    // A path that loads nothing is left out of the table; the count below notices when too many
    // are absent.
    for (const LayoutUse& u : LayoutsInUse(LoadGameTables()))
        if (GameObject* l = Resources::LoadTemplate(u.path))
            layouts.emplace_back(u.path, l);
    // At least 202 layouts in all.
    ASSERT_GE(layouts.size(), 195u + 3u + 4u);
    // This template is used by a skill of the scene and by no listed layout, so it is added by
    // hand to be counted in the table.
    layouts.emplace_back("GameScene (burning-bullets skill)", Resources::LoadTemplate("Effect/Burn"));
    std::cout << "kind                             layouts\n";
    for (const KindUse& k : KindCoverage(layouts))
    {
        std::string where;
        // Names at most four layouts for each kind; when there are more, the total follows in
        // brackets.
        for (size_t i = 0; i < k.where.size() && i < 4; ++i)
            where += (i ? ", " : "") + k.where[i];
        if (k.where.size() > 4)
            where += ", ... (" + std::to_string(k.where.size()) + ")";
        // Pads the kind to 31 characters so that the columns line up, with at least one space
        // after a longer name.
        std::cout << "  " << k.kind << std::string(k.kind.size() < 31 ? 31 - k.kind.size() : 1, ' ') << where << "\n";
    }
}

// The baseline for the broken fixtures: since the untouched layout gives no line, a line that
// appears after one change is due to that change.
TEST_F(BattleContentCheck, ASoundLayoutGivesNoLine)
{
    std::vector<std::string> lines = Check(SoundLayout(), Use());
    EXPECT_TRUE(lines.empty()) << Joined(lines);
}

TEST_F(BattleContentCheck, EachLayoutRuleFiresOnItsBrokenFixture)
{
    struct Case
    {
        const char* name;
        std::function<void(Json&)> breakIt;
        LayoutUse use;
        const char* expected;
    };
    // Makes a complete boss level, flag and life bar together, so that the row using it offends
    // against the door rule and not against the boss rules as well.
    auto bossBar = [](Json& l) {
        l["components"][1]["isBossLevel"] = true;
        Actor(*Child(l, "Tank1"))["lifeBarPrefab"] = Json{{"res", "UI/Game/LifeBarBoss"}};
    };
    // Each row changes one thing in a sound layout and names a part of the line it must cause.
    // Other lines may appear beside it, since a change can break more than one rule. The
    // last-level row without a boss also loses its door, because a last level expects none.
    const Case cases[] = {
        {"no controller", [](Json& l) { l["components"].erase(1); }, Use(),
         "Snowfield/Level3/3_1.json: .: no GameMapCtr on the root"},
        {"no grid", [](Json& l) { l["components"][0]["graphs"] = Json::array(); }, Use(),
         "3_1.json: .: the first path graph must be a grid"},
        {"no door", [](Json& l) { RemoveChild(l, "Door"); }, Use(), "0 objects tagged \"Door\", expected 1"},
        {"door on the last level",
         [&](Json& l) { bossBar(l); }, Use(LevelType::Normal, true), "1 objects tagged \"Door\", expected 0"},
        {"door collider too deep",
         [](Json& l) {
             Json& door = *Child(l, "Door");
             // Copied by value before the slot is overwritten, since the gate goes back in one
             // level deeper, under the new "Frame" node.
             Json gate = door["children"][0];
             door["children"][0] = Json{{"name", "Frame"}, {"children", Json::array({gate})}};
         },
         Use(), "3_1.json: Door: the door's box collider must be on a direct child"},
        {"door without renderer", [](Json& l) { (*Child(l, "Door"))["children"].erase(1); }, Use(),
         "Door: the door has no renderer"},
        {"air drop without crate", [](Json&) {}, Use(LevelType::AirDrop), "an air-drop level's variant needs an AirdropBox"},
        {"crate without landing state",
         [](Json& l) {
             // The animator is sound except for its states: it has "idle" and lacks the "idle02"
             // that the rule asks for.
             l["children"].push_back(Json::parse(R"({"name": "Drop", "components": [
                 {"type": "AirdropBox", "trigger": "Drop/Trigger", "animator": "Drop"},
                 {"type": "Animator", "defaultState": "idle", "states": [{"name": "idle"}]}],
                 "children": [{"name": "Trigger", "components": [{"type": "BoxCollider", "isTrigger": true}]}]})"));
         },
         Use(LevelType::AirDrop), "3_1.json: Drop: the AirdropBox's animator has no state \"idle02\""},
        {"supply without station", [](Json& l) { RemoveChild(l, "Tank1"); }, Use(LevelType::Supply, false, true),
         "Snowfield/SupplyLevel.json: .: a supply level needs a SupplyStation"},
        {"supply with enemies", [](Json&) {}, Use(LevelType::Supply, false, true),
         "a supply level holds no enemies, found 1"},
        {"later wave on the start",
         [](Json& l) {
             // At (0.2, -4.8) the unit is about 0.28 from the start point (0, -5), inside the
             // limit of 0.5. It is listed as a later wave because the rule is about units that
             // appear after the start.
             Json wave = {{"name", "Wave2"}, {"children", Json::array({Unit("Tank2", 0.2f, -4.8f)})}};
             l["children"].push_back(wave);
             l["components"][1]["nextEnemyNode"] = Json::array({"Wave2"});
         },
         Use(), "3_1.json: Wave2/Tank2: within 0.5 of the start point"},
        {"wave names nothing", [](Json& l) { l["components"][1]["nextEnemyNode"] = Json::array({"Wave9"}); }, Use(),
         "nextEnemyNode[0] names no object"},
        {"unit in a wall", [](Json& l) { l["children"].push_back(Unit("Tank3", -4, 1)); }, Use(),
         "3_1.json: Tank3: inside a wall"},
        {"enemy without life", [](Json& l) { Actor(*Child(l, "Tank1"))["_lifeVal"] = 0; }, Use(),
         "Tank1: tagged \"Enemy\" with _lifeVal 0 (must be above 0)"},
        {"enemy tag without unit",
         [](Json& l) { l["children"].push_back(Json{{"name", "Decoy"}, {"tag", "Enemy"}}); }, Use(),
         "Decoy: tagged \"Enemy\" without a unit"},
        {"mover without agent", [](Json& l) { (*Child(l, "Tank1"))["components"].erase(2); }, Use(),
         "Tank1: moves (canMove) but has no path agent (Seeker)"},
        {"gun rate", [](Json& l) { GunOf(*Child(l, "Tank1"))["fireRate"] = 0; }, Use(),
         "3_1.json: Tank1/Gun: fireRate 0 must be above 0"},
        {"gun burst", [](Json& l) { GunOf(*Child(l, "Tank1"))["continuousFire"] = 0; }, Use(),
         "continuousFire 0 must be at least 1"},
        {"gun fan", [](Json& l) { GunOf(*Child(l, "Tank1"))["bulletCount"] = 0; }, Use(), "bulletCount 0 must be at least 1"},
        {"gun speed", [](Json& l) { GunOf(*Child(l, "Tank1"))["bulletSpeed"] = 0; }, Use(), "bulletSpeed 0 must be above 0"},
        {"gun without shot", [](Json& l) { GunOf(*Child(l, "Tank1")).erase("bulletPrefab"); }, Use(),
         "a gun of type 0 needs a bulletPrefab"},
        {"laser pulse",
         [](Json& l) {
             // The pulse time is set together with the gun type, since the sound layout's gun is
             // of another type.
             GunOf(*Child(l, "Tank1"))["gunType"] = 5;
             GunOf(*Child(l, "Tank1"))["laserOnceTime"] = 0;
         },
         Use(), "laserOnceTime 0 must be above 0"},
        {"last level without boss", [](Json& l) { RemoveChild(l, "Door"); }, Use(LevelType::Normal, true),
         "the chapter's last level must be a boss level (isBossLevel)"},
        {"boss without its bar", [](Json& l) { l["components"][1]["isBossLevel"] = true; }, Use(),
         "a boss level needs a unit with a MultiLifeProgressBar"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh layout for each row, so that no change carries over into the next.
        Json layout = SoundLayout();
        c.breakIt(layout);
        std::vector<std::string> lines = Check(layout, c.use);
        EXPECT_TRUE(HasLine(lines, c.expected)) << "wanted: " << c.expected << "\ngot:" << Joined(lines);
    }
    // The mine gun needs no shot of its own.
    Json mine = SoundLayout();
    // Here the whole list must be empty, not just free of one line: a gun of type 6 passes
    // although its bulletPrefab is gone.
    GunOf(*Child(mine, "Tank1"))["gunType"] = 6;
    GunOf(*Child(mine, "Tank1")).erase("bulletPrefab");
    EXPECT_TRUE(Check(mine, Use()).empty()) << Joined(Check(mine, Use()));
}

TEST_F(BattleContentCheck, EachProjectileRuleFiresOnItsBrokenFixture)
{
    struct Case
    {
        const char* name;
        const char* json;
        const char* expected; // empty: no line
    };
    // The first row is the sound counterpart and expects silence. The bounce row sets no
    // attackLayer, so its line shows the value the component has by default.
    const Case cases[] = {
        {"sound shell",
         R"({"name": "S", "layer": "Bullet", "components": [{"type": "SphereCollider", "isTrigger": true}, {"type": "BaseBullet"}]})", ""},
        {"shell off its layer", R"({"name": "S", "layer": "Enemy", "components": [{"type": "BaseBullet"}]})",
         "Bullet/Fixture.json: .: a projectile must lie on the layer \"Bullet\", not \"Enemy\""},
        {"laser with trigger",
         R"({"name": "L", "components": [{"type": "Laser"}], "children": [{"name": "Hit", "components": [{"type": "SphereCollider", "isTrigger": true}]}]})",
         "a laser must carry no trigger collider"},
        {"burn with trigger", R"({"name": "B", "components": [{"type": "ContinousHurt"}, {"type": "SphereCollider", "isTrigger": true}]})",
         "a burn must carry no trigger collider"},
        {"bounce on the pickups' layer", R"({"name": "B", "layer": "Bullet", "components": [{"type": "BounceBullet"}]})",
         "attackLayer is \"Hp\" (10)"},
        {"hop of no length",
         R"({"name": "J", "layer": "Bullet", "components": [{"type": "JumpBullet", "attackLayer": 13, "jumpDistance": 0}]})",
         "jumpDistance 0 must be above 0"},
        {"mine without zone", R"({"name": "M", "layer": "Bullet", "components": [{"type": "RocketMine"}]})",
         "a RocketMine needs a warningZone"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The name given here is the one that stands at the head of the expected lines.
        GameObject* go = Templates::BuildAssetFromText(c.json, "Bullet/Fixture.json");
        ASSERT_NE(go, nullptr);
        std::vector<std::string> lines = CheckProjectile("Bullet/Fixture", go);
        // An empty text means that no line at all is allowed; otherwise one matching line is
        // enough.
        if (!*c.expected)
            EXPECT_TRUE(lines.empty()) << Joined(lines);
        else
            EXPECT_TRUE(HasLine(lines, c.expected)) << "wanted: " << c.expected << "\ngot:" << Joined(lines);
    }
}

TEST_F(BattleContentCheck, EveryRowsVariantsTheTutorialAndTheSupplyLevelAreAskedFor)
{
    GameTables t;
    // The numbers are level and variant count. In this first chapter a row of 2 asks for variants
    // 0, 1 and 2, while the second chapter's row of 1 starts at variant 1. The supply row adds the
    // chapter's SupplyLevel after its own variants.
    t.chapterLevels.push_back({"Desert", {{1, 2, LevelType::Normal}, {2, 1, LevelType::Supply}}});
    t.chapterLevels.push_back({"Jungle", {{1, 1, LevelType::AirDrop}}});
    std::vector<LayoutUse> uses = LayoutsInUse(t);
    std::vector<std::string> paths;
    for (const LayoutUse& u : uses)
        paths.push_back(u.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"Desert/Level1/1_0", "Desert/Level1/1_1", "Desert/Level1/1_2",
                                               "Desert/Level2/2_0", "Desert/Level2/2_1", "Desert/SupplyLevel",
                                               "Jungle/Level1/1_1"}));
    // Index 4 is "Desert/Level2/2_1" in the order just compared: the last row of its chapter,
    // although it is a supply row.
    EXPECT_TRUE(uses[4].lastLevel);
    EXPECT_TRUE(uses.back().lastLevel) << "a one-level chapter ends at once";
    // Whether a file exists is asked through a function, so the test needs no files: everything is
    // there but two names.
    std::vector<std::string> lines =
        CheckLayoutsExist(uses, [](const std::string& p) { return p != "Desert/Level1/1_2" && p != "Desert/SupplyLevel"; });
    EXPECT_EQ(lines, (std::vector<std::string>{"Desert/Level1/1_2.json: missing (level 1 variant 2)",
                                               "Desert/SupplyLevel.json: missing (the chapter has a supply row)"}));
}

TEST_F(BattleContentCheck, ReferencesToNothingAreNamedWithTheirNode)
{
    std::filesystem::path root = testsupport::MakeTempDir("battle-refs");
    std::filesystem::create_directories(root / "Units");
    std::ofstream(root / "Units" / "Base.json") << R"({"name": "Base"})";
    // Three references lead nowhere, one each to a template, a shot and a sound; "Good" names an
    // existing file and must cause no line.
    std::ofstream(root / "Units" / "Lost.json") << R"({"name": "Lost", "children": [
        {"name": "Escort", "template": "Units/Gone"},
        {"name": "Good", "template": "Units/Base"},
        {"name": "Gun", "components": [{"type": "BaseGun", "bulletPrefab": {"res": "Bullet/Nothing"}},
                                       {"type": "AudioSource", "clip": "Audio/silence"}]}]})";
    // A data table may have a field called "template" too. It is no node, and the exact list below
    // shows that it is left alone.
    std::ofstream(root / "table.json") << R"([{"id": 1, "template": "not/a/node"}])";
    // References are looked up under the resource root, so it points to the temporary folder for
    // the check. It is set back before the comparison, because later tests load the shipped
    // resources.
    Resources::SetRoot(root);
    std::vector<std::string> lines = CheckReferences(root);
    Resources::SetRoot(Application::assetsPath() / "resources");
    EXPECT_EQ(lines, (std::vector<std::string>{"Units/Lost.json: Lost/Escort: template \"Units/Gone\" does not exist",
                                               "Units/Lost.json: Lost/Gun: template \"Bullet/Nothing\" does not exist",
                                               "Units/Lost.json: Lost/Gun: sound \"Audio/silence\" does not exist"}));
}

TEST_F(BattleContentCheck, TheSceneSetUpRulesFire)
{
    std::filesystem::path dir = testsupport::MakeTempDir("battle-scene");
    // Only the scene file is a fixture; the templates it names are looked up among the shipped
    // ones. It holds three faults: three boxes where four are expected, a box that does not exist,
    // and a coin in the place of the life pickup.
    std::ofstream(dir / "GameScene.json") << R"({"roots": [{"name": "GameManager", "components": [
        {"type": "TankGameManager", "mapHpPrefab": {"res": "Drop/Coin"},
         "mapBoxPrefabs": [{"res": "Drop/Box1"}, {"res": "Drop/Box2"}, {"res": "Drop/Box9"}]}]}]})";
    std::vector<std::string> lines = CheckBattleSetup(dir / "GameScene.json");
    EXPECT_TRUE(HasLine(lines, "GameScene.json: GameManager: mapBoxPrefabs has 3 templates, expected 4")) << Joined(lines);
    EXPECT_TRUE(HasLine(lines, "GameScene.json: GameManager: box template \"Drop/Box9\" does not exist")) << Joined(lines);
    EXPECT_TRUE(HasLine(lines, "Drop/Coin.json: .: the life pickup must lie on \"Hp\"")) << Joined(lines);
    // The exact count keeps the shipped templates under test as well: a fault in one of them would
    // add a fourth line.
    EXPECT_EQ(lines.size(), 3u) << "the shipped hero tanks, drones and fixtures are sound:" << Joined(lines);
}
} // namespace
