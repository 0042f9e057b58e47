// The content check: silent on the shipped tables, and one precise line for each broken rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "tools/content/TableContentCheck.h"
#include "tests/core/data/tables/table_fixture.h"

namespace
{
// Loads the shipped tables at the first call and keeps them for the whole process, so the many
// rule tests do not read the files again. It returns a const reference: a test that wants to
// change something has to copy first.
const GameTables& Shipped()
{
    static const GameTables tables = [] {
        // Runs before the load, so a localisation model left by an earlier test does not carry
        // over into it.
        LocalizationModel::ResetInstance();
        return LoadGameTables();
    }();
    return tables;
}

// Puts each line on its own indented row for failure messages. It starts with a line break, so the
// list stands below the message, and an empty list adds nothing.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const auto& l : lines)
        all += "\n  " + l;
    return all;
}

// Must stay silent on real data. The problems are joined into the message, so one failed run shows
// all of them.
TEST(ContentCheck, ShippedTablesPass)
{
    std::vector<std::string> problems = CheckShippedTables();
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// Guards against shipped data that follows the rules but is too small. Counts that content work
// may raise are checked as lower bounds; the forty skills are an exact number.
TEST(ContentCheck, ShippedSetIsComplete)
{
    const GameTables& t = Shipped();
    EXPECT_EQ(t.skills.size(), 40u);
    EXPECT_EQ(t.maps.at(0).id, "Desert");
    // The level lists run parallel to the chapters, one for each row of the map table, and the
    // rule cases below index both with the same number.
    EXPECT_EQ(t.chapterLevels.size(), t.maps.size());
    int longChapters = 0;
    // Counts chapters with ten levels or more; the same minimum of three is enforced by the check
    // itself and tried by a rule case below.
    for (const auto& c : t.chapterLevels)
        longChapters += c.levels.size() >= 10 ? 1 : 0;
    EXPECT_GE(longChapters, 3);
    EXPECT_GE(t.fragBoxes.size(), 4u);
}

// One way to break the tables and the report it must cause. The rule is tried alone, starting from
// tables that pass, so the reported line comes from this change.
struct Rule
{
    const char* name;
    // Edits the tables in place. It gets a private copy, so it may remove rows or leave ids
    // inconsistent without harm to the other cases.
    std::function<void(GameTables&)> breakIt;
    const char* expected; // part of the line the check must give
};

// Prints the case name on failure, since the function inside has no readable form.
void PrintTo(const Rule& rule, std::ostream* os) { *os << rule.name; }

class ContentRules : public ::testing::TestWithParam<Rule>
{
};

// Proves that a rule is really enforced: a check that had stopped looking would still pass the
// test on the shipped tables, but not this one.
TEST_P(ContentRules, BrokenFixtureIsReported)
{
    // A full copy of the shared tables. Breaking the shared set instead would make later cases
    // fail or pass for the wrong reason.
    GameTables tables = Shipped();
    GetParam().breakIt(tables);
    std::vector<std::string> problems = CheckTableContents(tables);
    // One change may break several rules at once, such as a removed row that others refer to, so
    // further lines are allowed and the expected text may be any part of a line.
    bool found = std::any_of(problems.begin(), problems.end(),
                             [&](const std::string& p) { return p.find(GetParam().expected) != std::string::npos; });
    EXPECT_TRUE(found) << "expected a line with \"" << GetParam().expected << "\", got:" << Joined(problems);
}

template <class T> T& Row(std::vector<T>& rows, size_t i) { return rows.at(i); }

// Picks a row by its content instead of its index, so a case survives when rows are added or
// moved. It returns a reference into the list, so the caller edits the tables themselves; the
// reference ends when the list grows or shrinks.
template <class T, class Pred> T& Find(std::vector<T>& rows, Pred pred)
{
    auto it = std::find_if(rows.begin(), rows.end(), pred);
    // Throws when nothing matches, so a case whose row has left the shipped data fails with a
    // clear reason and does not write through the end iterator.
    if (it == rows.end())
        throw std::logic_error("fixture row not found");
    return *it;
}

// Turns the last box id of a chapter into an index. It relies on box ids counting from 1 in row
// order, so id 8 would be index 7, and on the chapter having at least one box. The chapter index
// counts from 0.
size_t LastBoxOf(GameTables& t, size_t chapter) { return static_cast<size_t>(t.maps.at(chapter).map_box.back() - 1); }

// Rows are named by index from 0, with the id in brackets as it stands after the change. Swapping
// the first two tanks therefore gives tank[0] (id 2) with id 1 expected. Levels count from 1:
// writing to life[5] changes level 6, so the report speaks of a fall from level 5 to 6. Some
// changes set two fields, so that the row stays plausible and the rule in question is the one that
// speaks.
INSTANTIATE_TEST_SUITE_P(
    Rules, ContentRules,
    ::testing::Values(
        // Tanks.
        Rule{"tank_ids_in_order", [](GameTables& t) { std::swap(t.tanks[0], t.tanks[1]); },
             "tank[0] (id 2): expected id 1"},
        Rule{"tank_levels", [](GameTables& t) { t.tanks[3].attack.pop_back(); },
             "tank[3] (id 4): attack has 14 entries, expected 15"},
        Rule{"tank_growth", [](GameTables& t) { t.tanks[0].life[5] = 1; }, "tank[0] (id 1): life falls from level 5 to 6"},
        Rule{"tank_one_free", [](GameTables& t) { t.tanks[0].unlocktype = DroneUnlockType::VIDEO; t.tanks[0].value = 3; },
             "tank 1 must be FREE"},
        Rule{"tank_coin_unlock", [](GameTables& t) { t.tanks[3].unlocktype = DroneUnlockType::COIN; },
             "tank[3] (id 4): unlock type COIN"},
        Rule{"tank_login_needs_daily_reward", [](GameTables& t) { t.dailyRewards.r1[1].type = DailyRewardsType::Coin; t.dailyRewards.r1[1].count = 100; },
             "tank[1] (id 2): is unlocked by login but no daily reward gives tank 2"},
        Rule{"tank_login_day", [](GameTables& t) { t.tanks[1].value = 5; }, "value 5 should be the login day that gives it (2)"},
        Rule{"tank_within_garage_bars", [](GameTables& t) { t.tanks[5].life.back() = 2900; },
             "tank[5] (id 6): top life"},
        Rule{"tank_fire_rate", [](GameTables& t) { t.tanks[2].fireRate = 1.2f; }, "tank[2] (id 3): fireRate 1.2"},
        Rule{"tank_texts_both_languages", [](GameTables& t) { t.tanks[2].name_en = "毒蝎"; }, "name_en \"毒蝎\" holds Chinese"},
        // Parts.
        Rule{"equip_every_part", [](GameTables& t) { std::erase_if(t.equips, [](const EquipVO& e) { return e.tank_id == 2 && e.equip_name == "引擎"; }); },
             "tank 2 has no rows for the part 引擎"},
        Rule{"equip_part_name", [](GameTables& t) { t.equips[0].equip_name = "Shells"; }, "equip_name \"Shells\" is not one of"},
        Rule{"equip_fragment", [](GameTables& t) { t.equips[4].fragment_id = 99; }, "fragment_id 99 is not a fragment"},
        // The upgrade popup shows and charges the first fragment even when it costs none.
        Rule{"equip_free_fragment", [](GameTables& t) { t.equips[4].fragment_id = 0; t.equips[4].cost = 0; },
             "fragment_id 0 is not a fragment"},
        Rule{"equip_second_fragment", [](GameTables& t) { t.equips[8].cost2 = 0; }, "fragment_id2 and cost2 go together"},
        Rule{"equip_levels_improve", [](GameTables& t) { t.equips[3].attack = 1; }, "equip[3] (id 1 炮弹): level 5 gives less than level 4"},
        Rule{"equip_accuracy_sign", [](GameTables& t) { Find(t.equips, [](const EquipVO& e) { return e.equip_name == "瞄准镜"; }).accuracy = 0.05f; },
             "accuracy 0.05 above 0 would widen the spread"},
        // Drones.
        Rule{"drone_one_free", [](GameTables& t) { t.drones[0].unlocktype = DroneUnlockType::DIAMOND; t.drones[0].value = 10; },
             "drone 1 must be FREE"},
        Rule{"drone_video_unreachable", [](GameTables& t) { t.drones[1].unlocktype = DroneUnlockType::VIDEO; },
             "drone[1] (id 2): unlock type VIDEO has no way to unlock a drone"},
        Rule{"drone_levels_without_gaps", [](GameTables& t) { t.droneLevels[12].level = 4; }, "level 4 where drone 2's row 3 should have level 3"},
        Rule{"drone_one_price", [](GameTables& t) { t.droneLevels[1].costDiamond = 5; }, "sets more than one of costDiamond, costCoin and watchad"},
        Rule{"drone_rows_exist", [](GameTables& t) { std::erase_if(t.droneLevels, [](const DroneLevelVO& r) { return r.droneId == 3; }); },
             "drone 3 has no level rows"},
        Rule{"drone_one_skill_kind", [](GameTables& t) { t.droneLevels[9].addLife = 0; t.droneLevels[9].protectedInterval = 10; },
             "changes drone 1's skill kind"},
        // Fragments and boxes.
        Rule{"fragment_quality", [](GameTables& t) { t.fragments[4].level = 6; }, "fragment[4] (id 5): level 6 is not a quality 1 to 5"},
        Rule{"fragment_kind_levels", [](GameTables& t) { t.fragments[2].level = 2; }, "the kind \"合金钢板\" does not hold levels 1 to 5 once each"},
        Rule{"fragment_english_kind", [](GameTables& t) { t.fragments[1].name_en = "Alloy Sheet"; }, "name_en \"Alloy Sheet\" differs"},
        Rule{"fragment_chapter", [](GameTables& t) { t.fragments[0].from = "Desert,desert"; }, "from names \"desert\", which is not a chapter id"},
        Rule{"box_kinds", [](GameTables& t) { t.fragBoxes.pop_back(); }, "has 3 boxes, expected at least 4"},
        Rule{"box_fragment_exists", [](GameTables& t) { t.fragBoxes[0].fragment_id.push_back(26); }, "box[0] (id 1): fragment_id 26 is not a fragment"},
        Rule{"box_fragment_from_its_chapter", [](GameTables& t) { t.fragBoxes[0].fragment_id.push_back(5); },
             "box[0] (id 1): gives fragment 5, which does not drop in its chapter \"Desert\""},
        // Merge.
        Rule{"merge_all_levels", [](GameTables& t) { std::erase_if(t.merges, [](const MergeVO& m) { return m.tank_id == 4 && m.level == 15; }); },
             "tank 4 must have one row per level 1 to 15"},
        Rule{"merge_first_row", [](GameTables& t) { std::swap(t.merges[0], t.merges[1]); }, "the first row must be tank 1 level 1"},
        Rule{"merge_prices_grow", [](GameTables& t) { t.merges[5].coin = t.merges[4].coin; }, "price and rate must grow with the level"},
        Rule{"merge_rate_fits_32_bit_sums", [](GameTables& t) { t.merges.back().rate = 60000; },
             "rate 60000: a full board of it earns more than 2147483647 coins in 6 hours"},
        Rule{"store_coin_seconds", [](GameTables& t) { t.stores[6].value[0] = 86400; }, "value[0] must be the seconds of production given, 1 to 21600"},
        Rule{"merge_tank_exists", [](GameTables& t) { t.merges.push_back({9, 10, 1, 1}); }, "tank_id 9 is not a tank"},
        // Chapters.
        Rule{"map_first_is_desert", [](GameTables& t) { std::swap(t.maps[0], t.maps[1]); }, "the first chapter must be \"Desert\""},
        Rule{"map_chain_has_no_loop", [](GameTables& t) { t.maps[0].prev_id = t.maps.back().id; }, "the chapter chain from \"Desert\" loops"},
        Rule{"map_prev_exists", [](GameTables& t) { t.maps[2].prev_id = "Moon"; }, "map[2] (id Jungle): prev_id \"Moon\" is not a chapter"},
        Rule{"map_prev_is_previous_row", [](GameTables& t) { t.maps[3].prev_id = "Desert"; }, "should be the chapter before it, \"Jungle\""},
        Rule{"map_box_exists", [](GameTables& t) { t.maps[1].map_box[1] = 99; }, "map[1] (id Snowfield): map_box 99 is not a map_box row"},
        Rule{"map_two_boxes", [](GameTables& t) { t.maps[3].map_box.resize(1); }, "has one box; the box strip places two or more"},
        Rule{"map_box_reward_exists", [](GameTables& t) { t.mapBoxes[0].rewards.push_back(999); }, "map_box[0] (id 1): reward 999 is not a map_reward row"},
        Rule{"map_tank_only_in_last_box", [](GameTables& t) { std::swap(t.maps[0].map_box[2], t.maps[0].map_box[3]); },
             "holds a tank; only the chapter's last box may"},
        Rule{"map_tank_box_at_last_level", [](GameTables& t) { t.mapBoxes[LastBoxOf(t, 1)].map_level = 14; }, "should stand at the last level 15"},
        Rule{"map_total_level", [](GameTables& t) { t.maps[2].totalLevel = 19; }, "totalLevel 19 differs from the 20 levels of Jungle/config"},
        Rule{"map_three_long_chapters", [](GameTables& t) { for (size_t i = 1; i < t.maps.size(); ++i) { t.maps[i].totalLevel = 8; t.chapterLevels[i].levels.resize(8); for (auto& b : t.mapBoxes) b.map_level = std::min(b.map_level, 8); } },
             "chapters of 10 or more levels, expected at least 3"},
        Rule{"config_level_order", [](GameTables& t) { t.chapterLevels[0].levels[4].lv = 7; }, "Desert/config[4] (lv 7): expected lv 5"},
        Rule{"config_first_level_normal", [](GameTables& t) { t.chapterLevels[1].levels[0].type = LevelType::Supply; }, "the first level must be a normal level"},
        Rule{"config_layouts", [](GameTables& t) { t.chapterLevels[0].levels[2].count = 0; }, "count must be at least 1 layout"},
        Rule{"map_intro_per_chapter", [](GameTables& t) { std::erase_if(t.mapIntros, [](const MapIntroVO& r) { return r.paragraph == 4; }); },
             "map[3] (id Wasteland): has no enemy introduction"},
        // Rewards.
        Rule{"reward_type_text", [](GameTables& t) { t.mapRewards[0].type = "gold"; }, "type \"gold\" is not 坦克, 碎片, 钻石 or 金币"},
        Rule{"reward_fragment_exists", [](GameTables& t) { Find(t.mapRewards, [](const MapRewardVO& r) { return r.type == "碎片"; }).type_id = 0; },
             "type_id 0 is not a fragment"},
        Rule{"military_reward_no_tank", [](GameTables& t) { t.militaryRewards[0].type = "坦克"; t.militaryRewards[0].type_id = 2; },
             "military_rewards[0] (id 1): a tank reward is never paid from this table"},
        // Store.
        Rule{"store_open_box_offer", [](GameTables& t) { std::erase_if(t.stores, [](const StoreVO& s) { return s.type == StoreType::Reward_OpenBox; }); },
             "has no Reward_OpenBox offer"},
        Rule{"store_box_exists", [](GameTables& t) { t.stores[1].value.push_back(42); }, "store[1] (id 2): store box 42 is not a store_box row"},
        Rule{"store_coin_name_amount", [](GameTables& t) { t.stores[4].name_en = "Coins"; }, "must hold \"%d\" for the amount"},
        Rule{"store_diamond_offer_by_video", [](GameTables& t) { t.stores[0].watchad = false; t.stores[0].costDiamond = 10; },
             "a diamond offer must be paid by video"},
        Rule{"store_one_way_to_pay", [](GameTables& t) { t.stores[2].watchad = true; t.stores[2].timesOneDay = 1; }, "must be paid either by video or by diamonds"},
        Rule{"store_box_reward_exists", [](GameTables& t) { t.storeBoxes[0].rewards.push_back(77); }, "store_box[0] (id 1): reward 77 is not a store_box_frag row"},
        // Ranks and hero levels.
        Rule{"rank_levels_in_order", [](GameTables& t) { t.players[4].level = 9; }, "player[4] (id 9): expected level 5"},
        Rule{"rank_reward_exists", [](GameTables& t) { t.players[2].rewards.push_back(500); }, "reward 500 is not a military_rewards row"},
        Rule{"rank_count", [](GameTables& t) { t.players.resize(2); }, "has 2 ranks, expected at least 3"},
        Rule{"hero_levels_grow", [](GameTables& t) { t.levelExps[3].exp = t.levelExps[2].exp; }, "level[3] (id 4): exp must grow"},
        // Skills.
        Rule{"skills_forty", [](GameTables& t) { t.skills.pop_back(); }, "has 39 rows, expected exactly 40"},
        Rule{"skill_positions", [](GameTables& t) { std::swap(t.skills[10], t.skills[11]); }, "tank_skill[10] (id 12): expected id 11"},
        Rule{"skill_tank_specific", [](GameTables& t) { t.skills[23].tankId = 1; }, "tank_skill[23] (id 24): tankId 1, expected 2"},
        Rule{"skill_switch_one_stack", [](GameTables& t) { t.skills[15].times = 2; }, "a second stack of this skill changes nothing"},
        Rule{"skill_timed_period", [](GameTables& t) { t.skills[20].cdTime = 0; }, "tank_skill[20] (id 21): a timed skill needs cdTime above 0"},
        Rule{"skill_weapon_factor", [](GameTables& t) { t.skills[38].hurtChange = 0; }, "a weapon skill needs hurtChange above 0"},
        Rule{"skill_rank_exists", [](GameTables& t) { t.skills[37].player_level = 11; }, "player_level 11 is no rank level"},
        Rule{"skill_debug_switch", [](GameTables& t) { t.skills[5].isDebug = true; }, "isDebug is a development switch"},
        Rule{"skill_choice_at_first_rank", [](GameTables& t) { for (auto& s : t.skills) s.player_level = std::max(s.player_level, 2); },
             "skills for every tank are open at the first rank; the skill choice needs 3"},
        Rule{"skill_quality", [](GameTables& t) { t.skills[0].level = 0; }, "tank_skill[0] (id 1): level 0 is not a quality 1 to 5"},
        // Lucky wheel, daily rewards, tasks.
        Rule{"wheel_six_each", [](GameTables& t) { t.turns.erase(t.turns.begin()); }, "has 5 FREE and 6 VIDEO rows, expected at least 6 of each"},
        Rule{"wheel_type", [](GameTables& t) { t.turns[7].type = static_cast<TurntableType>(3); }, "type 3 is on neither wheel"},
        Rule{"daily_seven_days", [](GameTables& t) { t.dailyRewards.r3.pop_back(); }, "daily_reward.r3: has 6 days, expected 7"},
        Rule{"daily_day_ids", [](GameTables& t) { t.dailyRewards.r2[3].id = 7; }, "daily_reward.r2[3] (id 7): expected day id 4"},
        Rule{"daily_tanks_in_first_week", [](GameTables& t) { t.dailyRewards.r2[0] = {1, DailyRewardsType::Tank, 3, 0}; },
             "tanks and drones are shown only in week group 1"},
        Rule{"daily_fragment_exists", [](GameTables& t) { t.dailyRewards.r1[3].otherId = 0; }, "daily_reward.r1[3] (id 4): otherId 0 is not a fragment"},
        Rule{"task_every_type", [](GameTables& t) { std::erase_if(t.tasks, [](const TaskVO& r) { return r.type == TaskType::SpendCoin; }); },
             "has no task of type 7"},
        Rule{"task_first_is_watch_video", [](GameTables& t) { std::swap(t.tasks[0], t.tasks[1]); }, "the first row must be the WatchVideo task"},
        Rule{"task_target_mark", [](GameTables& t) { t.tasks[3].info = "消灭敌人"; }, "info must hold \"%d\""},
        Rule{"task_ids_unique", [](GameTables& t) { t.tasks[5].id = t.tasks[4].id; }, "id repeats row 4"},
        // Localisation.
        Rule{"text_key_present", [](GameTables& t) { std::erase_if(t.localization, [](const LocalizationVO& r) { return r.id == "guide_1"; }); },
             "key \"guide_1\" is missing"},
        Rule{"text_part_name_key", [](GameTables& t) { std::erase_if(t.localization, [](const LocalizationVO& r) { return r.id == "瞄准镜"; }); },
             "key \"瞄准镜\" is missing"},
        Rule{"text_key_unique", [](GameTables& t) { t.localization.push_back({"comm_use", "使用", "Use"}); }, "(id comm_use): id repeats row"},
        Rule{"text_chinese_is_chinese", [](GameTables& t) { t.localization[2].zh = t.localization[2].en; }, "is no Chinese text"},
        Rule{"text_english_is_english", [](GameTables& t) { t.localization[3].en = t.localization[3].zh; }, "is no English text"},
        Rule{"text_shows_argument", [](GameTables& t) { Find(t.localization, [](const LocalizationVO& r) { return r.id == "gameview_lv"; }).en = "Stage"; },
             "localization \"gameview_lv\": en does not show {0}"},
        Rule{"text_no_unfilled_argument", [](GameTables& t) { Find(t.localization, [](const LocalizationVO& r) { return r.id == "comm_use"; }).zh = "出战{0}"; },
             "localization \"comm_use\": zh asks for more than the 0 argument(s) given"},
        Rule{"text_valid_format", [](GameTables& t) { t.localization[0].en = "Notice}"; }, "en is not a valid format text"}),
    [](const ::testing::TestParamInfo<Rule>& info) { return std::string(info.param.name); });

// Load problems of whole files, on a copy of the shipped folder.
TEST(ContentCheckFiles, LoadProblemsAreListedFirst)
{
    // Each case damages one file and names the text that the first problem must hold. The cases
    // cover a missing file, a missing chapter file, broken JSON, a text in place of a number and a
    // fraction in an integer field. For the last two the message must also give the path of the
    // value, such as exps[0].exp.
    struct
    {
        const char* name;
        // Works on the files of the folder and not on loaded tables, because these faults arise
        // while the tables are read.
        std::function<void(TableFolder&)> breakIt;
        const char* expected;
    } cases[] = {
        {"missing_table", [](TableFolder& f) { f.Remove("turntable"); }, "table \"turntable\": no such text resource"},
        {"missing_chapter_levels", [](TableFolder& f) { f.Remove("Jungle/config"); }, "table \"Jungle/config\": no such text resource"},
        {"malformed_json", [](TableFolder& f) { f.Write("player", "[{\"level\": 1,"); }, "table \"player\": parse error"},
        {"wrong_kind", [](TableFolder& f) { f.Write("level", "[{\"exp\": \"0\", \"level\": 1}, {\"exp\": 10, \"level\": 2}]"); },
         "table \"level\": exps[0].exp: expected an integer, got string"},
        {"fraction_in_int", [](TableFolder& f) { f.Write("task", "[{\"id\": 1, \"type\": 1, \"count\": 2.5}]"); },
         "table \"task\": tasks[0].count: expected an integer, got 2.5"},
    };
    for (const auto& c : cases)
    {
        // A new folder for each case, so the damage of one does not reach the next. It lives until
        // the end of the loop body, which covers the check.
        TableFolder folder("content");
        // The copy must come before the damage; in the other order it would put the good file
        // back.
        folder.CopyShipped();
        c.breakIt(folder);
        std::vector<std::string> problems = CheckShippedTables();
        // Stops here on an empty list, because front() below needs at least one element.
        ASSERT_FALSE(problems.empty()) << c.name;
        // Looks at the first line only. A table that failed to load can also cause complaints from
        // the rules, and these must not stand before the real cause.
        EXPECT_NE(problems.front().find(c.expected), std::string::npos) << c.name << ":" << Joined(problems);
    }
}
} // namespace

