// Anchors, pivots and sizes against hand-computed rectangles, and the canvas scaler at the phone sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/RegisterComponent.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransformUtility.h"
#include "ui_fixture.h"

namespace
{
using namespace engine;
using uitest::Rect;

// Checks where rectangles land: from anchors, pivots and size deltas, after moves and reparenting,
// and under canvas scaling. Tables of cases hold the expected numbers for single rectangles and
// for screen sizes. The kept-rectangle tests instead compare the engine's answer with FreshRect(),
// which works it out again from the anchored values up to the root; they read every rectangle
// before the change, so that a value left over from then shows up. This helper compares two points
// within a tolerance, since float arithmetic may leave small differences.
void ExpectNear(const Vector2& a, const Vector2& b, float tol = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

// One input set with its expected result. The size is the parent's size times the anchor span,
// plus sizeDelta; the position starts from the point between the anchors that the pivot picks.
struct AnchorCase
{
    const char* name;
    Vector2 parentPivot;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vector2 localPosition; // pivot position in the parent's space
    engine::Rect rect;     // in the child's space
};

class RectTransformMath : public uitest::UITest, public ::testing::WithParamInterface<AnchorCase>
{
};

// Parent: 400 x 300 at the origin.
TEST_P(RectTransformMath, PlacesTheRectangle)
{
    const AnchorCase& c = GetParam();
    RectTransform* parent = Rect("Parent", nullptr, Vector2::zero(), Vector2(400, 300));
    // The parent's pivot is the origin of the child's local space. With pivot (0, 0) the middle of
    // the 400 x 300 parent is (200, 150) for the child, and with a centred pivot it is (0, 0).
    parent->SetPivot(c.parentPivot);
    parent->SetAnchoredPosition(Vector2::zero());
    RectTransform* child =
        Rect("Child", parent, c.anchoredPosition, c.sizeDelta, c.anchorMin, c.anchorMax, c.pivot);
    ExpectNear(Vector2(child->localPosition()), c.localPosition);
    // The rectangle is measured from the child's own pivot, so its origin is minus pivot times
    // size, wherever the child stands in its parent.
    engine::Rect r = child->rect();
    EXPECT_NEAR(r.x, c.rect.x, 1e-3f);
    EXPECT_NEAR(r.y, c.rect.y, 1e-3f);
    EXPECT_NEAR(r.width, c.rect.width, 1e-3f);
    EXPECT_NEAR(r.height, c.rect.height, 1e-3f);
    // Offsets are the corners relative to the anchors' corners.
    ExpectNear(child->offsetMin(), c.anchoredPosition - Vector2::Scale(c.sizeDelta, c.pivot));
    // For stretch_inset, a sizeDelta of -20 with a centred pivot gives offsets of 10 and -10: the
    // child lies 10 units inside its parent on each side.
    ExpectNear(child->offsetMax(),
               c.anchoredPosition + Vector2::Scale(c.sizeDelta, Vector2::one() - c.pivot));
}

INSTANTIATE_TEST_SUITE_P(Cases, RectTransformMath,
                         ::testing::Values(AnchorCase{"centre",
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {10, 20},
                                                      {100, 50},
                                                      {10, 20},
                                                      {-50, -25, 100, 50}},
                                           AnchorCase{"stretch_inset",
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {1, 1},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {-20, -20},
                                                      {0, 0},
                                                      {-190, -140, 380, 280}},
                                           AnchorCase{"bottom_left",
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {5, 5},
                                                      {50, 50},
                                                      {-195, -145},
                                                      {0, 0, 50, 50}},
                                           AnchorCase{"top_right",
                                                      {0.5f, 0.5f},
                                                      {1, 1},
                                                      {1, 1},
                                                      {1, 1},
                                                      {-5, -5},
                                                      {40, 40},
                                                      {195, 145},
                                                      {-40, -40, 40, 40}},
                                           AnchorCase{"top_bar",
                                                      {0.5f, 0.5f},
                                                      {0, 1},
                                                      {1, 1},
                                                      {0.5f, 1},
                                                      {0, 0},
                                                      {0, 60},
                                                      {0, 150},
                                                      {-200, -60, 400, 60}},
                                           AnchorCase{"left_column_stretch",
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {0, 1},
                                                      {0, 0.5f},
                                                      {8, 0},
                                                      {80, -40},
                                                      {-192, 0},
                                                      {0, -130, 80, 260}},
                                           AnchorCase{"parent_pivot_corner",
                                                      {0, 0},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {10, 10},
                                                      {200, 150},
                                                      {-5, -5, 10, 10}},
                                           AnchorCase{"stretch_pivot_corner",
                                                      {0.5f, 0.5f},
                                                      {0.25f, 0},
                                                      {0.75f, 1},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {-100, -150},
                                                      {0, 0, 200, 300}}),
                         [](const ::testing::TestParamInfo<AnchorCase>& i)
                         { return std::string(i.param.name); });

class RectTransformBehaviour : public uitest::UITest
{
};

TEST_F(RectTransformBehaviour, ChildrenFollowTheirParentsSize)
{
    RectTransform* parent = Rect("Parent", nullptr, Vector2::zero(), Vector2(400, 300));
    RectTransform* stretch = Rect("Stretch", parent, Vector2::zero(), Vector2::zero(), {0, 0}, {1, 1});
    // Anchors and pivot all sit in the top-right corner, so this child's position is that corner
    // of the stretched one. A resize of the parent has to pass through two levels to reach it.
    RectTransform* corner = Rect("Corner", stretch, Vector2::zero(), Vector2(10, 10), {1, 1}, {1, 1}, {1, 1});
    parent->SetSizeDelta(Vector2(600, 100));
    EXPECT_FLOAT_EQ(stretch->rect().width, 600);
    // The parent is centred on the origin, so half of 600 x 100 gives the corner (300, 50).
    ExpectNear(Vector2(corner->position()), Vector2(300, 50));
    // Moving the pivot keeps the anchored position and moves the rectangle.
    parent->SetPivot(Vector2(0, 0));
    // With the pivot at the bottom left and the position still zero, the parent spans 0 to 600 and
    // 0 to 100, which moves the corner to (600, 100).
    ExpectNear(Vector2(corner->position()), Vector2(600, 100));
}

TEST_F(RectTransformBehaviour, OutsideMovesBecomeTheAnchoredPosition)
{
    RectTransform* parent = Rect("Parent", nullptr, Vector2::zero(), Vector2(400, 300));
    RectTransform* child = Rect("Child", parent, Vector2::zero(), Vector2(10, 10), {0, 0}, {0, 0});
    // A world position set from outside is turned back into an anchored one. The anchor is the
    // parent's bottom-left corner at (-200, -150), so (10, 20) becomes (210, 170), and z passes
    // through unchanged.
    child->SetPosition(Vector3(10, 20, 5));
    ExpectNear(child->anchoredPosition(), Vector2(210, 170));
    EXPECT_FLOAT_EQ(child->anchoredPosition3D().z, 5);

    // Reparenting without keeping the world position keeps the anchored values.
    RectTransform* other = Rect("Other", nullptr, Vector2(1000, 0), Vector2(100, 100));
    child->SetParent(other, false);
    ExpectNear(child->anchoredPosition(), Vector2(210, 170));
    // The new parent's bottom-left corner is at (-50, -50) in its own space, and the kept (210,
    // 170) is added to that. In the world this is (1160, 120), the point the next step must
    // preserve.
    ExpectNear(Vector2(child->localPosition()), Vector2(160, 120));
    // Keeping it: the anchored position absorbs the move.
    child->SetParent(parent, true);
    ExpectNear(Vector2(child->position()), Vector2(1160, 120));
}

// A container lays out only the child that came or moved: the moved child's own tree must still
// follow its new rectangle, and its siblings must stay where they are.
TEST_F(RectTransformBehaviour, HierarchyChangesLayOutTheMovedTreeAndLeaveItsSiblings)
{
    RectTransform* big = Rect("Big", nullptr, Vector2::zero(), Vector2(400, 300));
    RectTransform* small = Rect("Small", nullptr, Vector2(1000, 0), Vector2(200, 100));
    // Fill takes its size wholly from its parent, and Corner marks its top-right corner, so a
    // check of Corner shows that the tree below Fill was laid out too.
    RectTransform* fill = Rect("Fill", big, Vector2::zero(), Vector2::zero(), {0, 0}, {1, 1});
    RectTransform* corner = Rect("Corner", fill, Vector2::zero(), Vector2(10, 10), {1, 1}, {1, 1}, {1, 1});
    RectTransform* left = Rect("Left", big, Vector2(5, 0), Vector2(10, 10), {0, 0.5f}, {0, 0.5f});
    ExpectNear(Vector2(corner->position()), Vector2(200, 150));

    // Anchored values kept: the stretched child takes the new parent's size, its corner child too.
    fill->SetParent(small, false);
    EXPECT_FLOAT_EQ(fill->rect().width, 200);
    // Small is centred at x = 1000 and is 200 x 100, so its top-right corner is (1100, 50).
    ExpectNear(Vector2(corner->position()), Vector2(1100, 50));
    ExpectNear(Vector2(left->position()), Vector2(-195, 0));

    // World position kept: the move becomes the anchored position, the size comes from the anchors.
    fill->SetParent(big, true);
    // Fill stood at world (1000, 0) and Big's centre is the origin, so the whole distance goes
    // into the anchored position. The anchors give it 400 x 300 again, which puts the corner at
    // (1000 + 200, 150).
    ExpectNear(fill->anchoredPosition(), Vector2(1000, 0));
    ExpectNear(Vector2(corner->position()), Vector2(1200, 150));

    // Sibling order and a sibling's end move nothing.
    left->SetAsLastSibling();
    left->SetAsFirstSibling();
    // Left is anchored to Big's left edge, at -200 + 5 = -195. Its place depends on the parent and
    // not on its siblings, so reordering them or destroying one must leave it alone.
    DestroyImmediate(fill->gameObject());
    ExpectNear(Vector2(left->position()), Vector2(-195, 0));

    // A copy made outside any rectangle is laid out, tree and all, where it is put.
    RectTransform* src = Rect("Src", small, Vector2::zero(), Vector2::zero(), {0, 0}, {1, 1});
    Rect("Corner", src, Vector2::zero(), Vector2(10, 10), {1, 1}, {1, 1}, {1, 1});
    // With no parent the stretched copy has no rectangle to fill. Its size can come out right only
    // if joining Big lays it out again, including the corner child one level down.
    GameObject* copy = Instantiate(src->gameObject(), nullptr, false);
    copy->transform()->SetParent(big, false);
    EXPECT_FLOAT_EQ(static_cast<RectTransform*>(copy->transform())->rect().width, 400);
    ExpectNear(Vector2(copy->transform()->Find("Corner")->position()), Vector2(200, 150));
}

TEST_F(RectTransformBehaviour, OffsetsAndEdgeInsets)
{
    RectTransform* parent = Rect("Parent", nullptr, Vector2::zero(), Vector2(400, 300));
    RectTransform* c = Rect("C", parent, Vector2::zero(), Vector2::zero(), {0, 0}, {1, 1});
    c->SetOffsetMin(Vector2(10, 20));
    c->SetOffsetMax(Vector2(-30, -40));
    // With full stretch the offsets are insets from the parent's edges, negative on the top and
    // right: 400 - 10 - 30 = 360 wide and 300 - 20 - 40 = 240 high.
    engine::Rect r = c->rect();
    EXPECT_FLOAT_EQ(r.width, 360);
    EXPECT_FLOAT_EQ(r.height, 240);
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    // The parent's bottom-left corner (-200, -150) plus (10, 20), and below, its top-right corner
    // (200, 150) plus (-30, -40).
    ExpectNear(Vector2(corners[0]), Vector2(-190, -130));
    ExpectNear(Vector2(corners[2]), Vector2(170, 110));

    // The inset is measured from the parent's top edge at 150: the child's top lies 15 below it,
    // at 135, and its bottom another 50 lower, at 85.
    c->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 15, 50);
    c->GetWorldCorners(corners);
    EXPECT_NEAR(corners[1].y, 150 - 15, 1e-3f);
    EXPECT_NEAR(corners[0].y, 150 - 65, 1e-3f);
    // This call takes a final size and not a delta, so the width must come out as 100 although the
    // horizontal anchors are still stretched.
    c->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_FLOAT_EQ(c->rect().width, 100);
}

// Rectangles are kept between asks: after each kind of change every rectangle of a tree must be
// the one computed afresh from the anchored values up to the root.
engine::Rect FreshRect(const Transform* t)
{
    const auto* rt = static_cast<const RectTransform*>(t);
    const Transform* p = t->parent();
    const engine::Rect pr = p && p->isRectTransform() ? FreshRect(p) : engine::Rect();
    const Vector2 size = Vector2::Scale(pr.size(), rt->anchorMax() - rt->anchorMin()) + rt->sizeDelta();
    return engine::Rect(-rt->pivot().x * size.x, -rt->pivot().y * size.y, size.x, size.y);
}

// Handles to the tree under test. A change that replaces an object must also point its field at
// the new one, since the comparison afterwards goes through these pointers.
struct KeptTree
{
    RectTransform* root;
    RectTransform* other;
    Transform* plain;
    RectTransform* mid;
    RectTransform* leaf;
    RectTransform* tip;

