#pragma once
// Transform: position, rotation and scale in a parent hierarchy. It owns its children, in sibling order.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine
{
enum class Space
{
    World,
    Self,
};

class Transform : public Component
{
public:
    ~Transform() override;

    // Local values.
    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& v);
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& v);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

    // World values.
    Vector3 position() const;
    void SetPosition(const Vector3& v);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }
    void SetUp(const Vector3& u) { SetRotation(Quaternion::FromToRotation(Vector3::up(), u)); }
    void SetRight(const Vector3& r) { SetRotation(Quaternion::FromToRotation(Vector3::right(), r)); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up())
    {
        LookAt(target.position(), worldUp);
    }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // "A/B/C" below this transform, inactive objects included.
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;
    void DetachChildren();
    // Path from the scene root, "/Canvas/Panel".
    std::string GetPath() const;

    bool hasChanged = false;

    // A number that changes whenever anything in this transform's tree may look different: a
    // transform, the hierarchy, an active state, a component added, removed, enabled or disabled,
    // or what a component reports through MarkTreeChanged (a graphic's mesh, a group's alpha). It is
    // kept on the root and is unique across the process, so a tree that replaces a destroyed one
    // never shows an old number. The UI skips refilling a canvas layer whose number is the one it
    // last filled it with.
    uint64_t treeRevision() const { return root()->treeRevision_; }
    // Reports a change in this transform's tree (see treeRevision and treeStructureRevision).
    void MarkTreeChanged();
    // Like treeRevision, but it stays while the tree only moves or redraws: a transform's own
    // local values, and what a component reports through MarkTreeLooksChanged (a mesh, a
    // rectangle, an alpha). It changes with the hierarchy (a child added, removed, reparented or
    // moved in the sibling order), an active state and a component added, removed, enabled or
    // disabled. The UI without a GPU orders its graphics again only when it changes.
    uint64_t treeStructureRevision() const { return root()->structureRevision_; }
    // Reports a change in how this transform's tree looks, not in what it holds.
    void MarkTreeLooksChanged();

    // Copies local values (and a derived transform's own data) from another transform.
    virtual void CopyStateFrom(const Transform& other);
    // Called when this transform's own local values change or it was reparented (RectTransform
    // relayouts).
    virtual void OnTransformChanged() {}
    // Called on a parent when child was added to it, reparented here or moved in its sibling order,
    // or with null when a child left it: only that child may need laying out, never its siblings.
    virtual void OnChildrenChanged(Transform* /*child*/) {}
    // A RectTransform (a flag set at construction, so the layout finds rectangle parents without a
    // cast per level).
    bool isRectTransform() const { return isRect_; }

    const std::vector<std::unique_ptr<GameObject>>& childObjects() const { return children_; }

protected:
    bool isRect_ = false;

private:
    friend class GameObject;
    friend class World;
    friend class Cloner;
    void MarkChanged();

    // Next to the object pointer for the walks down a tree; the parent and local values after
    // them, together, for the walks up (world poses).
    std::vector<std::unique_ptr<GameObject>> children_;
    Transform* parent_ = nullptr;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_ = Quaternion::identity();
    Vector3 localScale_{1, 1, 1};
    uint64_t treeRevision_ = NextTreeRevision();
    uint64_t structureRevision_ = treeRevision_;

    static uint64_t NextTreeRevision();
};
} // namespace engine
