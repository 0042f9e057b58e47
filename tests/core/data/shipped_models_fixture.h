#pragma once
// Fresh skill, wheel, daily-reward and task models for every test: an empty store of the test's
// own, the shipped tables copied into a folder the test may overwrite, a frozen clock at noon UTC
// (so the local date is the same in every usual time zone and + 1 day is the next date) and a
// seeded generator.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "core/data/models/PlayerModel.h"
#include "core/data/models/DailyRewardsModel.h"
#include "core/data/skills/SkillModel.h"
#include "core/data/models/TaskModel.h"
#include "core/data/models/TurntableModel.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/host/HostActivity.h"
#include "engine/store/Prefs.h"
#include "tests/core/data/tables/table_fixture.h"
#include "tests/support/support.h"

inline constexpr int64_t kDay0 = 1699963200; // 2023-11-14 12:00:00 UTC
inline constexpr int64_t kDay = 86400;

class ModelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::Prefs::Open(testsupport::MakeTempDir("skills-store"));
        engine::Clock::Set(kDay0);
        engine::Random::InitState(20240501);
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        engine::host::HostActivity::ClearLoggedEvents();
        folder_.CopyShipped();
        ResetModels();
    }

    void TearDown() override
    {
        SkillModel::LeaderHook = nullptr;
        ResetModels();
        engine::host::HostActivity::ClearLoggedEvents();
        engine::Clock::UseReal();
        engine::Prefs::Close();
    }

    static void ResetModels()
    {
        SkillModel::ResetInstance();
        TurntableModel::ResetInstance();
        DailyRewardsModel::ResetInstance();
        TaskModel::ResetInstance();
        PlayerModel::ResetInstance();
    }

    // The test's own version of a table; models made after this read it.
    void WriteTable(const std::string& name, const nlohmann::json& rows)
    {
        folder_.Write(name, rows.dump());
        ResetModels();
    }

    static void GoToDay(int day) { engine::Clock::Set(kDay0 + day * kDay); }

    TableFolder folder_{"skills-tables"};
};

// A skill table of 40 rows (id = position + 1) built for a test: by default every row is a general
// skill of quality 1 at rank 1 with weight 1 and no stacks to take (times 0), so it is never
// offered; a test opens and shapes the rows it looks at.
class SkillTable
{
public:
    SkillTable()
    {
        for (int pos = 0; pos < SkillModel::SKILL_COUNT; ++pos)
            rows_.push_back({{"id", pos + 1},
                             {"name", "技能" + std::to_string(pos + 1)},
                             {"name_en", "Skill " + std::to_string(pos + 1)},
                             {"tankId", 0},
                             {"times", 0},
                             {"weight", 1},
                             {"level", 1},
                             {"player_level", 1},
                             {"priceInGame", 10}});
    }
    nlohmann::json& operator[](int pos) { return rows_[static_cast<size_t>(pos)]; }
    // Every row gets stacks to take.
    SkillTable& OpenAll(int times)
    {
        for (auto& row : rows_)
            row["times"] = times;
        return *this;
    }
    SkillTable& Open(std::initializer_list<int> positions, int times = 1)
    {
        for (int pos : positions)
            rows_[static_cast<size_t>(pos)]["times"] = times;
        return *this;
    }
    nlohmann::json Json() const { return nlohmann::json(rows_); }

private:
    std::vector<nlohmann::json> rows_;
};