    // Leaves out the plain transform, which has no rectangle to compare. The list is built from
    // the current pointers on each call, so it has to be fetched again after a change.
    std::vector<RectTransform*> All() const { return {root, other, mid, leaf, tip}; }
};

// Writes one Vector2 field by name, as a reader of fields does.
struct FieldWriter
{
    const char* field;
    Vector2 value;
    template <class T> void operator()(const char* name, T& v)
    {
        // Decided at compile time, because the assignment would not compile for fields of other
        // types, such as a float or a bool.
        if constexpr (std::is_same_v<T, Vector2>)
            if (std::string(name) == field)
                v = value;
    }
};

struct KeptRectCase
{
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture and work through the
    // tree they are given.
    void (*change)(KeptTree&);
};

class KeptRects : public uitest::UITest, public ::testing::WithParamInterface<KeptRectCase>
{
};

TEST_P(KeptRects, FollowEveryChange)
{
    KeptTree t{};
    t.root = Rect("Root", nullptr, Vector2::zero(), Vector2(400, 300));
    t.other = Rect("Other", nullptr, Vector2(1000, 0), Vector2(200, 120));
    t.plain = GameObject::Create("Plain", t.root)->transform();
    // Sizes before the change: Mid is 400 - 20 by 300 - 40 = 380 x 260, Leaf 0.5 * 380 + 10 by 0.5
    // * 260 = 200 x 130, and Tip 196 x 126. Each depends on the one above, so a change high up
    // must reach them all.
    t.mid = Rect("Mid", t.root, Vector2::zero(), Vector2(-20, -40), {0, 0}, {1, 1});
    t.leaf = Rect("Leaf", t.mid, Vector2(5, 5), Vector2(10, 0), {0.25f, 0.5f}, {0.75f, 1}, {0, 1});
    t.tip = Rect("Tip", t.leaf, Vector2::zero(), Vector2(-4, -4), {0, 0}, {1, 1});
    for (RectTransform* r : t.All())
        r->rect(); // kept before the change
    // Must come after the reads above. Without them there might be no older value to go stale, and
    // the test could pass without proving anything.
    GetParam().change(t);
    for (RectTransform* r : t.All())
    {
        SCOPED_TRACE(r->gameObject()->name);
        // The engine's value is compared exactly, without a tolerance, so FreshRect() has to do
        // its float arithmetic in a way that gives the very same bits.
        const engine::Rect kept = r->rect(), fresh = FreshRect(r);
        EXPECT_EQ(kept.x, fresh.x);
        EXPECT_EQ(kept.y, fresh.y);
        EXPECT_EQ(kept.width, fresh.width);
        EXPECT_EQ(kept.height, fresh.height);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptRects,
    ::testing::Values(
        KeptRectCase{"root_size", [](KeptTree& t) { t.root->SetSizeDelta(Vector2(640, 480)); }},
        KeptRectCase{"anchor_min", [](KeptTree& t) { t.mid->SetAnchorMin(Vector2(0.5f, 0.1f)); }},
        KeptRectCase{"anchor_max", [](KeptTree& t) { t.mid->SetAnchorMax(Vector2(0.6f, 0.9f)); }},
        KeptRectCase{"pivot", [](KeptTree& t) { t.leaf->SetPivot(Vector2(1, 0)); }},
        KeptRectCase{"offsets",
                     [](KeptTree& t)
                     {
                         t.mid->SetOffsetMin(Vector2(30, 10));
                         // Reading the leaf between the two writes gives it a value for the
                         // half-done state, which the second write must make invalid again.
                         t.leaf->rect();
                         t.mid->SetOffsetMax(Vector2(-50, -5));
                     }},
        KeptRectCase{"edge_inset", [](KeptTree& t)
                     { t.mid->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 7, 90); }},
        KeptRectCase{"size_on_axis", [](KeptTree& t)
                     { t.leaf->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 33); }},
        KeptRectCase{"reparent_kept_anchors", [](KeptTree& t) { t.mid->SetParent(t.other, false); }},
        KeptRectCase{"reparent_kept_world", [](KeptTree& t) { t.leaf->SetParent(t.other, true); }},
        KeptRectCase{"reparent_under_plain", [](KeptTree& t) { t.mid->SetParent(t.plain, false); }},
        KeptRectCase{"reparent_to_scene_root", [](KeptTree& t) { t.mid->SetParent(nullptr, false); }},
        KeptRectCase{"copied_state", [](KeptTree& t) { t.mid->CopyStateFrom(*t.other); }},
        KeptRectCase{"fields_written",
                     [](KeptTree& t)
                     {
                         // These writes go through references to the fields, so no setter gets to
                         // mark the rectangles as changed. Mid's write must reach Leaf and Tip,
                         // and Leaf's must reach Tip.
                         FieldWriter w{"sizeDelta", Vector2(-100, 8)};
                         t.mid->Fields(w);
                         FieldWriter a{"anchorMax", Vector2(0.5f, 0.5f)};
                         t.leaf->Fields(a);
                     }},
        KeptRectCase{"parent_destroyed_and_replaced",
                     [](KeptTree& t)
                     {
                         // The tip moves to a parent made after the old one is freed (maybe at its
                         // address).
                         t.tip->SetParent(t.root, false);
                         // Gives the tip a value under the root before its old parent goes. The
                         // move has to come first as well, since destroying the leaf would take a
                         // tip still below it along.
                         t.tip->rect();
                         DestroyImmediate(t.leaf->gameObject());
                         t.leaf = Rect("Leaf2", t.mid, Vector2::zero(), Vector2(-60, -60), {0, 0}, {1, 1});
                         // If the new leaf sits at the freed one's address, comparing parent
                         // pointers alone could not tell them apart, so a value kept for the old
                         // parent must not be taken as current.
                         t.tip->SetParent(t.leaf, false);
                     }},
        KeptRectCase{"copy_placed",
                     [](KeptTree& t)
                     {
                         // The copy is made from objects whose rectangles were already read under
                         // the root, and must be sized from the new parent: Mid's copy becomes 200
                         // - 20 by 120 - 40 = 180 x 80.
                         GameObject* copy = Instantiate(t.mid->gameObject(), t.other, false);
                         // The fields are moved over to the copy so that the comparison looks at
                         // it and no longer at the original, which stays under the root.
                         t.leaf = static_cast<RectTransform*>(copy->transform()->Find("Leaf"));
                         t.tip = static_cast<RectTransform*>(copy->transform()->Find("Leaf/Tip"));
                         t.mid = static_cast<RectTransform*>(copy->transform());
                     }}),
    [](const ::testing::TestParamInfo<KeptRectCase>& i) { return std::string(i.param.name); });