namespace
{
TEST(ContentCheckFiles, EmptyFolderIsReportedTableByTable)
{
    // Nothing is copied into this folder, so each table named below has to be reported as missing.
    // The check may not give up after the first one.
    TableFolder folder("content-empty");
    std::vector<std::string> problems = CheckShippedTables();
    for (const char* table : {"localization", "tank", "equip", "drone", "drone_level", "box", "fragment", "merge",
                              "map_reward", "map_box", "map", "map_intro", "store_box_frag", "store_box", "store",
                              "military_rewards", "player", "level", "tank_skill", "turntable", "daily_reward", "task"})
    {
        // Compared as a whole line, not as a part, so the report for map cannot be mistaken for
        // the one for map_box.
        std::string line = std::string("table \"") + table + "\": no such text resource";
        EXPECT_NE(std::find(problems.begin(), problems.end(), line), problems.end()) << line;
    }
    // The rules then speak about the empty tables instead of failing on them.
    EXPECT_NE(std::find(problems.begin(), problems.end(), "table \"tank\": has no rows"), problems.end());
}
} // namespace

namespace
{
// The sprites the tables name must exist in the atlases: an icon missing from an atlas shows as a
// blank square in the game, so the check names it.
TEST(ContentCheckSprites, MissingSpritesAndAtlasesAreNamed)
{
    // The tables stay intact here; only the answers about the atlases are changed.
    const GameTables& t = Shipped();
    // A view of the atlases with something taken out, and the exact lines this must cause.
    struct Case
    {
        const char* name;
        // Given an atlas name, returns its sprite names, or no value when the atlas itself is
        // missing. Passing it in lets a case take a sprite away without touching files.
        std::function<std::optional<std::set<std::string>>(const std::string&)> atlases;
        std::vector<std::string> expected; // lines that must be there
    };
    const std::vector<Case> cases = {
        {"top level of the last tank",
         [&](const std::string& a) {
             // The set is a copy owned by this call, so erasing from it leaves the shipped atlas
             // alone. It is changed only for the atlas in question; other names pass through as
             // they came.
             auto names = ShippedAtlasSprites(a);
             // Removes the picture for tank 6 at level 15. The line expected for it names index 5
             // and id 6.
             if (a == "UI/Atlas/Merge")
                 names->erase("Tank6_15");
             return names;
         },
         {"tank[5] (id 6): sprite \"Tank6_15\" is missing from atlas \"UI/Atlas/Merge\""}},
        {"a board box",
         [&](const std::string& a) {
             // This sprite is asked for by the merge board and not by a table row, so the line
             // starts with the board's name instead of an index.
             auto names = ShippedAtlasSprites(a);
             if (a == "UI/Atlas/Merge")
                 names->erase("box3");
             return names;
         },
         {"merge board: sprite \"box3\" is missing from atlas \"UI/Atlas/Merge\""}},
        {"table rows name their icons",
         [&](const std::string& a) {
             // Takes sprites from two atlases at once. Each row that names a missing sprite gets
             // its own line: turn_diamond3 is used by three wheel rows, so five missing sprites
             // lead to seven lines.
             auto names = ShippedAtlasSprites(a);
             if (a == "UI/Atlas/Common")
                 for (const char* n : {"frag25", "rank10", "rewardbox4", "turn_diamond3"})
                     names->erase(n);
             if (a == "UI/Game/SkillIcons")
                 names->erase("40");
             return names;
         },
         {"fragment[24] (id 25): sprite \"frag25\" is missing from atlas \"UI/Atlas/Common\"",
          "player[9] (level 10): sprite \"rank10\" is missing from atlas \"UI/Atlas/Common\"",
          "box[3] (id 4): sprite \"rewardbox4\" is missing from atlas \"UI/Atlas/Common\"",
          "turntable[5] (iconName): sprite \"turn_diamond3\" is missing from atlas \"UI/Atlas/Common\"",
          "turntable[10] (iconName): sprite \"turn_diamond3\" is missing from atlas \"UI/Atlas/Common\"",
          "turntable[11] (iconName): sprite \"turn_diamond3\" is missing from atlas \"UI/Atlas/Common\"",
          "tank_skill[39] (id 40): sprite \"40\" is missing from atlas \"UI/Game/SkillIcons\""}},
        {"the garages' price icon and drone skill icons",
         [&](const std::string& a) {
             // Neither sprite is tied to a row in the report, so the lines name the garage screens
             // that need them.
             auto names = ShippedAtlasSprites(a);
             if (a == "UI/Atlas/Common")
                 names->erase("goldS");
             if (a == "UI/Atlas/Garage")
                 names->erase("DroneSkill3");
             return names;
         },
         {"garage: sprite \"goldS\" is missing from atlas \"UI/Atlas/Common\"",
          "drone garage: sprite \"DroneSkill3\" is missing from atlas \"UI/Atlas/Garage\""}},
        {"atlas gone: one line, not one per sprite",
         [&](const std::string& a) { return a == "UI/Atlas/Merge" ? std::nullopt : ShippedAtlasSprites(a); },
         {"atlas \"UI/Atlas/Merge\" is missing"}},
    };
    // Each case runs the check anew on the same tables, with its own view of the atlases.
    for (const Case& c : cases)
    {
        std::vector<std::string> problems = CheckSprites(t, c.atlases);
        for (const std::string& line : c.expected)
            EXPECT_NE(std::find(problems.begin(), problems.end(), line), problems.end()) << c.name << Joined(problems);
        // Together with the search above this means that the listed lines came and no others. In
        // the case with the atlas gone it is what rules out an extra line for each sprite.
        EXPECT_EQ(problems.size(), c.expected.size()) << c.name << Joined(problems);
    }
}

TEST(ContentCheckSprites, ShippedCheckReadsTheAtlasFiles)
{
    TableFolder folder("content-atlas");
    folder.CopyShipped();
    // Takes away the atlas file in the copied folder, so the loss has to be noticed by the real
    // file reading and not by a function passed in.
    std::filesystem::remove(folder.root() / "UI" / "Atlas" / "Merge.xml");
    // Points the resources at the copy after the file is gone, so the check that follows looks for
    // the atlas there.
    engine::Resources::SetRoot(folder.root());
    std::vector<std::string> problems = CheckShippedTables();
    // Compares the full list: the copied tables pass, so the missing atlas must be the single
    // problem, with none for the sprites it held.
    EXPECT_EQ(problems, std::vector<std::string>{"atlas \"UI/Atlas/Merge\" is missing"});
}
} // namespace

