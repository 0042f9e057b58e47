// The map fixtures the hero drives onto: the supply station, the air-drop crate and the grass, as the
// shipped templates make them, on open ground.
#include <gtest/gtest.h>

#include "battle/map/Grass.h"
#include "battle/map/SupplyStation.h"
#include "battle/popups/AirDropPopCtr.h"
#include "battle/popups/SupplyStationPopCtr.h"
#include "fight_fixture.h"
#include "engine/render/Material.h"

namespace
{
using namespace battletest;

class FixtureWorld : public FightWorld
{
protected:
    // The battle on open ground after the first battle, at a level of the given type.
    TankGameManager* Load(LevelType type)
    {
        GameData::SetGuide_TankLevel_IsCompleted(true);
        TankLevelModel::GetInstance().AllLevels[0].type = type;
        m = LoadOpenField();
        // Far away and unarmed, it keeps the level from being won (which would open the door).
        MakeFighter("Holdout", ActorType::Emeny, Vector3(0, 0, 40), 100, false);
        hero = m->leader.get();
        Park(away);
        return m;
    }

    GameObject* Place(const std::string& path, const Vector3& at)
    {
        GameObject* go = Instantiate(Template(path));
        go->transform()->SetPosition(at);
        return go;
    }

    // The hero put somewhere, then a few physics steps to notice.
    void Park(const Vector3& at)
    {
        hero->transform()->SetPosition(at);
        hero->RB->SetVelocity(Vector3::zero());
        Frames(3);
    }

    bool DoorOpened() { return DoorTipShown(); }

    // The level kind's popup is on screen.
    static bool PopupShown(LevelType type)
    {
        GameObject* pop = nullptr;
        if (type == LevelType::Supply && SupplyStationPopCtr::Instance())
            pop = SupplyStationPopCtr::Instance()->gameObject();
        if (type == LevelType::AirDrop && AirDropPopCtr::Instance())
            pop = AirDropPopCtr::Instance()->gameObject();
        return pop && pop->activeSelf();
    }
    static void HidePopup()
    {
        if (SupplyStationPopCtr* p = SupplyStationPopCtr::Instance())
            p->gameObject()->SetActive(false);
        if (AirDropPopCtr* p = AirDropPopCtr::Instance())
            p->gameObject()->SetActive(false);
    }

