// The unit core: damage with its text, death, slowing, freezing, capture of neutral units, guns
// taking turns and the quiet removal.
#include <gtest/gtest.h>

#include <functional>

#include "battle_fixture.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace
{
using namespace battletest;

// Adds nothing to BattleWorld; it only gives these tests a suite name of their own.
class UnitWorld : public BattleWorld
{
};

// The life lost is the hit minus the defence with the fraction cut off, but no less than 1: 5 - 9
// gives 1, 10.7 - 0 gives 10, 20 - 5 gives 15. A critical hit changes only the colour and size of
// the text, not the amount.
TEST_F(UnitWorld, AHitCostsItsWholeExcessOverDefenceAndAtLeastOne)
{
    struct Case
    {
        const char* name;
        ActorType type;
        float hit;
        float defence;
        bool crit;
        float lifeLost;
        const char* text; // the floating text once it has popped up, or null for none
    };
    const Case cases[] = {
        {"5 on defence 9", ActorType::Emeny, 5, 9, false, 1, "-1 #FFFFFF 1"},
        {"10.7 on no defence", ActorType::Emeny, 10.7f, 0, false, 10, "-10 #FFFFFF 1"},
        {"a critical 1 is still red and big", ActorType::HeroFollower, 3, 9, true, 1, "-1 #FF0000 1.5"},
        {"a map object shows nothing", ActorType::MapObj, 20, 5, false, 15, nullptr},
    };
    // The battle's HUD gives the units their UI nodes, where the texts show.
    LoadBattle();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case hits a new unit at 100 life, so neither damage nor texts add up from one case
        // to the next.
        BaseActor* unit = MakeUnit("Unit", c.type, 100, c.defence);
        unit->ReduceLife(nullptr, c.hit, c.crit);
        EXPECT_FLOAT_EQ(unit->LifeVal, 100 - c.lifeLost);
        Run(0.2f);
        if (c.text)
            EXPECT_EQ(TextTips(unit), std::vector<std::string>{c.text});
        else
            EXPECT_TRUE(TextTips(unit).empty());
        Destroy(unit->gameObject());
    }

    // The text rises and fades, then goes back to the pool for the next one.
    BaseActor* unit = MakeUnit("Unit", ActorType::Emeny, 100);
    unit->ReduceLife(nullptr, 10, false);
    Run(0.3f);
    RectTransform* tip = nullptr;
    // The loop keeps the last Text found under the UI node. The pointer is needed later, when the
    // tip has left the unit and can no longer be found this way.
    for (Text* t : unit->UINode()->gameObject()->GetComponentsInChildren<Text>())
        tip = static_cast<RectTransform*>(t->transform());
    ASSERT_NE(tip, nullptr);
    EXPECT_GT(tip->anchoredPosition().y, 50) << "it rises";
    // By now 1.1 seconds have passed since the hit, long enough for the whole rise and fade.
    Run(0.8f);
    EXPECT_TRUE(TextTips(unit).empty()) << "it faded out and went back";
    // Reading the tip through the old pointer works because the pool switches the object off
    // instead of destroying it.
    EXPECT_FALSE(tip->gameObject()->activeSelf());
}

// A hit of 30 on 30 life leaves exactly 0, so death has to include zero and not just values below
// it. The next hit of 50 must not push life to -50.
TEST_F(UnitWorld, AHitToExactlyNothingKillsAndLaterHitsChangeNothing)
{
    BaseActor* enemy = MakeUnit("Enemy", ActorType::Emeny, 30);
    enemy->ReduceLife(nullptr, 30, false);
    EXPECT_TRUE(enemy->IsDead);
    EXPECT_EQ(enemy->LifeVal, 0);
    enemy->ReduceLife(nullptr, 50, false);
    // A dead unit ignores both effects: the speed factor stays 1, not the 0.5 of a slowed unit,
    // and no freeze starts.
    enemy->Slow(2);
    enemy->Frozen(2);
    EXPECT_EQ(enemy->LifeVal, 0);
    EXPECT_EQ(enemy->SlowSpeedDamp(), 1);
    EXPECT_FALSE(enemy->IsFrozen());
}

TEST_F(UnitWorld, ASecondSlowRestartsTheTimeAndTheFactorComesBack)
{
    BaseActor* enemy = MakeUnit("Enemy", ActorType::Emeny, 100);
    enemy->Slow(3);
    EXPECT_EQ(enemy->SlowSpeedDamp(), 0.5f);
    Run(1);
    // One second into the first slow, 2 seconds of it are left. The shorter second call replaces
    // them, so the slow ends at 2 seconds in all; the checks at 1.9 and 2.1 seconds sit on either
    // side.
    enemy->Slow(1);
    Run(0.9f);
    EXPECT_EQ(enemy->SlowSpeedDamp(), 0.5f) << "the second call's second is not over";
    Run(0.2f);
    EXPECT_EQ(enemy->SlowSpeedDamp(), 1) << "over one second after the second call, not three after the first";
}

