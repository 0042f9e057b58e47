#pragma once
// TransformExtension: setters that replace one coordinate of an object's placement and keep the
// others, so callers need not read, patch and write back a whole vector; and a search by name
// through a whole hierarchy, for templates whose parts may sit at any depth.
#include <string>

namespace engine
{
class Transform;
class RectTransform;
} // namespace engine

class TransformExtension
{
public:
    TransformExtension() = delete;

    // World position.
    static void SetPosX(engine::Transform& t, float x);
    static void SetPosY(engine::Transform& t, float y);
    static void SetPosZ(engine::Transform& t, float z);
    // Local position.
    static void SetLocalPosX(engine::Transform& t, float x);
    static void SetLocalPosY(engine::Transform& t, float y);
    static void SetLocalPosZ(engine::Transform& t, float z);
    // Local scale.
    static void SetLocalScaleX(engine::Transform& t, float x);
    static void SetLocalScaleY(engine::Transform& t, float y);
    static void SetLocalScaleZ(engine::Transform& t, float z);
    // UI rectangles: anchored position, and the size (sizeDelta x is the width, y the height).
    static void SetAnchoredPosX(engine::RectTransform& t, float x);
    static void SetAnchoredPosY(engine::RectTransform& t, float y);
    static void SetWidth(engine::RectTransform& t, float width);
    static void SetHeight(engine::RectTransform& t, float height);

    // The first object named name below t (t itself excluded), depth first in child order: a
    // child's own subtree is searched before its next sibling. Null for none, or for no t.
    static engine::Transform* FindDescendant(engine::Transform* t, const std::string& name);
};
