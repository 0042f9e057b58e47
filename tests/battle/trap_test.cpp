// Traps: the pressure plate setting its traps off at the hero (and nothing once the level is won),
// the fan's directions, traps that cannot fire, which projectiles fly straight and which go for the
// hero, and the laser trap's beam. Traps come from their templates, placed around the hero on the
// open field.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "battle/map/BaseTrap.h"
#include "battle/weapons/Laser.h"
#include "shot_fixture.h"

namespace
{
using namespace battletest;

class TrapWorld : public ShotWorld
{
protected:
    BaseActor* keeper = nullptr;
    Tank* hero = nullptr;

    TankGameManager* Load()
    {
        TankGameManager* m = LoadOpenField();
        hero = m->leader.get();
        hero->_lifeVal = hero->LifeVal = 100000;
        // The hero's own gun stays quiet: nothing of the tests is its target.
        if (BaseGun* gun = GunOf(hero))
            gun->SetEnabled(false);
        // A live enemy out of everyone's way, so the level is not won while the tests' units come and go.
        keeper = MakeFighter("Keeper", ActorType::Emeny, HeroPos() + Vector3(60, 0, 40), 1000, false);
        return m;
    }

    Vector3 HeroPos() const { return hero->transform()->position(); }

    // A trap from its template at the hero's position + offset, facing yaw.
    BaseTrap* PlaceTrap(const std::string& path, const Vector3& offset, float yaw)
    {
        GameObject* go = Instantiate(Template(path), HeroPos() + offset, Quaternion::Euler(0, yaw, 0));
        return go->GetComponent<BaseTrap>();
    }

    // The plate from its template, listing traps, at the hero's position + offset.
    ZoneTrapTrigger* PlacePlate(const Vector3& offset, std::vector<BaseTrap*> traps)
    {
        // Placed as it is made: the plate keeps the place it wakes at as its rest.
        GameObject* go = Instantiate(Template("Map/PressurePlate"), HeroPos() + offset, Quaternion::identity());
        auto* plate = go->GetComponent<ZoneTrapTrigger>();
        for (BaseTrap* t : traps)
            plate->traps.emplace_back(t);
        return plate;
    }

    // The live projectiles fired by a trap gun.
    static std::vector<BaseBullet*> ShotsOf(const TrapGun* gun)
    {
        std::vector<BaseBullet*> out;
        for (BaseBullet* b : FindObjectsOfType<BaseBullet>())
            if (b->gameObject()->activeInHierarchy() && b->OwnerTrapGun.get() == gun && !dynamic_cast<Laser*>(b))
                out.push_back(b);
        return out;
    }

