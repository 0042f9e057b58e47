// Layout groups and fitters against hand-computed positions; 2D collider overlap queries.
#include <gtest/gtest.h>

#include "engine/ui/Collider2D.h"
#include "engine/ui/Layout.h"
#include "ui_fixture.h"

namespace
{
using namespace engine;
using uitest::Rect;

// Builds small scenes and compares layout and overlap results with numbers worked out by hand. The
// layout tests hang children under one box, whose top-left corner is at world (200, 300), call
// Frame() to have the layout applied, then read the children's corners; a later change needs
// another Frame() before it can be checked. Grid reuses that setup for a table of cases. The
// collider test runs no frame: its queries must see current sizes, angles and enabled flags
// directly.
class LayoutGroups : public uitest::UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        canvas = MakeCanvas("Canvas");
        // 300 x 200, pivot at its top-left corner at (0, 0) of the canvas centre.
        box = Rect("Box", canvas->transform(), Vector2::zero(), Vector2(300, 200), {0.5f, 0.5f}, {0.5f, 0.5f},
                   {0, 1});
    }
    // Top-left corner of a child in the box's space.
    static Vector2 TopLeft(RectTransform* child)
    {
        // Corners run bottom-left, top-left, top-right, bottom-right, in world coordinates, so
        // expected values start from (200, 300).
        Vector3 c[4];
        child->GetWorldCorners(c);
        return Vector2(c[1]);
    }

    Canvas* canvas = nullptr;
    RectTransform* box = nullptr;
};

TEST_F(LayoutGroups, HorizontalRowWithPaddingSpacingAndFlexibleSpace)
{
    auto* row = box->gameObject()->AddComponent<HorizontalLayoutGroup>();
    row->padding = {10, 10, 5, 5};
    row->spacing = 20;
    // With force-expand off, spare width goes to flexible children alone, and heights stay at the
    // preferred 40 instead of filling the 190 between the paddings.
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    std::vector<RectTransform*> items;
    for (int i = 0; i < 3; ++i)
    {
        RectTransform* r = Rect("I" + std::to_string(i), box, Vector2::zero(), Vector2(10, 10));
        auto* e = r->gameObject()->AddComponent<LayoutElement>();
        e->preferredWidth = 50;
        e->preferredHeight = 40;
        items.push_back(r);
    }
    items[1]->gameObject()->GetComponent<LayoutElement>()->flexibleWidth = 1; // takes the surplus
    Frame();
    // 300 - 20 padding - 40 spacing = 240; the fixed ones keep 50, the flexible one 140.
    EXPECT_NEAR(items[0]->rect().width, 50, 1e-3f);
    EXPECT_NEAR(items[1]->rect().width, 140, 1e-3f);
    EXPECT_EQ(TopLeft(items[0]), Vector2(210, 295)); // canvas centre is (200, 300)
    // Each start adds the previous child's width and one spacing: 50 + 20 = 70, then 140 + 20 =
    // 160. The y is 300 less the top padding of 5.
    EXPECT_EQ(TopLeft(items[1]), Vector2(210 + 70, 295));
    EXPECT_EQ(TopLeft(items[2]), Vector2(210 + 70 + 160, 295));
    EXPECT_NEAR(items[2]->rect().height, 40, 1e-3f);
    // The preferred width ignores the surplus: 10 + 150 + 40 + 10 = 210, with the middle child
    // counted as 50 although it was given 140.
    EXPECT_NEAR(row->preferredSize(0), 10 + 50 * 3 + 40 + 10, 1e-3f);
    // An inactive child drops out.
    items[1]->gameObject()->SetActive(false);
    Frame();
    EXPECT_EQ(TopLeft(items[2]), Vector2(210 + 70, 295));
}

TEST_F(LayoutGroups, VerticalColumnSizedByAFitter)
{
    auto* col = box->gameObject()->AddComponent<VerticalLayoutGroup>();
    col->spacing = 4;
    col->childControlHeight = false;
    col->childForceExpandHeight = false;
    auto* fit = box->gameObject()->AddComponent<ContentSizeFitter>();
    // The fitter replaces the box's height of 200 with the preferred 166. The pivot is on the top
    // edge, so the box shrinks from below and its top stays at 300.
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 5; ++i)
        Rect("R" + std::to_string(i), box, Vector2::zero(), Vector2(10, 30));
    Frame();
    EXPECT_NEAR(box->rect().height, 5 * 30 + 4 * 4, 1e-3f);
    auto* last = static_cast<RectTransform*>(box->GetChild(4));
    // Four rows and four gaps lie above the fifth child: 4 * (30 + 4) = 136, which puts its top at
    // 164.
    EXPECT_EQ(TopLeft(last), Vector2(200, 300 - 4 * 34));
    EXPECT_NEAR(last->rect().width, 300, 1e-3f); // controlled and expanded across
}

TEST_F(LayoutGroups, AChildMovedToTheFrontPushesItsSiblingsDownAtTheNextFrame)
{
    auto* col = box->gameObject()->AddComponent<VerticalLayoutGroup>();
    col->childControlHeight = false;
    col->childForceExpandHeight = false;
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i)
        rows.push_back(Rect("R" + std::to_string(i), box, Vector2::zero(), Vector2(10, 30)));
    Frame();
    RectTransform* added = Rect("Added", canvas->transform(), Vector2::zero(), Vector2(10, 50));
    added->SetParent(box, false);
    // Stacking follows sibling order, so the 50-high newcomer takes the top and the old first row
    // starts at 300 - 50 = 250.
    added->SetAsFirstSibling();
    Frame();
    EXPECT_EQ(TopLeft(added), Vector2(200, 300));
    EXPECT_EQ(TopLeft(rows[0]), Vector2(200, 250));
    EXPECT_EQ(TopLeft(rows[2]), Vector2(200, 250 - 2 * 30));
}

