// The units' life bars and edge arrows on the HUD, in the first level as the shipped scene builds
// it: a node per unit on the bar layer following it, its bar over it, an arrow for an enemy off
// screen, the neutral unit's capture bars.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/hud/EnemyPosTip.h"
#include "battle/hud/LifeProgressBar.h"
#include "battle_fixture.h"
#include "battle/camera/CameraFollower.h"

namespace
{
using namespace battletest;

class UnitBarsWorld : public BattleWorld
{
protected:
    // Past the first battle (whose guide card would hold the battle): level 1 plays "1_1".
    TankGameManager* Load()
    {
        GameData::SetGuide_TankLevel_IsCompleted(true);
        m = LoadBattle();
        hud = TankSceneUICtr::Instance();
        Frames(30); // the camera settles on the hero and the nodes catch up
        return m;
    }

    BaseActor* Unit(const std::string& name)
    {
        for (BaseActor* a : FindObjectsOfType<BaseActor>())
            if (a->gameObject()->name == name)
                return a;
        return nullptr;
    }

    static float Width(LifeProgressBar* bar) { return bar->target->sizeDelta().x; }

    TankGameManager* m = nullptr;
    TankSceneUICtr* hud = nullptr;
};

TEST_F(UnitBarsWorld, EveryUnitCarriesItsBarOnANodeThatFollowsIt)
{
    Load();
    ASSERT_NE(hud, nullptr);
    RectTransform* layer = hud->lifeBarCanvas.get();
    ASSERT_NE(layer, nullptr);
    struct Case
    {
        const char* unit;
        const char* bar; // the template's name
    };
    const Case cases[] = {
        {"RifleTank1", "LifeBarEnemy"},
        {"Turret2", "LifeBarEnemy"},
        {"Neutral1", "OccupationTipBar"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.unit);
        BaseActor* a = Unit(c.unit);
        ASSERT_NE(a, nullptr);
        RectTransform* node = a->UINode();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->parent(), layer);
        LifeProgressBar* bar = a->LifeBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->transform()->parent(), node);
        EXPECT_EQ(bar->gameObject()->name.rfind(c.bar, 0), 0u) << bar->gameObject()->name;
        auto* rt = dynamic_cast<RectTransform*>(bar->transform());
        ASSERT_NE(rt, nullptr);
        EXPECT_NEAR(rt->anchoredPosition().x, 0, 1e-3f);
        EXPECT_NEAR(rt->anchoredPosition().y, a->lifeBarOffsetY, 6) << "over the unit (a tip bar bobs by 5)";
        Vector2 want = hud->WorldPosToUIPos(layer, a->CenterPosition());
        EXPECT_LT(Vector2::Distance(node->anchoredPosition(), want), 5.0f) << "the node sits on the unit";
    }
    EXPECT_EQ(Handed("CreateLifeBar RifleTank1"), false) << "no bar is handed over any more";
}

TEST_F(UnitBarsWorld, ABarShowsTheLifeLeftAndTheNodeFollowsAMovedUnit)
{
    Load();
    BaseActor* enemy = Unit("RifleTank1");
    ASSERT_NE(enemy, nullptr);
    LifeProgressBar* bar = enemy->LifeBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(Width(bar), bar->CalWidthByPro(1), 0.5f);
    enemy->ReduceLife(nullptr, enemy->InitLife() / 2 + enemy->DefendVal, false);
    Frames(30);
    EXPECT_NEAR(Width(bar), bar->CalWidthByPro(enemy->LifeVal / enemy->InitLife()), 1.0f);

    // A far move makes the node jump; a small one is followed within a few frames.
    RectTransform* layer = hud->lifeBarCanvas.get();
    enemy->transform()->SetPosition(enemy->transform()->position() + Vector3(2, 0, 0));
    Frame();
    EXPECT_LT(Vector2::Distance(enemy->UINode()->anchoredPosition(), hud->WorldPosToUIPos(layer, enemy->CenterPosition())), 1.0f);

    // The hero's own bar shows its life.
    Tank* hero = m->leader.get();
    LifeProgressBar* heroBar = hero->LifeBar();
    ASSERT_NE(heroBar, nullptr);
    ASSERT_TRUE(heroBar->text);
    Frames(3);
    char want[32];
    std::snprintf(want, sizeof want, "%.0f", hero->LifeVal);
    EXPECT_EQ(heroBar->text->text(), want);
}

