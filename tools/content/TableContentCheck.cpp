/*
 * Tests the loaded game tables against the rules the game relies on, and the sprite names used by
 * tables, templates and fixed code against the atlases. Checker does the table part: Run() first
 * fills id sets and lookup maps in Index(), then calls the table methods, which add lines to one
 * shared list through Fail() and carry on, so a single run reports many problems. SpritesInUse()
 * lists the sprites wanted, and CheckSprites() compares that list with what a callback says each
 * atlas holds. CheckShippedTables() joins it all for the shipped data: load, contents, table
 * sprites, template sprites.
 */
#include "tools/content/TableContentCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "core/data/ArtAtlases.h"
#include "core/data/tables/CompositeFormat.h"
#include "core/data/tables/GameTextKeys.h"
#include "engine/assets/Resources.h"
#include "engine/core/Application.h"

namespace
{
// Values the game's code fixes (its constants), repeated here as the rules they make.
constexpr int kTankMaxLevel = 15;
// The skill sets further down hold row positions counted from 0, not ids. Position 14 is the row
// with id 15, so an entry copied from the table's id column would be one too high.
constexpr int kSkillCount = 40;
constexpr int kFragmentBoxKinds = 4; // a dropped box is named by its chapter position, 1 to 4
// The least number of rows each of the two wheel types must have in "turntable"; more rows are
// allowed.
constexpr int kWheelSectors = 6;
// Production sums (offline coins, the store's coin offers) are 32-bit: a full board of 20 tanks may
// earn for at most 6 hours (2160 periods of 10 s).
constexpr std::int64_t kBoardCells = 20;
constexpr std::int64_t kMaxProductionPeriods = 2160;
// Kept as a 64-bit constant so that the product it is compared with is also worked out in 64 bits
// and cannot wrap before the test.
constexpr std::int64_t kMaxInt32 = 2147483647;
// These maximums bound a tank's base values plus its parts in Tanks(). The ones for attack, range
// and critical chance also bound each drone level in DroneLevels().
constexpr float kMaxAttack = 3000;
constexpr float kMaxLife = 3000;
constexpr float kMaxDefend = 300;
constexpr float kMaxCrit = 0.3f;
constexpr float kMaxRange = 14;
constexpr float kMaxMoveSpeed = 15;
const char* const kFirstChapter = "Desert";
// Compared byte for byte with equip_name. The order here is the order of the list LastParts()
// returns, and the error text in Equips() spells the five names out again, so a change has to be
// made in both places.
const char* const kPartNames[] = {"炮弹", "瞄准镜", "炮台", "装甲", "引擎"};
// The four reward type names as the reward tables spell them. They decide what type_id means: a
// tank id, a fragment id, or nothing for diamonds and coins.
const std::string kTank = "坦克";
const std::string kFragment = "碎片";
const std::string kDiamond = "钻石";
const std::string kCoin = "金币";

// Skill positions by what the battle does with them.
const std::set<int> kTimedSkills = {14, 16, 19, 20, 21, 28, 35, 37}; // need cdTime
// Overlaps the timed set without matching it: 22 and 38 need hurtChange but no cdTime, while 14,
// 28 and 37 need cdTime but no hurtChange.
const std::set<int> kWeaponSkills = {16, 19, 20, 21, 22, 35, 38}; // need hurtChange
// Skills that are a switch: a second stack would change nothing.
const std::set<int> kSwitchSkills = {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                     28, 32, 33, 34, 35, 36, 37, 38, 39};
// Tank-specific skills: position -> the tank whose gun it changes.
const std::map<int, int> kTankSkills = {{22, 1}, {23, 2}, {24, 3}};

// Prints a number with the stream's default six significant digits, so 0.3f reads "0.3" in a
// message where std::to_string would give "0.300000".
std::string Num(double v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

// Decodes UTF-8 and tells whether any CJK ideograph is in the text.
bool HasChinese(const std::string& text)
{
    // Each round decodes one sequence and steps over its whole length. The three bytes E5 9D A6
    // give (5 << 12) | (0x1D << 6) | 0x26 = 0x5766, which lies in the first range below.
    for (size_t i = 0; i < text.size();)
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        unsigned cp = c;
        size_t len = 1;
        if (c >= 0xF0 && i + 3 < text.size())
        {
            // Masking with an unsigned constant keeps the low six bits of a following byte even
            // where char is signed and the byte reads as negative.
            cp = ((c & 0x07u) << 18) | ((text[i + 1] & 0x3Fu) << 12) | ((text[i + 2] & 0x3Fu) << 6) | (text[i + 3] & 0x3Fu);
            len = 4;
        }
        else if (c >= 0xE0 && i + 2 < text.size())
        {
            cp = ((c & 0x0Fu) << 12) | ((text[i + 1] & 0x3Fu) << 6) | (text[i + 2] & 0x3Fu);
            len = 3;
        }
        else if (c >= 0xC0 && i + 1 < text.size())
        {
            cp = ((c & 0x1Fu) << 6) | (text[i + 1] & 0x3Fu);
            len = 2;
        }
        // The first range runs from extension A through the main ideograph block, the second
        // covers the supplementary planes. CJK punctuation such as U+3002 and full-width forms lie
        // outside both, so a text made only of them does not count as Chinese.
        if ((cp >= 0x3400 && cp <= 0x9FFF) || (cp >= 0x20000 && cp <= 0x2FFFF))
            return true;
        // A sequence cut off at the end of the text matches none of the branches and keeps length
        // 1, with the raw byte as its value. That is at most 0xFF, so it cannot match a range, and
        // the loop still moves forward.
        i += len;
    }
    return false;
}

// Keeps empty parts and trims nothing: "a,,b" gives three parts, "a," gives "a" and "", and an
// empty text gives one empty part rather than none. Callers that treat empty as "no entries" must
// test for it first.
std::vector<std::string> Split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true)
    {
        size_t end = text.find(sep, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// Made for one Run() on one set of tables. It keeps a reference to the tables and pointers to
// their rows, so they must stay alive and unchanged while it works.
class Checker
{
public:
    explicit Checker(const GameTables& t) : t_(t) {}

    std::vector<std::string> Run()
    {
        // Must come first: the methods after it look ids up in what it fills, and with empty sets
        // every reference would be reported as broken. The order of the others only sets the order
        // of the report, since none of them reads another's result.
        Index();
        Tanks();
        Equips();
        Drones();
        DroneLevels();
        Fragments();
        FragBoxes();
        Merges();
        // The last argument tells whether a tank may be a reward. Only map_reward allows it; the
        // other two tables with the same row type do not.
        Rewards("map_reward", t_.mapRewards, true);
        Rewards("store_box_frag", t_.storeBoxFrags, false);
        Rewards("military_rewards", t_.militaryRewards, false);
        MapBoxes();
        Maps();
        ChapterLevelTables();
        MapIntros();
        Stores();
        Players();
        LevelExps();
        Skills();
        Turntable();
        DailyRewards();
        Tasks();
        Localization();
        // out_ is a member, so a plain return would copy it. The move leaves the checker without
        // its list, which is fine because the object is used once.
        return std::move(out_);
    }

private:
    // Only records the problem and returns. A caller whose next step would use the bad value, for
    // example as an index, has to skip that step itself.
    void Fail(const std::string& where, const std::string& what) { out_.push_back(where + ": " + what); }

    // Builds the label that starts a message, e.g. "tank[0] (id 1)". The number in brackets is the
    // row counted from 0, so it normally is one less than the id where ids run in order.
    static std::string Row(const char* table, size_t i, const std::string& id)
    {
        return std::string(table) + "[" + std::to_string(i) + "] (id " + id + ")";
    }
    static std::string Row(const char* table, size_t i, int id) { return Row(table, i, std::to_string(id)); }

    // A Chinese text and its English twin: both present, the Chinese one Chinese, the English one not.
    void Texts(const std::string& where, const char* field, const std::string& zh, const std::string& en)
    {
        // The English field's name is made by adding "_en", so callers pass the base name: "name"
        // yields "name_en is empty". Each language gets at most one line, because the check for
        // Chinese is skipped for an empty text.
        std::string f(field);
        if (zh.empty())
            Fail(where, f + " is empty");
        else if (!HasChinese(zh))
            Fail(where, f + " \"" + zh + "\" holds no Chinese");
        if (en.empty())
            Fail(where, f + "_en is empty");
        else if (HasChinese(en))
            Fail(where, f + "_en \"" + en + "\" holds Chinese");
    }

    // Requires row i to hold id i + 1, since such tables are read by position. One gap shows up in
    // every row after it: ids 1, 3, 4 report row 1 (expected 2) and row 2 (expected 3). The text
    // in why tells the reader what depends on the order.
    template <class Rows, class IdOf>
    void IdsInOrder(const char* table, const Rows& rows, IdOf idOf, const char* why)
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (idOf(rows[i]) != static_cast<int>(i) + 1)
                Fail(Row(table, i, idOf(rows[i])), "expected id " + std::to_string(i + 1) + " (" + why + ")");
    }

    // For tables that are looked up by id, where order is free but a repeat is ambiguous. Ids are
    // compared as text, so callers with number ids convert them.
    template <class Rows, class IdOf> void UniqueIds(const char* table, const Rows& rows, IdOf idOf)
    {
        std::map<std::string, size_t> seen;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            std::string id = idOf(rows[i]);
            // emplace leaves the first entry in place, so a third row with the same id is also
            // reported against the first one, not the second.
            auto [it, fresh] = seen.emplace(id, i);
            if (!fresh)
                Fail(Row(table, i, id), "id repeats row " + std::to_string(it->second));
        }
    }

    // Needed because the row loops report nothing when there are no rows, so an empty table would
    // otherwise pass.
    void NotEmpty(const char* table, size_t count)
    {
        if (count == 0)
            Fail(std::string("table \"") + table + "\"", "has no rows");
    }

    // Fills the lookups from the raw rows without judging them. Where an id repeats, the set or
    // map keeps a single entry, and the table's own method reports the repeat.
    void Index()
    {
        for (const auto& r : t_.tanks)
            tankIds_.insert(r.id);
        for (const auto& r : t_.drones)
            droneIds_.insert(r.id);
        for (const auto& r : t_.fragments)
            fragmentIds_.insert(r.id);
        // Stores pointers to the rows, so following a reward or box id needs no second search
        // through the table.
        for (const auto& r : t_.mapRewards)
            mapRewardById_.emplace(r.id, &r);
        for (const auto& r : t_.mapBoxes)
            mapBoxById_.emplace(r.id, &r);
        for (const auto& r : t_.storeBoxFrags)
            storeRewardIds_.insert(r.id);
        for (const auto& r : t_.storeBoxes)
            storeBoxIds_.insert(r.id);
        for (const auto& r : t_.militaryRewards)
            militaryRewardIds_.insert(r.id);
        // Keeps the row position, not just the id, so that Maps() can step from a prev_id to the
        // row it names.
        for (size_t i = 0; i < t_.maps.size(); ++i)
            mapIndex_.emplace(t_.maps[i].id, i);
        for (const auto& r : t_.players)
            rankLevels_.insert(r.level);
        // Group r1 comes first on purpose: emplace keeps the first entry, so a tank given on day 2
        // of r1 and again in r3 stays at 2. One given only in a later group gets -1, which no
        // positive login day on a tank or drone row can equal.
        for (const auto* group : {&t_.dailyRewards.r1, &t_.dailyRewards.r2, &t_.dailyRewards.r3,
                                  &t_.dailyRewards.r4, &t_.dailyRewards.r5})
            for (const auto& r : *group)
            {
                if (r.type == DailyRewardsType::Tank)
                    dailyTanks_.emplace(r.otherId, group == &t_.dailyRewards.r1 ? r.id : -1);
                if (r.type == DailyRewardsType::Drone)
                    dailyDrones_.emplace(r.otherId, group == &t_.dailyRewards.r1 ? r.id : -1);
            }
    }

    // The best rows of a tank's part: the last row of each part (nullptr when the part has none).
    std::vector<const EquipVO*> LastParts(int tankId) const
    {
        // The search does not stop at the first match, so a later row replaces an earlier one.
        // This rests on the rows of a part standing in rising level order, and Equips() reports a
        // row that gives less than the one before it.
        std::vector<const EquipVO*> last;
        for (const char* part : kPartNames)
        {
            const EquipVO* found = nullptr;
            for (const auto& e : t_.equips)
                if (e.tank_id == tankId && e.equip_name == part)
                    found = &e;
            // Pushed even when null, so the result has one entry for each name in kPartNames and
            // callers must test each pointer.
            last.push_back(found);
        }
        return last;
    }

    void Tanks()
    {
        NotEmpty("tank", t_.tanks.size());
        IdsInOrder("tank", t_.tanks, [](const TankBasicVO& r) { return r.id; }, "rows are addressed by id - 1");
        for (size_t i = 0; i < t_.tanks.size(); ++i)
        {
            const TankBasicVO& r = t_.tanks[i];
            std::string w = Row("tank", i, r.id);
            Texts(w, "name", r.name, r.name_en);
            Texts(w, "des", r.des, r.des_en);
            for (auto [field, values] : {std::pair{"attack", &r.attack}, std::pair{"life", &r.life}})
            {
                // The lists hold one value per merge level, with level n at index n - 1.
                if (values->size() != static_cast<size_t>(kTankMaxLevel))
                    Fail(w, std::string(field) + " has " + std::to_string(values->size()) + " entries, expected " +
                                std::to_string(kTankMaxLevel) + " (merge levels 1 to " +
                                std::to_string(kTankMaxLevel) + ")");
                // Runs over the entries that exist, so a list of the wrong length still has its
                // values checked. Equal neighbours are allowed; with 100, 120, 110 the step at k =
                // 2 reports a fall from level 2 to 3.
                for (size_t k = 0; k < values->size(); ++k)
                {
                    if ((*values)[k] <= 0)
                        Fail(w, std::string(field) + " of level " + std::to_string(k + 1) + " is not above 0");
                    if (k > 0 && (*values)[k] < (*values)[k - 1])
                        Fail(w, std::string(field) + " falls from level " + std::to_string(k) + " to " +
                                    std::to_string(k + 1));
                }
            }
            // Tanks and drones share this enum but not its allowed values: here COIN is refused
            // and VIDEO accepted, in Drones() it is the other way round.
            switch (r.unlocktype)
            {
            case DroneUnlockType::FREE:
                break;
            case DroneUnlockType::LOGIN: {
                // For LOGIN, value is a day and not a price. It must equal the day that Index()
                // found for this tank in week group 1.
                auto it = dailyTanks_.find(r.id);
                if (it == dailyTanks_.end())
                    Fail(w, "is unlocked by login but no daily reward gives tank " + std::to_string(r.id));
                else if (it->second != r.value)
                    Fail(w, "value " + std::to_string(r.value) + " should be the login day that gives it (" +
                                std::to_string(it->second) + ")");
                break;
            }
            case DroneUnlockType::DIAMOND:
            case DroneUnlockType::VIDEO:
                if (r.value <= 0)
                    Fail(w, "value must be above 0 for its unlock type");
                break;
            case DroneUnlockType::COIN:
                Fail(w, "unlock type COIN has no way to unlock a tank in the garage");
                break;
            default:
                Fail(w, "unlocktype " + std::to_string(static_cast<int>(r.unlocktype)) + " is not one of 1 to 5");
            }
            if (r.id == 1 && r.unlocktype != DroneUnlockType::FREE)
                Fail(w, "tank 1 must be FREE (the first battle and new saves use it)");
            // Written as a negated range so that a NaN, for which every comparison is false, is
            // reported as well. The same form is used for the other "above 0" tests.
            if (!(r.fireRate > 0 && r.fireRate < 1))
                Fail(w, "fireRate " + Num(r.fireRate) + " is not between 0 and 1 second");
            if (!(r.attackFar > 0))
                Fail(w, "attackFar " + Num(r.attackFar) + " is not above 0");
            if (!(r.moveSpeed > 0))
                Fail(w, "moveSpeed " + Num(r.moveSpeed) + " is not above 0");
            if (r.criticalChance < 0 || r.bulletRandOffset < 0 || r.bulletRandOffset >= 1 || r.defendVal < 0)
                Fail(w, "criticalChance, defendVal and bulletRandOffset must be 0 or more, bulletRandOffset below 1");
            // The sums below start from back(), which is undefined on an empty list and would be
            // the wrong level on a short one. The wrong length has already been reported, so the
            // row ends here.
            if (r.attack.size() != static_cast<size_t>(kTankMaxLevel) || r.life.size() != static_cast<size_t>(kTankMaxLevel))
                continue;
            // At the top merge level with every part at its last row, within the garage's bars.
            float life = r.life.back(), attack = r.attack.back(), defend = r.defendVal, crit = r.criticalChance,
                  range = r.attackFar, move = r.moveSpeed, spread = r.bulletRandOffset, speed = 0;
            // Adds the last row of each part to the tank's own values. A missing part counts as
            // nothing here, and Equips() reports it.
            for (const EquipVO* p : LastParts(r.id))
                if (p != nullptr)
                {
                    life += p->life;
                    attack += p->attack;
                    defend += p->defend;
                    crit += p->crit;
                    range += p->far;
                    move += p->move_speed;
                    // Accuracy is zero or negative in valid data, so adding it narrows the spread.
                    // A spread of 0.2 with an accuracy of -0.25 would end at -0.05, which the test
                    // below the caps reports.
                    spread += p->accuracy;
                    // Starts from 0 because it is a percentage the parts take off the fire
                    // interval, not a value the tank has itself. It is bounded well short of 100,
                    // where no interval would be left.
                    speed += p->attack_speed;
                }
            // A value exactly at the maximum passes; only going beyond it is reported.
            auto cap = [&](const char* what, float v, float max) {
                if (v > max)
                    Fail(w, std::string("top ") + what + " " + Num(v) + " passes the garage maximum " + Num(max));
            };
            cap("life", life, kMaxLife);
            cap("attack", attack, kMaxAttack);
            cap("defence", defend, kMaxDefend);
            cap("critical chance", crit, kMaxCrit);
            cap("range", range, kMaxRange);
            cap("move speed", move, kMaxMoveSpeed);
            if (spread < 0)
                Fail(w, "top spread " + Num(spread) + " is below 0 (the sight gives more accuracy than there is)");
            if (speed >= 90)
                Fail(w, "parts take " + Num(speed) + " % off the fire interval (at most 90)");
        }
    }

    void Equips()
    {
        NotEmpty("equip", t_.equips.size());
        // Row numbers for each pair of tank and part, in table order. The two loops after the
        // first pass use them to find missing parts and to compare neighbouring levels.
        std::map<std::pair<int, std::string>, std::vector<size_t>> parts;
        for (size_t i = 0; i < t_.equips.size(); ++i)
        {
            const EquipVO& e = t_.equips[i];
            std::string w = Row("equip", i, std::to_string(e.tank_id) + " " + e.equip_name);
            if (!tankIds_.count(e.tank_id))
                Fail(w, "tank_id " + std::to_string(e.tank_id) + " is not a tank");
            if (std::none_of(std::begin(kPartNames), std::end(kPartNames),
                             [&](const char* p) { return e.equip_name == p; }))
                Fail(w, "equip_name \"" + e.equip_name + "\" is not one of 炮弹, 瞄准镜, 炮台, 装甲, 引擎");
            if (e.equip_name_en.empty() || HasChinese(e.equip_name_en))
                Fail(w, "equip_name_en must be an English name");
            if (e.diamond < 0 || e.coin < 0 || e.cost < 0 || e.cost2 < 0)
                Fail(w, "a price is negative");
            // The upgrade popup always shows and charges the first fragment, so it must exist.
            if (!fragmentIds_.count(e.fragment_id))
                Fail(w, "fragment_id " + std::to_string(e.fragment_id) + " is not a fragment");
            // The second fragment is optional, and 0 or less means there is none, so it is looked
            // up only when set.
            if (e.fragment_id2 > 0 && !fragmentIds_.count(e.fragment_id2))
                Fail(w, "fragment_id2 " + std::to_string(e.fragment_id2) + " is not a fragment");
            // Both set or both unset passes. A second fragment with cost2 of 0 fails, and so does
            // a cost2 of 5 without a second fragment.
            if ((e.fragment_id2 > 0) != (e.cost2 > 0))
                Fail(w, "fragment_id2 and cost2 go together");
            if (e.accuracy > 0)
                Fail(w, "accuracy " + Num(e.accuracy) + " above 0 would widen the spread");
            if (e.attack_speed < 0 || e.life < 0 || e.attack < 0 || e.move_speed < 0 || e.crit < 0 || e.defend < 0 ||
                e.far < 0)
                Fail(w, "a stat contribution is negative");
            // Rows with an unknown tank or part name are grouped too, so their levels are still
            // compared with each other.
            parts[{e.tank_id, e.equip_name}].push_back(i);
        }
        // Goes through the wanted pairs rather than the rows, because a part with no rows at all
        // never appears in the map.
        for (const TankBasicVO& tank : t_.tanks)
            for (const char* part : kPartNames)
                if (!parts.count({tank.id, part}))
                    Fail("equip", "tank " + std::to_string(tank.id) + " has no rows for the part " + part);
        // Each level gives at least what the one before gave and costs at least as much.
        for (const auto& [key, rows] : parts)
            for (size_t k = 1; k < rows.size(); ++k)
            {
                // The messages count a part's first row as level 2, so k = 1 compares level 3 with
                // level 2.
                const EquipVO& a = t_.equips[rows[k - 1]];
                const EquipVO& b = t_.equips[rows[k]];
                std::string w = Row("equip", rows[k], std::to_string(key.first) + " " + key.second);
                // Equal values are allowed, so a level may improve just one stat. Accuracy is
                // compared the other way round because a lower value is the better one.
                if (b.life < a.life || b.attack < a.attack || b.attack_speed < a.attack_speed ||
                    b.move_speed < a.move_speed || b.crit < a.crit || b.defend < a.defend || b.far < a.far ||
                    b.accuracy > a.accuracy)
                    Fail(w, "level " + std::to_string(k + 2) + " gives less than level " + std::to_string(k + 1));
                // Looks at coins and diamonds only; the fragment amounts may go down from one
                // level to the next.
                if (b.coin < a.coin || b.diamond < a.diamond)
                    Fail(w, "level " + std::to_string(k + 2) + " costs less than level " + std::to_string(k + 1));
            }
    }

    void Drones()
    {
        NotEmpty("drone", t_.drones.size());
        IdsInOrder("drone", t_.drones, [](const DroneBasicVO& r) { return r.id; }, "drone n is card n - 1");
        for (size_t i = 0; i < t_.drones.size(); ++i)
        {
            const DroneBasicVO& r = t_.drones[i];
            std::string w = Row("drone", i, r.id);
            Texts(w, "name", r.name, r.name_en);
            Texts(w, "des", r.des, r.des_en);
            switch (r.unlocktype)
            {
            case DroneUnlockType::FREE:
                break;
            case DroneUnlockType::LOGIN: {
                // As for tanks, value must be the day in week group 1 on which the login reward
                // gives this drone.
                auto it = dailyDrones_.find(r.id);
                if (it == dailyDrones_.end())
                    Fail(w, "is unlocked by login but no daily reward gives drone " + std::to_string(r.id));
                else if (it->second != r.value)
                    Fail(w, "value " + std::to_string(r.value) + " should be the login day that gives it (" +
                                std::to_string(it->second) + ")");
                break;
            }
            // Both kinds of price sit in the same field, and the unlock type tells which currency
            // it is in.
            case DroneUnlockType::DIAMOND:
            case DroneUnlockType::COIN:
                if (r.value <= 0)
                    Fail(w, "value must be the price, above 0");
                break;
            case DroneUnlockType::VIDEO:
                Fail(w, "unlock type VIDEO has no way to unlock a drone");
                break;
            default:
                Fail(w, "unlocktype " + std::to_string(static_cast<int>(r.unlocktype)) + " is not one of 1 to 5");
            }
            if (r.id == 1 && r.unlocktype != DroneUnlockType::FREE)
                Fail(w, "drone 1 must be FREE (the drone tutorial puts it to use)");
        }
    }

    void DroneLevels()
    {
        NotEmpty("drone_level", t_.droneLevels.size());
        UniqueIds("drone_level", t_.droneLevels, [](const DroneLevelVO& r) { return std::to_string(r.id); });
        // Row numbers per drone in table order. The rows of different drones may be mixed, as only
        // the order within one drone matters below.
        std::map<int, std::vector<size_t>> byDrone;
        for (size_t i = 0; i < t_.droneLevels.size(); ++i)
        {
            const DroneLevelVO& r = t_.droneLevels[i];
            std::string w = Row("drone_level", i, r.id);
            if (!droneIds_.count(r.droneId))
                Fail(w, "droneId " + std::to_string(r.droneId) + " is not a drone");
            byDrone[r.droneId].push_back(i);
            // Counts how many ways of paying are set. Level 1 may have none, each higher level
            // needs one, and no row may have two.
            int ways = (r.costDiamond > 0 ? 1 : 0) + (r.costCoin > 0 ? 1 : 0) + (r.watchad ? 1 : 0);
            if (ways > 1)
                Fail(w, "sets more than one of costDiamond, costCoin and watchad");
            if (r.level > 1 && ways == 0)
                Fail(w, "the upgrade to level " + std::to_string(r.level) + " has no price");
            if (!(r.fireRate > 0 && r.fireRate < 1))
                Fail(w, "fireRate " + Num(r.fireRate) + " is not between 0 and 1 second");
            if (!(r.attack > 0) || r.attack > kMaxAttack)
                Fail(w, "attack " + Num(r.attack) + " is not above 0 and within " + Num(kMaxAttack));
            if (!(r.attackFar > 0) || r.attackFar > kMaxRange)
                Fail(w, "attackFar " + Num(r.attackFar) + " is not above 0 and within " + Num(kMaxRange));
            if (r.criticalChance < 0 || r.criticalChance > kMaxCrit)
                Fail(w, "criticalChance " + Num(r.criticalChance) + " is not within 0 to " + Num(kMaxCrit));
            if (r.bulletRandOffset < 0 || r.bulletRandOffset >= 1)
                Fail(w, "bulletRandOffset " + Num(r.bulletRandOffset) + " is not within 0 to 1");
            // Each comparison gives 0 or 1, so the sum is the number of skill effects the row has.
            // None at all is allowed.
            int skills = (r.addLife > 0) + (r.settlementIncrease > 0) + (r.protectedInterval > 0);
            if (skills > 1)
                Fail(w, "has more than one of addLife, settlementIncrease and protectedInterval");
            Texts(w, "skillDes", r.skillDes, r.skillDes_en);
        }
        if (!byDrone.count(1))
            Fail("drone_level", "drone 1 has no rows (drone ids below 2 use drone 1's rows)");
        // A second pass, by drone, because comparing a level with the one before it needs that
        // drone's rows together.
        for (const DroneBasicVO& d : t_.drones)
        {
            auto it = byDrone.find(d.id);
            if (it == byDrone.end())
            {
                Fail("drone_level", "drone " + std::to_string(d.id) + " has no level rows");
                continue;
            }
            // The skill kind seen so far, 0 while no row has had one. Rows without a skill do not
            // reset it, so kinds 0, 1, 0, 1 pass while 0, 1, 2 is reported at the third row.
            int kind = 0;
            for (size_t k = 0; k < it->second.size(); ++k)
            {
                const DroneLevelVO& r = t_.droneLevels[it->second[k]];
                // Tests position against level, which finds gaps, repeats and wrong order in one
                // comparison: levels 1, 3 are reported at the second row.
                if (r.level != static_cast<int>(k) + 1)
                    Fail(Row("drone_level", it->second[k], r.id),
                         "level " + std::to_string(r.level) + " where drone " + std::to_string(d.id) +
                             "'s row " + std::to_string(k + 1) + " should have level " + std::to_string(k + 1));
                // If a row wrongly sets several effects, the first in this order counts. The row
                // itself has already been reported in the first pass.
                int rowKind = r.addLife > 0 ? 1 : r.settlementIncrease > 0 ? 2 : r.protectedInterval > 0 ? 3 : 0;
                if (rowKind != 0 && kind != 0 && rowKind != kind)
                    Fail(Row("drone_level", it->second[k], r.id),
                         "changes drone " + std::to_string(d.id) + "'s skill kind");
                // Takes the new kind even after a mismatch, so following rows of the same new kind
                // are not reported again.
                if (rowKind != 0)
                    kind = rowKind;
                if (k > 0)
                {
                    const DroneLevelVO& p = t_.droneLevels[it->second[k - 1]];
                    // The fire rate is compared the other way round: it is a time in seconds, so a
                    // higher value means slower fire. Standing still from level to level is
                    // allowed.
                    if (r.attack < p.attack || r.attackFar < p.attackFar || r.criticalChance < p.criticalChance ||
                        r.fireRate > p.fireRate)
                        Fail(Row("drone_level", it->second[k], r.id),
                             "level " + std::to_string(r.level) + " is weaker than level " + std::to_string(p.level));
                }
            }
        }
    }

    void Fragments()
    {
        NotEmpty("fragment", t_.fragments.size());
        IdsInOrder("fragment", t_.fragments, [](const FragmentVO& r) { return r.id; }, "boxes address them by id - 1");
        std::map<std::string, std::vector<int>> levelsByName;
        std::map<std::string, std::string> enByName;
        for (size_t i = 0; i < t_.fragments.size(); ++i)
        {
            const FragmentVO& r = t_.fragments[i];
            std::string w = Row("fragment", i, r.id);
            if (r.level < 1 || r.level > 5)
                Fail(w, "level " + std::to_string(r.level) + " is not a quality 1 to 5");
            Texts(w, "name", r.name, r.name_en);
            Texts(w, "des", r.des, r.des_en);
            // Rows that share a name are the qualities of one fragment kind. Their levels are
            // gathered here and judged after the loop, when all of them are known.
            levelsByName[r.name].push_back(r.level);
            // The first row of a kind sets the English name, and later rows are compared with that
            // one.
            auto [it, fresh] = enByName.emplace(r.name, r.name_en);
            if (!fresh && it->second != r.name_en)
                Fail(w, "name_en \"" + r.name_en + "\" differs from \"" + it->second + "\" of the same kind \"" +
                            r.name + "\"");
            // The test for empty is needed because Split() turns an empty text into one empty
            // name, which would then be reported as an unknown chapter.
            if (!r.from.empty())
                for (const std::string& chapter : Split(r.from, ','))
                    if (!mapIndex_.count(chapter))
                        Fail(w, "from names \"" + chapter + "\", which is not a chapter id");
        }
        for (auto& [name, levels] : levelsByName)
        {
            // After sorting, the levels must read 1, 2, 3 and so on. Levels 1, 4, 2, 2 become 1,
            // 2, 2, 4 and fail at the third place, so a gap and a repeat are caught by the same
            // test.
            std::sort(levels.begin(), levels.end());
            for (size_t k = 0; k < levels.size(); ++k)
                if (levels[k] != static_cast<int>(k) + 1)
                {
                    Fail("fragment", "the kind \"" + name + "\" does not hold levels 1 to " +
                                         std::to_string(levels.size()) + " once each");
                    // One line describes the whole kind, and after the first mismatch the later
                    // places would usually mismatch too.
                    break;
                }
        }
    }

    void FragBoxes()
    {
        IdsInOrder("box", t_.fragBoxes, [](const FragBoxVO& r) { return r.id; }, "box n is row n - 1");
        // Also covers an empty table, so no separate call of NotEmpty() is needed.
        if (t_.fragBoxes.size() < static_cast<size_t>(kFragmentBoxKinds))
            Fail("box", "has " + std::to_string(t_.fragBoxes.size()) + " boxes, expected at least " +
                            std::to_string(kFragmentBoxKinds) + " (chapters drop boxes 1 to 4)");
        for (size_t i = 0; i < t_.fragBoxes.size(); ++i)
        {
            const FragBoxVO& b = t_.fragBoxes[i];
            std::string w = Row("box", i, b.id);
            if (b.fragment_id.empty())
                Fail(w, "gives no fragment");
            // Box k drops in the chapter at position k (the 4th box from the 4th chapter on).
            const MapVO* chapter = nullptr;
            // Stays null for boxes past the fourth or when there are fewer chapters. The rule
            // about where a fragment drops then does not apply.
            if (i < static_cast<size_t>(kFragmentBoxKinds) && i < t_.maps.size())
                chapter = &t_.maps[i];
            for (int f : b.fragment_id)
            {
                // Tests the position rather than looking in fragmentIds_, because the row is read
                // at f - 1 next. With ids out of order, a known id could still point past the end
                // of the table.
                if (f < 1 || static_cast<size_t>(f) > t_.fragments.size())
                {
                    Fail(w, "fragment_id " + std::to_string(f) + " is not a fragment");
                    continue;
                }
                const FragmentVO& frag = t_.fragments[static_cast<size_t>(f) - 1];
                auto from = Split(frag.from, ',');
                // A fragment with an empty from list splits into one empty name, which matches no
                // named chapter, so a chapter's box may not give it.
                if (chapter != nullptr && std::find(from.begin(), from.end(), chapter->id) == from.end())
                    Fail(w, "gives fragment " + std::to_string(f) + ", which does not drop in its chapter \"" +
                                chapter->id + "\"");
            }
        }
    }

    void Merges()
    {
        NotEmpty("merge", t_.merges.size());
        if (!t_.merges.empty() && (t_.merges[0].tank_id != 1 || t_.merges[0].level != 1))
            Fail("merge[0]", "the first row must be tank 1 level 1 (the tutorial's first purchase)");
        // Row numbers per tank in table order, so that the level order can be tested as the table
        // has it.
        std::map<int, std::vector<size_t>> byTank;
        for (size_t i = 0; i < t_.merges.size(); ++i)
        {
            const MergeVO& m = t_.merges[i];
            std::string w = Row("merge", i, std::to_string(m.tank_id) + " Lv" + std::to_string(m.level));
            if (!tankIds_.count(m.tank_id))
                Fail(w, "tank_id " + std::to_string(m.tank_id) + " is not a tank");
            if (m.coin <= 0 || m.rate <= 0)
                Fail(w, "coin and rate must be above 0");
            // The product is 64-bit. A full board for 6 hours is 20 * 2160 = 43200 payments, so
            // the highest rate that passes is 49710, which earns 2147472000; 49711 would earn
            // 2147515200 and go over the limit.
            if (kBoardCells * kMaxProductionPeriods * m.rate > kMaxInt32)
                Fail(w, "rate " + std::to_string(m.rate) +
                            ": a full board of it earns more than 2147483647 coins in 6 hours (32-bit sums)");
            byTank[m.tank_id].push_back(i);
        }
        for (const TankBasicVO& tank : t_.tanks)
        {
            auto it = byTank.find(tank.id);
            // A tank without rows gets an empty list, which then differs from the expected levels
            // and is reported like any other wrong set.
            std::vector<size_t> rows = it == byTank.end() ? std::vector<size_t>() : it->second;
            std::vector<int> levels;
            for (size_t i : rows)
                levels.push_back(t_.merges[i].level);
            std::vector<int> expected;
            for (int l = 1; l <= kTankMaxLevel; ++l)
                expected.push_back(l);
            // Comparing the two lists as a whole finds a missing, repeated, extra or misplaced
            // level at once, at the price of one general message.
            if (levels != expected)
                Fail("merge", "tank " + std::to_string(tank.id) + " must have one row per level 1 to " +
                                  std::to_string(kTankMaxLevel) + ", in level order");
            for (size_t k = 1; k < rows.size(); ++k)
            {
                const MergeVO& a = t_.merges[rows[k - 1]];
                const MergeVO& b = t_.merges[rows[k]];
                // Neighbours whose level does not rise are skipped, since the comparison above has
                // already reported them. Price and rate must truly grow here; equal values fail.
                if (b.level > a.level && (b.coin <= a.coin || b.rate <= a.rate))
                    Fail(Row("merge", rows[k], std::to_string(b.tank_id) + " Lv" + std::to_string(b.level)),
                         "price and rate must grow with the level");
            }
        }
    }

    // Checks the three reward tables that share this row type. What type_id must refer to follows
    // from the type text, and for diamonds and coins it is not looked at.
    void Rewards(const char* table, const std::vector<MapRewardVO>& rows, bool tanksAllowed)
    {
        NotEmpty(table, rows.size());
        UniqueIds(table, rows, [](const MapRewardVO& r) { return std::to_string(r.id); });
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const MapRewardVO& r = rows[i];
            std::string w = Row(table, i, r.id);
            if (r.count <= 0)
                Fail(w, "count must be above 0");
            if (r.type == kTank)
            {
                if (!tanksAllowed)
                    Fail(w, "a tank reward is never paid from this table");
                if (!tankIds_.count(r.type_id))
                    Fail(w, "type_id " + std::to_string(r.type_id) + " is not a tank");
            }
            else if (r.type == kFragment)
            {
                if (!fragmentIds_.count(r.type_id))
                    Fail(w, "type_id " + std::to_string(r.type_id) + " is not a fragment");
            }
            else if (r.type != kDiamond && r.type != kCoin)
                Fail(w, "type \"" + r.type + "\" is not 坦克, 碎片, 钻石 or 金币");
        }
    }

    void MapBoxes()
    {
        NotEmpty("map_box", t_.mapBoxes.size());
        UniqueIds("map_box", t_.mapBoxes, [](const MapBoxVO& r) { return std::to_string(r.id); });
        for (size_t i = 0; i < t_.mapBoxes.size(); ++i)
        {
            const MapBoxVO& b = t_.mapBoxes[i];
            std::string w = Row("map_box", i, b.id);
            Texts(w, "des", b.des, b.des_en);
            if (b.rewards.empty())
                Fail(w, "holds no reward");
            // Only the link is tested here. Whether the reward row itself is sound is the part of
            // Rewards().
            for (int id : b.rewards)
                if (!mapRewardById_.count(id))
                    Fail(w, "reward " + std::to_string(id) + " is not a map_reward row");
        }
    }

    const MapRewardVO* FirstReward(const MapBoxVO& box) const
    {
        if (box.rewards.empty())
            return nullptr;
        auto it = mapRewardById_.find(box.rewards[0]);
        return it == mapRewardById_.end() ? nullptr : it->second;
    }

    void Maps()
    {
        NotEmpty("map", t_.maps.size());
        UniqueIds("map", t_.maps, [](const MapVO& r) { return r.id; });
        if (!t_.maps.empty() && (t_.maps[0].id != kFirstChapter || !t_.maps[0].prev_id.empty()))
            Fail("map[0]", std::string("the first chapter must be \"") + kFirstChapter + "\" with an empty prev_id");
        // Counts the chapters with 10 or more levels; the table as a whole must have three of
        // them.
        int longChapters = 0;
        for (size_t i = 0; i < t_.maps.size(); ++i)
        {
            const MapVO& m = t_.maps[i];
            std::string w = Row("map", i, m.id);
            // The id becomes part of a resource path. A slash is refused separately because the
            // path could still be well formed while naming a folder inside another.
            if (!engine::Resources::IsValidPath(ChapterConfigPath(m.id)) || m.id.find('/') != std::string::npos)
                Fail(w, "id is not a resource folder name");
            Texts(w, "name", m.name, m.name_en);
            Texts(w, "airdropTip", m.airdropTip, m.airdropTip_en);
            if (i > 0)
            {
                // The three tests go from coarse to fine, so a row gets one line: no predecessor,
                // an unknown one, or a known one that is not the row before. Together they make
                // the chapters a single line in table order.
                if (m.prev_id.empty())
                    Fail(w, "only the first chapter has an empty prev_id");
                else if (!mapIndex_.count(m.prev_id))
                    Fail(w, "prev_id \"" + m.prev_id + "\" is not a chapter");
                else if (m.prev_id != t_.maps[i - 1].id)
                    Fail(w, "prev_id \"" + m.prev_id + "\" should be the chapter before it, \"" + t_.maps[i - 1].id +
                                "\"");
            }
            if (m.totalLevel >= 10)
                ++longChapters;
            // Passes the row's label along, so that problems with the boxes are reported under the
            // chapter that lists them.
            MapBoxesOf(m, w);
        }
        // The chain from each chapter back through prev_id must end at the first chapter.
        for (const MapVO& m : t_.maps)
        {
            // A fresh set for each chapter, so a loop is reported once for each chapter whose
            // chain runs into it.
            std::set<std::string> seen;
            std::string at = m.id;
            while (!at.empty())
            {
                // A failed insert means the walk has come back to a chapter it already passed.
                // Without this stop a loop such as A, B, A would never end.
                if (!seen.insert(at).second)
                {
                    Fail("map", "the chapter chain from \"" + m.id + "\" loops at \"" + at + "\"");
                    break;
                }
                auto it = mapIndex_.find(at);
                // An unknown predecessor ends the walk quietly, because the loop above has already
                // reported it.
                if (it == mapIndex_.end())
                    break;
                at = t_.maps[it->second].prev_id;
            }
        }
        std::map<std::string, int> successors;
        // Testing for exactly 2 gives one line per predecessor, however many more chapters follow
        // it.
        for (const MapVO& m : t_.maps)
            if (!m.prev_id.empty() && ++successors[m.prev_id] == 2)
                Fail("map", "two chapters follow \"" + m.prev_id + "\"");
        if (longChapters < 3)
            Fail("map", "has " + std::to_string(longChapters) + " chapters of 10 or more levels, expected at least 3");
    }

    void MapBoxesOf(const MapVO& m, const std::string& w)
    {
        // An empty list, or one starting with 0 or less, means the chapter has no boxes, and the
        // rest does not apply.
        if (m.map_box.empty() || m.map_box[0] <= 0)
            return;
        if (m.map_box.size() < 2)
            Fail(w, "has one box; the box strip places two or more");
        int prevLevel = 0;
        for (size_t k = 0; k < m.map_box.size(); ++k)
        {
            auto it = mapBoxById_.find(m.map_box[k]);
            if (it == mapBoxById_.end())
            {
                Fail(w, "map_box " + std::to_string(m.map_box[k]) + " is not a map_box row");
                // An unknown box leaves prevLevel as it was, so the next box is compared with the
                // last one that was found.
                continue;
            }
            const MapBoxVO& box = *it->second;
            if (box.map_level < 1 || box.map_level > m.totalLevel)
                Fail(w, "box " + std::to_string(box.id) + " opens at level " + std::to_string(box.map_level) +
                            ", outside 1 to " + std::to_string(m.totalLevel));
            // Boxes must stand in the order in which they open. Two boxes at the same level are
            // allowed.
            if (box.map_level < prevLevel)
                Fail(w, "box " + std::to_string(box.id) + " opens before the box in front of it");
            prevLevel = box.map_level;
            bool last = k + 1 == m.map_box.size();
            for (size_t r = 0; r < box.rewards.size(); ++r)
            {
                // Rewards that are unknown or not a tank are passed over here; unknown ids are
                // reported by MapBoxes().
                auto rw = mapRewardById_.find(box.rewards[r]);
                if (rw == mapRewardById_.end() || rw->second->type != kTank)
                    continue;
                // All three conditions must hold for a tank. In a last box with coins first and a
                // tank second, r is 1 and the list has two entries, so it is reported.
                if (!last || r != 0 || box.rewards.size() != 1)
                    Fail(w, "box " + std::to_string(box.id) +
                                " holds a tank; only the chapter's last box may, as its only reward");
                else
                {
                    // Searched by id and not read at id - 1, so a table with ids out of order
                    // still gives the right row. A tank that does not exist is left to Rewards().
                    auto tank = std::find_if(t_.tanks.begin(), t_.tanks.end(),
                                             [&](const TankBasicVO& t) { return t.id == rw->second->type_id; });
                    if (tank != t_.tanks.end() && tank->unlocktype == DroneUnlockType::FREE)
                        Fail(w, "box " + std::to_string(box.id) + " grants tank " + std::to_string(tank->id) +
                                    ", which is free anyway");
                    // In a chapter of 10 levels, a tank box that opens at level 8 is reported: the
                    // tank is meant as the prize for the whole chapter.
                    if (box.map_level != m.totalLevel)
                        Fail(w, "the tank box " + std::to_string(box.id) + " should stand at the last level " +
                                    std::to_string(m.totalLevel));
                }
            }
        }
    }

    void ChapterLevelTables()
    {
        // Level tables and chapters are paired by position, so the loop ends with the shorter
        // list.
        for (size_t c = 0; c < t_.chapterLevels.size() && c < t_.maps.size(); ++c)
        {
            const ChapterLevels& ch = t_.chapterLevels[c];
            std::string table = ChapterConfigPath(ch.chapterId);
            if (ch.levels.empty())
            {
                Fail("table \"" + table + "\"", "has no levels");
                // With no levels, the comparison with totalLevel below would only say the same
                // thing again.
                continue;
            }
            // The map row repeats the number of levels, and the box rules in MapBoxesOf() use that
            // number, so the two must agree.
            if (static_cast<int>(ch.levels.size()) != t_.maps[c].totalLevel)
                Fail(Row("map", c, t_.maps[c].id), "totalLevel " + std::to_string(t_.maps[c].totalLevel) +
                                                       " differs from the " + std::to_string(ch.levels.size()) +
                                                       " levels of " + table);
            for (size_t i = 0; i < ch.levels.size(); ++i)
            {
                const TankLevelVO& l = ch.levels[i];
                std::string w = table + "[" + std::to_string(i) + "] (lv " + std::to_string(l.lv) + ")";
                if (l.lv != static_cast<int>(i) + 1)
                    Fail(w, "expected lv " + std::to_string(i + 1) + " (row i is level i + 1)");
                if (l.count < 1)
                    Fail(w, "count must be at least 1 layout");
                // Compared as a number so that a value outside the named ones is found too.
                int type = static_cast<int>(l.type);
                if (type < 0 || type > 3)
                    Fail(w, "type " + std::to_string(type) + " is not 0 to 3");
                if (i == 0 && l.type != LevelType::Normal)
                    Fail(w, "the first level must be a normal level");
            }
        }
    }

    void MapIntros()
    {
        NotEmpty("map_intro", t_.mapIntros.size());
        // The chapter numbers that have an introduction. Numbers out of range get in as well but
        // do no harm, since only 1 to the number of chapters is asked for afterwards.
        std::set<int> chapters;
        for (size_t i = 0; i < t_.mapIntros.size(); ++i)
        {
            const MapIntroVO& r = t_.mapIntros[i];
            std::string w = Row("map_intro", i, r.img);
            if (r.img.empty())
                Fail(w, "img is empty");
            Texts(w, "name", r.name, r.name_en);
            Texts(w, "introduce", r.introduce, r.introduce_en);
            if (r.paragraph < 1 || static_cast<size_t>(r.paragraph) > t_.maps.size())
                Fail(w, "paragraph " + std::to_string(r.paragraph) + " is not a chapter number 1 to " +
                            std::to_string(t_.maps.size()));
            chapters.insert(r.paragraph);
        }
        for (size_t c = 0; c < t_.maps.size(); ++c)
            if (!chapters.count(static_cast<int>(c) + 1))
                Fail(Row("map", c, t_.maps[c].id), "has no enemy introduction (map_intro paragraph " +
                                                       std::to_string(c + 1) + ")");
    }

    void Stores()
    {
        NotEmpty("store", t_.stores.size());
        UniqueIds("store", t_.stores, [](const StoreVO& r) { return std::to_string(r.id); });
        bool openBox = false;
        for (size_t i = 0; i < t_.stores.size(); ++i)
        {
            const StoreVO& s = t_.stores[i];
            std::string w = Row("store", i, s.id);
            Texts(w, "name", s.name, s.name_en);
            Texts(w, "describe", s.describe, s.describe_en);
            if (s.watchad && s.timesOneDay < 1)
                Fail(w, "a video offer needs timesOneDay of 1 or more");
            // Exactly one way of paying must be set. The two sides are equal when both are set or
            // when neither is, and either case is reported.
            if (s.watchad == (s.costDiamond > 0))
                Fail(w, "must be paid either by video or by diamonds");
            switch (s.type)
            {
            case StoreType::Reward_Diamond:
                if (!s.watchad)
                    Fail(w, "a diamond offer must be paid by video (paying it with diamonds opens a box)");
                // The test for an empty list comes first, so value[0] is read only when it exists.
                if (s.value.empty() || s.value[0] <= 0)
                    Fail(w, "value[0] must be the diamonds given");
                break;
            case StoreType::Reward_OpenBox:
                // Noted even if the offer has other problems, so the missing-offer line at the end
                // appears only when there is no such offer at all.
                openBox = true;
                if (s.value.empty())
                    Fail(w, "holds no store box");
                for (int id : s.value)
                    if (!storeBoxIds_.count(id))
                        Fail(w, "store box " + std::to_string(id) + " is not a store_box row");
                break;
            case StoreType::Coin_Store:
                if (s.watchad)
                    Fail(w, "a coin offer paid by video gives nothing; price it in diamonds");
                // The highest value is 2160 periods of 10 seconds, which is 21600 seconds or 6
                // hours, the same span that the rate check in Merges() assumes.
                if (s.value.empty() || s.value[0] <= 0 || s.value[0] > kMaxProductionPeriods * 10)
                    Fail(w, "value[0] must be the seconds of production given, 1 to 21600");
                if (s.name.find("%d") == std::string::npos || s.name_en.find("%d") == std::string::npos)
                    Fail(w, "a coin offer's name must hold \"%d\" for the amount in both languages");
                break;
            default:
                Fail(w, "type " + std::to_string(static_cast<int>(s.type)) + " is not 1 to 3");
            }
        }
        if (!openBox)
            Fail("store", "has no Reward_OpenBox offer (the merge board's red box draws from the first)");

        // These rows have the type of map_box, but their rewards point into store_box_frag, and
        // only des is asked for. An empty table still shows up, as the ids of an open-box offer
        // then match nothing.
        UniqueIds("store_box", t_.storeBoxes, [](const MapBoxVO& r) { return std::to_string(r.id); });
        for (size_t i = 0; i < t_.storeBoxes.size(); ++i)
        {
            const MapBoxVO& b = t_.storeBoxes[i];
            std::string w = Row("store_box", i, b.id);
            if (b.des.empty())
                Fail(w, "des is empty");
            if (b.rewards.empty())
                Fail(w, "holds no reward");
            for (int id : b.rewards)
                if (!storeRewardIds_.count(id))
                    Fail(w, "reward " + std::to_string(id) + " is not a store_box_frag row");
        }
    }

    void Players()
    {
        if (t_.players.size() < 3)
            Fail("player", "has " + std::to_string(t_.players.size()) + " ranks, expected at least 3");
        for (size_t i = 0; i < t_.players.size(); ++i)
        {
            const PlayerVO& p = t_.players[i];
            std::string w = Row("player", i, p.level);
            if (p.level != static_cast<int>(i) + 1)
                Fail(w, "expected level " + std::to_string(i + 1) + " (rank lv is row lv - 1)");
            // Only the first rank may need no experience.
            if (i > 0 && p.exp <= 0)
                Fail(w, "exp must be above 0");
            Texts(w, "military_rank", p.military_rank, p.military_rank_en);
            // Entries of 0 or less mean no reward and are passed over.
            for (int id : p.rewards)
                if (id > 0 && !militaryRewardIds_.count(id))
                    Fail(w, "reward " + std::to_string(id) + " is not a military_rewards row");
        }
    }

    void LevelExps()
    {
        if (t_.levelExps.size() < 2)
            Fail("level", "needs at least 2 hero levels");
        for (size_t i = 0; i < t_.levelExps.size(); ++i)
        {
            const LevelExpVO& l = t_.levelExps[i];
            std::string w = Row("level", i, l.level);
            if (l.level != static_cast<int>(i) + 1)
                Fail(w, "expected level " + std::to_string(i + 1));
            if (i == 0 && l.exp != 0)
                Fail(w, "the first level must start at exp 0");
            // Here exp is a total counted from 0 at the first level, so it must grow at every row.
            // An equal value would make two levels begin at the same point.
            if (i > 0 && l.exp <= t_.levelExps[i - 1].exp)
                Fail(w, "exp must grow from level to level");
        }
    }

    void Skills()
    {
        if (t_.skills.size() != static_cast<size_t>(kSkillCount))
            Fail("tank_skill", "has " + std::to_string(t_.skills.size()) + " rows, expected exactly " +
                                   std::to_string(kSkillCount) + " (the battle addresses positions 0 to 39)");
        IdsInOrder("tank_skill", t_.skills, [](const SkillBaseVO& r) { return r.id; }, "position k holds id k + 1");
        // "First rank" is taken from the player table itself; 1 stands in when that table is
        // empty, which Players() reports.
        int firstRank = t_.players.empty() ? 1 : t_.players[0].level;
        // Counts the skills usable with any tank that are open from the start. The skill choice
        // offers three, so fewer would leave it short.
        int openAtStart = 0;
        bool airDrop = false;
        for (size_t i = 0; i < t_.skills.size(); ++i)
        {
            const SkillBaseVO& s = t_.skills[i];
            // The sets near the top of the file are asked with this position, which is the id
            // minus 1 in a valid table.
            const int pos = static_cast<int>(i);
            std::string w = Row("tank_skill", i, s.id);
            Texts(w, "name", s.name, s.name_en);
            Texts(w, "des", s.des, s.des_en);
            if (s.level < 1 || s.level > 5)
                Fail(w, "level " + std::to_string(s.level) + " is not a quality 1 to 5");
            if (s.times < 1)
                Fail(w, "times must be at least 1");
            // A switch skill listed with times 2 could be drawn again without any effect, so it
            // must be exactly 1.
            if (kSwitchSkills.count(pos) && s.times != 1)
                Fail(w, "times " + std::to_string(s.times) + ": a second stack of this skill changes nothing");
            if (s.weight <= 0)
                Fail(w, "weight must be above 0 (it would never be drawn)");
            if (!rankLevels_.count(s.player_level))
                Fail(w, "player_level " + std::to_string(s.player_level) + " is no rank level of \"player\"");
            if (s.priceInGame <= 0)
                Fail(w, "priceInGame must be above 0");
            if (s.isDebug)
                Fail(w, "isDebug is a development switch; it must be false in shipped data");
            if (kTimedSkills.count(pos) && !(s.cdTime > 0))
                Fail(w, "a timed skill needs cdTime above 0");
            if (kWeaponSkills.count(pos) && !(s.hurtChange > 0))
                Fail(w, "a weapon skill needs hurtChange above 0");
            // Positions 22, 23 and 24 must name tanks 1, 2 and 3; any other position must have
            // tankId 0.
            auto own = kTankSkills.find(pos);
            int expectTank = own == kTankSkills.end() ? 0 : own->second;
            if (s.tankId != expectTank)
                Fail(w, "tankId " + std::to_string(s.tankId) + ", expected " + std::to_string(expectTank) +
                            (expectTank ? " (this skill changes that tank's gun)" : " (a skill for every tank)"));
            // des2 is asked for only in skills tied to one tank.
            if (s.tankId > 0)
                Texts(w, "des2", s.des2, s.des2_en);
            if (s.tankId == 0 && s.player_level <= firstRank)
                ++openAtStart;
            // One such skill is enough for the air drop. Ids 7 to 10 are the positions 6 to 9, and
            // tank-specific skills do not count.
            if (s.tankId == 0 && s.level > 2 && (s.id < 7 || s.id > 10))
                airDrop = true;
        }
        // An empty table is already reported by the row count above, so the two summary lines are
        // left out then.
        if (!t_.skills.empty() && openAtStart < 3)
            Fail("tank_skill", "only " + std::to_string(openAtStart) +
                                   " skills for every tank are open at the first rank; the skill choice needs 3");
        if (!t_.skills.empty() && !airDrop)
            Fail("tank_skill", "no skill for every tank above level 2 other than ids 7 to 10 (the air drop's pool)");
    }

    void Turntable()
    {
        // Both wheels share this table and are told apart by type, so their rows are counted
        // separately. Eleven rows of one kind would not make up for a missing one of the other.
        int free = 0, video = 0;
        for (size_t i = 0; i < t_.turns.size(); ++i)
        {
            const TurntableVO& r = t_.turns[i];
            std::string w = Row("turntable", i, r.iconName);
            if (r.type == TurntableType::FREE)
                ++free;
            else if (r.type == TurntableType::VIDEO)
                ++video;
            else
                Fail(w, "type " + std::to_string(static_cast<int>(r.type)) + " is on neither wheel");
            if (r.diamond <= 0)
                Fail(w, "diamond must be above 0");
            if (r.iconName.empty())
                Fail(w, "iconName is empty");
            Texts(w, "info", r.info, r.info_en);
        }
        if (free < kWheelSectors || video < kWheelSectors)
            Fail("turntable", "has " + std::to_string(free) + " FREE and " + std::to_string(video) +
                                  " VIDEO rows, expected at least 6 of each");
    }

    void DailyRewards()
    {
        // Pairs each week group with its name, so that a message shows which list the day is in,
        // e.g. "daily_reward.r2[0] (id 1)".
        const std::pair<const char*, const std::vector<DailyRewardsVO>*> groups[] = {
            {"r1", &t_.dailyRewards.r1}, {"r2", &t_.dailyRewards.r2}, {"r3", &t_.dailyRewards.r3},
            {"r4", &t_.dailyRewards.r4}, {"r5", &t_.dailyRewards.r5}};
        for (auto [name, rows] : groups)
        {
            std::string table = std::string("daily_reward.") + name;
            if (rows->size() != 7)
                Fail(table, "has " + std::to_string(rows->size()) + " days, expected 7");
            for (size_t i = 0; i < rows->size(); ++i)
            {
                const DailyRewardsVO& r = (*rows)[i];
                std::string w = Row(table.c_str(), i, r.id);
                // The id is the day's number, and Index() hands it on as the login day that a tank
                // or drone row must name in value.
                if (r.id != static_cast<int>(i) + 1)
                    Fail(w, "expected day id " + std::to_string(i + 1));
                switch (r.type)
                {
                case DailyRewardsType::Coin:
                case DailyRewardsType::Dimaond:
                    if (r.count <= 0)
                        Fail(w, "count must be above 0");
                    break;
                case DailyRewardsType::Fragment:
                    if (r.count <= 0)
                        Fail(w, "count must be above 0");
                    if (!fragmentIds_.count(r.otherId))
                        Fail(w, "otherId " + std::to_string(r.otherId) + " is not a fragment");
                    break;
                case DailyRewardsType::Tank:
                case DailyRewardsType::Drone: {
                    bool tank = r.type == DailyRewardsType::Tank;
                    // Picks the id set that fits the type, as otherId means a tank in one case and
                    // a drone in the other.
                    if (!(tank ? tankIds_ : droneIds_).count(r.otherId))
                        Fail(w, "otherId " + std::to_string(r.otherId) + " is not a " + (tank ? "tank" : "drone"));
                    // Goes together with Index(), which records a day only for group r1.
                    if (std::string(name) != "r1")
                        Fail(w, "tanks and drones are shown only in week group 1");
                    break;
                }
                default:
                    Fail(w, "type " + std::to_string(static_cast<int>(r.type)) + " is not 1 to 5");
                }
            }
        }
    }

    void Tasks()
    {
        NotEmpty("task", t_.tasks.size());
        UniqueIds("task", t_.tasks, [](const TaskVO& r) { return std::to_string(r.id); });
        // The task types found, gathered so that missing ones can be named after the loop.
        std::set<int> types;
        for (size_t i = 0; i < t_.tasks.size(); ++i)
        {
            const TaskVO& r = t_.tasks[i];
            std::string w = Row("task", i, r.id);
            int type = static_cast<int>(r.type);
            if (type < 1 || type > 11)
                Fail(w, "type " + std::to_string(type) + " is not 1 to 11");
            types.insert(type);
            if (r.count <= 0)
                Fail(w, "count must be above 0");
            if (r.diamond < 0 || r.exp <= 0)
                Fail(w, "diamond must be 0 or more and exp above 0");
            Texts(w, "info", r.info, r.info_en);
            // The target number is put in place of "%d", so a text without it would not tell the
            // player how much to do.
            if (r.info.find("%d") == std::string::npos || r.info_en.find("%d") == std::string::npos)
                Fail(w, "info must hold \"%d\" for the target in both languages");
        }
        if (!t_.tasks.empty() && t_.tasks[0].type != TaskType::WatchVideo)
            Fail("task[0]", "the first row must be the WatchVideo task (every list starts with it)");
        // Type 1 is left out of this search. An empty table gives ten lines here besides the one
        // from NotEmpty().
        for (int type = 2; type <= 11; ++type)
            if (!types.count(type))
                Fail("task", "has no task of type " + std::to_string(type) + " (every list draws types 2 to 11)");
    }

    void Localization()
    {
        NotEmpty("localization", t_.localization.size());
        UniqueIds("localization", t_.localization, [](const LocalizationVO& r) { return r.id; });
        std::map<std::string, const LocalizationVO*> byKey;
        for (size_t i = 0; i < t_.localization.size(); ++i)
        {
            const LocalizationVO& r = t_.localization[i];
            std::string w = Row("localization", i, r.id);
            if (r.zh.empty() || !HasChinese(r.zh))
                Fail(w, "zh \"" + r.zh + "\" is no Chinese text");
            // A single blank counts as no text, in addition to an empty one.
            if (r.en.empty() || r.en == " " || HasChinese(r.en))
                Fail(w, "en \"" + r.en + "\" is no English text");
            for (auto [lang, text] : {std::pair{"zh", &r.zh}, std::pair{"en", &r.en}})
            {
                std::string problem;
                // Only the problem text matters and the result is dropped. Four sample arguments
                // let through any text that uses up to four; the loop over GameTextKeys() then
                // holds each key to its own number.
                FormatComposite(*text, std::vector<std::string>{"a", "b", "c", "d"}, &problem);
                if (!problem.empty())
                    Fail(w, std::string(lang) + " is not a valid format text: " + problem);
            }
            // The last row with a given id wins, so after a repeat the later text is the one
            // compared with the code's keys.
            byKey[r.id] = &r;
        }
        // Goes through the keys the code asks for, not the rows, so a row that no key uses gets no
        // line while a key without a row does.
        for (const GameTextKey& k : GameTextKeys())
        {
            std::string key(k.key);
            auto it = byKey.find(key);
            if (it == byKey.end())
            {
                Fail("localization", "key \"" + key + "\" is missing");
                continue;
            }
            // Every argument is shown, and nothing asks for more than the code passes.
            std::vector<std::string> markers;
            // Each argument is its number between two 0x1F control characters. Ordinary text does
            // not contain those, so finding the marker proves the argument was shown, where a bare
            // "0" could be a digit of the text itself.
            for (int a = 0; a < k.args; ++a)
                markers.push_back("\x1f" + std::to_string(a) + "\x1f");
            for (auto [lang, text] : {std::pair{"zh", &it->second->zh}, std::pair{"en", &it->second->en}})
            {
                std::string problem;
                std::string filled = FormatComposite(*text, markers, &problem);
                if (!problem.empty())
                {
                    Fail("localization \"" + key + "\"", std::string(lang) + " asks for more than the " +
                                                             std::to_string(k.args) + " argument(s) given: " + problem);
                    // A text that failed to format cannot be searched for its markers in a useful
                    // way, so the other language is next.
                    continue;
                }
                for (int a = 0; a < k.args; ++a)
                    if (filled.find(markers[static_cast<size_t>(a)]) == std::string::npos)
                        Fail("localization \"" + key + "\"", std::string(lang) + " does not show {" +
                                                                 std::to_string(a) + "}");
            }
        }
    }

    // A reference, not a copy: the pointers in the maps below lead into these same tables.
    const GameTables& t_;
    std::vector<std::string> out_;
    // Known ids of each table, used only to answer whether a reference exists.
    std::set<int> tankIds_, droneIds_, fragmentIds_, storeRewardIds_, storeBoxIds_, militaryRewardIds_, rankLevels_;
    // On a repeated id these maps keep the first row, because they are filled with emplace.
    std::map<int, const MapRewardVO*> mapRewardById_;
    std::map<int, const MapBoxVO*> mapBoxById_;
    std::map<std::string, size_t> mapIndex_;
    std::map<int, int> dailyTanks_, dailyDrones_; // id -> day in week group 1 (-1: another group)
};
} // namespace