struct ScreenCase
{
    int width, height;
    // 0 takes the scale from the width and 1 from the height.
    float match;
    float scale;
    // The canvas size in its own units is the screen size divided by the scale, so the matched
    // side comes out as the reference length.
    Vector2 canvasSize;
};

class CanvasScaling : public uitest::UITest, public ::testing::WithParamInterface<ScreenCase>
{
};

// A 200 x 80 button 100 units above the bottom centre, and a 50-unit badge in the top-right corner of a
// nested canvas stretched over the root, land where the scale factor puts them on the screen.
TEST_P(CanvasScaling, ReferenceResolutionScalesTheTree)
{
    const ScreenCase& s = GetParam();
    Screen::SetResolution(s.width, s.height, false);
    Canvas* canvas = MakeCanvas("Canvas");
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = s.match;
    // The scale and the root's size are read directly below with no frame in between, so the
    // canvases have to be brought up to date here.
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(canvas->scaleFactor(), s.scale, 1e-4f);
    auto* root = static_cast<RectTransform*>(canvas->transform());
    ExpectNear(root->rect().size(), s.canvasSize, 0.05f);

    // Anchor and pivot are both at the bottom centre, so the button's lower edge is exactly 100
    // units up. At scale 0.6 that is 60 pixels, and the width of 200 becomes 120.
    RectTransform* button =
        Rect("Button", root, Vector2(0, 100), Vector2(200, 80), {0.5f, 0}, {0.5f, 0}, {0.5f, 0});
    RectTransform* nested = Rect("Nested", root, Vector2::zero(), Vector2::zero(), {0, 0}, {1, 1});
    nested->gameObject()->AddComponent<Canvas>();
    RectTransform* badge = Rect("Badge", nested, Vector2::zero(), Vector2(50, 50), {1, 1}, {1, 1}, {1, 1});

    engine::Rect b = RectTransformUtility::ScreenRect(button, nullptr);
    EXPECT_NEAR(b.center().x, s.width / 2.0f, 0.01f);
    EXPECT_NEAR(b.yMin(), 100 * s.scale, 0.01f);
    EXPECT_NEAR(b.width, 200 * s.scale, 0.01f);
    engine::Rect g = RectTransformUtility::ScreenRect(badge, nullptr);
    // The badge touches the top-right corner of the screen only if the nested canvas fills the
    // whole root. Its own 50 units must still be scaled, to 30 pixels at 0.6.
    EXPECT_NEAR(g.xMax(), s.width, 0.01f);
    EXPECT_NEAR(g.yMax(), s.height, 0.01f);
    EXPECT_NEAR(g.width, 50 * s.scale, 0.01f);
    // The nested canvas shares the root's scale and is not a root.
    EXPECT_FALSE(nested->gameObject()->GetComponent<Canvas>()->isRootCanvas());
    EXPECT_FLOAT_EQ(nested->gameObject()->GetComponent<Canvas>()->scaleFactor(), canvas->scaleFactor());
}

