#pragma once
// Automatic layout, run every frame after LateUpdate (before the canvases are drawn), so what the
// scripts changed this frame is laid out before it is drawn: widths first (sizes computed from the leaves up, then set from the root
// down), then heights (so a text's preferred height sees its final width).
// - LayoutElement overrides the min / preferred / flexible sizes an object reports (values < 0: not set);
//   images report their sprite's size, texts their preferred size, layout groups their content's.
// - Horizontal/VerticalLayoutGroup place their active children in a row or column; GridLayoutGroup in
//   cells; ContentSizeFitter sizes its own rectangle to its min or preferred size.
// Driven children are anchored to their parent's top-left corner.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Text.h"

namespace engine
{
class RectTransform;

struct RectOffset
{
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    template <class A> void Fields(A& a)
    {
        a("left", left);
        a("right", right);
        a("top", top);
        a("bottom", bottom);
    }
};

class LayoutElement : public Behaviour
{
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    int layoutPriority = 1;

    template <class A> void Fields(A& a)
    {
        a("ignoreLayout", ignoreLayout);
        a("minWidth", minWidth);
        a("minHeight", minHeight);
        a("preferredWidth", preferredWidth);
        a("preferredHeight", preferredHeight);
        a("flexibleWidth", flexibleWidth);
        a("flexibleHeight", flexibleHeight);
        a("layoutPriority", layoutPriority);
    }
};

// A component that reports layout sizes in place of (or beside) its object's graphic: the layout
// takes, per value, the one of the highest priority among layout elements, graphics (priority 0) and
// these, the larger on a tie; a value < 0 is not set.
class ILayoutElement
{
public:
    virtual ~ILayoutElement() = default;
    // Called before the sizes of an axis are read.
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const = 0;
    virtual float preferredWidth() const = 0;
    virtual float flexibleWidth() const = 0;
    virtual float minHeight() const = 0;
    virtual float preferredHeight() const = 0;
    virtual float flexibleHeight() const = 0;
    virtual int layoutPriority() const = 0;
};

class LayoutUtility
{
public:
    // axis 0: width, 1: height.
    static float GetMinSize(RectTransform* rect, int axis);
    static float GetPreferredSize(RectTransform* rect, int axis);
    static float GetFlexibleSize(RectTransform* rect, int axis);
    static float GetMinWidth(RectTransform* r) { return GetMinSize(r, 0); }
    static float GetPreferredWidth(RectTransform* r) { return GetPreferredSize(r, 0); }
    static float GetMinHeight(RectTransform* r) { return GetMinSize(r, 1); }
    static float GetPreferredHeight(RectTransform* r) { return GetPreferredSize(r, 1); }
};

// Rebuilds the layout of the tree at root now (the frame pass does it for every tree).
class LayoutRebuilder
{
public:
    static void ForceRebuildLayoutImmediate(RectTransform* root);
};

class LayoutGroup : public Behaviour
{
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // What it reports as a layout element (after CalculateLayoutInput for the axis).
    float minSize(int axis) const { return totalMin_[axis]; }
    float preferredSize(int axis) const { return totalPreferred_[axis]; }
    float flexibleSize(int axis) const { return totalFlexible_[axis]; }

    virtual void CalculateLayoutInput(int axis) = 0;
    virtual void SetLayout(int axis) = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

    RectTransform* rectTransform() const;
    // Active children that take part (no LayoutElement with ignoreLayout), in sibling order.
    void CollectChildren();
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    static void SetChildAlongAxis(RectTransform* rect, int axis, float pos);
    static void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size);

    template <class A> void GroupFields(A& a)
    {
        a("padding", padding);
        a("childAlignment", childAlignment);
    }

    std::vector<RectTransform*> children_;
    float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup
{
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool reverseArrangement = false;

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& pref, float& flex) const;

    template <class A> void HVFields(A& a)
    {
        GroupFields(a);
        a("spacing", spacing);
        a("childForceExpandWidth", childForceExpandWidth);
        a("childForceExpandHeight", childForceExpandHeight);
        a("childControlWidth", childControlWidth);
        a("childControlHeight", childControlHeight);
        a("reverseArrangement", reverseArrangement);
    }
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
public:
    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;
    template <class A> void Fields(A& a) { HVFields(a); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
public:
    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;
    template <class A> void Fields(A& a) { HVFields(a); }
};

class GridLayoutGroup : public LayoutGroup
{
public:
    enum class Corner
    {
        UpperLeft = 0,
        UpperRight = 1,
        LowerLeft = 2,
        LowerRight = 3,
    };
    enum class Axis
    {
        Horizontal = 0,
        Vertical = 1,
    };
    enum class Constraint
    {
        Flexible = 0,
        FixedColumnCount = 1,
        FixedRowCount = 2,
    };

    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;

    template <class A> void Fields(A& a)
    {
        GroupFields(a);
        a("startCorner", startCorner);
        a("startAxis", startAxis);
        a("cellSize", cellSize);
        a("spacing", spacing);
        a("constraint", constraint);
        a("constraintCount", constraintCount);
    }

private:
    void SetCellsAlongAxis(int axis);
};

class ContentSizeFitter : public Behaviour
{
public:
    enum class FitMode
    {
        Unconstrained = 0,
        MinSize = 1,
        PreferredSize = 2,
    };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayout(int axis);

    template <class A> void Fields(A& a)
    {
        a("horizontalFit", horizontalFit);
        a("verticalFit", verticalFit);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
};
} // namespace engine