// The checker lives only for this call. The returned lines own their text, so they stay valid
// after the tables are gone.
std::vector<std::string> CheckTableContents(const GameTables& tables) { return Checker(tables).Run(); }

// Builds the names the same way the rows are numbered, and records for each the row or screen that
// wants it. A sprite may be listed more than once: "diamond" is wanted by the rewards and by the
// garage, so if it is missing there are two lines, one per user.
std::vector<SpriteUse> SpritesInUse(const GameTables& tables)
{
    std::vector<SpriteUse> uses;
    auto use = [&](const char* atlas, std::string sprite, std::string user) {
        uses.push_back({atlas, std::move(sprite), std::move(user)});
    };
    for (size_t i = 0; i < tables.tanks.size(); ++i)
    {
        const int id = tables.tanks[i].id;
        const std::string who = "tank[" + std::to_string(i) + "] (id " + std::to_string(id) + ")";
        // Each tank has one picture per merge level, so tank 1 needs Tank1_1 to Tank1_15.
        for (int level = 1; level <= kTankMaxLevel; ++level)
            use(ArtAtlases::Merge, "Tank" + std::to_string(id) + "_" + std::to_string(level), who);
    }
    for (size_t i = 0; i < tables.drones.size(); ++i)
        use(ArtAtlases::Merge, "Drone" + std::to_string(tables.drones[i].id),
            "drone[" + std::to_string(i) + "] (id " + std::to_string(tables.drones[i].id) + ")");
    // Fixed names the board code uses.
    for (const char* name : {"+", "box1", "box2", "box3"})
        use(ArtAtlases::Merge, name, "merge board");
    for (const char* name : {"green bull", "yellow bull", "blue bull"})
        use(ArtAtlases::Common, name, "merge board");
    // Rewards and the level-over list.
    for (const char* name : {"coin", "coinbig", "diamond", "diamondbig", "white"})
        use(ArtAtlases::Common, name, "rewards");
    // Makes the same style of label as Checker::Row(), which is private to that class, but with a
    // free text in the brackets.
    auto row = [](const char* table, size_t i, const std::string& key) {
        return std::string(table) + "[" + std::to_string(i) + "] (" + key + ")";
    };
    for (size_t i = 0; i < tables.fragBoxes.size(); ++i)
        use(ArtAtlases::Common, "rewardbox" + std::to_string(tables.fragBoxes[i].id),
            row("box", i, "id " + std::to_string(tables.fragBoxes[i].id)));
    for (size_t i = 0; i < tables.fragments.size(); ++i)
        use(ArtAtlases::Common, "frag" + std::to_string(tables.fragments[i].id),
            row("fragment", i, "id " + std::to_string(tables.fragments[i].id)));
    for (size_t i = 0; i < tables.players.size(); ++i)
        use(ArtAtlases::Common, "rank" + std::to_string(tables.players[i].level),
            row("player", i, "level " + std::to_string(tables.players[i].level)));
    // Here the table holds the sprite name itself, while the rows before it only supply a number
    // that is added to a fixed prefix.
    for (size_t i = 0; i < tables.turns.size(); ++i)
        use(ArtAtlases::Common, tables.turns[i].iconName, row("turntable", i, "iconName"));
    for (size_t i = 0; i < tables.mapIntros.size(); ++i)
        use(ArtAtlases::Common, tables.mapIntros[i].img, row("map_intro", i, "img"));
    // The chapter screen's box slots and their corner marks.
    for (const char* name : {"grayframe", "greenframe", "geting frame", "get", "lock"})
        use(ArtAtlases::Common, name, "chapter selection");
    for (size_t i = 0; i < tables.skills.size(); ++i)
        use(ArtAtlases::SkillIcons, std::to_string(tables.skills[i].id),
            row("tank_skill", i, "id " + std::to_string(tables.skills[i].id)));
    // The garages' price icons and use button; the drone skill icon of every skill kind.
    for (const char* name : {"goldS", "diamond", "ads", "buttonY", "buttonB"})
        use(ArtAtlases::Common, name, "garage");
    // The sprite name ends in the number of the enum value, so renumbering the enum means renaming
    // the pictures.
    for (DroneSkillType kind : {DroneSkillType::None, DroneSkillType::AddLife, DroneSkillType::SettlementIncrease,
                                DroneSkillType::ProtectedInterval})
        use(ArtAtlases::Garage, "DroneSkill" + std::to_string(static_cast<int>(kind)), "drone garage");
    return uses;
}

