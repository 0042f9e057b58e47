// Enemy waves on a small layout of their own: the units placed in the layout, then the hidden
// groups of its map controller one by one, each shown when the one before is cleared.
#include <gtest/gtest.h>

#include "battle/map/GameMapCtr.h"
#include "battle_fixture.h"
#include "engine/path/GridGraph.h"

namespace
{
using namespace battletest;

// A unit of the layout: an enemy with a box body, 10 life, standing still.
std::string Unit(const std::string& name, float x, float z)
{
    return R"({"name": ")" + name + R"(", "tag": "Enemy", "layer": "Enemy", "transform": {"position": [)" +
           std::to_string(x) + ", 0, " + std::to_string(z) + R"(]},
        "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                       {"type": "BoxCollider", "size": [1, 1, 1]},
                       {"type": "BaseActor", "actorType": 2, "_lifeVal": 10}]})";
}

// Level 5's layout: one unit placed, two later groups of two; a grid the manager fits and scans.
std::string Layout(bool boss)
{
    return R"({"name": "5_1", "components": [
        {"type": "PathFinding", "scanOnStartup": false,
         "graphs": [{"width": 24, "depth": 24, "nodeSize": 1, "center": [0, 0, 0],
                     "collision": {"diameter": 1.5, "mask": 768}}]},
        {"type": "GameMapCtr", "isBossLevel": )" +
           std::string(boss ? "true" : "false") + R"(, "nextEnemyNode": ["Wave2", "Wave3"]}],
      "children": [)" +
           Unit("First", 0, 6) + R"(,
        {"name": "Wave2", "children": [)" +
           Unit("Second", -3, 6) + "," + Unit("OnHero", 3, 6) + R"(]},
        {"name": "Wave3", "children": [)" +
           Unit("Third", 2, 7) + "," + Unit("Fourth", -2, 7) + R"(]}]})";
}

class WaveWorld : public BattleWorld
{
protected:
    // The layout placed by hand (it keeps its level number), then the battle around it.
    TankGameManager* LoadWaves(bool boss = false)
    {
        GameData::SetGuide_TankLevel_IsCompleted(true);
        GameObject* tpl = Templates::BuildAssetFromText(Layout(boss), "waves");
        if (!tpl)
            return nullptr;
        layout = Instantiate(tpl);
        layout->name = "5_1";
        layout->SetTag("Level");
        DontDestroyOnLoad(layout);
        return LoadBattle();
    }

    GameObject* Unit(const std::string& path)
    {
        Transform* t = layout->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }

    // Every live enemy the manager steps is hit to death.
    void ClearWave(TankGameManager* m)
    {
        std::vector<Ref<BaseActor>> wave = m->Enemy();
        for (auto& e : wave)
            if (BaseActor* a = e.get(); a && !a->IsDead)
                a->ReduceLife(nullptr, 100, false);
        Frame();
    }

    static std::vector<std::string> Names(TankGameManager* m)
    {
        std::vector<std::string> out;
        for (auto& e : m->Enemy())
            if (BaseActor* a = e.get())
                out.push_back(a->gameObject()->name);
        std::sort(out.begin(), out.end());
        return out;
    }

    GameObject* layout = nullptr;
};

TEST_F(WaveWorld, TwoGroupsMakeThreeWavesAndTheLevelIsWonAfterTheThird)
{
    TankGameManager* m = LoadWaves();
    ASSERT_NE(m, nullptr);
    GameMapCtr* ctr = m->MapCtr();
    ASSERT_NE(ctr, nullptr);
    GridGraph* grid = m->Grid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(TankLevelModel::CurrLv(), 5);
    EXPECT_FALSE(m->IsBossLevel);
    EXPECT_FALSE(Unit("Wave2")->activeSelf()) << "later groups are hidden from the start";
    EXPECT_FALSE(Unit("Wave3")->activeSelf());
    EXPECT_EQ(Names(m), (std::vector<std::string>{"First"}));
    int scans = grid->scanCount();

    // The second group's unit that stands where the hero is is removed when its group shows.
    Unit("Wave2/OnHero")->transform()->SetPosition(m->leader->transform()->position() + Vector3(0.3f, 0, 0.2f));

    struct Step
    {
        const char* name;
        int index;
        std::vector<std::string> enemies;
        bool won;
    };
    const Step steps[] = {
        {"the first wave cleared shows the second, without the unit on the hero", 0, {"Second"}, false},
        {"the second cleared shows the third", 1, {"Fourth", "Third"}, false},
        {"the third cleared wins the level", 2, {"Fourth", "Third"}, true},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.name);
        ClearWave(m);
        EXPECT_EQ(ctr->Index(), s.index);
        EXPECT_EQ(m->IsCompleted(), s.won);
        if (!s.won)
        {
            EXPECT_EQ(Names(m), s.enemies);
            EXPECT_EQ(grid->scanCount(), ++scans) << "the grid is rescanned for each new wave";
        }
        else
            EXPECT_EQ(grid->scanCount(), scans) << "no rescan once no group is left";
    }
    EXPECT_EQ(Unit("Wave2/OnHero"), nullptr);
    EXPECT_FALSE(ctr->ShowNextEnemies()) << "later calls keep answering false";
    EXPECT_EQ(ctr->Index(), 2);
    Run(1.5f);
    EXPECT_EQ(TankLevelModel::CurrLv(), 6) << "the won level moved the run on";
}

TEST_F(WaveWorld, TheMapControllerMarksABossLevel)
{
    TankGameManager* m = LoadWaves(true);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->IsBossLevel);
}
} // namespace
