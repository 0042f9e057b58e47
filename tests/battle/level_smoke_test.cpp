// Every layout the level tables ask for, played headless for 120 frames as the battle builds it:
// the template loader warns about nothing and no line of the run is a warning or an error.
#include <gtest/gtest.h>

#include <chrono>

#include "battle_fixture.h"
#include "engine/audio/Audio.h"
#include "tools/content/BattleContentCheck.h"

namespace
{
using namespace battletest;

class LevelSmoke : public BattleWorld
{
protected:
    // Plays one layout as a hand-placed level (it keeps its level number) and returns the lines of
    // warning or error level logged from its load to its 120th frame.
    std::vector<std::string> Play(const LayoutUse& use)
    {
        LogCapture log;
        // As chapter selection does: the chapter, then its level list.
        GameData::SetCurrMap(use.chapter);
        TankLevelModel::GetInstance().LoadLevelConfig();
        GameData::SetGuide_TankLevel_IsCompleted(use.variant != 0 || use.supply);
        GameObject* tpl = Resources::LoadTemplate(use.path);
        if (!tpl)
            return {"no layout"};
        GameObject* layout = Instantiate(tpl);
        // The supply level plays as the chapter's first supply row.
        layout->name = use.supply ? "1_supply" : std::to_string(use.level) + "_" + std::to_string(use.variant);
        layout->SetTag("Level");
        DontDestroyOnLoad(layout);
        LoadBattle();
        Frames(117);
        std::vector<std::string> lines;
        for (const LogEntry& e : log.Entries())
            if (e.level != LogLevel::Log)
                lines.push_back(e.message);
        DestroyImmediate(layout);
        return lines;
    }
};

TEST_F(LevelSmoke, EveryLayoutOfEveryChapterRunsClean)
{
    Audio::RegisterClipLoader();
    std::vector<LayoutUse> uses = LayoutsInUse(LoadGameTables());
    ASSERT_GE(uses.size(), 195u + 3u + 4u);
    int played = 0;
    for (const LayoutUse& use : uses)
    {
        std::vector<std::string> lines = Play(use);
        ++played;
        std::string all;
        for (const auto& l : lines)
            all += "\n  " + l;
        EXPECT_TRUE(lines.empty()) << use.File() << ":" << all;
    }
    EXPECT_EQ(played, static_cast<int>(uses.size()));
}
} // namespace
