// The hero tank: fighting values from the tables, parts and skills; steering; the order in which
// a hit is absorbed, dodged or taken; heals; the revive's shield.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/weapons/BaseBullet.h"
#include "core/widgets/input/JoystickController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "battle_fixture.h"

namespace
{
using namespace battletest;

constexpr int kTestTank = 99;

// Builds tanks from rows and parts the test writes itself, so the expected numbers depend on the
// values given here and not on the game's tables.
class HeroWorld : public BattleWorld
{
protected:
    // A tank row of the test's own (no parts in the tables) and a tank with one gun.
    TankBasicVO& AddTankRow()
    {
        TankBasicVO row;
        row.id = kTestTank;
        // Attack and life are listed by level: level 1 takes 40 and 300, level 2 takes 50 and 350.
        row.attack = {40, 50};
        row.life = {300, 350};
        row.fireRate = 0.5f;
        row.attackFar = 7;
        row.bulletRandOffset = 0.3f;
        row.moveSpeed = 6;
        row.defendVal = 10;
        row.criticalChance = 0.05f;
        TankModel::GetInstance().AllTanks.push_back(row);
        return TankModel::GetInstance().AllTanks.back();
    }
    void AddPart(int tankId, const char* name, EquipVO part)
    {
        part.tank_id = tankId;
        part.equip_name = name;
        // Replaces the part's whole list by one entry. The part's stored level is then set to 0,
        // to match that single entry.
        EquipModel::GetInstance()._tankEquipKV[EquipModel::PartKey(tankId, name)] = {part};
        EquipModel::SaveTankPartLevel(tankId, name, 0);
    }
    Tank* MakeTank(BaseGun** gunOut)
    {
        GameObject* go = GameObject::Create("Hero");
        // The tank is switched on only when its gun is in place, so whatever it does on activation
        // can already find the gun.
        go->SetActive(false);
        auto* tank = go->AddComponent<Tank>();
        GameObject* gunObject = GameObject::Create("Gun", go->transform());
        *gunOut = gunObject->AddComponent<BaseGun>();
        go->SetActive(true);
        return tank;
    }
    static SkillBaseVO& Skill(int pos) { return SkillModel::GetInstance().AllSkills()[static_cast<size_t>(pos)]; }
};

TEST_F(HeroWorld, FightingValuesAddTheTankRowThePartsAndTheSkills)
{
    struct Case
    {
        const char* name;
        int lv;
        EquipVO engine;   // "引擎"
        EquipVO armour;   // "装甲"
        float accuracySkill;
        float life, defence, moveSpeed, fireRate, spread, attackFar;
    };
    auto part = [](float life, float attackSpeed, float accuracy, float defend, float move, float far) {
        EquipVO e;
        e.life = life;
        e.attack_speed = attackSpeed;
        e.accuracy = accuracy;
        e.defend = defend;
        e.move_speed = move;
        e.far = far;
        return e;
    };
    // Parts are added to the row: at level 2 life is 350 + 20 + 30 = 400, defence 10 + 5 = 15 and
    // range 7 + 1.5 = 8.5. A spread of 0.3 - 0.5 would be negative and is held at 0.
    const Case cases[] = {
        {"no parts, no skills", 1, {}, {}, 0, 300, 10, 6, 0.5f, 0.3f, 7},
        {"parts add life, defence, speed and reach", 2, part(20, 0, 0, 0, 1, 0), part(30, 0, 0, 5, 0, 1.5f), 0,
         400, 15, 7, 0.5f, 0.3f, 8.5f},
        {"attack speed summing to 100 fires every 0.1 s", 1, part(0, 60, 0, 0, 0, 0), part(0, 40, 0, 0, 0, 0), 0,
         300, 10, 6, 0.1f, 0.3f, 7},
        {"the accuracy skill narrows 0.3 to 0.16", 1, {}, {}, 0.2f, 300, 10, 6, 0.5f, 0.16f, 7},
        {"a spread below 0 is 0", 1, part(0, 0, -0.5f, 0, 0, 0), {}, 0, 300, 10, 6, 0.5f, 0, 7},
        {"a level past the list takes the last entry", 7, {}, {}, 0, 350, 10, 6, 0.5f, 0.3f, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears the rows, parts and skill values of the case before, which would otherwise add to
        // this one. It has to come before the row and parts are written.
        ResetModels();
        AddTankRow();
        AddPart(kTestTank, "引擎", c.engine);
        AddPart(kTestTank, "装甲", c.armour);
        Skill(30).value = c.accuracySkill;
        BaseGun* gun = nullptr;
        Tank* tank = MakeTank(&gun);
        // Must exist before the tank is set up, since the warning about the level is logged during
        // that call.
        LogCapture log;
        tank->InitHeroValByConfig(kTestTank, c.lv);
        EXPECT_FLOAT_EQ(tank->LifeVal, c.life);
        EXPECT_FLOAT_EQ(tank->InitLife(), c.life);
        EXPECT_FLOAT_EQ(tank->DefendVal, c.defence);
        EXPECT_FLOAT_EQ(tank->moveSpeed, c.moveSpeed);
        EXPECT_FLOAT_EQ(gun->fireRate, c.fireRate);
        EXPECT_NEAR(gun->bulletRandOffset, c.spread, 1e-6);
        EXPECT_FLOAT_EQ(gun->AttackFar(), c.attackFar);
        EXPECT_FLOAT_EQ(gun->attackVal, c.lv == 1 ? 40 : 50);
        // The warning is wanted only for a level past the list. Level 2 is the last valid entry
        // and must stay silent.
        EXPECT_EQ(log.Contains(LogLevel::Warning, "level 2 is used"), c.lv > 2);
        Destroy(tank->gameObject());
        Frame();
    }
}

TEST_F(HeroWorld, TankOneWithTheShotgunSkillFiresThreeShotsOverThirtyDegrees)
{
    // Owning the skill once is enough to turn tank 1's gun into a shotgun. Its attack is then
    // scaled by the skill's hurtChange.
    Skill(22).currTimes = 1;
    BaseGun* gun = nullptr;
    Tank* tank = MakeTank(&gun);
    tank->InitHeroValByConfig(1, 1);
    EXPECT_EQ(gun->gunType, GunType::Shotgun);
    EXPECT_EQ(gun->bulletCount, 3);
    EXPECT_EQ(gun->sendAngle, 30);
    EXPECT_FLOAT_EQ(gun->attackVal, 40 * Skill(22).hurtChange);

    // No row for the id: the template's values stay.
    BaseGun* other = nullptr;
    Tank* unknown = MakeTank(&other);
    // Life is set directly, as a template would carry it. Without a table row the set-up still
    // takes it as the initial life, so 77 must come back.
    unknown->_lifeVal = 77;
    unknown->InitHeroValByConfig(1234, 1);
    EXPECT_EQ(unknown->InitLife(), 77);
    EXPECT_EQ(other->fireRate, 1);
}

// One frame at full speed covers moveSpeed / 60, and the factor scales that. In mode 2 a
// deflection of 0.5 gives 0.5, but 0.11 is raised to 0.2; in mode 1 anything past the dead zone
// gives 1.
TEST_F(HeroWorld, SpeedFollowsTheSticksDeflectionOnlyInTheProportionalMode)
{
    struct Case
    {
        const char* name;
        int controlType;
        float deflection;
        float factor;
    };
    const Case cases[] = {
        {"proportional, a touch past the dead zone drives at 0.2", 2, 0.11f, 0.2f},
        {"proportional, half way drives at half", 2, 0.5f, 0.5f},
        {"full speed once moved", 1, 0.11f, 1},
        {"inside the dead zone nothing moves", 1, 0.05f, 0},
    };
    TankGameManager* m = LoadBattle();
    Tank* hero = m->leader.get();
    JoystickController* stick = m->joystick.get();
    stick->gameObject()->SetActive(true);
    Frame();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m->controlType = c.controlType;
        // The handle is placed at the same deflection that is passed to UpdateByJoystick() below,
        // so the two agree whichever one the tank reads.
        stick->handle->SetAnchoredPosition(Vector2(0, c.deflection * stick->radius));
        hero->transform()->SetPositionAndRotation(Vector3(0, 0, -5), Quaternion::identity());
        // Speed left over from the case before would carry into the measured distance, above all
        // in the case where nothing should move.
        hero->RB->SetVelocity(Vector3::zero());
        Frame();
        // Read from the body after a frame has taken in the new position, so the jump back to the
        // start is not counted as driving.
        float z0 = hero->RB->position().z;
        hero->UpdateByJoystick(Vector2(0, c.deflection));
        Frame();
        float moved = hero->transform()->position().z - z0;
        EXPECT_NEAR(moved, hero->moveSpeed / 60 * c.factor, 1e-3);
    }
}

// The defences are tried in the order shield, guard, dodge, then life. Each part switches on the
// next defence and then removes it, so a wrong order would show in the life or in the bonus.
TEST_F(HeroWorld, AHitMeetsTheShieldTheGuardAndTheDodgeBeforeTheTanksLife)
{
    TankGameManager* m = LoadBattle();
    Tank* hero = m->leader.get();
    SkillModel& skills = SkillModel::GetInstance();
    Skill(SkillModel::LIFE_TO_ATTACK_POS).currTimes = 1;
    hero->LifeVal = 50; // below a fifth of 300
    // Reads the skill's value afresh at each call, because the hits themselves raise it.
    auto bonus = [&] { return Skill(SkillModel::LIFE_TO_ATTACK_POS).value; };

    // The shield takes the hit and the low life still raises the bonus.
    Tank::_shieldTickTime = skills.ShieldSkill().cdTime;
    float before = bonus();
    hero->ReduceLife(nullptr, 40, false);
    EXPECT_EQ(hero->LifeVal, 50);
    EXPECT_GT(bonus(), before);
    Tank::_shieldTickTime = 0;

    // The drone's guard absorbs one hit without the bonus; the dodge skill would have been next.
    Skill(34).currTimes = 1;
    GameObject* guard = GameObject::Create("Guard", hero->transform());
    hero->_droneProtected = Ref<GameObject>(guard);
    before = bonus();
    const size_t textsBefore = TextTips(hero).size();
    hero->ReduceLife(nullptr, 40, false);
    EXPECT_EQ(hero->LifeVal, 50);
    // The guard is used up by one hit: it goes inactive, and the next hit passes on to the dodge.
    EXPECT_FALSE(guard->activeSelf());
    EXPECT_EQ(bonus(), before);
    // Its green text alone, no damage number; it pops up to 0.8 (looked at below, once the rest
    // of the hits are done).
    const std::string guardTip = LocalizationModel::GetInstance().GetValue("game_tip_wrjgd") + " #00FF00";
    EXPECT_EQ(TextTips(hero).size(), textsBefore + 1);
    EXPECT_TRUE(Tipped(guardTip + " 0", hero)) << ::testing::PrintToString(TextTips(hero));

    // Dodging: with a draw below 0.15 the hit is avoided (the seed is picked to give one).
    uint32_t seed = 1;
    for (;; ++seed)
    {
        Random::InitState(seed);
        if (Random::value() < 0.15f)
            break;
    }
    // Looking for the seed used up its first draw, so the generator is set back to give the hit
    // that same low value. This needs the dodge to be the first draw in ReduceLife().
    Random::InitState(seed);
    hero->ReduceLife(nullptr, 40, false);
    EXPECT_EQ(hero->LifeVal, 50);
    // The dodge is taken away again, or the next hit might be avoided by chance and the life check
    // would fail.
    Skill(34).currTimes = 0;

    // Taken: defence 10 off the hit; thorns send back a tenth of the raw hit, rounded up.
    Skill(33).currTimes = 1;
    BaseActor* attacker = m->Enemy()[0].get();
    float attackerLife = attacker->LifeVal;
    float attackerDefence = attacker->DefendVal;
    GameObject* shot = GameObject::Create("Shot");
    auto* bullet = shot->AddComponent<BaseBullet>();
    // Thorns need someone to hurt: the bullet's owner tells the hero which unit the hit came from.
    bullet->OwnerActor = Ref<GameObject>(attacker->gameObject());
    before = bonus();
    hero->ReduceLife(bullet, 41, false);
    EXPECT_EQ(hero->LifeVal, 50 - 31);
    // A tenth of 41 is 4.1, rounded up to 5. The attacker's defence comes off that, with at least
    // 1 point left: a defence of 2 gives 3, a defence of 5 or more gives 1.
    EXPECT_EQ(attacker->LifeVal, attackerLife - std::max(1.0f, std::floor(5 - attackerDefence)));
    EXPECT_GT(bonus(), before);
    Run(0.2f);
    EXPECT_TRUE(Tipped(guardTip + " 0.8", hero)) << ::testing::PrintToString(TextTips(hero));
}

// The maximum is 300, so a tenth heals 30. From 290 only 10 points fit, and the tip names those 10
// and not the 30. A thousandth is 0.3: too small for a tip, yet it is stored.
TEST_F(HeroWorld, HealsStopAtTheMaximumAndStoreTheLifeForTheRun)
{
    struct Case
    {
        const char* name;
        float life;
        float change;
        RecoverLifeType base;
        float expectLife;
        bool stored;
        const char* text; // the "+N" tip once it has popped up, or null
    };
    const Case cases[] = {
        {"a tenth of the maximum", 100, 0.1f, RecoverLifeType::MaxLife, 130, true, "+30 #00FF00 1.3"},
        {"an overshoot stops at the maximum", 290, 0.1f, RecoverLifeType::MaxLife, 300, true, "+10 #00FF00 1.3"},
        {"under a point shows nothing but is stored", 100, 0.001f, RecoverLifeType::InitLife, 100.3f, true, nullptr},
        {"of the current life", 100, 0.2f, RecoverLifeType::CurrLife, 120, true, "+20 #00FF00 1.3"},
        {"at full life nothing is stored", 300, 0.5f, RecoverLifeType::InitLife, 300, false, nullptr},
    };
    TankGameManager* m = LoadBattle();
    Tank* hero = m->leader.get();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // 1 serves as a mark that nothing was stored. Each case sets it again, and any other value
        // afterwards means the heal wrote the life.
        GameData::SetLifeValue(1);
        hero->LifeVal = c.life;
        // Tips of earlier cases may still be on the hero, so the number is compared with the one
        // just before this heal.
        const size_t texts = TextTips(hero).size();
        hero->HeroRecoverLife(c.change, c.base, 0);
        EXPECT_NEAR(hero->LifeVal, c.expectLife, 1e-3);
        EXPECT_EQ(GameData::LifeValue() != 1, c.stored);
        EXPECT_EQ(TextTips(hero).size(), texts + (c.text ? 1 : 0));
        Run(0.2f);
        if (c.text)
        {
            EXPECT_TRUE(Tipped(c.text, hero)) << ::testing::PrintToString(TextTips(hero));
        }
    }
}

