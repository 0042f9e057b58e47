// The top bar's counters, dots and flying reward icons; the tank skin.
#include <gtest/gtest.h>

#include <memory>

#include "battle/units/TankSkin.h"
#include "core/data/GameData.h"
#include "core/data/models/PlayerModel.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "home/shell/HomeTopBarCtr.h"
#include "home_fixture.h"

namespace
{
using namespace hometest;

class TopBarWorld : public HomeWorld
{
protected:
    // Loads the home screen on demand, so a test can first save the data that the bar should find
    // when it starts.
    HomeTopBarCtr* Bar()
    {
        LoadHome();
        return HomeTopBarCtr::Instance();
    }
    // Looks at direct children only and returns raw pointers, which are good until the next Run
    // lets the holders remove themselves.
    static std::vector<GameObject*> Holders(HomeTopBarCtr* bar)
    {
        std::vector<GameObject*> out;
        for (int i = 0; i < bar->transform()->childCount(); ++i)
            if (bar->transform()->GetChild(i)->gameObject()->name == "FlyIcon")
                out.push_back(bar->transform()->GetChild(i)->gameObject());
        return out;
    }
};

TEST_F(TopBarWorld, CountersRedrawOnlyWhenAsked)
{
    HomeTopBarCtr* bar = Bar();
    GameData::SetCoin(1240);
    GameData::SetDiamond(12'345'678);
    EXPECT_EQ(bar->txtCoin->text(), "20") << "the bar does not watch the store";
    // Redraws coins alone: 1240 becomes "1.2K" while the diamonds still read "0", although the
    // store already holds 12,345,678. UpdateShow then brings the diamonds up to date.
    bar->UpdateShowCoin();
    EXPECT_EQ(bar->txtCoin->text(), "1.2K");
    EXPECT_EQ(bar->txtDiamond->text(), "0");
    bar->UpdateShow();
    EXPECT_EQ(bar->txtDiamond->text(), "12.3M");
}

TEST_F(TopBarWorld, FlyCountIsOneToFiveAndOnlyASingleIconStartsExactlyAtThePoint)
{
    HomeTopBarCtr* bar = Bar();
    Camera* cam = Camera::main();
    const Vector3 from = cam->ScreenToWorldPoint(Vector3(375, 667, 100));
    struct Case
    {
        int count;
        size_t flown;
    };
    // Counts are clamped to 1..5: 0 and -3 still fly one icon, 9 flies five, and 1 and 2 pass
    // unchanged.
    for (Case c : {Case{0, 1}, Case{-3, 1}, Case{1, 1}, Case{2, 2}, Case{9, 5}})
    {
        SCOPED_TRACE(c.count);
        // The holders exist as soon as the call returns, so their starting positions can be read
        // before a frame moves them.
        bar->FlyToTopBar(HomeTopBarCtr::FlyIconType::DIAMOND, from, c.count);
        auto holders = Holders(bar);
        ASSERT_EQ(holders.size(), c.flown);
        // Where an unscattered icon starts: the point, 20 units up in the bar's space.
        Vector3 exact = bar->transform()->TransformPoint(bar->transform()->InverseTransformPoint(from) +
                                                         Vector3(0, 20, 0));
        for (GameObject* h : holders)
        {
            Vector3 p = h->transform()->position();
            EXPECT_FLOAT_EQ(p.z, 0);
            if (c.flown == 1)
            {
                EXPECT_NEAR(p.x, exact.x, 1e-3f);
                EXPECT_NEAR(p.y, exact.y, 1e-3f);
            }
            else
            {
                // Several icons are scattered by up to 0.6 world units on each axis; the extra
                // 1e-3 absorbs rounding.
                EXPECT_LE(std::abs(p.x - exact.x), 0.6f + 1e-3f);
                EXPECT_LE(std::abs(p.y - exact.y), 0.6f + 1e-3f);
            }
        }
        // Long enough for the icons to land. Leftovers would be counted among the next case's
        // holders.
        Run(3.0f);
        EXPECT_TRUE(Holders(bar).empty()) << "each holder removes itself on arrival";
    }
}

TEST_F(TopBarWorld, CountersFollowTheFlightAfterItArrives)
{
    HomeTopBarCtr* bar = Bar();
    PlayerModel& ranks = PlayerModel::GetInstance();
    ASSERT_GE(ranks.AllPlayers.size(), 2u);
    const std::string first = bar->txtExp()->text();
    // Exactly the second rank's threshold, so the rank name has to change once the bar redraws.
    GameData::SetPlayerExp(ranks.AllPlayers[1]._totalExp);
    GameData::SetDiamond(77);

    bar->FlyToTopBar(HomeTopBarCtr::FlyIconType::EXP, Vector3::zero(), 3);
    bar->FlyToTopBar(HomeTopBarCtr::FlyIconType::DIAMOND, Vector3::zero(), 3);
    // At 1.1 s the counters still show the old values and at 1.3 s the new ones, so the redraw
    // falls between the two checks.
    Run(1.1f);
    EXPECT_EQ(bar->txtExp()->text(), first);
    EXPECT_EQ(bar->txtDiamond->text(), "0");
    Run(0.2f);
    EXPECT_EQ(bar->txtExp()->text(), ranks.AllPlayers[1].military_rank);
    EXPECT_EQ(bar->txtDiamond->text(), "77");
}

TEST_F(TopBarWorld, AtTheTopRankTheBarIsFull)
{
    PlayerModel& ranks = PlayerModel::GetInstance();
    // Saved before the home screen loads and far past the last threshold, so the fill has to stop
    // at maxWidth instead of growing with the experience.
    GameData::SetPlayerExp(ranks.AllPlayers.back()._totalExp + 1'000'000);
    HomeTopBarCtr* bar = Bar();
    Run(1.0f);
    EXPECT_EQ(bar->txtExp()->text(), ranks.AllPlayers.back().military_rank);
    EXPECT_FLOAT_EQ(bar->userLvBar->target->sizeDelta().x, bar->userLvBar->maxWidth);
}

TEST_F(TopBarWorld, RankUpDotSurvivesARestartUntilTheRankListHidesIt)
{
    // Written before the bar exists, as if left by an earlier session, so the dot can only come
    // from the saved flag.
    Prefs::SetInt("userLevelDot", 1);
    HomeTopBarCtr* bar = Bar();
    GameObject* dot = bar->userLvBar->transform()->Find("Dot")->gameObject();
    EXPECT_TRUE(dot->activeSelf());
    bar->HideDotLevel();
    EXPECT_FALSE(dot->activeSelf());
    // Hiding removes the key rather than storing 0; ShowLevelupDot below writes it again as 1.
    EXPECT_FALSE(Prefs::HasKey("userLevelDot"));
    bar->ShowLevelupDot();
    EXPECT_EQ(Prefs::GetInt("userLevelDot", 0), 1);
}

TEST_F(TopBarWorld, TaskDotComesOnByItselfButNeverOff)
{
    HomeTopBarCtr* bar = Bar();
    // Today's list holds the watch-video task, which always asks to be looked at.
    ASSERT_TRUE(TaskModel::GetInstance().HaveNoReceivedTask());
    Frames(2);
    EXPECT_TRUE(bar->taskDot->gameObject()->activeSelf());
    // Switching the dot off by hand does not last: the task is still there, so the bar lights it
    // again within two frames.
    bar->taskDot->gameObject()->SetActive(false);
    Frames(2);
    EXPECT_TRUE(bar->taskDot->gameObject()->activeSelf());
}

// ---- TankSkin ----

class SkinWorld : public HomeWorld
{
protected:
    // Registers the renderers in _meshRenders by hand; with 0 parts the list stays empty, which
    // the bare model below relies on.
    TankSkin* MakeModel(int parts)
    {
        GameObject* go = GameObject::Create("Model");
        auto* skin = go->AddComponent<TankSkin>();
        for (int i = 0; i < parts; ++i)
            skin->_meshRenders.emplace_back(CreatePrimitive(PrimitiveType::Cube, "Part", go->transform())
                                                ->GetComponent<MeshRenderer>());
        return skin;
    }
};

TEST_F(SkinWorld, PaintsEveryRendererWithTheTextureOfTankAndLevel)
{
    EXPECT_EQ(TankSkin::SkinPath(2, 1), "TankSkin/Tank2_1");
    TankSkin* skin = MakeModel(3);
    skin->ChangeSkin(2, 1, false);
    auto tex = skin->_meshRenders[0]->material()->mainTexture();
    ASSERT_NE(tex, nullptr);
    for (auto& r : skin->_meshRenders)
        EXPECT_EQ(r->material()->mainTexture(), tex);

    TankSkin* bare = MakeModel(0);
    bare->ChangeSkin(1, 1, true); // no renderers: nothing
}

TEST_F(SkinWorld, TheReplacedTextureIsReleasedUnlessTheCurrentTankUsesIt)
{
    struct Case
    {
        const char* name;
        int currTank;
        int currLevel;
        bool released;
    };
    // The skin goes from tank 1 level 1 to tank 2 level 1 in each case. With tank 1 current at
    // level 5 the old texture is let go; with tank 2 current, or with tank 1 current at level 1,
    // it is kept.
    for (Case c : {Case{"another tank at another level", 1, 5, true}, Case{"the current tank", 2, 5, false},
                   Case{"the current tank's level", 1, 1, false}})
    {
        SCOPED_TRACE(c.name);
        Resources::UnloadUnusedAssets();
        GameData::SetCurrTank(c.currTank);
        GameData::SaveTankUsedLevel(c.currTank, c.currLevel);
        TankSkin* skin = MakeModel(2);
        skin->ChangeSkin(1, 1, false);
        // A weak_ptr does not own the texture, so expired() tells whether the last owner let go. A
        // shared_ptr here would keep it alive and break the first case.
        std::weak_ptr<Texture2D> prev = skin->_meshRenders[0]->material()->mainTexture();
        skin->ChangeSkin(2, 1, true);
        EXPECT_EQ(prev.expired(), c.released);
        // Destroyed at once, so this model no longer holds its textures when the next case unloads
        // unused assets.
        DestroyImmediate(skin->gameObject());
    }
}

TEST_F(SkinWorld, ByCurrentTankUsesItsUsedLevel)
{
    GameData::SetCurrTank(2);
    TankSkin* skin = MakeModel(1);
    skin->ChangeSKinByCurrTank();
    // Comparing pointers is enough, because loading the same path again gives the texture that is
    // already in use. The test saves no used level for tank 2 and expects level 1.
    EXPECT_EQ(skin->_meshRenders[0]->material()->mainTexture(), Resources::Load<Texture2D>("TankSkin/Tank2_1"));
}
} // namespace