    static float Yaw(const Transform* t)
    {
        float y = t->eulerAngles().y;
        return std::remainder(y, 360.0f);
    }
};

TEST_F(TrapWorld, SteppingOnThePlateSinksItClicksAndFiresTheFanAtTheHeroThroughAnEnemy)
{
    Load();
    // The fan 6 ahead of the hero, facing it; an enemy on the middle line between them.
    BaseTrap* fan = PlaceTrap("Map/TrapFan", {0, 0, 6}, 180);
    BaseActor* inWay = MakeFighter("InTheWay", ActorType::Emeny, HeroPos() + Vector3(0, 0.4f, 3), 1000, false);
    Frame();
    ZoneTrapTrigger* plate = PlacePlate({0, 0, 0}, {fan});
    Vector3 rest = plate->transform()->localPosition();
    std::set<BaseBullet*> seen;
    std::vector<float> yaws;
    for (int i = 0; i < 6 && yaws.empty(); ++i)
    {
        Frame();
        for (BaseBullet* b : ShotsOf(fan->gun.get()))
            if (seen.insert(b).second)
                yaws.push_back(Yaw(b->transform()));
    }
    EXPECT_TRUE(plate->Down());
    ASSERT_EQ(yaws.size(), 5u) << "one volley of the fan";
    std::sort(yaws.begin(), yaws.end(), [](float a, float b) { return std::remainder(a - 180, 360.0f) < std::remainder(b - 180, 360.0f); });
    const float expected[] = {150, 165, 180, 195, 210};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(std::remainder(yaws[i] - expected[i], 360.0f), 0, 0.05f) << i;
    for (BaseBullet* b : seen)
    {
        EXPECT_EQ(b->ExcludeTag, "FX");
        EXPECT_EQ(b->OwnerActor.get(), fan->gameObject());
        EXPECT_EQ(b->OwnerGun.get(), nullptr);
    }
    Run(0.3f);
    EXPECT_NEAR(rest.y - plate->transform()->localPosition().y, 0.1f, 1e-4f) << "sunk in 0.2 s";
    AudioSource* click = plate->GetComponent<AudioSource>();
    ASSERT_NE(click, nullptr);
    EXPECT_NE(click->clip(), nullptr);
    Run(1.5f);
    EXPECT_LT(inWay->LifeVal, 1000) << "the middle shot stops at the enemy in its way";
}

TEST_F(TrapWorld, AFanLeavesFromMinusHalfItsWidthInEqualSteps)
{
    Load();
    struct Case
    {
        int count;
        float angle;
        std::vector<float> yaws; // from the trap's yaw
    };
    const Case cases[] = {{5, 60, {-30, -15, 0, 15, 30}}, {3, 30, {-15, 0, 15}}, {1, 60, {-30}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        BaseTrap* fan = PlaceTrap("Map/TrapFan", {-6, 0, 6}, 90);
        TrapGun* gun = fan->gun.get();
        gun->bulletCount = c.count;
        gun->sendAngle = c.angle;
        gun->continuousFire = 1;
        Frame();
        gun->StartFire();
        std::vector<BaseBullet*> shots;
        for (int i = 0; i < 3 && shots.empty(); ++i)
        {
            Frame();
            shots = ShotsOf(gun);
        }
        ASSERT_EQ(shots.size(), c.yaws.size());
        std::vector<float> yaws;
        for (BaseBullet* b : shots)
            yaws.push_back(std::remainder(Yaw(b->transform()) - 90, 360.0f));
        std::sort(yaws.begin(), yaws.end());
        for (size_t i = 0; i < yaws.size(); ++i)
            EXPECT_NEAR(yaws[i], c.yaws[i], 0.05f);
        for (BaseBullet* b : shots)
            b->BackToPool();
        Destroy(fan->gameObject());
        Frame();
    }
}

TEST_F(TrapWorld, ATrapWithoutAProjectileOrWithoutAGunIgnoresThePlate)
{
    Load();
    BaseTrap* bare = PlaceTrap("Map/TrapTurret", {-3, 0, 4}, 180);
    bare->gun->bulletPrefab = {};
    BaseTrap* gunless = PlaceTrap("Map/TrapTurret", {3, 0, 4}, 180);
    gunless->gun = {};
    Frame();
    int before = LiveBullets();
    PlacePlate({0, 0, 0}, {bare, gunless});
    Run(1);
    EXPECT_EQ(LiveBullets(), before);
}

TEST_F(TrapWorld, AStraightShotFliesAlongTheTrapWhileHomingAndArcingKindsGoForTheHero)
{
    Load();
    struct Case
    {
        const char* bullet;
        GunType type;
        bool towardHero;
    };
    const Case cases[] = {{"Bullet/TrapShell", GunType::Rifle, false},
                          {"Bullet/Homing", GunType::HomingMissile, true},
                          {"Bullet/Mortar", GunType::Mortar, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bullet);
        // The trap 8 to the hero's right, facing further right: the hero is behind its side.
        BaseTrap* t = PlaceTrap("Map/TrapTurret", {0, 0, 8}, 90);
        TrapGun* gun = t->gun.get();
        gun->gunType = c.type;
        gun->bulletPrefab = Ref<GameObject>(Template(c.bullet));
        gun->continuousFire = 1;
        gun->bulletSpeed = 6;
        Frame();
        gun->StartFire();
        std::vector<BaseBullet*> shots;
        ASSERT_TRUE(StepUntil([&] { return !(shots = ShotsOf(gun)).empty(); }, 0.2f));
        BaseBullet* shot = shots[0];
        Steps(0.6f);
        ASSERT_TRUE(Live(shot));
        Vector3 heading = shot->transform()->forward();
        heading.y = 0;
        ASSERT_GT(heading.magnitude(), 0.1f);
        heading = heading.normalized();
        Vector3 toHero = HeroPos() - shot->transform()->position();
        toHero.y = 0;
        float alongFacing = Vector3::Dot(heading, Vector3(1, 0, 0));
        float alongHero = Vector3::Dot(heading, toHero.normalized());
        if (c.towardHero)
            EXPECT_GT(alongHero, alongFacing);
        else
            EXPECT_GT(alongFacing, 0.999f);
        for (BaseBullet* b : ShotsOf(gun))
            b->BackToPool();
        Destroy(t->gameObject());
        Frame();
    }
}

TEST_F(TrapWorld, ALaserTrapsBeamLastsItsBurstAndReachesTheHero)
{
    Load();
    BaseTrap* t = PlaceTrap("Map/TrapLaser", {0, 0, 5}, 180);
    TrapGun* gun = t->gun.get();
    Frame();
    auto* beam = dynamic_cast<Laser*>(gun->LaserBullet());
    ASSERT_NE(beam, nullptr) << "made at the first frame under the muzzle";
    EXPECT_EQ(beam->transform()->parent(), gun->firePos.get());
    float life = hero->LifeVal;
    gun->StartFire();
    Frame();
    ASSERT_TRUE(beam->Shown());
    EXPECT_FLOAT_EQ(beam->OnceTime, gun->continuousTime * gun->continuousFire);
    EXPECT_EQ(beam->OwnerTrapGun.get(), gun);
    EXPECT_NE(beam->LayerMaskBits() & LayerMask::GetMask({"Player"}), 0u);
    float lasts = gun->continuousTime * gun->continuousFire;
    Run(lasts - 0.1f);
    EXPECT_TRUE(beam->Shown());
    Run(0.2f);
    EXPECT_FALSE(beam->Shown()) << "hidden after continuousTime x continuousFire";
    EXPECT_LT(hero->LifeVal, life);

    // Without its beam the trap skips the shot: the template is never placed and sent.
    GameObject* tpl = Template("Bullet/LaserRed");
    Vector3 tplPos = tpl->transform()->position();
    Destroy(beam->gameObject());
    Frame();
    gun->StartFire();
    Run(lasts + 0.2f);
    EXPECT_EQ(tpl->transform()->position(), tplPos);
    EXPECT_EQ(tpl->GetComponent<Laser>()->OwnerTrapGun.get(), nullptr) << "no values written into the template";
}

TEST_F(TrapWorld, OnceTheLevelIsWonThePlateFiresNothingButStillRises)
{
    TankGameManager* m = Load();
    BaseTrap* fan = PlaceTrap("Map/TrapFan", {0, 0, 6}, 180);
    fan->gun->continuousFire = 1;
    Frame();
    ZoneTrapTrigger* plate = PlacePlate({0, 0, 0}, {fan});
    Vector3 rest = plate->transform()->localPosition();
    Run(0.3f);
    ASSERT_TRUE(plate->Down());
    keeper->ReduceLife(nullptr, 1e6f, false);
    Frames(2);
    ASSERT_TRUE(m->IsCompleted());
    CloseSkillPop();
    Run(1.5f);
    for (BaseBullet* b : ShotsOf(fan->gun.get()))
        b->BackToPool();
    Vector3 at = HeroPos();
    struct Step
    {
        const char* name;
        Vector3 heroAt;
    };
    // Off the plate, then back on it.
    const Step steps[] = {{"off", at + Vector3(0, 0, -4)}, {"on again", at}};
    for (const Step& st : steps)
    {
        SCOPED_TRACE(st.name);
        hero->transform()->SetPosition(st.heroAt);
        Run(0.4f);
        EXPECT_FALSE(plate->Down());
        EXPECT_LT(Vector3::Distance(plate->transform()->localPosition(), rest), 1e-4f) << "at rest";
        EXPECT_TRUE(ShotsOf(fan->gun.get()).empty()) << "nothing fired after the win";
    }
}
} // namespace