TEST_F(UnitWorld, AFrozenUnitTakesHitsWithoutTheFlashUntilTheFreezeEnds)
{
    BaseActor* enemy = MakeUnit("Enemy", ActorType::Emeny, 100);
    GameObject* body = GameObject::Create("Body", enemy->transform());
    body->AddComponent<MeshFilter>();
    auto* r = body->AddComponent<MeshRenderer>();
    // The body is made after the unit, so it is put in the unit's renderer list by hand; the rim
    // values checked below are written to the bodies in that list.
    enemy->_mRendererList.emplace_back(r);

    enemy->Frozen(1);
    Run(0.3f);
    float frozenRim = r->material()->GetFloat("_RimPower");
    EXPECT_FLOAT_EQ(frozenRim, 6);
    // This hit lands 0.3 seconds into a freeze of 1 second and the rim is read again at 0.5, so
    // both fall inside it. Life still drops from 100 to 90; only the flash is held back.
    enemy->ReduceLife(nullptr, 10, false);
    EXPECT_EQ(enemy->LifeVal, 90);
    Run(0.2f);
    EXPECT_FLOAT_EQ(r->material()->GetFloat("_RimPower"), 6) << "no hit flash while frozen";
    Run(1);
    EXPECT_FALSE(enemy->IsFrozen());
    EXPECT_FLOAT_EQ(r->material()->GetFloat("_RimPower"), 0);

    enemy->ReduceLife(nullptr, 10, false);
    // The flash is short: it has to be read soon after the hit, as one second later the rim is
    // back at 0.
    Run(0.15f);
    EXPECT_GT(r->material()->GetFloat("_RimPower"), 2) << "the flash once thawed";
    Run(1);
    EXPECT_FLOAT_EQ(r->material()->GetFloat("_RimPower"), 0);
}

TEST_F(UnitWorld, HideRemovesAUnitWithoutDropsOrDeathEffects)
{
    BaseActor* enemy = MakeUnit("Enemy", ActorType::Emeny, 100);
    // The list is static and may hold entries from earlier work, so it is emptied first; whatever
    // is in it afterwards would come from Hide.
    TankGameManager::handOvers.clear();
    enemy->Hide();
    EXPECT_TRUE(enemy->IsDead);
    EXPECT_FALSE(enemy->gameObject()->activeSelf());
    EXPECT_TRUE(TankGameManager::handOvers.empty());
}

TEST_F(UnitWorld, ASingleGunTakingTurnsIsDrivenAsIfNoTurnsWereTaken)
{
    GameObject* go = GameObject::Create("Turret");
    // The object stays inactive while it is built, so the flags and the child gun are in place
    // before the unit starts and looks for its guns.
    go->SetActive(false);
    auto* unit = go->AddComponent<BaseActor>();
    unit->fireOneByOne = true;
    unit->hideOtherGun = true;
    unit->_lifeVal = 50;
    GameObject* gunObject = GameObject::Create("Gun", go->transform());
    gunObject->AddComponent<BaseGun>();
    go->SetActive(true);
    Frame();
    EXPECT_FALSE(unit->fireOneByOne) << "cleared with fewer than two guns";
    ASSERT_EQ(unit->guns.size(), 1u) << "found on the children";
    ASSERT_EQ(unit->CurrentGuns().size(), 1u);
    EXPECT_TRUE(gunObject->activeSelf());

    GameObject* two = GameObject::Create("Two");
    two->SetActive(false);
    auto* twin = two->AddComponent<BaseActor>();
    twin->fireOneByOne = true;
    twin->hideOtherGun = true;
    GameObject* g1 = GameObject::Create("Gun1", two->transform());
    g1->AddComponent<BaseGun>();
    GameObject* g2 = GameObject::Create("Gun2", two->transform());
    g2->AddComponent<BaseGun>();
    two->SetActive(true);
    Frame();
    EXPECT_TRUE(twin->fireOneByOne);
    // With two guns the flag stays set and the current list holds one gun at a time, beginning
    // with the first child.
    ASSERT_EQ(twin->CurrentGuns().size(), 1u);
    EXPECT_EQ(twin->CurrentGuns()[0].get()->gameObject(), g1);
    EXPECT_FALSE(g2->activeSelf()) << "the other gun is hidden";
}

