/*
 * Sizes and places UI rectangles, for every tree that has an enabled group or fitter or for one
 * tree on demand. Groups and fitters keep themselves in a shared list while enabled; RunLayout
 * reduces that list to distinct roots and hands each to Pass. Pass finishes widths before heights,
 * and on each axis first lets groups total up their content from the leaves, then sets rectangles
 * from the root down. The totals a group stores in the first step serve twice: its parent reads
 * them through LayoutUtility, and its own SetLayout shares out the space with them, so the two
 * steps must run in that order.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine
{
namespace
{
enum class Kind
{
    Min,
    Preferred,
    Flexible,
};

// Components that are not Behaviours have no enabled state here, so they count as live.
bool Live(const Component* c)
{
    if (auto* b = dynamic_cast<const Behaviour*>(c))
        return b->isActiveAndEnabled();
    return true;
}

// Picks one size from the components on the object; the fallback stands if none sets it. With a
// LayoutElement of priority 1 and preferredWidth 50 beside an image 200 wide, the result is 50;
// with preferredWidth -1 the element is skipped and the image's 200 wins.
float Property(RectTransform* rect, int axis, Kind kind, float fallback)
{
    if (!rect)
        return 0;
    float best = fallback;
    // Starting this low lets a component with a negative priority still replace the fallback.
    int bestPriority = INT_MIN;
    for (auto& c : rect->gameObject()->components())
    {
        Component* comp = c.get();
        if (!Live(comp))
            continue;
        float value = -1;
        int priority = 0;
        // The first matching type decides how a component is read. ILayoutElement is tested before
        // LayoutGroup and Graphic, so a component that is also one of those reports through the
        // interface, with its own priority.
        if (auto* e = dynamic_cast<LayoutElement*>(comp))
        {
            // Drops this element's sizes only; the object's other components still report theirs.
            if (e->ignoreLayout)
                continue;
            priority = e->layoutPriority;
            value = kind == Kind::Min         ? (axis == 0 ? e->minWidth : e->minHeight)
                    : kind == Kind::Preferred ? (axis == 0 ? e->preferredWidth : e->preferredHeight)
                                              : (axis == 0 ? e->flexibleWidth : e->flexibleHeight);
        }
        else if (auto* le = dynamic_cast<ILayoutElement*>(comp))
        {
            if (axis == 0)
                le->CalculateLayoutInputHorizontal();
            else
                le->CalculateLayoutInputVertical();
            priority = le->layoutPriority();
            value = kind == Kind::Min         ? (axis == 0 ? le->minWidth() : le->minHeight())
                    : kind == Kind::Preferred ? (axis == 0 ? le->preferredWidth() : le->preferredHeight())
                                              : (axis == 0 ? le->flexibleWidth() : le->flexibleHeight());
        }
        else if (auto* g = dynamic_cast<LayoutGroup*>(comp))
        {
            // These are the totals from the group's last CalculateLayoutInput on this axis, which
            // is why Pass works children before parents. Priority stays 0.
            value = kind == Kind::Min         ? g->minSize(axis)
                    : kind == Kind::Preferred ? g->preferredSize(axis)
                                              : g->flexibleSize(axis);
        }
        else if (auto* gr = dynamic_cast<Graphic*>(comp))
        {
            float pref = axis == 0 ? gr->preferredWidth() : gr->preferredHeight();
            // A negative preferred size means the graphic has none to report, so it must not
            // supply a minimum of 0 either.
            if (pref < 0)
                continue;
            // A graphic may shrink to nothing and never asks for extra space: the -1 is dropped by
            // the test below.
            value = kind == Kind::Min ? 0 : kind == Kind::Preferred ? pref : -1;
        }
        else
            continue;
        // Zero is a real value, unlike a negative one: a minWidth of 0 at priority 1 overrides a
        // group's 80 at priority 0.
        if (value < 0)
            continue;
        if (priority > bestPriority)
        {
            best = value;
            bestPriority = priority;
        }
        else if (priority == bestPriority && value > best)
            best = value;
    }
    return best;
}

// A disabled LayoutElement does not take its object out of the layout, even with ignoreLayout set.
bool Ignored(RectTransform* rt)
{
    for (auto* e : rt->gameObject()->GetComponents<LayoutElement>())
        if (e->isActiveAndEnabled() && e->ignoreLayout)
            return true;
    return false;
}

// Lists each parent before its descendants, so reading the list backwards gives children before
// parents. An inactive object cuts off its whole subtree; a plain Transform is not listed, but its
// children are still visited.
void Collect(Transform* t, std::vector<RectTransform*>& out)
{
    if (!t->gameObject()->activeInHierarchy())
        return;
    if (auto* rt = dynamic_cast<RectTransform*>(t))
        out.push_back(rt);
    for (auto& c : t->childObjects())
        Collect(c->transform(), out);
}

// The node list is gathered once and used for both axes. Axis 0 must be complete before axis 1
// starts, because heights can depend on final widths: a flexible grid counts its rows from its
// width.
void Pass(Transform* root)
{
    std::vector<RectTransform*> nodes;
    Collect(root, nodes);
    for (int axis = 0; axis < 2; ++axis)
    {
        // Sizes from the leaves up.
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
            for (auto* g : (*it)->gameObject()->GetComponents<LayoutGroup>())
                if (g->isActiveAndEnabled())
                    g->CalculateLayoutInput(axis);
        // Then placed from the root down.
        for (RectTransform* rt : nodes)
        {
            // The fitter runs before the groups on the same object, since a group divides the
            // rectangle size the fitter has just set.
            for (auto* f : rt->gameObject()->GetComponents<ContentSizeFitter>())
                if (f->isActiveAndEnabled())
                    f->SetLayout(axis);
            for (auto* g : rt->gameObject()->GetComponents<LayoutGroup>())
                if (g->isActiveAndEnabled())
                    g->SetLayout(axis);
        }
    }
}
} // namespace

float LayoutUtility::GetMinSize(RectTransform* rect, int axis)
{
    return Property(rect, axis, Kind::Min, 0);
}

float LayoutUtility::GetPreferredSize(RectTransform* rect, int axis)
{
    // Keeps preferred from falling below the minimum: min 120 with preferred 80 gives 120.
    return std::max(GetMinSize(rect, axis), Property(rect, axis, Kind::Preferred, 0));
}

float LayoutUtility::GetFlexibleSize(RectTransform* rect, int axis)
{
    return Property(rect, axis, Kind::Flexible, 0);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root)
{
    if (root)
        Pass(root);
}

namespace ui_detail
{
void RunLayout()
{
    if (R().layouts.empty())
        return;
    // Several groups usually share a root, and one Pass covers the whole tree, so each root is
    // kept once. Collecting the roots first also means the shared list is not being walked while
    // Pass runs.
    std::vector<Transform*> roots;
    for (Behaviour* b : R().layouts)
        if (b->isActiveAndEnabled())
        {
            Transform* r = b->transform()->root();
            if (std::find(roots.begin(), roots.end(), r) == roots.end())
                roots.push_back(r);
        }
    for (Transform* r : roots)
        Pass(r);
}
} // namespace ui_detail

// ---- LayoutGroup ----

void LayoutGroup::OnEnable()
{
    ui_detail::EnsureInstalled();
    // Groups and fitters share one list of Behaviour pointers; OnDisable removes the entry through
    // the same cast.
    ui_detail::Add(ui_detail::R().layouts, static_cast<Behaviour*>(this));
}

void LayoutGroup::OnDisable()
{
    ui_detail::Remove(ui_detail::R().layouts, static_cast<Behaviour*>(this));
}

// Null when the object has a plain Transform, so callers test the result.
RectTransform* LayoutGroup::rectTransform() const
{
    return dynamic_cast<RectTransform*>(transform());
}

// Rebuilt at the start of both the measuring and the placing step, so changes to the hierarchy
// between them are picked up. A child left out here is neither measured nor moved.
void LayoutGroup::CollectChildren()
{
    children_.clear();
    for (auto& c : transform()->childObjects())
    {
        auto* rt = dynamic_cast<RectTransform*>(c->transform());
        if (rt && c->activeInHierarchy() && !Ignored(rt))
            children_.push_back(rt);
    }
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const
{
    int a = static_cast<int>(childAlignment);
    // The anchor values run in rows of three, so the remainder is the column and the quotient the
    // row, each scaled to 0, 0.5 or 1. Value 5 gives 1 across and 0.5 down.
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// Distance from the left or top edge to where the content begins. With width 300, padding 10 on
// each side, content 180 and centre alignment, the surplus is 100 and the offset 10 + 50 = 60. A
// negative surplus makes centred content spill over both edges equally.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const
{
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    RectTransform* rt = rectTransform();
    float available = rt ? rt->rect().size()[axis] : 0;
    float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis)
{
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

// Moves the child without resizing it. pos runs from the parent's left or top edge to the child's
// near edge.
void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos)
{
    if (!rect)
        return;
    // With both anchors on one point, sizeDelta is the child's actual size, which the position
    // below relies on.
    rect->SetAnchorMin(Vector2(0, 1));
    rect->SetAnchorMax(Vector2(0, 1));
    Vector2 p = rect->anchoredPosition();
    // The anchored position locates the pivot and y points up, so vertical distances are negated.
    // For pos 10 and pivot 0.5, a width of 100 gives x = 60 and a height of 40 gives y = -30.
    p[axis] = axis == 0 ? pos + rect->sizeDelta()[axis] * rect->pivot()[axis]
                        : -pos - rect->sizeDelta()[axis] * (1 - rect->pivot()[axis]);
    rect->SetAnchoredPosition(p);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size)
{
    if (!rect)
        return;
    rect->SetAnchorMin(Vector2(0, 1));
    rect->SetAnchorMax(Vector2(0, 1));
    // Only the given axis is changed; the other keeps its size, as the two axes are laid out in
    // separate passes.
    Vector2 sd = rect->sizeDelta();
    sd[axis] = size;
    rect->SetSizeDelta(sd);
    Vector2 p = rect->anchoredPosition();
    p[axis] = axis == 0 ? pos + size * rect->pivot()[axis] : -pos - size * (1 - rect->pivot()[axis]);
    rect->SetAnchoredPosition(p);
}

// ---- Horizontal / vertical ----

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& pref,
                                                    float& flex) const
{
    // An uncontrolled child keeps its current size: equal min and preferred leave nothing to
    // shrink.
    if (!controlSize)
    {
        min = child->sizeDelta()[axis];
        pref = min;
        flex = 0;
    }
    else
    {
        min = LayoutUtility::GetMinSize(child, axis);
        pref = LayoutUtility::GetPreferredSize(child, axis);
        flex = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Gives every child a weight of at least 1; a child with a larger flexible size keeps its
    // larger share. For an uncontrolled child this widens its slot, not the child.
    if (forceExpand)
        flex = std::max(flex, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical)
{
    CollectChildren();
    float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPref = combinedPadding, totalFlex = 0;
    // True when the axis runs across the stacking direction: heights in a row, widths in a column.
    // Across it the largest child decides the totals; along it the children add up.
    bool alongOtherAxis = isVertical ^ (axis == 1);
    for (RectTransform* child : children_)
    {
        float min, pref, flex;
        GetChildSizes(child, axis, controlSize, forceExpand, min, pref, flex);
        if (alongOtherAxis)
        {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPref = std::max(pref + combinedPadding, totalPref);
            totalFlex = std::max(flex, totalFlex);
        }
        else
        {
            totalMin += min + spacing;
            totalPref += pref + spacing;
            totalFlex += flex;
        }
    }
    if (!alongOtherAxis && !children_.empty())
    {
        // The loop added a spacing after every child, one too many. Three children of 50 with
        // spacing 10 give 180, corrected to 170. An empty group added none.
        totalMin -= spacing;
        totalPref -= spacing;
    }
    // Keeps the range between min and preferred, which SetChildrenAlongAxis divides by, from being
    // negative.
    totalPref = std::max(totalMin, totalPref);
    SetLayoutInputForAxis(totalMin, totalPref, totalFlex, axis);
}

// Needs the totals that CalcAlongAxis stored for the same axis, and the rectangle size already set
// by the parent or fitter.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical)
{
    CollectChildren();
    RectTransform* rt = rectTransform();
    if (!rt)
        return;
    float size = rt->rect().size()[axis];
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float alignment = GetAlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical ^ (axis == 1);
    int count = static_cast<int>(children_.size());
    if (alongOtherAxis)
    {
        float inner = size - (axis == 0 ? padding.horizontal() : padding.vertical());
        for (RectTransform* child : children_)
        {
            float min, pref, flex;
            GetChildSizes(child, axis, controlSize, forceExpand, min, pref, flex);
            // A flexible child fills the inner space; others stop at their preferred size. With
            // inner 180, min 20 and preferred 100, the slot is 180 or 100. A minimum larger than
            // the inner space wins, and the child overflows.
            float required = Mathf::Clamp(inner, min, flex > 0 ? size : pref);
            float start = GetStartOffset(axis, required);
            if (controlSize)
                SetChildAlongAxis(child, axis, start, required);
            else
                SetChildAlongAxis(child, axis, start + (required - child->sizeDelta()[axis]) * alignment);
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float itemFlexMultiplier = 0;
    float surplus = size - totalPreferred_[axis];
    if (surplus > 0)
    {
        // With nothing flexible to absorb the surplus, the children move as one block by the
        // alignment. The stored total includes padding, which is taken off because GetStartOffset
        // adds it again.
        if (totalFlexible_[axis] == 0)
            pos = GetStartOffset(axis, totalPreferred_[axis] -
                                           (axis == 0 ? padding.horizontal() : padding.vertical()));
        else if (totalFlexible_[axis] > 0)
            itemFlexMultiplier = surplus / totalFlexible_[axis];
    }
    // How far children grow from min towards preferred. Size 150 between totals of 100 and 200
    // gives 0.5, so each gets half its own range; below the total minimum it stays 0 and the
    // content overflows. Equal totals skip the division by zero.
    float minMaxLerp = 0;
    if (totalMin_[axis] != totalPreferred_[axis])
        minMaxLerp = Mathf::Clamp01((size - totalMin_[axis]) / (totalPreferred_[axis] - totalMin_[axis]));
    for (int i = 0; i < count; ++i)
    {
        // Reversing changes only which child comes next; positions still advance from the left or
        // top edge.
        RectTransform* child = children_[static_cast<size_t>(reverseArrangement ? count - 1 - i : i)];
        float min, pref, flex;
        GetChildSizes(child, axis, controlSize, forceExpand, min, pref, flex);
        // A surplus of 90 over a total flexible size of 3 makes the multiplier 30, so a child of
        // weight 2 gets its preferred size plus 60.
        float childSize = Mathf::LerpUnclamped(min, pref, minMaxLerp) + flex * itemFlexMultiplier;
        if (controlSize)
            SetChildAlongAxis(child, axis, pos, childSize);
        else
            SetChildAlongAxis(child, axis, pos + (childSize - child->sizeDelta()[axis]) * alignment);
        // Advances by the slot, not by the child's own size, so an uncontrolled child in a wider
        // slot does not pull its successors closer.
        pos += childSize + spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInput(int axis)
{
    CalcAlongAxis(axis, false);
}
void HorizontalLayoutGroup::SetLayout(int axis)
{
    SetChildrenAlongAxis(axis, false);
}
void VerticalLayoutGroup::CalculateLayoutInput(int axis)
{
    CalcAlongAxis(axis, true);
}
void VerticalLayoutGroup::SetLayout(int axis)
{
    SetChildrenAlongAxis(axis, true);
}

// ---- Grid ----

void GridLayoutGroup::CalculateLayoutInput(int axis)
{
    // Cells have a fixed size, so only the number of children matters; their own layout sizes are
    // not read.
    CollectChildren();
    const int n = static_cast<int>(children_.size());
    if (axis == 0)
    {
        int minColumns = 0, preferredColumns = 0;
        if (constraint == Constraint::FixedColumnCount)
            minColumns = preferredColumns = constraintCount;
        else if (constraint == Constraint::FixedRowCount)
            minColumns = preferredColumns =
                static_cast<int>(std::ceil(n / static_cast<float>(constraintCount) - 0.001f));
        else
        {
            // Can shrink to one column but prefers a roughly square grid: 10 children give
            // ceil(3.16) = 4 columns.
            minColumns = 1;
            preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        }
        // Takes off the spacing after the last column: 3 columns of 100 with spacing 10 need 320
        // plus padding. The -1 reports no flexible size.
        SetLayoutInputForAxis(padding.horizontal() + (cellSize.x + spacing.x) * minColumns - spacing.x,
                              padding.horizontal() + (cellSize.x + spacing.x) * preferredColumns - spacing.x,
                              -1, 0);
        return;
    }
    int minRows = 0;
    // The small subtraction keeps rounding error from turning an exact fit into an extra row: with
    // 3 columns, 6 children give 2 rows and 7 give 3.
    if (constraint == Constraint::FixedColumnCount)
        minRows = static_cast<int>(std::ceil(n / static_cast<float>(std::max(1, constraintCount)) - 0.001f));
    else if (constraint == Constraint::FixedRowCount)
        minRows = constraintCount;
    else
    {
        // The width is already final here, because Pass finishes axis 0 first.
        RectTransform* rt = rectTransform();
        float width = rt ? rt->rect().width : 0;
        // One spacing is added to the width since the last column needs none after it: width 320,
        // cell 100 and spacing 10 give 330.001 / 110, so 3 columns.
        int cellCountX =
            std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                                    (cellSize.x + spacing.x))));
        minRows = static_cast<int>(std::ceil(n / static_cast<float>(cellCountX)));
    }
    float minSpace = padding.vertical() + (cellSize.y + spacing.y) * minRows - spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetLayout(int axis)
{
    SetCellsAlongAxis(axis);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis)
{
    CollectChildren();
    const int n = static_cast<int>(children_.size());
    if (axis == 0)
    {
        // Sizes only; positions are set with the vertical pass.
        for (RectTransform* child : children_)
        {
            child->SetAnchorMin(Vector2(0, 1));
            child->SetAnchorMax(Vector2(0, 1));
            child->SetSizeDelta(cellSize);
        }
        return;
    }
    RectTransform* rt = rectTransform();
    // The clamps below take n as their upper bound and 1 as their lower, so an empty grid must
    // leave here.
    if (!rt || n == 0)
        return;
    float width = rt->rect().width, height = rt->rect().height;
    int cellCountX = 1, cellCountY = 1;
    if (constraint == Constraint::FixedColumnCount)
    {
        cellCountX = std::max(1, constraintCount);
        if (n > cellCountX)
            cellCountY = n / cellCountX + (n % cellCountX > 0 ? 1 : 0);
    }
    else if (constraint == Constraint::FixedRowCount)
    {
        cellCountY = std::max(1, constraintCount);
        if (n > cellCountY)
            cellCountX = n / cellCountY + (n % cellCountY > 0 ? 1 : 0);
    }
    else
    {
        // Cells that take up no room would divide by zero or less; the count becomes unbounded
        // instead and is clamped further down.
        cellCountX =
            cellSize.x + spacing.x <= 0
                ? INT_MAX
                : std::max(1,
                           static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                                       (cellSize.x + spacing.x))));
        cellCountY =
            cellSize.y + spacing.y <= 0
                ? INT_MAX
                : std::max(1, static_cast<int>(std::floor((height - padding.vertical() + spacing.y + 0.001f) /
                                                          (cellSize.y + spacing.y))));
    }
    // Splits the corner into right (1) and bottom (1) flags: LowerRight, 3, gives 1 and 1.
    int cornerX = static_cast<int>(startCorner) % 2;
    int cornerY = static_cast<int>(startCorner) / 2;
    int cellsPerMainAxis, actualX, actualY;
    if (startAxis == Axis::Horizontal)
    {
        // cellsPerMainAxis is where the filling wraps; actualX and actualY cover only cells in
        // use. Two children in a grid with room for five columns give actualX = 2, so alignment
        // centres those two cells.
        cellsPerMainAxis = cellCountX;
        actualX = std::clamp(cellCountX, 1, n);
        actualY =
            std::clamp(cellCountY, 1, static_cast<int>(std::ceil(n / static_cast<float>(cellsPerMainAxis))));
    }
    else
    {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, n);
        actualX =
            std::clamp(cellCountX, 1, static_cast<int>(std::ceil(n / static_cast<float>(cellsPerMainAxis))));
    }
    Vector2 required(actualX * cellSize.x + (actualX - 1) * spacing.x,
                     actualY * cellSize.y + (actualY - 1) * spacing.y);
    Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < n; ++i)
    {
        // With 3 cells per row, child 4 lands in column 1, row 1; with a vertical start axis the
        // two roles swap.
        int px, py;
        if (startAxis == Axis::Horizontal)
        {
            px = i % cellsPerMainAxis;
            py = i / cellsPerMainAxis;
        }
        else
        {
            px = i / cellsPerMainAxis;
            py = i % cellsPerMainAxis;
        }
        // Mirrors the index for a right-hand or bottom start: among 3 columns, 0 becomes 2.
        if (cornerX == 1)
            px = actualX - 1 - px;
        if (cornerY == 1)
            py = actualY - 1 - py;
        SetChildAlongAxis(children_[static_cast<size_t>(i)], 0, start.x + (cellSize.x + spacing.x) * px,
                          cellSize.x);
        SetChildAlongAxis(children_[static_cast<size_t>(i)], 1, start.y + (cellSize.y + spacing.y) * py,
                          cellSize.y);
    }
}

// ---- ContentSizeFitter ----

void ContentSizeFitter::OnEnable()
{
    ui_detail::EnsureInstalled();
    // Registering here gets a tree laid out even if a fitter is all it has.
    ui_detail::Add(ui_detail::R().layouts, static_cast<Behaviour*>(this));
}

void ContentSizeFitter::OnDisable()
{
    ui_detail::Remove(ui_detail::R().layouts, static_cast<Behaviour*>(this));
}

// Sizes the object from what its own components report, such as a text or a group beside it. An
// unconstrained axis is left untouched.
void ContentSizeFitter::SetLayout(int axis)
{
    auto* rt = dynamic_cast<RectTransform*>(transform());
    FitMode fit = axis == 0 ? horizontalFit : verticalFit;
    if (!rt || fit == FitMode::Unconstrained)
        return;
    float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                         : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}
} // namespace engine