namespace
{
TEST(ContentCheckSprites, TemplatesNamingAMissingAtlasSpriteAreListed)
{
    auto dir = testsupport::MakeTempDir("template-sprites");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the check opens the file. The missing sprite sits in a child node, which forces a
    // walk down the tree, and expSprite shows that keys other than sprite are looked at too.
    std::ofstream(dir / "Pop.json") << R"({"name": "Pop", "components": [{"type": "Image", "sprite": "UI/Atlas/Common#coin"}],
        "children": [{"name": "Icon", "components": [{"type": "Image", "sprite": "UI/Atlas/Common#no_such_icon"},
                     {"type": "Bar", "expSprite": "UI/Atlas/Nowhere#exp", "sprite": "UI/Home/Sprites/red_dot"}]}]})";
    // Takes a list of folders and the same kind of atlas function as the table check, here the one
    // that reads the shipped atlases.
    std::vector<std::string> problems = CheckTemplateSprites({dir}, ShippedAtlasSprites);
    // Two problems from four references. The coin exists in its atlas, and red_dot has no #
    // between atlas and sprite, so neither is listed. A missing atlas is reported here through the
    // sprite that names it.
    EXPECT_EQ(problems, (std::vector<std::string>{"Pop.json: sprite \"UI/Atlas/Common#no_such_icon\" is missing",
                                                  "Pop.json: sprite \"UI/Atlas/Nowhere#exp\" is missing"}));
}
} // namespace
