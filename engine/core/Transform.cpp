#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <type_traits>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine
{
Transform::~Transform() = default;

uint64_t Transform::NextTreeRevision()
{
    // Templates may be built off the main thread.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void Transform::MarkTreeChanged()
{
    Transform* r = root();
    r->treeRevision_ = r->structureRevision_ = NextTreeRevision();
}

void Transform::MarkTreeLooksChanged()
{
    root()->treeRevision_ = NextTreeRevision();
}

void Transform::MarkChanged()
{
    hasChanged = true;
    MarkTreeLooksChanged();
    OnTransformChanged();
}

void Transform::SetLocalPosition(const Vector3& v)
{
    localPosition_ = v;
    MarkChanged();
}

void Transform::SetLocalRotation(const Quaternion& q)
{
    localRotation_ = q.normalized();
    MarkChanged();
}

void Transform::SetLocalScale(const Vector3& v)
{
    localScale_ = v;
    MarkChanged();
}

Matrix4x4 Transform::localToWorldMatrix() const
{
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const
{
    return localToWorldMatrix().inverse();
}

Vector3 Transform::position() const
{
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& v)
{
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(v) : v);
}

Quaternion Transform::rotation() const
{
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& q)
{
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q)
{
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::lossyScale() const
{
    Vector3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_)
        s = Vector3::Scale(s, p->localScale_);
    return s;
}

Vector3 Transform::TransformPoint(const Vector3& p) const
{
    // Into each parent's space in turn, up to the root.
    Vector3 v = p;
    for (const Transform* t = this; t; t = t->parent_)
        v = t->localRotation_ * Vector3::Scale(v, t->localScale_) + t->localPosition_;
    return v;
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const
{
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vector3 v = Quaternion::Inverse(localRotation_) * (inParent - localPosition_);
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

Vector3 Transform::InverseTransformDirection(const Vector3& d) const
{
    return Quaternion::Inverse(rotation()) * d;
}

Vector3 Transform::TransformVector(const Vector3& v) const
{
    return TransformPoint(v) - TransformPoint(Vector3::zero());
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const
{
    return InverseTransformPoint(v) - InverseTransformPoint(Vector3::zero());
}

void Transform::Translate(const Vector3& delta, Space relativeTo)
{
    if (relativeTo == Space::World)
        SetPosition(position() + delta);
    else
        SetPosition(position() + TransformDirection(delta));
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo)
{
    Quaternion q = Quaternion::Euler(eulers);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo)
{
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
    else
        SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle)
{
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp)
{
    Vector3 dir = worldPosition - position();
    if (dir.sqrMagnitude() < 1e-12f)
        return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

namespace
{
using Owned = std::vector<std::unique_ptr<GameObject>>;

// Takes the object at `at` out of an owner list, the others keeping their order. The owners after
// it move down one slot as one block of pointers rather than one move-assignment each: the pool
// puts an effect back by taking it out of a scene's roots or its holder's children, lists of a few
// thousand. A unique_ptr with the default deleter is a lone pointer, so its bytes may move.
std::unique_ptr<GameObject> TakeOut(Owned& list, Owned::iterator at)
{
    using Owner = std::unique_ptr<GameObject>;
    static_assert(sizeof(Owner) == sizeof(GameObject*) && std::is_empty_v<Owner::deleter_type>);
    Owner out = std::move(*at);
    Owner* slot = list.data() + (at - list.begin());
    Owner* last = list.data() + list.size() - 1;
    std::memmove(static_cast<void*>(slot), static_cast<const void*>(slot + 1),
                 static_cast<size_t>(last - slot) * sizeof(Owner));
    // The last slot's pointer now lives one slot down as well: empty it without deleting.
    std::memset(static_cast<void*>(last), 0, sizeof(Owner));
    list.pop_back();
    return out;
}
} // namespace

void Transform::SetParent(Transform* newParent, bool worldPositionStays)
{
    if (newParent == parent_)
        return;
    if (newParent && (newParent == this || newParent->IsChildOf(this)))
    {
        Debug::LogError("Cannot parent '" + gameObject()->name + "' under itself or one of its children");
        return;
    }
    GameObject* go = gameObject();
    MarkTreeChanged(); // the tree it leaves
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    // Take ownership out of the old list. The scene is asked for only where a root leaves or
    // joins it: a child's scene is its root's, one walk up the chain.
    std::unique_ptr<GameObject> hold;
    Scene* scene = parent_ && newParent ? nullptr : go->scene();
    if (parent_)
    {
        Owned& from = parent_->children_;
        auto it = std::find_if(from.begin(), from.end(), [&](auto& u) { return u.get() == go; });
        if (it == from.end())
            return;
        hold = TakeOut(from, it);
    }
    else if (!(hold = scene->TakeRoot(go)))
        return;
    Transform* oldParent = parent_;

    if (newParent)
    {
        newParent->children_.push_back(std::move(hold));
        parent_ = newParent;
        go->scene_ = nullptr;
    }
    else
    {
        parent_ = nullptr;
        go->scene_ = scene;
        scene->AddRoot(std::move(hold));
    }
    if (worldPositionStays)
    {
        if (isRect_)
        {
            // A rectangle lays itself out on each change: it sees the position, then the rotation.
            SetPosition(worldPos);
            SetRotation(worldRot);
        }
        else
        {
            // The same values as SetPosition and SetRotation; the marks they would make are made
            // once below, and a plain transform does nothing on a change.
            localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
            localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * worldRot : worldRot).normalized();
        }
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    }
    if (oldParent)
        oldParent->OnChildrenChanged(nullptr);
    if (parent_)
        parent_->OnChildrenChanged(this);
    // The tree it joins: its structure, then how it looks (as MarkTreeChanged and MarkChanged), on
    // one walk to the root.
    Transform* r = root();
    r->structureRevision_ = NextTreeRevision();
    r->treeRevision_ = NextTreeRevision();
    hasChanged = true;
    OnTransformChanged();
    // Walks below it only when the move changes its active state.
    World::RefreshActivation(go);
}

Transform* Transform::root() const
{
    const Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const
{
    if (index < 0 || index >= childCount())
    {
        Debug::LogError("Transform child out of bounds");
        return nullptr;
    }
    return children_[index]->transform();
}

Transform* Transform::Find(const std::string& path) const
{
    const Transform* cur = this;
    size_t start = 0;
    while (cur && start <= path.size())
    {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name == part)
            {
                next = c->transform();
                break;
            }
        cur = next;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const
{
    const GameObject* go = gameObject();
    if (!parent_)
        return go->scene()->RootIndex(go);
    const Owned& list = parent_->children_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == go)
            return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index)
{
    GameObject* go = gameObject();
    int from = GetSiblingIndex();
    if (from < 0)
        return;
    const int count = parent_ ? parent_->childCount() : go->scene()->rootCount();
    int to = std::clamp(index, 0, count - 1);
    if (from == to)
        return;
    if (parent_)
    {
        Owned& list = parent_->children_;
        auto hold = std::move(list[from]);
        list.erase(list.begin() + from);
        list.insert(list.begin() + to, std::move(hold));
    }
    else
        go->scene()->MoveRoot(from, to);
    if (parent_)
        parent_->OnChildrenChanged(this);
    MarkTreeChanged(); // the order its tree draws in
    MarkChanged();
}

void Transform::SetAsLastSibling()
{
    SetSiblingIndex((parent_ ? parent_->childCount() : gameObject()->scene()->rootCount()) - 1);
}

bool Transform::IsChildOf(const Transform* other) const
{
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other)
            return true;
    return false;
}

void Transform::DetachChildren()
{
    while (!children_.empty())
        children_.back()->transform()->SetParent(nullptr, true);
}

std::string Transform::GetPath() const
{
    std::string path;
    for (const Transform* t = this; t; t = t->parent_)
        path = "/" + t->gameObject()->name + path;
    return path;
}

void Transform::CopyStateFrom(const Transform& other)
{
    localPosition_ = other.localPosition_;
    localRotation_ = other.localRotation_;
    localScale_ = other.localScale_;
}
} // namespace engine
