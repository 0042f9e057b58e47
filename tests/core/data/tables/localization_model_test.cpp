// LocalizationModel: language choice, lookups, the missing-key line, duplicates and formats.
#include <gtest/gtest.h>

#include "core/data/tables/LocalizationModel.h"
#include "engine/core/Debug.h"
#include "tests/core/data/tables/table_fixture.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::SystemLanguage;

namespace
{
// Pins down how LocalizationModel answers lookups, using one small table written to a temporary
// resource folder. The fixture writes the table, sets the device language and drops the shared
// instance, so the next access builds a model from exactly those inputs; the tests then read texts
// and captured log lines. Instance and device language are process-wide state, so the order of
// those steps matters. The last test builds a model straight from rows and needs none of this.
const char* kTable = R"([
  {"id": "greet", "zh": "你好", "en": "Hello"},
  {"id": "level", "zh": "第{0}关", "en": "Stage {0}"},
  {"id": "timer", "zh": "{0:00} : {1:00}", "en": "{0:00} : {1:00}"},
  {"id": "coins", "zh": "%d金币", "en": "%d coins"},
  {"id": "broken", "zh": "第{1}关", "en": "Stage {1}"},
  {"id": "greet", "zh": "您好", "en": "Hi"}
])";

class LocalizationModelTest : public ::testing::Test
{
protected:
    // Table and language must be in place before GetInstance runs, because the model settles both
    // when it is created. Each call replaces the shared instance, so work with the reference from
    // the latest call.
    LocalizationModel& ModelIn(SystemLanguage language)
    {
        folder_.Write("localization", kTable);
        engine::Application::SetSystemLanguage(language);
        LocalizationModel::ResetInstance();
        return LocalizationModel::GetInstance();
    }

    TableFolder folder_{"localization"};
};

TEST_F(LocalizationModelTest, LanguageIsFixedAtCreation)
{
    struct
    {
        SystemLanguage language;
        bool chinese;
        const char* text;
    } cases[] = {{SystemLanguage::Chinese, true, "第3关"},
                 {SystemLanguage::ChineseSimplified, true, "第3关"},
                 {SystemLanguage::English, false, "Stage 3"},
                 {SystemLanguage::Unknown, false, "Stage 3"}};
    for (const auto& c : cases)
    {
        LocalizationModel& model = ModelIn(c.language);
        EXPECT_EQ(model.IsChinese(), c.chinese) << static_cast<int>(c.language);
        EXPECT_EQ(model.GetValue("level", {"3"}), c.text);
    }
    // A later change of the device language does not move a model already made.
    LocalizationModel& chinese = ModelIn(SystemLanguage::Chinese);
    engine::Application::SetSystemLanguage(SystemLanguage::English);
    EXPECT_TRUE(chinese.IsChinese());
    EXPECT_TRUE(LocalizationModel::GetInstance().IsChinese());
}

TEST_F(LocalizationModelTest, LaterDuplicateWins)
{
    EXPECT_EQ(ModelIn(SystemLanguage::Chinese).GetValue("greet"), "您好");
    EXPECT_EQ(ModelIn(SystemLanguage::English).GetValue("greet"), "Hi");
}

TEST_F(LocalizationModelTest, MissingKeyLogsAndReadsAsOneSpace)
{
    LocalizationModel& model = ModelIn(SystemLanguage::English);
    // Capture starts after the model is built, so the exact count of two covers the failed lookups
    // and nothing logged while loading.
    LogCapture log;
    EXPECT_EQ(model.GetValue("no_such_key"), " ");
    EXPECT_EQ(model.GetValue("no_such_key_2", {"1", "2"}), " ");
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Entries()[0].message, "多语言错误，找不到key:no_such_key");
    EXPECT_EQ(log.Entries()[1].message, "多语言错误，找不到key:no_such_key_2");
}

TEST_F(LocalizationModelTest, ArgumentsFillCompositeFormats)
{
    LocalizationModel& model = ModelIn(SystemLanguage::Chinese);
    EXPECT_EQ(model.GetValue("level", {"12"}), "第12关");
    // Texts given as arguments keep their own form: the item's format applies to numbers only.
    EXPECT_EQ(model.GetValue("timer", {"5", "9"}), "5 : 9");
    // "%d" is the caller's to replace: the lookup never treats it as a format.
    EXPECT_EQ(model.GetValue("coins"), "%d金币");
    EXPECT_EQ(model.GetValue("coins", {"7"}), "%d金币");
    // The plain lookup leaves placeholders as they stand.
    EXPECT_EQ(model.GetValue("level"), "第{0}关");
}

TEST_F(LocalizationModelTest, TextAskingForMissingArgumentIsLoggedAndKept)
{
    LocalizationModel& model = ModelIn(SystemLanguage::English);
    LogCapture log;
    // {1} asks for a second argument and only index 0 was passed, so formatting fails and the raw
    // text comes back.
    EXPECT_EQ(model.GetValue("broken", {"3"}), "Stage {1}");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"broken\" is not a valid format"));
}

TEST_F(LocalizationModelTest, MissingTableGivesAModelWithoutKeys)
{
    engine::Application::SetSystemLanguage(SystemLanguage::English);
    // Here the capture must come first, since the load error is logged while GetInstance builds
    // the model. No table was written, and the folder's constructor has already dropped any
    // earlier instance.
    LogCapture log;
    LocalizationModel& model = LocalizationModel::GetInstance();
    EXPECT_EQ(model.Count(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "table \"localization\": no such text resource"));
    EXPECT_EQ(model.GetValue("greet"), " ");
}

TEST(LocalizationModelRows, ModelOverGivenRows)
{
    // With false the third column is read. Both rows share the key "a", so the count is 1 and the
    // later "B" replaces "A".
    LocalizationModel model({{"a", "甲", "A"}, {"a", "乙", "B"}}, false);
    EXPECT_EQ(model.Count(), 1u);
    EXPECT_EQ(model.GetValue("a"), "B");
    EXPECT_TRUE(model.HasKey("a"));
    EXPECT_FALSE(model.HasKey("b"));
}
} // namespace
