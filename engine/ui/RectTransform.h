#pragma once
// RectTransform: the transform of a UI object, placed by a rectangle relative to its parent's rectangle.
//
// Anchors (anchorMin, anchorMax: normalized points of the parent's rectangle) span a reference area;
// the object's own rectangle is that area grown by sizeDelta, and its pivot (normalized within its own
// rectangle) sits at anchoredPosition from the anchor reference point (the point of the anchor area
// interpolated by the pivot). The rectangle in local space is (-pivot * size, size).
//
// The local position is derived from these values and kept in step eagerly: a change of the anchored
// values moves the object, a change of the parent's rectangle relayouts the children, and a local
// position set from outside (Transform::SetLocalPosition, SetPosition, SetParent keeping the world
// position) is taken back into anchoredPosition. Reparenting without keeping the world position keeps
// the anchored values, so a copied template lands where its anchors say.
#include <cstdint>

#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine
{
namespace ui_detail
{
// The components of one object that the UI walk acts on (a canvas, a graphic, a mask, a group),
// in their order with their roles, as found at the object's components revision: a walk that
// meets the same revision reads this record instead of every component's type. Never copied: a
// copy belongs to another object.
struct NodeRoles
{
    static constexpr int kSlots = 3;
    uint64_t componentsRevision = 0; // 0: not found yet (revisions start at 1)
    uint8_t count = 0;               // kSlots + 1: more than fit, the walk reads the components
    uint8_t roles[kSlots] = {};
    Component* items[kSlots] = {};

    NodeRoles() = default;
    NodeRoles(const NodeRoles&) {}
    NodeRoles& operator=(const NodeRoles&) { return *this; }
};
} // namespace ui_detail

class RectTransform : public Transform
{
public:
    enum class Axis
    {
        Horizontal = 0,
        Vertical = 1,
    };
    enum class Edge
    {
        Left = 0,
        Right = 1,
        Top = 2,
        Bottom = 3,
    };

    RectTransform();
    ~RectTransform() override;

    const Vector2& anchorMin() const { return anchorMin_; }
    void SetAnchorMin(const Vector2& v);
    const Vector2& anchorMax() const { return anchorMax_; }
    void SetAnchorMax(const Vector2& v);
    const Vector2& pivot() const { return pivot_; }
    // Moves the rectangle around the pivot (the anchored position is kept).
    void SetPivot(const Vector2& v);
    const Vector2& anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(const Vector2& v);
    // With the local z.
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(const Vector3& v);
    const Vector2& sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(const Vector2& v);
    // Lower-left and upper-right corners relative to the anchors' corners.
    Vector2 offsetMin() const;
    void SetOffsetMin(const Vector2& v);
    Vector2 offsetMax() const;
    void SetOffsetMax(const Vector2& v);

    // The rectangle in local space (relative to the pivot).
    Rect rect() const;
    // Corners in the order bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(Vector3 (&corners)[4]) const;
    void GetWorldCorners(Vector3 (&corners)[4]) const;

    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the object to one edge of its parent, inset from it, with the given size along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Recomputes this object and everything below from the anchored values (after direct field edits).
    void ForceUpdateRectTransforms();

    // The parent's rectangle (zero when the parent is a plain Transform or there is none).
    Rect parentRect() const;

    void CopyStateFrom(const Transform& other) override;
    void OnTransformChanged() override;
    void OnChildrenChanged(Transform* child) override;
    void OnCloned(const Component& source) override;

    // Kept by the UI walk (UISystem.cpp).
    ui_detail::NodeRoles& uiRoles() const { return uiRoles_; }

    template <class A> void Fields(A& a)
    {
        // A visitor may write the fields: every kept rectangle is taken again.
        RectsChanged();
        a("anchorMin", anchorMin_);
        a("anchorMax", anchorMax_);
        a("pivot", pivot_);
        a("anchoredPosition", anchoredPosition_);
        a("sizeDelta", sizeDelta_);
    }

private:
    // Anything a rectangle is computed from changed somewhere (a size, an anchor, a pivot, a
    // parent): every kept rectangle is stale.
    static void RectsChanged();
    // Local position from the anchored values; relayouts children when the rectangle changed.
    void Apply();
    // Children follow a changed rectangle r (this object's own).
    void ApplyChildren(const Rect& r);
    // The rectangle against a given parent rectangle.
    Rect RectIn(const Rect& parentRect) const;
    // A local position set from outside becomes the anchored position; otherwise Apply.
    void Follow();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};

    // The local position this object last derived or set itself; anything else came from outside.
    Vector3 lastLocal_{0, 0, 0};
    // The rectangle size and pivot the children were last laid out against.
    Vector2 lastSize_{-1, -1};
    Vector2 lastPivot_{-1, -1};
    bool applying_ = false;

    // rect() as last computed, for the parent it was computed under and while no rectangle input
    // anywhere changed since (rect() walks up to the root; a moving life bar asks it each frame).
    mutable Rect rect_;
    mutable const Transform* rectParent_ = nullptr;
    mutable uint64_t rectEpoch_ = 0;
    // The parent seen last, so that a move to another one is told to every kept rectangle.
    const Transform* knownParent_ = nullptr;
    mutable ui_detail::NodeRoles uiRoles_;
};
} // namespace engine
