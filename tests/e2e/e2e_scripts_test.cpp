// The end-to-end scripts played in this process with the same command line as their ctest entries:
// what a script cannot read (the bank against the run's loot, the fragments of the fallen boxes,
// the events' parameters) checked against exact values.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "battle/manager/TankGameManager.h"
#include "battle/units/Tank.h"
#include "core/data/GameData.h"
#include "core/data/models/FragmentModel.h"
#include "core/data/models/TankLevelModel.h"
#include "e2e_run.h"
#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"

namespace
{
using namespace engine;

// The run's loot as the saved progress last held it before the run's end paid it out, and the bank
// at that moment (watched at the end of every frame).
struct LootWatch
{
    int64_t coin = 0, bankCoin = 0;
    int diamond = 0, bankDiamond = 0;
    std::vector<int> boxes;
    FrameHooks::Token token = 0;

    void Start()
    {
        token = FrameHooks::Add(FramePhase::EndOfFrame, [this] {
            if (!Prefs::IsOpen() || SceneManager::GetActiveScene().name() != "GameScene")
                return;
            if (GameData::LevelCoin() == 0 && GameData::LevelDimaond() == 0)
                return;
            coin = GameData::LevelCoin();
            diamond = GameData::LevelDimaond();
            bankCoin = GameData::Coin();
            bankDiamond = GameData::Diamond();
            boxes = GameData::GetFallBoxes(GameData::CurrMap());
        });
    }
    void Stop() { FrameHooks::Remove(token); }
};

int FragmentsHeld()
{
    int n = 0;
    for (const FragmentVO& f : FragmentModel::GetInstance().AllFragments)
        n += GameData::FragCount(f.id);
    return n;
}

TEST(EndToEnd, TheTutorialRunPaysItsExactLootIntoTheBank)
{
    LootWatch loot;
    int fragments = -1, maxLevel = -1;
    int64_t coin = -1;
    int diamond = -1;
    auto run = e2etest::RunScript(
        "e2e_tutorial.txt", {"--no-render", "--lang", "en", "--seed", "3"},
        [&](App&) {
            loot.Stop();
            coin = GameData::Coin();
            diamond = GameData::Diamond();
            fragments = FragmentsHeld();
            maxLevel = GameData::GetMapMaxLevel("Desert");
        },
        [&](App&) { loot.Start(); });
    ASSERT_EQ(run.exitCode, 0);

    // Levels 1 to 3 in their tutorial variants, each started once, the first with its guide.
    EXPECT_EQ(run.Count("guide_Desert_1"), 1);
    for (const char* level : {"play_Desert_1", "play_Desert_2", "play_Desert_3"})
        EXPECT_EQ(run.Count(level), 1) << level;
    EXPECT_EQ(run.Params("play_level", 2).at("map_id_lv"), "Desert_3");
    // The run's end: a pass at level 3 (the level number had moved on to 4), recorded.
    EXPECT_EQ(run.Count("levelover_Desert_4"), 1);
    EXPECT_EQ(run.Params("level_over").at("map_id_lv"), "Desert_4");
    EXPECT_EQ(run.Params("levelover_Desert").at("mapLv"), "4");
    EXPECT_EQ(maxLevel, 3);

    // The bank rose by exactly the run's loot, and each fallen box gave one fragment.
    EXPECT_GT(loot.coin, 0);
    EXPECT_GT(loot.diamond, 0);
    EXPECT_EQ(coin, loot.bankCoin + loot.coin);
    EXPECT_EQ(diamond, loot.bankDiamond + loot.diamond);
    EXPECT_FALSE(loot.boxes.empty());
    EXPECT_EQ(fragments, static_cast<int>(loot.boxes.size()));
}
// Error lines of the log (a warning may be part of a sound run; an error never is).
std::vector<std::string> Errors(const LogCapture& log)
{
    std::vector<std::string> lines;
    for (const LogEntry& e : log.Entries())
        if (e.level == LogLevel::Error)
            lines.push_back(e.message);
    return lines;
}

TEST(EndToEnd, TheRunLostAfterItsReviveEndsAtOnceAndItsRetryTakesFuelAndStartsOver)
{
    LogCapture log;
    int energy = -1, level = -1, dead = -1;
    auto run = e2etest::RunScript("e2e_loss.txt", {"--no-render", "--lang", "en", "--seed", "3"}, [&](App&) {
        energy = GameData::Energy();
        level = TankLevelModel::CurrLv();
        dead = GameData::LevelDeadCount();
    });
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(Errors(log), std::vector<std::string>{});

    // One revive offered and paid; the second death went straight to the run's end.
    EXPECT_EQ(run.Count("view_showpop_tankrevive"), 1);
    EXPECT_EQ(run.Count("video_revive_success"), 1);
    EXPECT_EQ(run.Count("level_over"), 1);
    EXPECT_EQ(run.Params("level_over").at("map_id_lv"), "Desert_9");
    // The retry: 5 fuel on top of the 5 the start took, from level 1 again.
    EXPECT_EQ(run.Count("click_refight"), 1);
    EXPECT_EQ(run.Params("click_refight").at("map_id_lv"), "Desert_1");
    EXPECT_EQ(run.Params("click_refight").at("mapId"), "Desert");
    EXPECT_EQ(energy, 10);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(dead, 0);
    EXPECT_EQ(run.Count("play_Desert_9"), 1);
    EXPECT_EQ(run.Count("play_Desert_1"), 1);
}
// The hero as the first frame after the revive shows it.
struct ReviveWatch
{
    float life = -1, lifeMax = -1;
    bool shield = false;
    FrameHooks::Token token = 0;

