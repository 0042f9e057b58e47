#pragma once
// A home-screen-sized world with a made-up tank type (id kTankId) and made-up rows for its five
// parts, so the numbers under test do not move when the balance tables are retuned.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/data/models/EquipModel.h"
#include "core/data/models/TankModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/store/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "home/garage/TankTotals.h"
#include "tests/support/support.h"

namespace garagetest
{
using namespace engine;

inline constexpr int kTankId = 9001;

// Attack 100 x level, life 200 x level (levels 1 to 15).
inline TankBasicVO MakeTank()
{
    TankBasicVO t;
    t.id = kTankId;
    t.name = "Tester";
    for (int lv = 1; lv <= 15; ++lv)
    {
        t.attack.push_back(100.0f * lv);
        t.life.push_back(200.0f * lv);
    }
    t.defendVal = 20;
    t.criticalChance = 0.05f;
    t.fireRate = 0.8f;
    t.bulletRandOffset = 0.2f;
    t.attackFar = 8;
    t.moveSpeed = 5;
    return t;
}

// Row i of a part gives (i + 1) x the unit values of that part.
struct PartUnit
{
    float life, attack, accuracy, attack_speed, move_speed, crit, defend, far;
};

inline const std::array<PartUnit, kTankPartCount>& PartUnits()
{
    // TankPartNames order: shell, armor, battery, sight, engine.
    static const std::array<PartUnit, kTankPartCount> units = {{
        {0, 50, 0, 0, 0, 0.01f, 0, 0},      // shell
        {100, 0, 0, 0, 0, 0, 10, 0},        // armor
        {0, 20, 0, 0.05f, 0, 0, 0, 0.5f},   // battery
        {0, 0, -0.05f, 0, 0, 0.02f, 0, 1},  // sight
        {30, 0, 0, 0.02f, 1, 0, 0, 0},      // engine
    }};
    return units;
}

class GarageTest : public ::testing::Test
{
protected:
    static constexpr int kRows = 3;

    void SetUp() override
    {
        Prefs::Open(testsupport::MakeTempDir("home-garage"));
        SetLanguage(SystemLanguage::English);
        TankModel::ResetInstance();
        EquipModel::ResetInstance();
        TankModel::GetInstance().AllTanks.push_back(MakeTank());
        EquipModel& equips = EquipModel::GetInstance();
        for (int p = 0; p < kTankPartCount; ++p)
        {
            const PartUnit& u = PartUnits()[static_cast<size_t>(p)];
            std::vector<EquipVO> rows;
            for (int i = 1; i <= kRows; ++i)
            {
                EquipVO r;
                r.tank_id = kTankId;
                r.equip_name = TankPartNames()[static_cast<size_t>(p)];
                r.life = u.life * i;
                r.attack = u.attack * i;
                r.accuracy = u.accuracy * i;
                r.attack_speed = u.attack_speed * i;
                r.move_speed = u.move_speed * i;
                r.crit = u.crit * i;
                r.defend = u.defend * i;
                r.far = u.far * i;
                rows.push_back(r);
            }
            equips._tankEquipKV[EquipModel::PartKey(kTankId, PartName(p))] = rows;
        }
    }

    void TearDown() override
    {
        TankModel::ResetInstance();
        EquipModel::ResetInstance();
        SetLanguage(SystemLanguage::Chinese);
        Prefs::Close();
    }

    static std::string PartName(int part) { return TankPartNames()[static_cast<size_t>(part)]; }

    // Saved row index per part in TankPartNames order; -1 = none installed.
    static void InstallParts(const std::array<int, kTankPartCount>& levels)
    {
        for (int p = 0; p < kTankPartCount; ++p)
            EquipModel::SaveTankPartLevel(kTankId, PartName(p), levels[static_cast<size_t>(p)]);
    }

    static void SetLanguage(SystemLanguage language)
    {
        Application::SetSystemLanguage(language);
        LocalizationModel::ResetInstance();
    }

    App app;
};
} // namespace garagetest
