// A bot plays the first chapter as a player would: it steers with the stick to the nearest enemy,
// stands and fires once in range, drives into the door when the level is won, and picks skills
// with a seeded draw. It clears the tutorial run and the chapter's first five levels with the
// first tank at level 1. Beside it, the table of each level's enemy life over the hero's damage per
// second, per chapter: it rises level by level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>

#include "battle_fixture.h"
#include "nearest_enemy.h"
#include "battle/map/SupplyStation.h"
#include "engine/audio/Audio.h"
#include "tools/content/BattleContentCheck.h"

namespace
{
using namespace battletest;

// The life of every enemy a layout holds (later waves and carried units included).
float EnemyLife(GameObject* layout)
{
    float total = 0;
    for (BaseActor* a : layout->GetComponentsInChildren<BaseActor>(true))
        if (a->actorType == ActorType::Emeny)
            total += a->_lifeVal;
    return total;
}

class ContentBot : public BattleWorld
{
protected:
    // Touch points are pixels from the bottom-left corner: ahead on the field is up the screen.
    static constexpr float kStickX = 225, kStickY = 200, kStickReach = 60;
    static constexpr float kRange = 3.5f; // stand and fire from here

    // The stick: put down once, then pushed along dir (x right, y ahead). A zero dir brings it back
    // to the middle first and lets go a frame later: a stick let go while pushed keeps the hero
    // rolling.
    void Steer(Vector2 dir)
    {
        if (dir.magnitude() < 0.01f)
        {
            if (touching_ && !centred_)
                Input::SimulateTouch(finger_, TouchPhase::Moved, Vector2(kStickX, kStickY));
            else if (touching_)
            {
                Input::SimulateTouch(finger_, TouchPhase::Ended, Vector2(kStickX, kStickY));
                touching_ = false;
                lifted_ = 0;
            }
            centred_ = true;
            return;
        }
        centred_ = false;
        dir = dir.normalized();
        if (!touching_)
        {
            // A lifted finger stays listed for a frame; a new one before that is not the primary.
            if (++lifted_ < 3)
                return;
            // The stick is put where the finger comes down: that frame the finger only comes down.
            Input::SimulateTouch(++finger_, TouchPhase::Began, Vector2(kStickX, kStickY));
            touching_ = true;
            return;
        }
        Input::SimulateTouch(finger_, TouchPhase::Moved, Vector2(kStickX + dir.x * kStickReach, kStickY + dir.y * kStickReach));
    }

    // Plays until the current level number passes last (or the run ends); false with a reason when
    // the hero dies or a level takes more than two minutes.
    bool PlayTo(int last, std::string& why)
    {
        int level = TankLevelModel::CurrLv();
        int frames = 0, stuck = 0, dodge = 0;
        Vector3 lastPos;
        while (TankLevelModel::CurrLv() <= last)
        {
            if (TankLevelModel::CurrLv() != level)
                level = TankLevelModel::CurrLv(), frames = 0, crateTaken_ = false;
            if (++frames > 120 * 60)
                return why = "level " + std::to_string(level) + " not cleared in two minutes", false;
            TankGameManager* m = TankGameManager::Instance();
            if (touching_ && (!m || !m->joystick || !m->joystick->gameObject()->activeSelf()))
            {
                // A new level: its stick has not seen the finger yet.
                Input::SimulateTouch(finger_, TouchPhase::Ended, Vector2(kStickX, kStickY));
                touching_ = false;
                centred_ = true;
                lifted_ = 0;
            }
            Tank* hero = m ? m->leader.get() : nullptr;
            if (TankSkillPopCtr* pop = TankSkillPopCtr::Instance())
            {
                Steer({});
                // Once the reels stopped, a seeded pick of the three.
                if (pop->resultSkills.size() == 3 && ++pickWait_ > 4 * 60)
                {
                    pickWait_ = 0;
                    pop->OnClickItem(nullptr, *pop->resultSkills[static_cast<size_t>(Random::Range(0, 3))]);
                }
                Frame();
                continue;
            }
            if (!m || !hero)
            {
                Steer({});
                Frame();
                continue;
            }
            if (m->Map() && m->Map()->GetInstanceID() != lastMap_)
            {
                lastMap_ = m->Map()->GetInstanceID();
                played_.push_back(m->Map()->name.substr(0, m->Map()->name.find('(')));
            }
            if (hero->IsDead)
                return why = "the hero died on level " + std::to_string(level), false;
            Vector3 p = hero->transform()->position();
            Vector3 target = p;
            bool drive = false;
            // Other popups (the air drop's, the supply station's) are waved away: they only hide.
            if (GameObject* canvas = GameObject::Find("/Canvas"))
                for (int i = 0; i < canvas->transform()->childCount(); ++i)
                    if (GameObject* pop = canvas->transform()->GetChild(i)->gameObject();
                        pop->CompareTag("Pop") && pop->activeSelf())
                        pop->SetActive(false);
            GameObject* door = m->Door();
            // The door object is the gate (its first child) once it has opened.
            const bool open = door && !door->CompareTag("Door");
            AirdropBox* crate = m->Map() ? m->Map()->GetComponentInChildren<AirdropBox>() : nullptr;
            if (m->IsLevelPassed && !open && crate && !crateTaken_)
            {
                // An air-drop level ends through its crate.
                target = crate->transform()->position(), drive = true;
                Vector3 d = target - p;
                crateTaken_ = std::sqrt(d.x * d.x + d.z * d.z) < 0.6f;
            }
            else if (m->IsLevelPassed && open)
            {
                // The air-drop popup passes the level as it opens; without the popup the bot does.
                if (crate && passedFor_ != m->Map()->GetInstanceID())
                    m->InstantPassLevel(), passedFor_ = m->Map()->GetInstanceID();
                target = door->transform()->position(), drive = true;
            }
            else if (BaseActor* e = NearestEnemy(m, p))
            {
                target = e->transform()->position();
                Vector3 d = target - p;
                drive = std::sqrt(d.x * d.x + d.z * d.z) > kRange;
            }
            Vector2 dir(target.x - p.x, target.z - p.z);
            if (drive)
            {
                // Stuck against scenery for a second: go round it for a while.
                if ((p - lastPos).magnitude() < 0.02f)
                    ++stuck;
                else
                    stuck = 0;
                if (stuck > 60)
                    dodge = 50, stuck = 0;
                if (dodge > 0)
                {
                    --dodge;
                    dir = Vector2(-dir.y, dir.x);
                }
            }
            lastPos = p;
            Steer(drive ? dir : Vector2());
            Frame();
        }
        Steer({});
        return true;
    }

