/*
 * Changes a single coordinate of a transform by reading the whole vector, patching one component
 * and writing it back through the matching setter. The setters keep no state and differ only in
 * which property and axis they touch. A separate recursive search finds a descendant by name.
 */
#include "core/services/utils/TransformExtension.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

void TransformExtension::SetPosX(Transform& t, float x)
{
    // p is a local copy, so the object does not move until SetPosition writes it back with y and z
    // as they were read.
    Vector3 p = t.position();
    p.x = x;
    t.SetPosition(p);
}

void TransformExtension::SetPosY(Transform& t, float y)
{
    Vector3 p = t.position();
    p.y = y;
    t.SetPosition(p);
}

void TransformExtension::SetPosZ(Transform& t, float z)
{
    Vector3 p = t.position();
    p.z = z;
    t.SetPosition(p);
}

void TransformExtension::SetLocalPosX(Transform& t, float x)
{
    // Works in the parent's space, unlike SetPosX, so the two agree only when the parent adds no
    // offset, rotation or scale.
    Vector3 p = t.localPosition();
    p.x = x;
    t.SetLocalPosition(p);
}

void TransformExtension::SetLocalPosY(Transform& t, float y)
{
    Vector3 p = t.localPosition();
    p.y = y;
    t.SetLocalPosition(p);
}

void TransformExtension::SetLocalPosZ(Transform& t, float z)
{
    Vector3 p = t.localPosition();
    p.z = z;
    t.SetLocalPosition(p);
}

void TransformExtension::SetLocalScaleX(Transform& t, float x)
{
    // Only the x factor is replaced; a negative value is passed on as it is.
    Vector3 s = t.localScale();
    s.x = x;
    t.SetLocalScale(s);
}

void TransformExtension::SetLocalScaleY(Transform& t, float y)
{
    Vector3 s = t.localScale();
    s.y = y;
    t.SetLocalScale(s);
}

void TransformExtension::SetLocalScaleZ(Transform& t, float z)
{
    Vector3 s = t.localScale();
    s.z = z;
    t.SetLocalScale(s);
}

void TransformExtension::SetAnchoredPosX(RectTransform& t, float x)
{
    Vector2 p = t.anchoredPosition();
    p.x = x;
    t.SetAnchoredPosition(p);
}

void TransformExtension::SetAnchoredPosY(RectTransform& t, float y)
{
    Vector2 p = t.anchoredPosition();
    p.y = y;
    t.SetAnchoredPosition(p);
}

void TransformExtension::SetWidth(RectTransform& t, float width)
{
    // The height is carried over in s.y, so width and height can be set in either order.
    Vector2 s = t.sizeDelta();
    s.x = width;
    t.SetSizeDelta(s);
}

void TransformExtension::SetHeight(RectTransform& t, float height)
{
    Vector2 s = t.sizeDelta();
    s.y = height;
    t.SetSizeDelta(s);
}

Transform* TransformExtension::FindDescendant(Transform* t, const std::string& name)
{
    // The null test sits in the loop condition, so a null t falls straight through to the final
    // return.
    for (int i = 0; t && i < t->childCount(); ++i)
    {
        Transform* c = t->GetChild(i);
        // The child's own name is checked before its subtree, so a match hides any object of the
        // same name beneath it.
        if (c->gameObject()->name == name)
            return c;
        // With children A and X, where A also holds an X, the one inside A is returned, since A's
        // subtree is finished first.
        if (Transform* found = FindDescendant(c, name))
            return found;
    }
    return nullptr;
}
