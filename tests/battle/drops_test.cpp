// Drops and the loot of a won level: what a dead enemy leaves on the map, how a drop rests and
// flies to the hero, and what the manager books when the level is won: run counters, fallen
// boxes, heals, experience, and at the chapter's end the pass, the next chapter and the tank.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/map/MapDrop.h"
#include "battle/popups/TankOverPopCtr.h"
#include "battle/popups/TankRevivePopCtr.h"
#include "core/data/models/LevelExpModel.h"
#include "core/data/models/MergeModel.h"
#include "core/services/pool/VexelPoolManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "battle_fixture.h"

namespace
{
using namespace battletest;

class DropWorld : public BattleWorld
{
protected:
    void SetUp() override
    {
        BattleWorld::SetUp();
        LevelExpModel::ResetInstance();
        MergeModel::ResetInstance();
    }
    void TearDown() override
    {
        LevelExpModel::ResetInstance();
        MergeModel::ResetInstance();
        BattleWorld::TearDown();
    }

    // A dead enemy at pos with the given drop values (not in the manager's lists).
    BaseActor* DeadEnemy(const Vector3& pos, float diamonds, float coins, float hp = 0, float hpRate = 0,
                         float boxRate = 0, ActorType type = ActorType::Emeny)
    {
        BaseActor* a = MakeUnit("Dead", type, 10);
        a->transform()->SetPosition(pos);
        a->fallDiamond = diamonds;
        a->fallCoin = coins;
        a->fallHp = hp;
        a->fallHpRate = hpRate;
        a->fallBoxRate = boxRate;
        a->IsDead = true;
        return a;
    }
    static void Drop(TankGameManager* m, BaseActor* a)
    {
        m->ShowMapDiamond(a);
        m->ShowMapCoin(a);
        m->ShowMapHp(a);
        m->ShowMapBox(a);
    }
    template <class T> static int Live(const std::vector<Ref<T>>& list)
    {
        return static_cast<int>(std::count_if(list.begin(), list.end(), [](const Ref<T>& r) { return bool(r); }));
    }
    // Wins the level at once: every enemy falls.
    void Win(TankGameManager* m)
    {
        for (auto& e : m->Enemy())
            if (BaseActor* a = e.get(); a && !a->IsDead)
                a->ReduceLife(nullptr, 1e6f, false);
        Frame();
        ASSERT_TRUE(m->IsLevelPassed);
    }
};

TEST_F(DropWorld, DeadEnemiesDropByTheirTemplateValues)
{
    TankGameManager* m = LoadBattle();
    ASSERT_NE(m, nullptr);
    struct Case
    {
        const char* name;
        float diamonds, coins;
        ActorType type;
        size_t diamondEntries, coinEntries;
    } cases[] = {
        {"2.5 diamonds make 3", 2.5f, 0, ActorType::Emeny, 3, 0},
        {"none", 0, 0, ActorType::Emeny, 0, 0},
        {"a part of a coin is a coin", 0, 0.4f, ActorType::Emeny, 0, 1},
        {"a neutral drops nothing", 3, 5, ActorType::Neutral, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        size_t d0 = m->MapDiamonds().size(), c0 = m->MapCoins().size();
        Drop(m, DeadEnemy(Vector3(0, 0, 0), c.diamonds, c.coins, 0, 0, 0, c.type));
        EXPECT_EQ(m->MapDiamonds().size() - d0, c.diamondEntries);
        EXPECT_EQ(m->MapCoins().size() - c0, c.coinEntries);
    }
    // A living enemy drops nothing.
    BaseActor* alive = DeadEnemy(Vector3(0, 0, 0), 2, 2);
    alive->IsDead = false;
    size_t before = m->MapDiamonds().size();
    Drop(m, alive);
    EXPECT_EQ(m->MapDiamonds().size(), before);

    // A spawned drop is a loose object near the unit's center, popped upwards.
    MapPickup* diamond = m->MapDiamonds().front().get();
    ASSERT_NE(diamond, nullptr);
    EXPECT_EQ(diamond->transform()->parent(), nullptr);
    Vector3 p = diamond->transform()->position();
    EXPECT_LE(std::hypot(p.x, p.z), 1.0f + 1e-4f);
    Frame();
    EXPECT_GT(diamond->GetComponent<Rigidbody>()->velocity().y, 0) << "the impulse throws it up";
}

TEST_F(DropWorld, AtMostFortyCoinsLieOnTheMapButEveryCoinCounts)
{
    TankGameManager* m = LoadBattle();
    for (int i = 0; i < 3; ++i)
        Drop(m, DeadEnemy(Vector3(static_cast<float>(i), 0, 0), 0, 20));
    EXPECT_EQ(m->MapCoins().size(), 60u);
    EXPECT_EQ(Live(m->MapCoins()), TankGameManager::kMaxCoinObjects);
    EXPECT_EQ(m->CalCoin(), 60 * MergeModel::GetInstance().GetMerge(1, 1)->rate / 3);

    // Rate x entries / 3 in whole coins, multiplied first; without a merge row each coin is one.
    MergeModel::GetInstance().GetMerge(1, 1)->rate = 5;
    EXPECT_EQ(m->CalCoin(), 100);
    GameData::SaveTankUsedLevel(1, 1);
    GameData::SetCurrTank(99);
    EXPECT_EQ(m->CalCoin(), 60) << "a tank without a merge row";
}

TEST_F(DropWorld, BoxesAreOfTheChaptersKindAndNeedItsTemplate)
{
    TankGameManager* m = LoadBattle();
    MapVO* chapter = m->CurrMapVO();
    ASSERT_NE(chapter, nullptr);
    struct Case
    {
        int mapIndex;
        int kind;
    } cases[] = {{0, 1}, {1, 2}, {3, 4}, {6, 4}};
    for (const Case& c : cases)
    {
        chapter->_mapIndex = c.mapIndex;
        EXPECT_EQ(m->BoxKind(), c.kind) << c.mapIndex;
        size_t before = m->MapBoxes().size();
        Drop(m, DeadEnemy(Vector3(0, 0, 0), 0, 0, 0, 0, 1));
        ASSERT_EQ(m->MapBoxes().size(), before + 1);
        MapBox* box = m->MapBoxes().back().get();
        EXPECT_EQ(box->gameObject()->name, std::to_string(c.kind));
    }
    // A chance that hits while the chapter's template is missing drops nothing.
    chapter->_mapIndex = 3;
    m->mapBoxPrefabs.resize(3);
    size_t before = m->MapBoxes().size();
    Drop(m, DeadEnemy(Vector3(0, 0, 0), 0, 0, 0, 0, 1));
    EXPECT_EQ(m->MapBoxes().size(), before);
    // A chance of 0 never drops.
    chapter->_mapIndex = 0;
    Drop(m, DeadEnemy(Vector3(0, 0, 0), 0, 0, 0, 0, 0));
    EXPECT_EQ(m->MapBoxes().size(), before);
}

TEST_F(DropWorld, LifePickupsDropOnTheirChanceAndAreTakenByDrivingOverThem)
{
    TankGameManager* m = LoadBattle();
    Drop(m, DeadEnemy(Vector3(0, 0, 0), 0, 0, 2, 0));
    EXPECT_TRUE(m->MapHps().empty()) << "a chance of 0";
    Drop(m, DeadEnemy(Vector3(0, 0, 0), 0, 0, 2, 1));
    ASSERT_EQ(m->MapHps().size(), 2u);
    GameObject* pickup = m->MapHps()[0]->gameObject();
    EXPECT_EQ(pickup->layer(), LayerMask::NameToLayer("Hp"));

    // It lands, then the hero drives into it and is healed.
    Tank* hero = m->leader.get();
    hero->LifeVal = 100;
    Run(1.5f);
    ASSERT_TRUE(m->MapHps()[0]);
    Vector3 at = m->MapHps()[0]->position();
    hero->transform()->SetPosition(Vector3(at.x, 0, at.z - 1.2f));
    for (int i = 0; i < 60 && m->MapHps()[0]; ++i)
    {
        hero->transform()->SetPosition(hero->transform()->position() + Vector3(0, 0, 0.05f));
        Frame();
    }
    EXPECT_FALSE(m->MapHps()[0]) << "taken";
    EXPECT_GT(hero->LifeVal, 100);
}

// The pool outlives the level, its drops must not: whatever a level leaves lying or still flying
// (a lost run, a retry, the door taken early) goes with its scene.
TEST_F(DropWorld, DropsLeftInALevelGoWithItsSceneNotIntoTheNext)
{
    TankGameManager* m = LoadBattle();
    ASSERT_NE(m, nullptr);
    VexelPoolManager* pool = VexelPoolManager::Instance();
    ASSERT_NE(pool, nullptr);
    for (int reload = 0; reload < 2; ++reload)
    {
        SCOPED_TRACE("reload " + std::to_string(reload));
        Drop(m, DeadEnemy(Vector3(0, 0, 0), 3, 8, 2, 1, 1));
        ASSERT_FALSE(m->MapDiamonds().empty());
        ASSERT_FALSE(m->MapHps().empty());
        ASSERT_FALSE(m->MapBoxes().empty());
        Frames(2);
        m->MapDiamonds().front()->SetMoveToHero(true); // one still on its way
        std::vector<Ref<GameObject>> left;
        for (MapDrop* d : FindObjectsOfType<MapDrop>())
            left.emplace_back(d->gameObject());
        ASSERT_GE(left.size(), 4u);

        m = LoadBattle();
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(std::none_of(left.begin(), left.end(), [](const Ref<GameObject>& r) { return bool(r); }))
            << "gone with the level";
        EXPECT_TRUE(FindObjectsOfType<MapDrop>().empty()) << "the new level starts without drops";
        ASSERT_EQ(VexelPoolManager::Instance(), pool) << "the pool itself stays";
    }
}

TEST_F(DropWorld, ADropRestsSpinningThenFliesToTheHeroAndVanishesThere)
{
    TankGameManager* m = LoadBattle();
    Tank* hero = m->leader.get();
    Vector3 h = hero->transform()->position();
    Drop(m, DeadEnemy(Vector3(h.x + 4, 0, h.z), 1, 0));
    Ref<MapPickup> drop = m->MapDiamonds().back();
    Frame();
    Transform* model = drop->rotateObj.get();
    ASSERT_NE(model, nullptr);
    Vector3 scale = drop->transform()->localScale();
    Quaternion q0 = model->localRotation();
    Frame();
    EXPECT_NE(model->localRotation(), q0) << "spinning";
    Transform* shadow = drop->shadow->transform();
    EXPECT_LT(shadow->localScale().x, 1.0f) << "growing in";
    Run(1);

    drop->SetMoveToHero(true);
    EXPECT_GE(drop->DelayMove(), 0.2f);
    EXPECT_LE(drop->DelayMove(), 0.4f);
    EXPECT_FALSE(drop->shadow->activeSelf());
    EXPECT_TRUE(drop->trail->gameObject()->activeSelf());
    Frame();
    EXPECT_EQ(drop->GetComponent<Rigidbody>(), nullptr) << "it no longer falls";
    EXPECT_EQ(drop->GetComponent<Collider>(), nullptr);
    EXPECT_EQ(drop->transform()->localScale(), scale);
    Vector3 waiting = drop->transform()->position();
    Run(0.15f);
    EXPECT_EQ(drop->transform()->position(), waiting) << "waits before homing";
    float far = Vector3::Distance(waiting, hero->CenterPosition());
    int frames = 0;
    while (drop && frames < 120)
    {
        Frame();
        ++frames;
        if (drop)
        {
            EXPECT_LE(drop->MoveSpeed(), 2 * hero->moveSpeed + 1e-4f);
        }
    }
    EXPECT_FALSE(drop) << "gone at the hero, " << far << " away at first";
    EXPECT_GT(frames, 12) << "not before its wait";

    // One already at the hero vanishes in its first homing frame.
    Drop(m, DeadEnemy(hero->transform()->position(), 1, 0));
    Ref<MapPickup> near = m->MapDiamonds().back();
    Frame();
    near->transform()->SetPosition(hero->CenterPosition() + Vector3(0.2f, 0, 0));
    near->SetMoveToHero(true);
    float wait = near->DelayMove();
    Run(wait - 0.02f);
    near->transform()->SetPosition(hero->CenterPosition() + Vector3(0.2f, 0, 0));
    ASSERT_TRUE(near);
    Frames(2);
    EXPECT_FALSE(near);
}

// A chapter of three levels: level 1 won with its loot, level 2 lost and revived then lost for
// good, level 3 won as the chapter's last.
TEST_F(DropWorld, AThreeLevelChapterBooksItsLootOpensTheDoorAndPassesTheChapter)
{
    TankGameManager* m = LoadBattle();
    TankLevelModel& levels = TankLevelModel::GetInstance();
    levels.AllLevels.resize(3);
    m->CurrMapVO()->totalLevel = 3;
    MergeModel::GetInstance().GetMerge(1, 1)->rate = 5;
    GameData::SaveFallBox("Desert", {1, 1, 1, 1, 1, 1, 1, 1, 1});
    int expBefore = GameData::LevelExp();

    // Seven coins, two diamonds and four boxes lie on the map when the last enemy falls.
    for (auto& e : m->Enemy())
    {
        e->fallCoin = 0;
        e->fallDiamond = 0;
        e->fallHp = 0;
        e->fallBoxRate = 0;
    }
    Drop(m, DeadEnemy(Vector3(1, 0, 0), 2, 7));
    for (int i = 0; i < 4; ++i)
        Drop(m, DeadEnemy(Vector3(-1, 0, 0), 0, 0, 0, 0, 1));
    std::vector<Ref<MapPickup>> coins = m->MapCoins();
    Win(m);
    Run(0.45f);
    EXPECT_EQ(GameData::LevelCoin(), 0) << "nothing booked before half a second";
    EXPECT_FALSE(coins[0]->MoveToHero());
    Run(0.1f);
    EXPECT_TRUE(coins[0]->MoveToHero()) << "they fly";
    EXPECT_EQ(GameData::LevelCoin(), 11) << "5 x 7 / 3";
    EXPECT_EQ(GameData::LevelDimaond(), 2);
    EXPECT_EQ(GameData::GetFallBoxes("Desert").size(), 11u) << "two of the four fit";
    EXPECT_EQ(GameData::LevelExp(), expBefore + TankGameManager::kTutorialExp);
    EXPECT_EQ(TankLevelModel::CurrLv(), 2);
    EXPECT_TRUE(m->MapCoins().empty());
    EXPECT_FALSE(DoorTipShown());
    Run(0.5f);
    EXPECT_TRUE(DoorTipShown()) << "the door opens at one second";
    Run(1.6f);
    for (auto& c : coins)
        EXPECT_FALSE(c) << "every coin reached the hero";

    // Into the door once the level-up's skill choice has closed: the next level loads.
    CloseSkillPop();
    Transform* gate = m->Door()->transform();
    m->leader->transform()->SetPosition(gate->position());
    for (int i = 0; i < 30 && !Jumped("GameScene 0"); ++i)
        Frame();
    ASSERT_TRUE(Jumped("GameScene 0"));
    Run(0.5f);
    Frames(3);
    m = TankGameManager::Instance();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->Map(), nullptr);
    EXPECT_EQ(m->Map()->name, "2_0(Clone)");
    levels.AllLevels.resize(3);
    m->CurrMapVO()->totalLevel = 3;

    // Level 2: the first death offers the revive; back with full life and a shield; the second ends.
    TankGameManager::handOvers.clear();
    m->leader->Hide();
    Frame();
    EXPECT_NE(FindObjectOfType<TankRevivePopCtr>(), nullptr);
    float max = m->leader->HeroLifeMax();
    m->OnRevive(true);
    EXPECT_FLOAT_EQ(m->leader->LifeVal, max);
    EXPECT_TRUE(m->leader->HasShieldSkill());
    m->leader->Hide();
    Frame();
    EXPECT_NE(FindObjectOfType<TankOverPopCtr>(), nullptr);

    // Level 3, the chapter's last: passed, the next chapter opened, the tank granted and saved.
    TankLevelModel::SetCurrLv(3);
    SceneManager::LoadScene("GameScene");
    Frames(3);
    m = TankGameManager::Instance();
    levels.AllLevels.resize(3);
    m->CurrMapVO()->totalLevel = 3;
    ASSERT_TRUE(levels.IsAllLevelPass());
    TankGameManager::handOvers.clear();
    Win(m);
    Run(0.6f);
    EXPECT_NE(FindObjectOfType<TankOverPopCtr>(), nullptr);
    EXPECT_TRUE(GameData::IsMapPassed("Desert"));
    EXPECT_EQ(GameData::HasNewChapterUnlocked(), std::optional<std::string>("Snowfield"));
    EXPECT_EQ(m->NewTankUnlockedId, 4);
    EXPECT_TRUE(GameData::IsTankUnlocked(4));
    EXPECT_EQ(TankLevelModel::CurrLv(), 3) << "the last level does not move on";
    Run(1.5f);
    EXPECT_FALSE(DoorTipShown()) << "no door after the last level";
}

TEST_F(DropWorld, AnAirDropLevelBooksItsLootButLeavesTheLevelToTheCrate)
{
    // The crate may be reached before or after the last enemy falls: either way the level moves
    // on once, by the crate.
    for (bool crateFirst : {false, true})
    {
        SCOPED_TRACE(crateFirst ? "the crate reached first" : "the enemies fall first");
        TankLevelModel::SetCurrLv(1);
        GameData::SetLevelCoin(0);
        GameData::SetLevelDimaond(0);
        TankGameManager* m = LoadBattle();
        GameData::SetGuide_TankLevel_IsCompleted(true);
        TankLevelModel& levels = TankLevelModel::GetInstance();
        levels.GetCurrentLevelVO()->type = LevelType::AirDrop;
        MergeModel::GetInstance().GetMerge(1, 1)->rate = 5;
        int expBefore = GameData::LevelExp();
        for (auto& e : m->Enemy())
        {
            e->fallCoin = 0;
            e->fallDiamond = 0;
            e->fallHp = 0;
            e->fallBoxRate = 0;
        }
        Drop(m, DeadEnemy(Vector3(1, 0, 0), 2, 7));
        std::vector<Ref<MapPickup>> coins = m->MapCoins();
        if (crateFirst)
            m->InstantPassLevel();
        Win(m);
        // The crate's popup passes the level before the drops are collected: the loot still counts once.
        if (!crateFirst)
            m->InstantPassLevel();
        Run(0.6f);
        EXPECT_TRUE(coins[0]->MoveToHero()) << "they fly";
        EXPECT_EQ(GameData::LevelCoin(), 11) << "5 x 7 / 3";
        EXPECT_EQ(GameData::LevelDimaond(), 2);
        EXPECT_EQ(TankLevelModel::CurrLv(), 2) << "only the crate moved the level on";
        EXPECT_EQ(GameData::LevelExp(), expBefore) << "no level reward";
        Run(1);
        EXPECT_FALSE(DoorTipShown()) << "the crate opens the door";
        EXPECT_EQ(FindObjectOfType<TankOverPopCtr>(), nullptr);
    }
}

TEST_F(DropWorld, AChapterPassedAgainOrTheLastChapterGrantsNothingNew)
{
    struct Case
    {
        const char* name;
        bool passedBefore;
        bool last; // no chapter follows it
        std::optional<std::string> unlocked;
        int tank;
    } cases[] = {
        {"first pass", false, false, "Snowfield", 4},
        {"passed before", true, false, std::nullopt, 0},
        {"the last chapter", false, true, std::nullopt, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.passedBefore)
            GameData::SaveMapPassed("Desert");
        if (c.last)
            for (MapVO& map : MapModel::GetInstance().AllMaps)
                if (map.prev_id == "Desert")
                    map.prev_id = "Elsewhere";
        TankGameManager* m = LoadBattle();
        TankLevelModel::SetCurrLv(static_cast<int>(TankLevelModel::GetInstance().AllLevels.size()));
        Win(m);
        Run(0.6f);
        EXPECT_NE(FindObjectOfType<TankOverPopCtr>(), nullptr);
        EXPECT_TRUE(GameData::IsMapPassed("Desert"));
        EXPECT_EQ(GameData::HasNewChapterUnlocked(), c.unlocked);
        EXPECT_EQ(m->NewTankUnlockedId, c.tank);
        EXPECT_EQ(GameData::IsTankUnlocked(4), c.tank == 4);
        SceneManager::LoadScene("TempScene");
        Frame();
        Prefs::DeleteAll();
        ResetModels();
        TankGameManager::handOvers.clear();
    }
}

TEST_F(DropWorld, AWonLevelGivesExperienceWithAtMostOneLevelUp)
{
    struct Case
    {
        const char* name;
        bool guideDone;
        bool normal;
        int expBefore;
        int minGain, maxGain;
        bool levelUp;
    } cases[] = {
        {"first battle", false, true, 0, 11, 11, true},
        {"first battle, no level-up", false, true, 20, 11, 11, false},
        {"later levels", true, true, 20, 8, 11, false},
        {"a special level gives none", true, false, 8, 0, 0, false},
        {"a gain across two levels is one level-up", false, true, 9, 11, 11, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Guide flags count by presence: setting one to false still marks it done.
        if (c.guideDone)
            GameData::SetGuide_TankLevel_IsCompleted(true);
        else
            Prefs::DeleteKey("Guide_TankLevel");
        GameData::SetGuide_TankMerge_IsCompleted(true);
        TankGameManager* m = LoadBattle();
        GameData::SetLevelExp(c.expBefore);
        TankLevelModel::GetInstance().IsNormalLv = c.normal;
        TankGameManager::handOvers.clear();
        Win(m);
        Run(0.6f);
        int gain = GameData::LevelExp() - c.expBefore;
        EXPECT_GE(gain, c.minGain);
        EXPECT_LE(gain, c.maxGain);
        TankSceneUICtr* hud = TankSceneUICtr::Instance();
        float fill = 0;
        for (int i = 0; i < 90; ++i)
        {
            Frame();
            fill = std::max(fill, hud->expBar->target->sizeDelta().x);
        }
        LevelExpModel& exp = LevelExpModel::GetInstance();
        int lvBefore = exp.GetLevelByExp(c.expBefore);
        EXPECT_EQ(fill >= hud->expBar->CalWidthByPro(1) - 1, c.levelUp) << "a level-up fills the bar first";
        int lv = exp.GetLevelByExp(GameData::LevelExp());
        EXPECT_EQ(hud->expBar->text->text(), "Lv." + std::to_string(lv));
        EXPECT_EQ(lv > lvBefore, c.levelUp);
        EXPECT_EQ(GameObject::Find("eff_levelup(Clone)") != nullptr, c.levelUp);
        if (c.levelUp)
        {
            EXPECT_NE(TankSkillPopCtr::Instance(), nullptr) << "the skill choice";
        }
        Run(1.5f);
        EXPECT_EQ(GameObject::Find("eff_levelup(Clone)"), nullptr) << "the effect goes after 3 s";
        SceneManager::LoadScene("TempScene");
        Frame();
        TankLevelModel::SetCurrLv(1);
    }
}

TEST_F(DropWorld, LifePickupsLeftAtTheEndHealAtOnceWithTheirTipsSpaced)
{
    TankGameManager* m = LoadBattle();
    Tank* hero = m->leader.get();
    for (auto& e : m->Enemy())
        e->fallHp = 0;
    Drop(m, DeadEnemy(Vector3(3, 0, 3), 0, 0, 3, 1));
    ASSERT_EQ(m->MapHps().size(), 3u);
    // The second was taken during the level: its place still counts for the spacing.
    Ref<Transform> second = m->MapHps()[1];
    Destroy(second->gameObject());
    Frame();
    hero->LifeVal = 10;
    Win(m);
    Run(0.6f);
    // The scales of the "+" texts over the hero, oldest first.
    auto heals = [&] {
        std::vector<float> scales;
        for (Text* t : hero->UINode()->gameObject()->GetComponentsInChildren<Text>())
            if (t->text().rfind("+", 0) == 0)
                scales.push_back(t->transform()->localScale().x);
        return scales;
    };
    ASSERT_EQ(heals().size(), 2u) << "a text for each pickup left";
    // The first pops up at once; the third waits 0.2 s, so it is still hidden when the first has
    // popped (0.15 s) and shows 0.05 s later.
    int frames = 0;
    while (heals()[0] < 1.3f - 1e-4f && frames++ < 60)
        Frame();
    EXPECT_EQ(heals()[1], 0);
    int wait = 0;
    while (heals()[1] == 0 && wait < 60)
    {
        Frame();
        ++wait;
    }
    EXPECT_NEAR(wait / 60.0f, 0.05f, 2.5f / 60);
    EXPECT_FLOAT_EQ(hero->LifeVal, 10 + 2 * 0.1f * hero->HeroLifeMax());
}
} // namespace
