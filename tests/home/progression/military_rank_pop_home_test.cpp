// The rank list opened from the home screen: it covers the home canvas while open and ends the
// military tutorial on its first opening only.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/data/GameData.h"
#include "core/data/models/PlayerModel.h"
#include "engine/ui/Canvas.h"
#include "home/progression/MilitaryRankGroup.h"
#include "home/progression/MilitaryRankPopCtr.h"
#include "tests/home/shell/home_fixture.h"

namespace
{
using namespace hometest;

class RankListHome : public HomeWorld
{
protected:
    void TearDown() override
    {
        PlayerModel::ResetInstance();
        HomeWorld::TearDown();
    }

    MilitaryRankPopCtr* Find(HomeUICtr* home)
    {
        for (int i = 0; i < home->transform()->childCount(); ++i)
            if (auto* pop = home->transform()->GetChild(i)->gameObject()->GetComponent<MilitaryRankPopCtr>())
                return pop;
        return nullptr;
    }
    static bool Handed(const char* name)
    {
        return std::find(HomeUICtr::handOvers.begin(), HomeUICtr::handOvers.end(), name) != HomeUICtr::handOvers.end();
    }
};

TEST_F(RankListHome, OpensFullScreenOverTheHomeAndGivesItBackOnClose)
{
    HomeUICtr* home = LoadHome();
    ASSERT_TRUE(home);
    Canvas* homeCanvas = home->GetComponent<Canvas>();
    ASSERT_TRUE(homeCanvas);

    HomeUICtr::handOvers.clear();
    home->ShowMilitaryRankPop();
    Ref<MilitaryRankPopCtr> pop(Find(home));
    ASSERT_TRUE(pop);
    Run(1.0f);
    EXPECT_TRUE(pop->isOpen());
    EXPECT_FALSE(homeCanvas->enabled());
    EXPECT_TRUE(Handed("HideGuideLayer"));
    EXPECT_TRUE(GameData::Guide_Military_IsCompleted());
    // One group per rank of the shipped table, as wide as the home canvas.
    ASSERT_EQ(pop->groups().size(), PlayerModel::GetInstance().AllPlayers.size());
    auto* first = dynamic_cast<RectTransform*>(pop->groups()[0]->transform());
    auto* homeRect = dynamic_cast<RectTransform*>(home->transform());
    EXPECT_FLOAT_EQ(first->sizeDelta().x, homeRect->rect().width);

    pop->OnClickBack();
    EXPECT_TRUE(homeCanvas->enabled());
    Run(1.0f);
    EXPECT_FALSE(pop);

    // Later openings leave the tutorial overlay alone.
    HomeUICtr::handOvers.clear();
    home->ShowMilitaryRankPop();
    Run(1.0f);
    EXPECT_FALSE(Handed("HideGuideLayer"));
}
} // namespace
