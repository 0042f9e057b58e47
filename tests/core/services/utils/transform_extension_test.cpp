/*
 * Checks the small setters of TransformExtension and its search for a descendant by name. Each
 * setter is stored in a table as a callable, run on a fresh object and compared with the whole
 * resulting vector, so a change to a neighbouring component is caught as well. The search test
 * builds one small tree and asks it from several starting points. Objects are destroyed at once
 * after use.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/services/utils/TransformExtension.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace
{
class TransformExtensionTest : public ::testing::Test
{
protected:
    engine::App app;
};

// World positions pass through the parent's offset and scale, so they are compared with a small
// tolerance and not exactly.
void ExpectNear(const Vector3& a, const Vector3& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST_F(TransformExtensionTest, EachSetterReplacesOneComponent)
{
    struct Case
    {
        const char* what;
        // Pairing each setter with its own reader lets one loop cover world position, local
        // position and scale.
        std::function<void(Transform&)> set;
        std::function<Vector3(const Transform&)> read;
        Vector3 expected;
    };
    auto world = [](const Transform& t) { return t.position(); };
    auto local = [](const Transform& t) { return t.localPosition(); };
    auto scale = [](const Transform& t) { return t.localScale(); };
    // The child starts at local (1, 2, 3), scale (4, 5, 6), under a parent moved to (10, 20, 30)
    // and scaled by 2, so world and local values differ.
    const Case cases[] = {
        {"SetPosX", [](Transform& t) { TransformExtension::SetPosX(t, -1); }, world, {-1, 24, 36}},
        {"SetPosY", [](Transform& t) { TransformExtension::SetPosY(t, -1); }, world, {12, -1, 36}},
        {"SetPosZ", [](Transform& t) { TransformExtension::SetPosZ(t, -1); }, world, {12, 24, -1}},
        {"SetLocalPosX", [](Transform& t) { TransformExtension::SetLocalPosX(t, 7); }, local, {7, 2, 3}},
        {"SetLocalPosY", [](Transform& t) { TransformExtension::SetLocalPosY(t, 7); }, local, {1, 7, 3}},
        {"SetLocalPosZ", [](Transform& t) { TransformExtension::SetLocalPosZ(t, 7); }, local, {1, 2, 7}},
        {"SetLocalScaleX", [](Transform& t) { TransformExtension::SetLocalScaleX(t, 0.5f); }, scale, {0.5f, 5, 6}},
        {"SetLocalScaleY", [](Transform& t) { TransformExtension::SetLocalScaleY(t, 0.5f); }, scale, {4, 0.5f, 6}},
        {"SetLocalScaleZ", [](Transform& t) { TransformExtension::SetLocalScaleZ(t, 0.5f); }, scale, {4, 5, 0.5f}},
    };
    for (const auto& c : cases)
    {
        // Parent and child are built anew for each row, because the setter under test changes
        // them.
        engine::GameObject* parent = engine::GameObject::Create("Parent");
        parent->transform()->SetPosition(Vector3(10, 20, 30));
        parent->transform()->SetLocalScale(Vector3(2, 2, 2));
        Transform* t = engine::GameObject::Create("Child", parent->transform())->transform();
        t->SetLocalPosition(Vector3(1, 2, 3));
        t->SetLocalScale(Vector3(4, 5, 6));
        c.set(*t);
        ExpectNear(c.read(*t), c.expected, c.what);
        // Destroying the parent takes the child with it, so t must not be used after this.
        engine::DestroyImmediate(parent);
    }
}

TEST_F(TransformExtensionTest, RectSettersKeepTheOtherAxis)
{
    struct Case
    {
        const char* what;
        std::function<void(RectTransform&)> set;
        Vector2 anchored;
        Vector2 size;
    };
    // Position and size are both checked in every row: a width setter that also shifted the panel
    // would fail on the anchored position.
    const Case cases[] = {
        {"SetAnchoredPosX", [](RectTransform& t) { TransformExtension::SetAnchoredPosX(t, -5); }, {-5, 20}, {100, 50}},
        {"SetAnchoredPosY", [](RectTransform& t) { TransformExtension::SetAnchoredPosY(t, -5); }, {10, -5}, {100, 50}},
        {"SetWidth", [](RectTransform& t) { TransformExtension::SetWidth(t, 300); }, {10, 20}, {300, 50}},
        {"SetHeight", [](RectTransform& t) { TransformExtension::SetHeight(t, 300); }, {10, 20}, {100, 300}},
    };
    for (const auto& c : cases)
    {
        engine::GameObject* go = engine::GameObject::CreateWith<RectTransform>("Panel");
        // The object was created with a RectTransform in place of a plain Transform, which is what
        // makes this cast valid.
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetSizeDelta(Vector2(100, 50));
        rt->SetAnchoredPosition(Vector2(10, 20));
        c.set(*rt);
        EXPECT_EQ(rt->anchoredPosition(), c.anchored) << c.what;
        EXPECT_EQ(rt->sizeDelta(), c.size) << c.what;
        engine::DestroyImmediate(go);
    }
}
// Templates find their buttons by name at any depth: the first match depth first, in child order.
TEST_F(TransformExtensionTest, FindDescendantSearchesEachChildsSubtreeBeforeItsNextSibling)
{
    // Root ("Btn")
    //   Panel
    //     Row
    //       Btn      <- found: inside the first child, before the later direct child
    //   Btn
    //   Other
    engine::GameObject* root = engine::GameObject::Create("Btn");
    // The root itself is named "Btn", so a search that tested its own starting point would return
    // the root and not the deep button.
    Transform* panel = engine::GameObject::Create("Panel", root->transform())->transform();
    Transform* row = engine::GameObject::Create("Row", panel)->transform();
    Transform* deep = engine::GameObject::Create("Btn", row)->transform();
    // Created after Panel, so it comes later in child order. A level by level search would find
    // this one first, at depth one, while the expected match lies three levels down.
    Transform* near = engine::GameObject::Create("Btn", root->transform())->transform();
    engine::GameObject::Create("Other", root->transform());

    struct Case
    {
        const char* what;
        Transform* from;
        const char* name;
        Transform* expected;
    };
    // A null start gives a null result, as does a start without children, so callers can pass on a
    // failed lookup and test only the final pointer.
    const Case cases[] = {
        {"deep match first", root->transform(), "Btn", deep},
        {"a direct child", root->transform(), "Panel", panel},
        {"the start itself is not searched", row, "Row", nullptr},
        {"from below", panel, "Btn", deep},
        {"a leaf has none", near, "Btn", nullptr},
        {"no such name", root->transform(), "Missing", nullptr},
        {"no start", nullptr, "Btn", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TransformExtension::FindDescendant(c.from, c.name), c.expected) << c.what;
    // Removes the whole tree; the pointers held in the table are no longer valid after this.
    engine::DestroyImmediate(root);
}
} // namespace