std::vector<std::string> CheckSprites(const GameTables& tables, const AtlasSprites& atlasSprites)
{
    std::vector<std::string> out;
    // Remembers each atlas after its first use, so the callback runs once per atlas. No value
    // means the atlas is missing; an empty set means it exists but holds no sprite.
    std::map<std::string, std::optional<std::set<std::string>>> atlases;
    for (const SpriteUse& u : SpritesInUse(tables))
    {
        auto it = atlases.find(u.atlas);
        if (it == atlases.end())
        {
            it = atlases.emplace(u.atlas, atlasSprites(u.atlas)).first;
            // Reported only when the atlas is first met. Its sprites are then skipped below, so a
            // missing atlas gives one line and not one for each picture.
            if (!it->second)
                out.push_back("atlas \"" + u.atlas + "\" is missing");
        }
        if (it->second && !it->second->count(u.sprite))
            out.push_back(u.user + ": sprite \"" + u.sprite + "\" is missing from atlas \"" + u.atlas + "\"");
    }
    return out;
}

// Reads the names from the atlas's XML file. It gives no value when the file is not found, cannot
// be parsed or has no TextureAtlas element, and the callers treat all three as a missing atlas.
std::optional<std::set<std::string>> ShippedAtlasSprites(const std::string& atlas)
{
    const auto file = engine::Resources::FindFile(atlas, {".xml"});
    pugi::xml_document doc;
    if (file.empty() || !doc.load_file(file.string().c_str()))
        return std::nullopt;
    pugi::xml_node root = doc.child("TextureAtlas");
    if (!root)
        return std::nullopt;
    std::set<std::string> names;
    // A SubTexture without a name attribute adds an empty name and does not stop the reading.
    for (pugi::xml_node st : root.children("SubTexture"))
        names.insert(st.attribute("name").as_string());
    return names;
}