struct GridCase
{
    const char* name;
    GridLayoutGroup::Corner corner;
    GridLayoutGroup::Axis axis;
    GridLayoutGroup::Constraint constraint;
    int count;
    Vector2 fourth; // top-left corner of child 3, relative to the box's top-left
};

class Grid : public LayoutGroups, public ::testing::WithParamInterface<GridCase>
{
};

TEST_P(Grid, PlacesCells)
{
    const GridCase& g = GetParam();
    auto* grid = box->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = Vector2(60, 40);
    grid->spacing = Vector2(10, 10);
    grid->startCorner = g.corner;
    grid->startAxis = g.axis;
    grid->constraint = g.constraint;
    grid->constraintCount = 2;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(Rect("C" + std::to_string(i), box, Vector2::zero(), Vector2(1, 1)));
    Frame();
    EXPECT_EQ(cells[3]->rect().size(), Vector2(60, 40));
    EXPECT_EQ(TopLeft(cells[3]) - Vector2(200, 300), g.fourth);
}

using GC = GridLayoutGroup::Corner;
using GA = GridLayoutGroup::Axis;
using GK = GridLayoutGroup::Constraint;
// One step is cell plus spacing: 70 across, 50 down. Flexible fits 4 cells into 300, as they need
// 270 and five would need 340, so the fourth is at 3 * 70 = 210. Starting from the right swaps the
// two columns within a block that stays at the left, so the fourth ends at x = 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Grid,
    ::testing::Values(
        GridCase{"flexible_rows", GC::UpperLeft, GA::Horizontal, GK::Flexible, 5, {210, 0}}, // 4 per row
        GridCase{"two_columns", GC::UpperLeft, GA::Horizontal, GK::FixedColumnCount, 5, {70, -50}},
        GridCase{"two_columns_from_right", GC::UpperRight, GA::Horizontal, GK::FixedColumnCount, 5, {0, -50}},
        GridCase{"two_rows_vertical_first", GC::UpperLeft, GA::Vertical, GK::FixedRowCount, 5, {70, -50}}),
    [](const ::testing::TestParamInfo<GridCase>& i) { return std::string(i.param.name); });

class Colliders : public uitest::UITest
{
};

TEST_F(Colliders, OverlapQueriesByShapeLayerAndDepth)
{
    auto make = [](const char* name, Vector3 pos, int layer)
    {
        GameObject* go = GameObject::CreateWith<RectTransform>(name);
        go->transform()->SetPosition(pos);
        go->SetLayer(layer);
        return go;
    };
    auto* box = make("Box", Vector3(0, 0, 5), 8)->AddComponent<BoxCollider2D>();
    box->size = Vector2(100, 50);
    auto* circle = make("Circle", Vector3(200, 0, -5), 8)->AddComponent<CircleCollider2D>();
    circle->radius = 30;
    auto* poly = make("Poly", Vector3(0, 200, 0), 9)->AddComponent<PolygonCollider2D>();
    poly->points = {{0, 0}, {100, 0}, {0, 100}}; // a right triangle
    GameObject* turned = make("Turned", Vector3(-300, 0, 0), 8);
    turned->transform()->SetEulerAngles(Vector3(0, 0, 45));
    turned->AddComponent<BoxCollider2D>()->size = Vector2(100, 10);

    EXPECT_EQ(Physics2D::OverlapPoint(Vector2(49, 24)), box);
    EXPECT_EQ(Physics2D::OverlapPoint(Vector2(51, 0)), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint(Vector2(220, 20)), circle);
    EXPECT_EQ(Physics2D::OverlapPoint(Vector2(20, 220)), poly);
    EXPECT_EQ(Physics2D::OverlapPoint(Vector2(80, 280)), nullptr); // outside the hypotenuse
    // The long side now runs along the diagonal: (30, 30) from the centre is 42.4 along it, within
    // the half length of 50. The point (30, 0) is 21.2 off that line, beyond the half width of 5.
    EXPECT_EQ(Physics2D::OverlapPoint(Vector2(-300 + 30, 30)), turned->GetComponent<Collider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint(Vector2(-300 + 30, 0)), nullptr);

    // A circle between the box and the circle touches both; results by increasing depth.
    auto both = Physics2D::OverlapCircleAll(Vector2(110, 0), 70);
    // From x = 110 the box's edge is 60 away, within 70, and the circle's centre 90 away, within
    // 70 + 30. Asserted because the indexing below needs both entries.
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0], circle);
    EXPECT_EQ(both[1], box);
    // Layer mask and depth range.
    EXPECT_EQ(Physics2D::OverlapCircleAll(Vector2(110, 0), 70, 1 << 9).size(), 0u);
    auto shallow = Physics2D::OverlapCircleAll(Vector2(110, 0), 70, Physics2D::kAllLayers, 0, 10);
    ASSERT_EQ(shallow.size(), 1u);
    EXPECT_EQ(shallow[0], box);
    // A turned box reaches the triangle's corner that an upright one misses.
    EXPECT_EQ(Physics2D::OverlapBox(Vector2(-15, 215), Vector2(20, 20), 0), nullptr);
    // The upright square ends at x = -5, short of the triangle's left edge at 0. The turned one
    // reaches 25 along the diagonal, about 17.7 each way, so its end crosses x = 0.
    EXPECT_EQ(Physics2D::OverlapBox(Vector2(-15, 215), Vector2(50, 10), 45), poly);
    // Disabled colliders are not found.
    box->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint(Vector2(0, 0)), nullptr);
}
} // namespace