// Matching the width, 450 / 750 = 0.6, and the height becomes 800 / 0.6, about 1333.3 units.
// Matching the height, 800 / 1334 is about 0.5997, and the width becomes about 750.4.
INSTANTIATE_TEST_SUITE_P(
    Phones, CanvasScaling,
    ::testing::Values(ScreenCase{450, 800, 0, 0.6f, {750, 800 / 0.6f}},
                      ScreenCase{1080, 1920, 0, 1.44f, {750, 1920 / 1.44f}},
                      ScreenCase{450, 800, 1, 800 / 1334.0f, {450 / (800 / 1334.0f), 1334}},
                      ScreenCase{1080, 1920, 1, 1920 / 1334.0f, {1080 / (1920 / 1334.0f), 1334}}));

TEST_F(RectTransformBehaviour, ScreenPointsConvertThroughTheCanvas)
{
    Screen::SetResolution(450, 800, false);
    Canvas* canvas = MakeCanvas("Canvas");
    canvas->gameObject()->AddComponent<CanvasScaler>();
    Canvas::ForceUpdateCanvases();
    RectTransform* panel = Rect("Panel", canvas->transform(), Vector2(100, 0), Vector2(200, 200));
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(panel, Vector2(225 + 60, 400 + 30),
                                                                         nullptr, local));
    ExpectNear(local, Vector2(0, 50)); // 60 px right of centre is the panel's pivot; 30 px = 50 units
    // The panel's centre is at pixel 225 + 100 * 0.6 = 285, and its half width of 100 units is 60
    // pixels, so 59 is just inside and 61 just outside.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(panel, Vector2(285 + 59, 430), nullptr));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(panel, Vector2(285 + 61, 430), nullptr));
}