// No frame runs between the revive and the hit, so the shield has to be up when Revive() returns
// and not from the next update on.
TEST_F(HeroWorld, ARevivedHeroIsShieldedAtOnceWithoutTheSkill)
{
    TankGameManager* m = LoadBattle();
    Tank* hero = m->leader.get();
    EXPECT_FALSE(Tank::IsShield());
    hero->Revive();
    EXPECT_TRUE(Tank::IsShield());
    EXPECT_TRUE(hero->HasShieldSkill());
    float life = hero->LifeVal;
    hero->ReduceLife(nullptr, 100, false);
    EXPECT_EQ(hero->LifeVal, life);
}

TEST_F(HeroWorld, SkillTimersOutliveALevelAndARunResetsThem)
{
    Tank::_missileTickTime = 4;
    Tank::_grenadeTickTime = 3;
    // A new run does not simply zero everything: the missile's timer goes to 0, while the
    // grenade's starts at 10.
    Tank::ClearSkills();
    EXPECT_EQ(Tank::_missileTickTime, 0);
    EXPECT_EQ(Tank::_grenadeTickTime, 10) << "the first grenade comes early";

    // A refresh clears the timers of skills not owned, never the grenade's.
    Tank::_missileTickTime = 4;
    Tank::_grenadeTickTime = 3;
    TankGameManager* m = LoadBattle();
    m->leader->UpdateHeroSkillVal();
    EXPECT_EQ(Tank::_missileTickTime, 0);
    EXPECT_EQ(Tank::_grenadeTickTime, 3);
}
} // namespace

