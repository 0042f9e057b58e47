#include "engine/ui/RectTransform.h"

#include <atomic>

#include "engine/core/GameObject.h"
#include "engine/core/Serialize.h"

namespace engine
{
namespace
{
bool Same(const Vector3& a, const Vector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool Same(const Vector2& a, const Vector2& b)
{
    return a.x == b.x && a.y == b.y;
}

// Fields read from a file are written straight into the members: relayout afterwards.
bool RegisterRectTransform()
{
    auto& t = const_cast<ComponentType&>(ComponentType::Of<RectTransform>());
    t.readFields = [](Component& c, const nlohmann::ordered_json& fields, SerializeContext& ctx)
    {
        field_read::ReadFields<RectTransform>(c, fields, ctx);
        static_cast<RectTransform&>(c).ForceUpdateRectTransforms();
    };
    ComponentType::Register(t);
    return true;
}
const bool kRegistered = RegisterRectTransform();

const RectTransform* AsRect(const Transform* t)
{
    return t && t->isRectTransform() ? static_cast<const RectTransform*>(t) : nullptr;
}

RectTransform* AsRect(Transform* t)
{
    return t && t->isRectTransform() ? static_cast<RectTransform*>(t) : nullptr;
}

// Rectangles kept by rect() hold while it stays the same. Atomic: templates may be built off the
// main thread, and a change there concerns only that thread's own objects.
std::atomic<uint64_t>& RectEpoch()
{
    static std::atomic<uint64_t> epoch{1};
    return epoch;
}
} // namespace

void RectTransform::RectsChanged()
{
    RectEpoch().fetch_add(1, std::memory_order_relaxed);
}

RectTransform::RectTransform()
{
    isRect_ = true;
    // A new object may take a freed one's address, and a parent is linked without SetParent.
    RectsChanged();
}

RectTransform::~RectTransform()
{
    RectsChanged();
}

Rect RectTransform::parentRect() const
{
    if (const RectTransform* p = AsRect(parent()))
        return p->rect();
    return Rect();
}

Rect RectTransform::RectIn(const Rect& pr) const
{
    Vector2 size = Vector2::Scale(pr.size(), anchorMax_ - anchorMin_) + sizeDelta_;
    return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

Rect RectTransform::rect() const
{
    const uint64_t epoch = RectEpoch().load(std::memory_order_relaxed);
    const Transform* p = parent();
    if (rectEpoch_ == epoch && rectParent_ == p)
        return rect_;
    rect_ = RectIn(parentRect());
    rectParent_ = p;
    rectEpoch_ = epoch;
    return rect_;
}

void RectTransform::Apply()
{
    Rect pr = parentRect();
    Vector2 ref =
        pr.min() + Vector2::Scale(pr.size(), anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_));
    Vector3 local = localPosition();
    Vector3 want(ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, local.z);
    lastLocal_ = want;
    if (!Same(want, local))
    {
        // Marks the tree's looks changed itself.
        applying_ = true;
        Transform::SetLocalPosition(want);
        applying_ = false;
    }
    else
        // The rectangle may have changed without the position: its graphics' meshes follow it.
        MarkTreeLooksChanged();
    ApplyChildren(RectIn(pr));
}

void RectTransform::ApplyChildren(const Rect& r)
{
    // A child's place depends on this rectangle's size and pivot alone: children were laid out
    // against the last ones when they came, so only a change of these moves them.
    if (Same(r.size(), lastSize_) && Same(pivot_, lastPivot_))
        return;
    lastSize_ = r.size();
    lastPivot_ = pivot_;
    for (auto& child : childObjects())
        if (RectTransform* rt = AsRect(child->transform()))
            rt->Apply();
}

void RectTransform::Follow()
{
    Vector3 local = localPosition();
    if (!Same(local, lastLocal_))
    {
        // Moved from outside: the move becomes the anchored position.
        Rect pr = parentRect();
        Vector2 ref = pr.min() +
                      Vector2::Scale(pr.size(), anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_));
        anchoredPosition_ = Vector2(local.x - ref.x, local.y - ref.y);
        lastLocal_ = local;
        // A move keeps the rectangle, unless it came with a new parent that stretches it.
        ApplyChildren(RectIn(pr));
    }
    else
    {
        Apply();
    }
}

void RectTransform::OnTransformChanged()
{
    // Reparented: this rectangle and all below it may have another parent rectangle.
    if (parent() != knownParent_)
    {
        knownParent_ = parent();
        RectsChanged();
    }
    if (applying_)
        return;
    Follow();
}

void RectTransform::OnChildrenChanged(Transform* child)
{
    // A child came or left (World::Place links a copy without SetParent).
    RectsChanged();
    if (applying_)
        return;
    Follow();
    // Siblings are placed against this rectangle alone, not against each other: only the child
    // that came or moved is laid out (the layout groups order their children in the frame's pass).
    if (RectTransform* rt = AsRect(child); rt && rt->parent() == this)
        rt->Apply();
}

void RectTransform::ForceUpdateRectTransforms()
{
    RectsChanged();
    Apply();
    lastSize_ = Vector2(-1, -1);
    for (auto& child : childObjects())
        if (RectTransform* rt = AsRect(child->transform()))
            rt->ForceUpdateRectTransforms();
    Rect r = rect();
    lastSize_ = r.size();
    lastPivot_ = pivot_;
}

void RectTransform::SetAnchorMin(const Vector2& v)
{
    if (Same(v, anchorMin_))
        return;
    anchorMin_ = v;
    RectsChanged();
    Apply();
}

void RectTransform::SetAnchorMax(const Vector2& v)
{
    if (Same(v, anchorMax_))
        return;
    anchorMax_ = v;
    RectsChanged();
    Apply();
}

void RectTransform::SetPivot(const Vector2& v)
{
    if (Same(v, pivot_))
        return;
    pivot_ = v;
    RectsChanged();
    Apply();
}

void RectTransform::SetAnchoredPosition(const Vector2& v)
{
    if (Same(v, anchoredPosition_))
        return;
    anchoredPosition_ = v;
    Apply();
}

Vector3 RectTransform::anchoredPosition3D() const
{
    return Vector3(anchoredPosition_.x, anchoredPosition_.y, localPosition().z);
}

void RectTransform::SetAnchoredPosition3D(const Vector3& v)
{
    anchoredPosition_ = Vector2(v.x, v.y);
    Vector3 local = localPosition();
    if (local.z != v.z)
    {
        applying_ = true;
        Transform::SetLocalPosition(Vector3(local.x, local.y, v.z));
        applying_ = false;
    }
    Apply();
}

void RectTransform::SetSizeDelta(const Vector2& v)
{
    if (Same(v, sizeDelta_))
        return;
    sizeDelta_ = v;
    RectsChanged();
    Apply();
}

Vector2 RectTransform::offsetMin() const
{
    return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}

void RectTransform::SetOffsetMin(const Vector2& v)
{
    Vector2 offset = v - offsetMin();
    RectsChanged();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2::Scale(offset, Vector2::one() - pivot_);
    Apply();
}

Vector2 RectTransform::offsetMax() const
{
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMax(const Vector2& v)
{
    Vector2 offset = v - offsetMax();
    RectsChanged();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
    Apply();
}

void RectTransform::GetLocalCorners(Vector3 (&corners)[4]) const
{
    Rect r = rect();
    corners[0] = Vector3(r.xMin(), r.yMin(), 0);
    corners[1] = Vector3(r.xMin(), r.yMax(), 0);
    corners[2] = Vector3(r.xMax(), r.yMax(), 0);
    corners[3] = Vector3(r.xMax(), r.yMin(), 0);
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const
{
    GetLocalCorners(corners);
    for (auto& c : corners)
        c = TransformPoint(c);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    int i = static_cast<int>(axis);
    Vector2 sd = sizeDelta_;
    sd[i] = size - parentRect().size()[i] * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size)
{
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchor = end ? 1.0f : 0.0f;
    RectsChanged();
    anchorMin_[axis] = anchor;
    anchorMax_[axis] = anchor;
    sizeDelta_[axis] = size;
    anchoredPosition_[axis] = end ? -inset - size * (1 - pivot_[axis]) : inset + size * pivot_[axis];
    Apply();
}

void RectTransform::CopyStateFrom(const Transform& other)
{
    Transform::CopyStateFrom(other);
    RectsChanged();
    if (const RectTransform* o = AsRect(&other))
    {
        anchorMin_ = o->anchorMin_;
        anchorMax_ = o->anchorMax_;
        pivot_ = o->pivot_;
        anchoredPosition_ = o->anchoredPosition_;
        sizeDelta_ = o->sizeDelta_;
        lastLocal_ = o->lastLocal_;
    }
    else
        lastLocal_ = localPosition();
}

void RectTransform::OnCloned(const Component& /*source*/) {}
} // namespace engine
