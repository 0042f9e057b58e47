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
#include <string>
#include <vector>

#include "core/data/tables/GameTables.h"

// The rules on tables already loaded.
std::vector<std::string> CheckTableContents(const GameTables& tables);

// Loads every table from the current resource folder and checks it: the load problems (missing or
// malformed tables, members of the wrong kind) followed by the content rules.
std::vector<std::string> CheckShippedTables();