namespace
{
using namespace battletest;

// Adds nothing to the battle fixture. It only gives the tests of skills, pickups and the door a
// suite name of their own.
class HeroContactWorld : public BattleWorld
{
};

TEST_F(HeroContactWorld, ASkillTakenInBattleHealsTheLeaderThroughTheHook)
{
    TankGameManager* m = LoadBattle();
    Tank* hero = m->leader.get();
    hero->LifeVal = 100;
    // Position 6 heals 0.3 of the initial life, its tip after 0.75 s.
    SkillModel::GetInstance().AddTimeAndValue(6);
    // The heal itself is immediate: 100 + 0.3 * 300 = 190. Only its text waits, still at scale 0
    // after 0.6 s and popped up to 1.3 by 0.95 s.
    EXPECT_FLOAT_EQ(hero->LifeVal, 190);
    Run(0.6f);
    EXPECT_TRUE(Tipped("+90 #00FF00 0", hero)) << "still waiting " << ::testing::PrintToString(TextTips(hero));
    Run(0.35f);
    EXPECT_TRUE(Tipped("+90 #00FF00 1.3", hero)) << ::testing::PrintToString(TextTips(hero));
}

TEST_F(HeroContactWorld, AHealthPickupTouchedByTheLeaderHealsAndGoes)
{
    TankGameManager* m = LoadBattle();
    Tank* hero = m->leader.get();
    hero->LifeVal = 100;
    Vector3 at = hero->transform()->position();
    GameObject* pickup = GameObject::Create("Hp");
    // The layer is set before the collider is added, so the pickup has it from the first contact
    // on.
    pickup->SetLayer(LayerMask::NameToLayer("Hp"));
    pickup->transform()->SetPosition(at + Vector3(0, 0.5f, 1.4f));
    pickup->AddComponent<BoxCollider>();
    Frame();
    // Driven into it.
    for (int i = 0; i < 30 && GameObject::Find("/Hp"); ++i)
    {
        // Set again on every frame, so that the tank's own update or the contact cannot bring it
        // to a halt on the way.
        hero->RB->SetVelocity(Vector3(0, 0, 4));
        Frame();
    }
    EXPECT_FLOAT_EQ(hero->LifeVal, 130) << "a tenth of the maximum";
    EXPECT_EQ(GameObject::Find("/Hp"), nullptr);
}

TEST_F(HeroContactWorld, TheOpenDoorIsEnteredOnlyOnceTheLevelIsWon)
{
    TankGameManager* m = LoadBattle();
    Tank* hero = m->leader.get();
    Vector3 door = m->Door()->transform()->position();
    // The tank stands on the door from the start, so what holds it back is the state of the level
    // and of the door, not the distance.
    hero->transform()->SetPosition(door);
    Frames(3);
    EXPECT_FALSE(Jumped("GameScene 0")) << "not before the level is decided";
    // One blow far above any life here decides the level at once, leaving the door's opening as
    // the only thing still to wait for.
    for (auto& e : m->Enemy())
        e->ReduceLife(nullptr, 1e6f, false);
    Frames(3);
    ASSERT_TRUE(m->IsCompleted());
    EXPECT_FALSE(Jumped("GameScene 0")) << "not before the door is open";
    Run(0.6f);
    // The skill window is closed before waiting for the jump. The loop then allows up to 120
    // frames, 2 s, and stops at the first one.
    CloseSkillPop();
    for (int i = 0; i < 120 && !Jumped("GameScene 0"); ++i)
        Frame();
    EXPECT_EQ(JumpedCount("GameScene 0"), 1) << "once, however long the tank stays";
}
} // namespace