TEST_F(UnitWorld, TheBattleScaleIsAppliedOnceAtTheFirstFrame)
{
    GameObject* go = GameObject::Create("Unit");
    go->SetActive(false);
    auto* unit = go->AddComponent<BaseActor>();
    unit->moveSpeed = 5;
    go->transform()->SetLocalScale(Vector3(2, 2, 2));
    go->SetActive(true);
    // Several frames show that the factor is not applied again: 2 * 0.8 is 1.6 after one use, but
    // would be 1.024 after three.
    Frames(3);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.6f);
    // This comparison is exact, so the brackets matter: the two factors are multiplied first, and
    // another order could differ in the last float bit.
    EXPECT_EQ(unit->moveSpeed, 5 * (0.8f * 1.1f));
}
} // namespace

// The shadow values are written only where they changed; whatever else wrote the material in
// between (another script, a new material, a list reordered), each listed body holds them all after
// the unit's next frame.
TEST_F(UnitWorld, EveryBodyHoldsItsShadowValuesWhateverWroteItsMaterialBetweenFrames)
{
    BaseActor* unit = MakeUnit("Unit", ActorType::Emeny, 100);
    std::vector<MeshRenderer*> bodies;
    for (const char* name : {"Hull", "Turret"})
    {
        GameObject* body = GameObject::Create(name, unit->transform());
        body->AddComponent<MeshFilter>();
        bodies.push_back(body->AddComponent<MeshRenderer>());
        unit->_mRendererList.emplace_back(bodies.back());
    }
    // The offset gives the two bodies different positions, so a body holding the other's _WorldPos
    // is noticed.
    bodies[1]->transform()->SetLocalPosition(Vector3(0, 0.5f, 0.25f));
    auto expectHeld = [&](const char* when) {
        for (MeshRenderer* r : bodies)
        {
            SCOPED_TRACE(std::string(when) + ", " + r->gameObject()->name);
            Material* m = r->material();
            const Vector3 p = r->transform()->position();
            EXPECT_EQ(m->GetVector("_WorldPos"), Vector4(p.x, p.y, p.z, 1));
            EXPECT_EQ(m->GetVector("_ShadowPlane"), Vector4(0, 1, 0, 0));
            EXPECT_EQ(m->GetVector("_ShadowFadeParams"), Vector4(0, 1.5f, 0.7f, 0));
            EXPECT_FLOAT_EQ(m->GetFloat("_ShadowFalloff"), 1.35f);
            // The light direction is not pinned to a value; it only has to differ from the marker
            // that a case below writes over it.
            EXPECT_NE(m->GetVector("_ShadowProjDir"), Vector4(9, 9, 9, 9));
        }
    };
    struct Case
    {
        const char* name;
        std::function<void()> between;
    };
    // The cases run in order on the same unit and are not undone, so each starts from what the one
    // before left, with the shadow values already restored.
    const Case cases[] = {
        {"nothing", [] {}},
        {"the unit moved", [&] { unit->transform()->SetPosition(Vector3(3, 0, -2)); }},
        {"another script wrote the constants",
         [&] {
             bodies[0]->material()->SetFloat("_ShadowFalloff", 7);
             bodies[1]->material()->SetVector("_ShadowFadeParams", Vector4(1, 1, 1, 1));
         }},
        {"another script wrote the light and the plane",
         [&] {
             bodies[0]->material()->SetVector("_ShadowProjDir", Vector4(9, 9, 9, 9));
             bodies[1]->material()->SetVector("_ShadowPlane", Vector4(2, 2, 2, 2));
         }},
        {"a body took a new material", [&] { bodies[0]->SetSharedMaterial(std::make_shared<Material>()); }},
        {"a body took a copy of the other's material",
         [&] {
             // The copy brings the other body's _WorldPos along with right constants, so the
             // position must be written again as well as the changed falloff.
             auto copy = std::make_shared<Material>(*bodies[0]->material());
             copy->SetFloat("_ShadowFalloff", 2);
             bodies[1]->SetSharedMaterial(copy);
         }},
        {"the list was reordered",
         [&] {
             // After the swap a place in the list stands for another body, so values remembered by
             // place would no longer match the materials.
             std::swap(unit->_mRendererList[0], unit->_mRendererList[1]);
             bodies[0]->transform()->SetLocalPosition(Vector3(1, 0, 0));
         }},
    };
    // The battle steps its units while it plays; here the unit's shadow step is called itself.
    unit->UpdateShader();
    for (const Case& c : cases)
    {
        c.between();
        Frame();
        unit->UpdateShader();
        expectHeld(c.name);
    }
}