    const Vector3 away{0, 0, -9};
    TankGameManager* m = nullptr;
    Tank* hero = nullptr;
};

TEST_F(FixtureWorld, TheCrateLandsIn64FramesAndOpensOnlyOnceLanded)
{
    Load(LevelType::AirDrop);
    Vector3 at(0, 0, 3);
    auto* box = Place("Map/AirdropBox", at)->GetComponent<AirdropBox>();
    ASSERT_NE(box, nullptr);
    // Under the falling crate from the start: its trigger has no size yet.
    Park(at);
    int frames = 3;
    while (!box->Landed() && frames < 200)
    {
        EXPECT_EQ(box->trigger->transform()->localScale(), Vector3::zero()) << "frame " << frames;
        EXPECT_FALSE(PopupShown(LevelType::AirDrop)) << "frame " << frames;
        EXPECT_FALSE(DoorOpened()) << "nothing while it falls, frame " << frames;
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 64) << "from height 5 to 0.02 at 60 frames a second";
    EXPECT_EQ(box->transform()->position().y, 0);
    EXPECT_TRUE(box->animator && box->animator->GetCurrentAnimatorStateInfo(0).IsName("idle02"));

    // The trigger grows round the waiting hero from the landing on: the crate opens its popup and
    // the door.
    Frames(30);
    EXPECT_TRUE(PopupShown(LevelType::AirDrop));
    EXPECT_EQ(Pops<AirDropPopCtr>(), 1);
    EXPECT_TRUE(DoorOpened());
}

TEST_F(FixtureWorld, EnteringTheStationOpensTheDoorAndThePopupOfTheLevelsKind)
{
    struct Case
    {
        const char* name;
        LevelType type;
        bool popup; // the level's popup opens
    };
    const Case cases[] = {
        {"a supply level opens the station's popup", LevelType::Supply, true},
        {"an air-drop level opens the air drop's", LevelType::AirDrop, true},
        {"any other level only the door", LevelType::Normal, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Load(c.type);
        LevelType other = c.type == LevelType::Supply ? LevelType::AirDrop : LevelType::Supply;
        Vector3 at(0, 0, 2);
        auto* station = Place("Map/SupplyStation", at)->GetComponent<SupplyStation>();
        ASSERT_NE(station, nullptr);
        Run(1.5f); // the trigger has grown
        EXPECT_NEAR(station->trigger->transform()->localScale().x, station->TriggerScale().x, 0.01f);
        EXPECT_FALSE(DoorOpened());
        Park(at);
        EXPECT_TRUE(DoorOpened()) << "the door opens whatever the level";
        EXPECT_EQ(PopupShown(c.type), c.popup);
        EXPECT_FALSE(station->Armed());
        EXPECT_FALSE(PopupShown(other));

        // Staying on it does nothing more; leaving re-arms it and driving in again reopens the popup.
        Frames(10);
        EXPECT_EQ(Pops<SupplyStationPopCtr>() + Pops<AirDropPopCtr>(), c.popup ? 1 : 0);
        HidePopup();
        Park(away);
        EXPECT_TRUE(station->Armed());
        Park(at);
        EXPECT_EQ(PopupShown(c.type), c.popup);
        EXPECT_EQ(Pops<SupplyStationPopCtr>() + Pops<AirDropPopCtr>(), c.popup ? 1 : 0) << "the same popup again";
        EXPECT_TRUE(DoorOpened()) << "the door stays open";
        TearDown();
        SetUp();
    }
}

TEST_F(FixtureWorld, OnlyTheHerosTankSetsTheStationOff)
{
    Load(LevelType::Supply);
    Vector3 at(0, 0, 2);
    auto* station = Place("Map/SupplyStation", at)->GetComponent<SupplyStation>();
    Run(1.5f);
    BaseActor* enemy = MakeFighter("Enemy", ActorType::Emeny, at + Vector3(0, 0, 0.2f), 100, false);
    BaseActor* follower = MakeFighter("Follower", ActorType::HeroFollower, at - Vector3(0, 0, 0.2f), 100, false);
    enemy->RB->SetIsKinematic(false);
    follower->RB->SetIsKinematic(false);
    Frames(5);
    EXPECT_TRUE(station->Armed()) << "neither an enemy nor a hero-side unit without a tank";
    EXPECT_FALSE(PopupShown(LevelType::Supply));
    EXPECT_FALSE(DoorOpened());
}

TEST_F(FixtureWorld, GrassFollowsWhatStandsInItAndIsClearedWhenItLeaves)
{
    Load(LevelType::Normal);
    Vector3 at(2, 0, 0);
    auto* grass = Place("Map/Grass", at)->GetComponent<Grass>();
    ASSERT_NE(grass, nullptr);
    Frame();
    ASSERT_TRUE(grass->_r);
    Material* mat = grass->_r->material();
    EXPECT_EQ(mat->GetVector(Grass::kPlayerPos), Vector4(0, 0, 0, 0));
    EXPECT_GT(mat->GetFloat("_BendRadius"), 0) << "the grass material bends";

    for (Vector3 p : {at + Vector3(0.3f, 0, 0.2f), at + Vector3(-0.4f, 0, -0.1f)})
    {
        Park(p);
        Vector3 h = hero->transform()->position();
        EXPECT_EQ(mat->GetVector(Grass::kPlayerPos), Vector4(h.x, h.y, h.z, 0));
        EXPECT_EQ(grass->Pos(), Vector4(h.x, h.y, h.z, 0));
    }
    Park(away);
    EXPECT_EQ(mat->GetVector(Grass::kPlayerPos), Vector4(0, 0, 0, 0));
}
} // namespace
