#pragma once
// The content check of the configuration tables: every rule the game's code relies on in the
// tables (ids in order where rows are addressed by position, ids that must resolve in another
// table, counts the lookups assume, the Chinese texts the code compares with, texts in both
// languages for every key the code looks up), plus the balance rules that keep the game playable
// (prices and rewards that grow, stats within the garage's bars).
//
// Each broken rule gives one line naming the table, the row and the rule, for example
//     tank[3] (id 4): attack has 14 entries, expected 15 (merge levels 1 to 15)
// An empty list means the tables are sound.
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/data/tables/GameTables.h"

// The rules on tables already loaded.
std::vector<std::string> CheckTableContents(const GameTables& tables);

// Loads every table from the current resource folder and checks it: the load problems (missing or
// malformed tables, members of the wrong kind) followed by the content rules and the sprites.
std::vector<std::string> CheckShippedTables();

// A sprite the game names from table rows, with the row that makes it (for the message).
struct SpriteUse
{
    std::string atlas;
    std::string sprite;
    std::string user; // e.g. "tank[0] (id 1)"
};

// Every sprite the code builds a name for out of the tables: board tanks at every level, ...
std::vector<SpriteUse> SpritesInUse(const GameTables& tables);

// The sprite names of an atlas by resource path; nullopt when there is no such atlas.
using AtlasSprites = std::function<std::optional<std::set<std::string>>(const std::string& atlas)>;

// One line per used sprite missing from its atlas, and one per missing atlas, for example
//     tank[5] (id 6): sprite "Tank6_15" is missing from atlas "UI/Atlas/Merge"
std::vector<std::string> CheckSprites(const GameTables& tables, const AtlasSprites& atlasSprites);

// Template and scene files (.json under the folders) whose sprite fields name "atlas#sprite" that
// the atlas lacks: one line each, "DailyRewardsPop.json: sprite "UI/Atlas/Common#glow" is missing".
std::vector<std::string> CheckTemplateSprites(const std::vector<std::filesystem::path>& folders,
                                              const AtlasSprites& atlasSprites);

// The sprite names in a shipped atlas description (read from its XML, no image decoded).
std::optional<std::set<std::string>> ShippedAtlasSprites(const std::string& atlas);
