// Enemy arrows: where the line from the screen centre to an off-screen enemy leaves the frame around
// the screen, the arrow's place and turn there, and no arrow for an enemy on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "battle/hud/EnemyPosTip.h"
#include "battle_fixture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace
{
using namespace battletest;

class ArrowWorld : public BattleWorld
{
protected:
    // An arrow under a full-screen layer of the HUD's canvas, pointing at a unit placed where the
    // battle camera sees the viewport point v on the ground.
    EnemyPosTip* MakeArrow(const Vector2& v, BaseActor** unitOut)
    {
        TankGameManager* m = TankGameManager::Instance();
        GameObject* layer = GameObject::CreateWith<RectTransform>("PosTipCanvas", GameObject::Find("/Canvas")->transform());
        auto* lr = static_cast<RectTransform*>(layer->transform());
        lr->SetAnchorMin({0, 0});
        lr->SetAnchorMax({1, 1});
        lr->SetSizeDelta({0, 0});
        GameObject* arrow = GameObject::CreateWith<RectTransform>("Arrow", layer->transform());
        static_cast<RectTransform*>(arrow->transform())->SetSizeDelta({60, 40});
        BaseActor* unit = MakeUnit("Enemy", ActorType::Emeny, 100);
        unit->transform()->SetPosition(GroundAt(m->mainCamera.get(), v));
        auto* tip = arrow->AddComponent<EnemyPosTip>();
        tip->target = Ref<BaseActor>(unit);
        *unitOut = unit;
        return tip;
    }

    // The ground point (height 0) the camera sees at viewport point v.
    static Vector3 GroundAt(Camera* cam, const Vector2& v)
    {
        Vector3 near = cam->ViewportToWorldPoint(Vector3(v.x, v.y, cam->nearClipPlane()));
        Vector3 far = cam->ViewportToWorldPoint(Vector3(v.x, v.y, cam->farClipPlane()));
        float t = near.y / (near.y - far.y);
        return near + (far - near) * t;
    }
};

TEST_F(ArrowWorld, AnEnemyBeyondTheTopGetsAnArrowOnTheTopSidePointingUp)
{
    LoadBattle();
    BaseActor* unit = nullptr;
    EnemyPosTip* tip = MakeArrow({0.5f, 1.5f}, &unit);
    Frame();
    tip->_Update();
    ASSERT_TRUE(tip->gameObject()->activeSelf());
    auto* parent = static_cast<RectTransform*>(tip->transform()->parent());
    float h = parent->rect().height;
    EXPECT_FLOAT_EQ(tip->ImgMaxY(), h / 2 - 15) << "on Android the top margin is 15 like the others";
    EXPECT_FLOAT_EQ(tip->AnchorPos().y, tip->ImgMaxY()) << "held inside the top edge";
    EXPECT_NEAR(tip->AnchorPos().x, 0, 1) << "straight above the centre";
    auto* r = static_cast<RectTransform*>(tip->transform());
    EXPECT_EQ(r->anchoredPosition(), tip->AnchorPos()) << "a far goal is reached in one jump";
    Vector3 right = tip->transform()->localRotation() * Vector3(1, 0, 0);
    EXPECT_GT(right.y, 0.95f) << "its right side points from the hero up to the enemy";

    // Dead, the arrow goes.
    unit->PlayDead();
    tip->_Update();
    EXPECT_FALSE(tip->gameObject()->activeSelf());
}

TEST_F(ArrowWorld, AnEnemyOnScreenOrWithinTheMarginHasNoArrow)
{
    LoadBattle();
    for (Vector2 v : {Vector2(0.5f, 0.5f), Vector2(0.9f, 0.2f), Vector2(0.5f, 1.03f), Vector2(-0.04f, 0.5f)})
    {
        SCOPED_TRACE(testing::Message() << v.x << ", " << v.y);
        BaseActor* unit = nullptr;
        EnemyPosTip* tip = MakeArrow(v, &unit);
        Frame();
        tip->_Update();
        EXPECT_FALSE(tip->gameObject()->activeSelf());
        unit->Hide();
    }
}

// The arrows read the camera once per pose: whatever changes what the camera sees shows at the
// next update, with no frame between.
TEST_F(ArrowWorld, AnArrowFollowsTheCameraAtOnceWhenItMovesOrZooms)
{
    LoadBattle();
    Camera* cam = TankGameManager::Instance()->mainCamera.get();
    ASSERT_NE(cam, nullptr);
    struct Change
    {
        const char* what;
        std::function<void(BaseActor*)> bringOnScreen;
    };
    const Change changes[] = {
        {"the camera moves over the enemy",
         [cam](BaseActor* unit)
         {
             Transform* t = cam->transform();
             t->SetPosition(t->position() + unit->transform()->position() - GroundAt(cam, {0.5f, 0.5f}));
         }},
        {"the camera zooms out",
         [cam](BaseActor*)
         {
             cam->SetOrthographicSize(cam->orthographicSize() * 4);
             cam->SetFieldOfView(std::min(170.0f, cam->fieldOfView() * 3));
         }},
    };
    for (const Change& c : changes)
    {
        SCOPED_TRACE(c.what);
        Transform* t = cam->transform();
        const Vector3 at = t->localPosition();
        const float size = cam->orthographicSize(), fov = cam->fieldOfView();
        BaseActor* unit = nullptr;
        EnemyPosTip* tip = MakeArrow({0.5f, 1.5f}, &unit);
        tip->_Update();
        ASSERT_TRUE(tip->gameObject()->activeSelf());
        c.bringOnScreen(unit);
        tip->_Update();
        EXPECT_FALSE(tip->gameObject()->activeSelf()) << "the enemy is on screen now";
        t->SetLocalPosition(at);
        cam->SetOrthographicSize(size);
        cam->SetFieldOfView(fov);
        tip->_Update();
        EXPECT_TRUE(tip->gameObject()->activeSelf()) << "and off it again";
        unit->Hide();
    }
}

// The arrows keep the UI camera's mapping into their layer while neither moves: the goal is where
// the UI places that screen point in the layer as it stands, also right after either moved.
TEST_F(ArrowWorld, AnArrowsGoalFollowsItsLayerAndTheUICameraAtOnce)
{
    LoadBattle();
    TankGameManager* m = TankGameManager::Instance();
    Camera* ui = m->uiCamera.get();
    ASSERT_NE(ui, nullptr);
    struct Change
    {
        const char* what;
        std::function<void(RectTransform* layer)> apply;
    };
    const Change changes[] = {
        {"the layer moves", [](RectTransform* layer) { layer->SetAnchoredPosition(layer->anchoredPosition() + Vector2(40, 0)); }},
        {"the UI camera moves",
         [ui](RectTransform*)
         {
             Transform* t = ui->transform();
             t->SetPosition(t->position() + t->right() * (ui->orthographicSize() * 0.2f));
         }},
    };
    const Vector2 v(0.3f, 1.5f);
    for (const Change& c : changes)
    {
        SCOPED_TRACE(c.what);
        const Vector3 uiAt = ui->transform()->localPosition();
        BaseActor* unit = nullptr;
        EnemyPosTip* tip = MakeArrow(v, &unit);
        auto* layer = static_cast<RectTransform*>(tip->transform()->parent());
        // Where the line to the enemy leaves the frame's top side, placed in the layer afresh.
        auto expected = [&]
        {
            Vector3 seen = m->mainCamera->WorldToViewportPoint(unit->transform()->position());
            Vector3 cross;
            EXPECT_TRUE(EnemyPosTip::GetIntersection({0.5f, 0.5f, 0}, {seen.x, seen.y, 0},
                                                     {EnemyPosTip::_min, EnemyPosTip::_max, 0},
                                                     {EnemyPosTip::_max, EnemyPosTip::_max, 0}, cross));
            Vector3 screen = ui->ViewportToScreenPoint(cross);
            Vector2 local;
            RectTransformUtility::ScreenPointToLocalPointInRectangle(layer, {screen.x, screen.y}, ui, local);
            return local.x;
        };
        tip->_Update();
        ASSERT_TRUE(tip->gameObject()->activeSelf());
        const float before = tip->AnchorPos().x;
        EXPECT_EQ(before, expected());
        c.apply(layer);
        tip->_Update();
        EXPECT_EQ(tip->AnchorPos().x, expected());
        EXPECT_GT(std::fabs(tip->AnchorPos().x - before), 5) << "the change moved the goal";
        ui->transform()->SetLocalPosition(uiAt);
        unit->Hide();
    }
}

TEST_F(ArrowWorld, SegmentsCrossOnlyWithinBothAndParallelOnesNever)
{
    struct Case
    {
        const char* name;
        Vector3 a1, a2, b1, b2;
        bool crosses;
        Vector3 at;
    };
    const Case cases[] = {
        {"crossing", {0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, true, {1, 1, 0}},
        {"a vertical side", {0.5f, 0.5f, 0}, {2, 0.5f, 0}, {1.05f, -0.05f, 0}, {1.05f, 1.05f, 0}, true, {1.05f, 0.5f, 0}},
        {"at the origin", {-1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, true, {0, 0, 0}},
        {"lines cross beyond the segments", {0, 0, 0}, {1, 1, 0}, {3, 0, 0}, {4, -1, 0}, false, {}},
        {"both horizontal", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, false, {}},
        {"both vertical", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, false, {}},
        {"parallel slopes", {0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 2, 0}, false, {}},
        // A steep line from the screen centre through the top edge: the crossing lies on the edge
        // exactly, not a rounding off it.
        {"steep onto a horizontal side", {0.5f, 0.5f, 0}, {0.51573f, 2.96077f, 0}, {-0.05f, 1.05f, 0},
         {1.05f, 1.05f, 0}, true, {0.50352f, 1.05f, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Vector3 out(9, 9, 9);
        EXPECT_EQ(EnemyPosTip::GetIntersection(c.a1, c.a2, c.b1, c.b2, out), c.crosses);
        EXPECT_NEAR(out.x, c.at.x, 1e-5f);
        EXPECT_NEAR(out.y, c.at.y, 1e-5f);
        EXPECT_EQ(out.z, 0);
    }
    EXPECT_TRUE(EnemyPosTip::IsInsideLine({2, 0, 0}, {0, 1, 0}, 2, 1)) << "ends included, either order";
    EXPECT_FALSE(EnemyPosTip::IsInsideLine({2, 0, 0}, {0, 1, 0}, 2.01f, 1));
}
} // namespace