    void Start()
    {
        token = FrameHooks::Add(FramePhase::EndOfFrame, [this] {
            if (life >= 0 || !Prefs::IsOpen() || GameData::LevelDeadCount() != 1)
                return;
            TankGameManager* m = TankGameManager::Instance();
            Tank* hero = m ? m->leader.get() : nullptr;
            if (!hero || hero->IsDead || !m->IsPlaying)
                return;
            life = hero->LifeVal;
            lifeMax = hero->HeroLifeMax();
            shield = hero->HasShieldSkill();
        });
    }
    void Stop() { FrameHooks::Remove(token); }
};

TEST(EndToEnd, TheChapterRunPaysItsLootAndUnlocksTheNextChapter)
{
    LogCapture log;
    LootWatch loot;
    ReviveWatch revive;
    int64_t coin = -1;
    int diamond = -1, maxLevel = -1, level = -1;
    std::optional<std::string> unlocked;
    auto run = e2etest::RunScript(
        "e2e_chapter.txt", {"--no-render", "--lang", "en", "--seed", "3"},
        [&](App&) {
            loot.Stop();
            revive.Stop();
            coin = GameData::Coin();
            diamond = GameData::Diamond();
            maxLevel = GameData::GetMapMaxLevel("Desert");
            level = TankLevelModel::CurrLv();
            unlocked = GameData::HasNewChapterUnlocked();
        },
        [&](App&) {
            loot.Start();
            revive.Start();
        });
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(Errors(log), std::vector<std::string>{});

    // Every level of the chapter started once; level 6 first as the supply level, which sends none.
    for (int lv = 1; lv <= 10; ++lv)
        EXPECT_EQ(run.Count("play_Desert_" + std::to_string(lv)), 1) << lv;
    EXPECT_EQ(run.Count("guide_Desert_1"), 0);
    EXPECT_EQ(run.Count("view_showpop_suppystation"), 1);
    EXPECT_EQ(run.Count("supplystation_buy_success"), 1);
    EXPECT_EQ(run.Count("view_showpop_airdrop"), 1);
    EXPECT_EQ(run.Count("video_airdrop_success"), 1);
    EXPECT_GE(run.Count("view_showpop_turntable"), 1);
    EXPECT_EQ(run.Count("turntable_free"), 1);

    // One death, at the first hit on level 3: revived by the video at full life behind a shield.
    EXPECT_EQ(run.Count("view_showpop_tankrevive"), 1);
    EXPECT_EQ(run.Count("video_revive_success"), 1);
    EXPECT_GT(revive.lifeMax, 1);
    EXPECT_EQ(revive.life, revive.lifeMax);
    EXPECT_TRUE(revive.shield);

    // The chapter's end: passed with the strong tank of the save, the next chapter unlocked.
    EXPECT_EQ(run.Count("chapter_passed_Desert"), 1);
    EXPECT_EQ(run.Params("chapter_passed_Desert").at("tank_id_lv"), "6_15");
    EXPECT_EQ(run.Params("level_over").at("map_id_lv"), "Desert_10");
    EXPECT_EQ(unlocked, std::optional<std::string>("Snowfield"));
    EXPECT_EQ(maxLevel, 10);
    EXPECT_EQ(level, 1);

    // The bank rose by exactly the run's loot (the station's price came out of the bank before).
    EXPECT_GT(loot.coin, 0);
    EXPECT_GT(loot.diamond, 0);
    EXPECT_EQ(coin, loot.bankCoin + loot.coin);
    EXPECT_EQ(diamond, loot.bankDiamond + loot.diamond);
    EXPECT_LT(loot.bankDiamond, 300);
}
} // namespace
