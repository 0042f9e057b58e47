#pragma once
// Game-wide constants: event names, balance numbers, the texts that classify table rows, the top
// ends of the garage stat bars, alert text keys, and the two quality tables of fragments.
//
// The reward-type texts and the part names are compared with the tables' contents as exact Chinese
// texts in every language; they are never translated.
#include <array>
#include <string>

#include "engine/math/Color.h"

class GameConst
{
public:
    GameConst() = delete;

    // Sent through the messenger with the newly unlocked tank row.
    static constexpr const char* EVENT_TANK_UNLOCKED = "tank_unlocked";
    // Two equal tanks merge only below this level.
    static constexpr int TANK_MAX_LV = 15;
    // Fuel bar capacity, also the saved fuel's default.
    static constexpr int MAX_ENERGY = 20;
    // Fuel a battle costs.
    static constexpr int PLAY_REQUIRE_ENERGY = 5;
    // Seconds to regain one fuel point.
    static constexpr int ENERGY_RECOVER_TIME = 600;
    // Battle objects multiply their template's scale by this.
    static constexpr float MAP_SCALE = 0.8f;
    // Length of a chapter's early unlock, compared with seconds: 86,400,000 s (1,000 days). Saves
    // out there rely on it, so it stays as it always was.
    static constexpr int MAP_EARLY_UNLCOK_TIME = 86400000;
    static constexpr const char* REWARD_TYPE_TANK = "坦克";
    static constexpr const char* REWARD_TYPE_FRAG = "碎片";
    static constexpr const char* REWARD_TYPE_DIAMOND = "钻石";
    static constexpr const char* REWARD_TYPE_COIN = "金币";
    static constexpr const char* EQUIP_SHELL = "炮弹";
    static constexpr const char* EQUIP_SIGHT = "瞄准镜";
    static constexpr const char* EQUIP_BATTERY = "炮台";
    static constexpr const char* EQUIP_ARMOR = "装甲";
    static constexpr const char* EQUIP_ENGIN = "引擎";
    static constexpr const char* VERSION = "2";
    // Sent without argument once a chapter reward box was opened from chapter selection.
    static constexpr const char* RED_DOT_MAP_OPENBOX = "red_dot_map_openbox";
    // Full values of the garage stat bars.
    static constexpr float max_accuracy = 1.0f;
    static constexpr float max_attack_speed = 1.0f;
    static constexpr float max_crit = 0.3f;
    static constexpr float max_defend = 300.0f;
    static constexpr float max_attack_far = 14.0f;
    static constexpr float max_attack = 3000.0f;
    static constexpr float max_life = 3000.0f;
    static constexpr float max_move_speed = 15.0f;
    // Localisation keys of the shortage alerts.
    static constexpr const char* NO_COINS = "alert_no_coin";
    static constexpr const char* NO_DIAMOND = "alert_no_diamond";
    static constexpr const char* NO_FRAG = "alert_no_frag";

    // Quality names of fragment levels 1 to 5 (index = level - 1) in the device language: the
    // localisation of "comm_frag_level1" to "comm_frag_level5". The first use of either table
    // looks them up (creating the localisation model), so they keep the language of that moment.
    static const std::array<std::string, 5>& LEVEL_NAME();
    // Quality colours of fragment levels 1 to 5 (index = level - 1).
    static const std::array<engine::Color32, 5>& LEVEL_BG_COLORS();
    // Forgets the localised names, so the next use reads them in the language then in force (the
    // game's language is fixed for a run; tests switch it).
    static void Reset();

private:
    static void SetUp();
};
