/*
 * Checks that the quality names and colours are filled on first use from the localisation then
 * active, and keep those values afterwards. A temporary table lacking one id is put in place, the
 * tables are read, then the language is changed and the names are read again. Resource root,
 * language and localisation are shared by the whole process, so they are saved first and put back
 * last.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/data/GameConst.h"
#include "core/data/tables/LocalizationModel.h"
#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "tests/support/support.h"

namespace
{
// The quality tables are set up once per process: this is the only test that touches them.
TEST(GameConstTest, QualityNamesComeFromTheLocalisationOfTheFirstUse)
{
    // A localisation table without "comm_frag_level3".
    auto root = testsupport::MakeTempDir("gameconst");
    std::ofstream(root / "localization.json") << R"([
        {"id": "comm_frag_level1", "zh": "普通", "en": "Common"},
        {"id": "comm_frag_level2", "zh": "优秀", "en": "Uncommon"},
        {"id": "comm_frag_level4", "zh": "史诗", "en": "Epic"},
        {"id": "comm_frag_level5", "zh": "传说", "en": "Legendary"}
    ])";
    auto oldRoot = engine::Resources::Root();
    auto oldLanguage = engine::Application::systemLanguage();
    engine::Resources::SetRoot(root);
    engine::Resources::ClearCache();
    engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
    // The reset comes after the root and language are set, so the next use loads the temporary
    // table.
    LocalizationModel::ResetInstance();

    {
        engine::LogCapture log;
        const auto& colours = GameConst::LEVEL_BG_COLORS(); // either table sets up both
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "comm_frag_level3"));
        const engine::Color32 expected[] = {{255, 255, 255, 255}, {90, 232, 43, 255}, {43, 153, 255, 255},
                                            {201, 18, 247, 255}, {253, 228, 57, 255}};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(colours[i], expected[i]) << "level " << i + 1;
    }
    const auto& names = GameConst::LEVEL_NAME();
    EXPECT_EQ(names[0], "Common");
    EXPECT_EQ(names[1], "Uncommon");
    // A missing id leaves a single space in its place, so the later names keep their index.
    EXPECT_EQ(names[2], " ");
    EXPECT_EQ(names[3], "Epic");
    EXPECT_EQ(names[4], "Legendary");

    // A later change of language does not reach them.
    engine::Application::SetSystemLanguage(engine::SystemLanguage::Chinese);
    // Without this reset the old localisation could still be in use and the check would prove
    // little.
    LocalizationModel::ResetInstance();
    EXPECT_EQ(GameConst::LEVEL_NAME()[0], "Common");

    engine::Resources::SetRoot(oldRoot);
    engine::Resources::ClearCache();
    engine::Application::SetSystemLanguage(oldLanguage);
    LocalizationModel::ResetInstance();
}
} // namespace
