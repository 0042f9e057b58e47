#pragma once
// The content check of the battle: the layouts every chapter's level table asks for, the templates
// they place, the projectiles, and the set-up of the battle scene. The rules are what the battle
// code relies on without testing it at run time (a layout's controller and door, a fixture's
// trigger, a gun's rate) and what keeps a level playable (nothing spawns on the hero or inside a
// wall, every boss has its bar).
//
// Each broken rule gives one line naming the file, the object path in it and the rule, e.g.
//     Snowfield/Level3/3_2.json: Wave1/RifleTank2: within 0.5 of the start point (a later wave loses it)
// An empty list means the content is sound. The sprites the tables name (skill icons, fragments,
// boxes, the wheel) are CheckShippedTables()'s part.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/data/tables/GameTables.h"
#include "engine/math/Vector3.h"

namespace engine
{
class GameObject;
}

// One layout the level tables ask for.
struct LayoutUse
{
    std::string path;    // resource path, e.g. "Desert/Level4/4_2"
    std::string chapter; // "Desert"
    int level = 0;       // the level number; 0 for the chapter's supply level
    int variant = 0;     // 0 for a tutorial variant
    LevelType type = LevelType::Normal;
    bool lastLevel = false; // the chapter's last level: no door, a boss
    bool supply = false;    // the chapter's "SupplyLevel"

    std::string File() const { return path + ".json"; }
};

// Every layout path the tables ask for: each row's variants 1 to count, the first chapter's
// tutorial variants of levels 1 to 3, the supply level of each chapter with a supply row.
std::vector<LayoutUse> LayoutsInUse(const GameTables& tables);

// One line per layout the tables ask for that does not exist.
std::vector<std::string> CheckLayoutsExist(const std::vector<LayoutUse>& uses,
                                           const std::function<bool(const std::string&)>& exists);

// The rules on one loaded layout (its controller, path grid, door, fixtures, units, guns, boss),
// with start the hero's start point in the layout's space.
std::vector<std::string> CheckLayout(const LayoutUse& use, engine::GameObject* layout, const engine::Vector3& start);

// The rules on a projectile template (layer, trigger, the kind's own values).
std::vector<std::string> CheckProjectile(const std::string& path, engine::GameObject* projectile);

// Template ("template", {"res": ...}) and sound ("Audio/...") references in the .json files under
// root that name nothing: one line each, "Units/Flier.json: Rotor: template "Units/Gone" does not exist".
std::vector<std::string> CheckReferences(const std::filesystem::path& root);

// The battle's fixed set-up: hero tanks on "Player" tagged "Hero", drones never "Enemy", the life
// pickup on "Hp", the four box templates on the manager of the scene file, shots passing over the
// fixtures' triggers.
std::vector<std::string> CheckBattleSetup(const std::filesystem::path& gameScene);

// Where each kind the game has (gun types, unit classes, projectile kinds) is used in a layout.
struct KindUse
{
    std::string kind;               // "gun 5", "FlyBoss", "RocketMine"
    std::vector<std::string> where; // layout paths
};
std::vector<KindUse> KindCoverage(const std::vector<std::pair<std::string, engine::GameObject*>>& layouts);

// Loads everything shipped and runs every rule above, the coverage too (a kind no layout uses).
std::vector<std::string> CheckShippedBattleContent();
