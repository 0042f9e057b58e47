#pragma once
// Each test gets its own resource folder for fixture tables, a fresh store, a frozen clock, an
// empty world (the messenger needs one) and fresh table models; the shipped folder and language
// come back afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/data/models/DroneModel.h"
#include "core/data/models/EquipModel.h"
#include "core/data/models/FragmentModel.h"
#include "core/data/models/LevelExpModel.h"
#include "core/data/models/MapModel.h"
#include "core/data/models/MergeModel.h"
#include "core/data/models/PlayerModel.h"
#include "core/data/models/StoreModel.h"
#include "core/data/models/TankLevelModel.h"
#include "core/data/models/TankModel.h"
#include "core/data/skills/SkillModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "engine/assets/Resources.h"
#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/host/HostActivity.h"
#include "engine/store/Prefs.h"
#include "tests/support/support.h"

inline void ResetTableModels()
{
    TankModel::ResetInstance();
    EquipModel::ResetInstance();
    DroneModel::ResetInstance();
    FragmentModel::ResetInstance();
    MergeModel::ResetInstance();
    MapModel::ResetInstance();
    StoreModel::ResetInstance();
    PlayerModel::ResetInstance();
    LevelExpModel::ResetInstance();
    TankLevelModel::ResetInstance();
    SkillModel::ResetInstance();
    LocalizationModel::ResetInstance();
}

class ModelTest : public ::testing::Test
{
protected:
    static constexpr int64_t kNow = 1700000000; // 2023-11-14 22:13:20 UTC

    void SetUp() override
    {
        root_ = testsupport::MakeTempDir("models-res");
        Write("localization", "[]"); // the fragment qualities look texts up
        engine::Prefs::Open(testsupport::MakeTempDir("models-prefs"));
        engine::Clock::Set(kNow);
        engine::host::HostActivity::ClearLoggedEvents();
        TankModel::OpenShowcaseHook = nullptr;
        TankModel::RecordedShowcases.clear();
        ResetTableModels();
    }

    void TearDown() override
    {
        ResetTableModels();
        TankModel::OpenShowcaseHook = nullptr;
        TankModel::RecordedShowcases.clear();
        engine::Application::SetSystemLanguage(engine::SystemLanguage::Chinese);
        engine::Resources::SetRoot(engine::Application::assetsPath() / "resources");
        engine::Clock::UseReal();
        engine::Prefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // Writes the table resource path + ".json" (a table written later replaces it).
    void Write(const std::string& path, const std::string& text)
    {
        auto file = root_ / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        engine::Resources::SetRoot(root_);
    }

    // The shipped tables instead of fixture ones.
    void UseShippedTables() { engine::Resources::SetRoot(engine::Application::assetsPath() / "resources"); }

    engine::App app_;
    std::filesystem::path root_;
};