TEST_F(UnitBarsWorld, AnEnemyOffScreenHasAnArrowAtTheEdgeAndNoneOnScreen)
{
    Load();
    BaseActor* enemy = Unit("RifleTank1");
    ASSERT_NE(enemy, nullptr);
    EnemyPosTip* tip = enemy->PosTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->transform()->parent(), hud->posTipCanvas.get());
    EXPECT_FALSE(tip->gameObject()->activeSelf()) << "on screen: no arrow";
    EXPECT_EQ(Unit("Neutral1")->PosTip(), nullptr) << "only enemies get arrows";

    // Far up the field, beyond the top of the screen, and kept there.
    enemy->canMove = false;
    enemy->StopMove();
    Vector3 hero = m->leader->transform()->position();
    for (int i = 0; i < 2; ++i) // the second after the move its last step asked for
    {
        enemy->transform()->SetPosition(Vector3(hero.x, 0, hero.z + 40));
        Frame();
    }
    Frames(20);
    Vector3 v = m->mainCamera->WorldToViewportPoint(enemy->transform()->position());

    ASSERT_TRUE(tip->gameObject()->activeSelf()) << v.x << " " << v.y << " " << enemy->transform()->position().z;
    auto* rt = dynamic_cast<RectTransform*>(tip->transform());
    ASSERT_NE(rt, nullptr);
    EXPECT_NEAR(rt->anchoredPosition().y, tip->ImgMaxY(), 1.0f) << "at the top edge";
    EXPECT_LE(std::fabs(rt->anchoredPosition().x), tip->ImgMaxX() + 0.5f);

    // Dead: the arrow goes; destroyed: the node and arrow go with the unit.
    enemy->ReduceLife(nullptr, 1e6f, false);
    Frame();
    EXPECT_FALSE(tip->gameObject()->activeSelf());
    GameObject* node = enemy->UINode()->gameObject();
    Ref<GameObject> nodeRef(node), tipRef(tip->gameObject());
    Destroy(enemy->gameObject());
    Frame();
    EXPECT_FALSE(nodeRef);
    EXPECT_FALSE(tipRef);
}

TEST_F(UnitBarsWorld, ACaptureSwapsTheTipBarForItsProgressAndThenALifeBar)
{
    Load();
    BaseActor* neutral = Unit("Neutral1");
    ASSERT_NE(neutral, nullptr);
    LifeProgressBar* tipBar = neutral->LifeBar();
    ASSERT_NE(tipBar, nullptr);
    Ref<GameObject> tipRef(tipBar->gameObject());

    m->leader->transform()->SetPosition(neutral->transform()->position() + Vector3(0.5f, 0, 0));
    Frames(5);
    LifeProgressBar* progress = neutral->LifeBar();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->gameObject()->name.rfind("OccupationBar", 0), 0u);
    EXPECT_FALSE(tipRef) << "the tip bar gave way";
    ASSERT_TRUE(progress->txtInfo);
    EXPECT_TRUE(progress->txtInfo->gameObject()->activeSelf()) << "shown while the hero is near";

    Run(neutral->seizeTime + 0.5f);
    EXPECT_EQ(neutral->actorType, ActorType::HeroFollower);
    LifeProgressBar* life = neutral->LifeBar();
    ASSERT_NE(life, nullptr);
    EXPECT_EQ(life->gameObject()->name.rfind("LifeBarHero", 0), 0u) << "a captured unit wears its own life bar";
    // Each frame writes the life into the bar worn now, not into one it wore before.
    neutral->ReduceLife(nullptr, neutral->InitLife() / 2 + neutral->DefendVal, false);
    Frames(30);
    EXPECT_LT(neutral->LifeVal, neutral->InitLife());
    EXPECT_NEAR(Width(life), life->CalWidthByPro(neutral->LifeVal / neutral->InitLife()), 1.0f);
}

TEST_F(UnitBarsWorld, ABarMadeAgainTakesTheLifeInTheFrameItIsMade)
{
    // The old bar is only queued for destruction, so it is still alive when the new one is written:
    // the life must go into the new bar at once, not into the dying one.
    Load();
    Tank* hero = m->leader.get();
    ASSERT_NE(hero, nullptr);
    LifeProgressBar* before = hero->LifeBar();
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(before->text);
    Frame();
    hero->ReduceLife(nullptr, hero->InitLife() / 2 + hero->DefendVal, false);
    Ref<GameObject> oldRef(before->gameObject());
    hero->CreateLifeBar();
    ASSERT_TRUE(oldRef) << "the old bar goes at the frame's end";
    LifeProgressBar* now = hero->LifeBar();
    ASSERT_NE(now, nullptr);
    ASSERT_NE(now, before);
    ASSERT_TRUE(now->text);
    EXPECT_EQ(now->text->text(), LifeProgressBar::Number(hero->LifeVal)) << "the new bar shows the life now";
}
} // namespace
