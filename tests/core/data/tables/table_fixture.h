#pragma once
// A resource folder of the test's own table files, made current for the test's life; the shipped
// folder, the device language and the localisation model come back afterwards.
#include <filesystem>
#include <fstream>
#include <string>

#include "core/data/tables/LocalizationModel.h"
#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "tests/support/support.h"

class TableFolder
{
public:
    explicit TableFolder(const std::string& tag) : root_(testsupport::MakeTempDir(tag))
    {
        engine::Resources::SetRoot(root_);
        LocalizationModel::ResetInstance();
    }
    ~TableFolder()
    {
        engine::Resources::SetRoot(engine::Application::assetsPath() / "resources");
        engine::Application::SetSystemLanguage(engine::SystemLanguage::Chinese);
        LocalizationModel::ResetInstance();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TableFolder(const TableFolder&) = delete;
    TableFolder& operator=(const TableFolder&) = delete;

    // Writes resource path + ".json" and makes the resource index see it.
    void Write(const std::string& path, const std::string& text)
    {
        auto file = root_ / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        engine::Resources::SetRoot(root_);
    }
    void Remove(const std::string& path)
    {
        std::filesystem::remove(root_ / (path + ".json"));
        engine::Resources::SetRoot(root_);
    }
    // Copies the shipped resource folder (all tables) into this one.
    void CopyShipped()
    {
        std::filesystem::copy(engine::Application::assetsPath() / "resources", root_,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        engine::Resources::SetRoot(root_);
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};