TEST_F(RectTransformBehaviour, TemplateFieldsLayOutTheCopy)
{
    Canvas* canvas = MakeCanvas("Canvas");
    Canvas::ForceUpdateCanvases();
    const char* json =
        R"({"name": "Pop", "rectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, -40]},
        "components": [{"type": "CanvasGroup", "alpha": 0.5}, {"type": "Image", "color": "#FF0000", "fillAmount": 0.25}],
        "children": [{"name": "Close", "rectTransform": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                      "anchoredPosition": [-10, -10], "sizeDelta": [60, 60]}}]})";
    GameObject* tpl = Templates::BuildAssetFromText(json, "test");
    ASSERT_NE(tpl, nullptr);
    // Passing false keeps the anchored values from the template, so the copy stretches over its
    // new parent, the 400 x 600 canvas, with 20 units left free on each side.
    GameObject* pop = Instantiate(tpl, canvas->transform(), false);
    auto* rt = static_cast<RectTransform*>(pop->transform());
    EXPECT_FLOAT_EQ(rt->rect().width, 400 - 40);
    EXPECT_FLOAT_EQ(rt->rect().height, 600 - 40);
    Transform* close = pop->transform()->Find("Close");
    ASSERT_NE(close, nullptr);
    // The popup's top-right corner is at (380, 580), 20 inside the canvas, and the button's pivot
    // corner lies another 10 in from there, at (370, 570).
    ExpectNear(Vector2(close->position()), Vector2(400 - 20 - 10, 600 - 20 - 10));
    ASSERT_NE(pop->GetComponent<Image>(), nullptr);
    // Component values have to survive both steps, from the text into the template and from the
    // template into the copy.
    EXPECT_FLOAT_EQ(pop->GetComponent<Image>()->fillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(pop->GetComponent<CanvasGroup>()->alpha(), 0.5f);
}
} // namespace