namespace
{
// Sprite fields of templates ("sprite", "expSprite", ...) that name "atlas#sprite".
void CollectAtlasSprites(const nlohmann::json& v, std::vector<std::string>& out)
{
    // Walks the whole document, because templates nest objects and lists to any depth. Plain
    // values end the descent without adding anything.
    if (v.is_object())
    {
        for (auto it = v.begin(); it != v.end(); ++it)
        {
            const std::string& key = it.key();
            // Takes "sprite" itself and longer keys ending in "Sprite", such as "expSprite". The
            // length test leaves out the bare key "Sprite".
            const bool spriteKey = key == "sprite" || (key.size() > 6 && key.ends_with("Sprite"));
            // A text without '#' names no atlas and is left alone. A sprite key that holds an
            // object or a list is searched like any other value.
            if (spriteKey && it->is_string() && it->get<std::string>().find('#') != std::string::npos)
                out.push_back(it->get<std::string>());
            else
                CollectAtlasSprites(*it, out);
        }
    }
    else if (v.is_array())
    {
        for (const auto& e : v)
            CollectAtlasSprites(e, out);
    }
}
} // namespace

std::vector<std::string> CheckTemplateSprites(const std::vector<std::filesystem::path>& folders,
                                              const AtlasSprites& atlasSprites)
{
    std::vector<std::string> out;
    std::map<std::string, std::optional<std::set<std::string>>> atlases;
    std::vector<std::filesystem::path> files;
    for (const auto& folder : folders)
    {
        // With an error code in place of exceptions, a folder that does not exist simply adds no
        // files, and a failure part way ends that folder but not the check.
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->path().extension() == ".json")
                files.push_back(it->path());
    }
    // The order in which a directory is read is not fixed, so sorting keeps the report the same
    // from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
    {
        std::ifstream in(file, std::ios::binary);
        // The last argument turns exceptions off; a broken file comes back as a discarded value,
        // which the next line tests for.
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.is_discarded())
            continue; // the template loader reports unreadable files
        std::vector<std::string> refs;
        CollectAtlasSprites(doc, refs);
        for (const std::string& ref : refs)
        {
            // Cuts at the first '#', so "A#b" asks atlas "A" for sprite "b". CollectAtlasSprites()
            // returns only texts that contain one, so the position is valid.
            const std::string atlas = ref.substr(0, ref.find('#')), name = ref.substr(ref.find('#') + 1);
            auto it = atlases.find(atlas);
            if (it == atlases.end())
                it = atlases.emplace(atlas, atlasSprites(atlas)).first;
            // Unlike CheckSprites(), there is no separate line for a missing atlas: each reference
            // into it is reported under its file.
            if (!it->second || !it->second->count(name))
                out.push_back(file.filename().string() + ": sprite \"" + ref + "\" is missing");
        }
    }
    return out;
}

std::vector<std::string> CheckShippedTables()
{
    std::vector<std::string> problems;
    // The loader writes its own problems into the same list, so they come first. The checks still
    // run afterwards on whatever was loaded, and one cause may therefore show up in several lines.
    GameTables tables = LoadGameTables(TableTexts::Chinese, &problems);
    for (std::string& p : CheckTableContents(tables))
        problems.push_back(std::move(p));
    for (std::string& p : CheckSprites(tables, ShippedAtlasSprites))
        problems.push_back(std::move(p));
    // Looks through the UI templates under the resource root and the scene files, which lie in the
    // assets folder's "scenes".
    for (std::string& p : CheckTemplateSprites(
             {engine::Resources::Root() / "UI", engine::Application::assetsPath() / "scenes"}, ShippedAtlasSprites))
        problems.push_back(std::move(p));
    return problems;
}