    // Every press is a new finger, so a press the battle never saw cannot stay down.
    int64_t finger_ = 0;
    // Layouts are told apart by instance id: the next level's layout can take the address of the
    // one just destroyed.
    int lastMap_ = 0;
    std::vector<std::string> played_; // the layouts in the order played
    bool crateTaken_ = false;
    int passedFor_ = 0; // the air-drop layout the bot passed for its popup
    bool touching_ = false;
    bool centred_ = true;
    int lifted_ = 3; // frames since the last finger lifted
    int pickWait_ = 0;
};

TEST_F(ContentBot, ClearsTheTutorialRunAndTheFirstFiveLevelsWithTheFirstTank)
{
    Audio::RegisterClipLoader();
    GameData::SetCurrTank(1);
    GameData::SetCurrMap("Desert");
    std::string why;
    // The tutorial run: the fixed variants of levels 1 to 3.
    TankLevelModel::SetCurrLv(1);
    LoadBattle();
    EXPECT_EQ(TankGameManager::Instance()->Map()->name, "1_0(Clone)");
    ASSERT_TRUE(PlayTo(3, why)) << why;
    EXPECT_EQ(played_, (std::vector<std::string>{"1_0", "2_0", "3_0"}));

    // The chapter from the start with the first battle done: drawn variants of levels 1 to 5.
    TankGameManager::ClearTankLevelData();
    GameData::SetGuide_TankLevel_IsCompleted(true);
    TankLevelModel::SetCurrLv(1);
    LoadBattle();
    played_.clear();
    ASSERT_TRUE(PlayTo(5, why)) << why;
    EXPECT_EQ(TankLevelModel::CurrLv(), 6);
    std::string all;
    for (const auto& p : played_)
        all += " " + p;
    ASSERT_EQ(played_.size(), 5u) << all;
    std::string run;
    for (size_t i = 0; i < played_.size(); ++i)
    {
        EXPECT_EQ(played_[i].substr(0, played_[i].find('_')), std::to_string(i + 1)) << "one layout per level, in order";
        run += " " + played_[i];
    }
    std::cout << "tutorial run 1_0 2_0 3_0 cleared; Desert levels 1 to 5 cleared:" << run << "\n";
}

TEST_F(ContentBot, EnemyLifeOverTheHerosDamageRisesLevelByLevel)
{
    GameData::SetCurrTank(1);
    TankGameManager* m = LoadBattle();
    BaseGun* gun = m->leader->guns.empty() ? nullptr : m->leader->guns[0].get();
    ASSERT_NE(gun, nullptr);
    const float dps = gun->attackVal * gun->continuousFire / gun->fireRate;
    ASSERT_GT(dps, 0);
    std::map<std::string, std::map<int, std::pair<float, int>>> levels; // chapter -> level -> (life sum, variants)
    std::vector<std::string> order;
    for (const LayoutUse& u : LayoutsInUse(LoadGameTables()))
    {
        if (u.supply || u.variant == 0)
            continue;
        GameObject* layout = Resources::LoadTemplate(u.path);
        ASSERT_NE(layout, nullptr) << u.path;
        if (levels.find(u.chapter) == levels.end())
            order.push_back(u.chapter);
        auto& cell = levels[u.chapter][u.level];
        cell.first += EnemyLife(layout);
        cell.second += 1;
    }
    std::printf("enemy life / hero damage per second (tank 1 at level 1: %.1f), seconds of fire per level\n", dps);
    for (const std::string& chapter : order)
    {
        std::string row = chapter + ":";
        float prev = 0;
        for (auto& [level, cell] : levels[chapter])
        {
            float seconds = cell.first / static_cast<float>(cell.second) / dps;
            char buf[32];
            std::snprintf(buf, sizeof buf, " %d:%.0f", level, seconds);
            row += buf;
            EXPECT_GT(seconds, prev) << chapter << " level " << level;
            prev = seconds;
        }
        std::printf("  %s\n", row.c_str());
    }
}
} // namespace
