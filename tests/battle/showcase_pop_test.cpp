// The new-tank showcase: its timed show, the close that comes last, turning the model by a drag,
// stacking, and a tank or drone unlocked during the battle opening it over the HUD.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "battle/popups/UnlockNewTankPopCtr.h"
#include "core/data/models/DroneModel.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/ui/Canvas.h"
#include "home/shell/HomeTankShow.h"
#include "tests/battle/popup_fixture.h"

namespace
{
using namespace battletest;

// Opens the showcase popup on the HUD of a battle, steps frames and checks what the popup accepts
// at which moment. Tests keep the pointer from Open in a Ref, so a popup that has closed itself
// reads as false. Drag feeds OnDrag a horizontal movement and Yaw reads the resulting turn back
// from the model. The last test goes through the unlock hook instead of Open and finds the popup
// by its path.
class ShowcaseWorld : public PopupWorld
{
protected:
    UnlockNewTankPopCtr* Open(int id, bool drone = false, std::function<void()> closed = nullptr)
    {
        // A battle is started only if none is running, so a second Open in one test stacks its
        // popup on the same HUD.
        if (!TankGameManager::Instance())
            StillBattle();
        return UnlockNewTankPopCtr::Open(BattlePopups::HudRoot(), id, drone, std::move(closed));
    }

    static void Drag(UnlockNewTankPopCtr* pop, float dx)
    {
        PointerEventData e;
        e.delta = Vector2(dx, 0);
        pop->OnDrag(e);
    }

    static float Yaw(Transform* t)
    {
        // fmod keeps the sign of its argument, so both ends are folded into the range above -180
        // up to 180: 290 becomes -70 and -290 becomes 70.
        float y = std::fmod(t->localEulerAngles().y, 360.0f);
        return y > 180 ? y - 360 : (y <= -180 ? y + 360 : y);
    }
};

TEST_F(ShowcaseWorld, TheTankGrowsInAboveTheCanvasAndTheCloseComesAliveLast)
{
    Ref<UnlockNewTankPopCtr> pop(Open(3));
    ASSERT_TRUE(pop);
    Frame();
    Transform* model = pop->Model();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->gameObject()->name, "Tank3_1_Show(Clone)") << "the level-1 show model";
    EXPECT_EQ(pop->txtTitle->text(), LocalizationModel::GetInstance().GetValue("unlocknewpop_tank"));
    EXPECT_EQ(pop->txtName->text(), TankModel::GetInstance().GetTankBasicVOById(3)->name);
    int order = pop->GetComponent<Canvas>()->sortingOrder() + 1;
    for (const Ref<Renderer>& r : model->gameObject()->GetComponent<HomeTankShow>()->TransRenders())
    {
        EXPECT_EQ(r->sortingLayerName(), "UI");
        EXPECT_EQ(r->sortingOrder(), order);
    }

    // Still growing: the close is dead and a drag does nothing.
    Run(0.3f);
    EXPECT_LE(model->localScale().x, 0.9f);
    Drag(pop.get(), 100);
    EXPECT_NEAR(Yaw(model), 0, 0.01f);
    Run(0.95f); // 1.25 s
    EXPECT_FALSE(pop->closeLive());
    // Both ways to close are tried, the handler itself and the button's click event.
    pop->OnClickClose();
    pop->btnClose->GetComponent<ButtonEffect>()->onClick.Invoke();
    Run(0.05f);
    EXPECT_TRUE(pop) << "no close during the show";
    Run(0.15f); // 1.45 s
    EXPECT_TRUE(pop->closeLive());
    EXPECT_NEAR(model->localScale().x, 1, 1e-4);
    EXPECT_NEAR(model->localPosition().y, 0, 1e-4);

    // Grown: 100 px to the right turns it by -70 degrees.
    Drag(pop.get(), 100);
    // That is -0.7 degrees per pixel. Had the drag made during the growing been kept, the yaw
    // would be -140.
    EXPECT_NEAR(Yaw(model), -70, 0.05f);

    // No OnClosed: simply gone.
    pop->OnClickClose();
    Run(0.2f);
    EXPECT_FALSE(pop);
}

TEST_F(ShowcaseWorld, TwoStackedShowcasesCloseTopFirstEachRunningItsCallback)
{
    int firstClosed = 0, secondClosed = 0;
    Ref<UnlockNewTankPopCtr> first(Open(2, false, [&] { ++firstClosed; }));
    Ref<UnlockNewTankPopCtr> second(Open(4, false, [&] { ++secondClosed; }));
    ASSERT_TRUE(first && second);
    Frame();
    // Equal depth is allowed here, since the sibling order below decides which one is drawn later.
    EXPECT_LE(second->transform()->localPosition().z, first->transform()->localPosition().z);
    EXPECT_GT(second->transform()->GetSiblingIndex(), first->transform()->GetSiblingIndex()) << "drawn on top";
    // Both shows run side by side, so this one wait brings both closes alive.
    Run(1.5f);
    second->OnClickClose();
    Run(0.2f);
    EXPECT_FALSE(second);
    EXPECT_EQ(secondClosed, 1);
    ASSERT_TRUE(first) << "the one below stays";
    EXPECT_EQ(firstClosed, 0);
    first->OnClickClose();
    Run(0.2f);
    EXPECT_EQ(firstClosed, 1);
}

TEST_F(ShowcaseWorld, ADroneIsShownAtItsOwnScaleWithItsName)
{
    Ref<UnlockNewTankPopCtr> pop(Open(2, true));
    ASSERT_TRUE(pop);
    Frame();
    ASSERT_NE(pop->Model(), nullptr);
    EXPECT_EQ(pop->Model()->gameObject()->name, "Drone2_Show(Clone)");
    EXPECT_EQ(pop->tankContainer->localScale(), Vector3(400, 400, 400));
    EXPECT_EQ(pop->txtTitle->text(), LocalizationModel::GetInstance().GetValue("unlocknewpop_drone"));
    EXPECT_EQ(pop->txtName->text(), DroneModel::GetInstance().GetDroneBasicVOById(2)->name);
}

TEST_F(ShowcaseWorld, ATankUnlockedByAVideoDuringTheBattleIsCelebratedOverTheHud)
{
    StillBattle();
    // The hook returns no popup, so the new one is looked up in the scene.
    TankModel::OpenShowcaseHook({5, false});
    GameObject* showcase = GameObject::Find("/Canvas/UnlockNewTankPop(Clone)");
    ASSERT_NE(showcase, nullptr);
    EXPECT_EQ(showcase->GetComponent<UnlockNewTankPopCtr>()->NewTankId, 5);
}
} // namespace
