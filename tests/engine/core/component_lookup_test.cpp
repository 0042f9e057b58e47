// Lookup by type (GetComponent and friends, ComponentCast) against dynamic_cast, over class trees
// where the two could part: bases, interfaces on either side, shared and ambiguous bases, a private
// base, several components of one class, and components on their way out.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace
{
class Plain : public Component
{
};

class Base : public Behaviour
{
};
class Derived : public Base
{
};
class MoreDerived : public Derived
{
};

class IShape
{
public:
    virtual ~IShape() = default;
    int sides = 0;
};
// The interface after the component (a positive offset) and before it (a negative one).
class Square : public Behaviour, public IShape
{
};
class Circle : public IShape, public Behaviour
{
};
// Not a shape to anyone outside.
class Hidden : public Behaviour, private IShape
{
};

// A shared virtual base, as the pointer handlers have.
class IHandler
{
public:
    virtual ~IHandler() = default;
};
class IClick : public virtual IHandler
{
};
class IDrag : public virtual IHandler
{
};
class Button : public Derived, public IClick, public IDrag
{
};

// Two copies of one base: the cast to it is ambiguous and fails.
class ITag
{
public:
    virtual ~ITag() = default;
};
class ILeft : public ITag
{
};
class IRight : public ITag
{
};
class Both : public Behaviour, public ILeft, public IRight
{
};

template <class... Ts> struct Types
{
};
using Asked = Types<Component, Behaviour, Transform, Plain, Base, Derived, MoreDerived, IShape, Square, Circle,
                    Hidden, IHandler, IClick, IDrag, Button, ITag, ILeft, IRight, Both>;

template <class T> std::vector<T*> ByCast(const GameObject* go)
{
    std::vector<T*> out;
    for (auto& c : go->components())
        if (auto* t = dynamic_cast<T*>(c.get()))
            out.push_back(t);
    return out;
}

template <class T> T* FirstOf(const std::vector<T*>& v) { return v.empty() ? nullptr : v.front(); }

template <class T> void ExpectAsCast(const GameObject* parent, const GameObject* child, const std::string& where)
{
    const std::string what = where + ", asked for " + typeid(T).name();
    const std::vector<T*> own = ByCast<T>(parent), kids = ByCast<T>(child);
    std::vector<T*> tree = own;
    tree.insert(tree.end(), kids.begin(), kids.end());
    EXPECT_EQ(parent->GetComponent<T>(), FirstOf(own)) << what;
    EXPECT_EQ(parent->GetComponents<T>(), own) << what;
    EXPECT_EQ(parent->GetComponentInChildren<T>(), FirstOf(tree)) << what;
    EXPECT_EQ(parent->GetComponentsInChildren<T>(), tree) << what;
    EXPECT_EQ(child->GetComponentInParent<T>(), FirstOf(kids) ? FirstOf(kids) : FirstOf(own)) << what;
    for (const GameObject* go : {parent, child})
        for (auto& c : go->components())
        {
            EXPECT_EQ(ComponentCast<T>(c.get()), dynamic_cast<T*>(c.get())) << what;
            const Component* constant = c.get();
            EXPECT_EQ(ComponentCast<T>(constant), dynamic_cast<const T*>(constant)) << what;
        }
}

template <class... Ts>
void ExpectAllAsCast(Types<Ts...>, const GameObject* parent, const GameObject* child, const std::string& where)
{
    (ExpectAsCast<Ts>(parent, child, where), ...);
}

using Adder = Component* (*)(GameObject*);
template <class T> Component* Add(GameObject* go) { return go->AddComponent<T>(); }

class ComponentLookupTest : public ::testing::Test
{
protected:
    App app;
};
} // namespace

TEST_F(ComponentLookupTest, FindsWhatDynamicCastFindsInTheSameOrder)
{
    struct Case
    {
        const char* name;
        std::vector<Adder> adds;
        std::vector<size_t> removed; // indices into adds, destroyed at once afterwards
    };
    const Case cases[] = {
        {"one class asked directly and through its bases", {&Add<Base>}, {}},
        {"a deep class", {&Add<MoreDerived>}, {}},
        {"several of one tree, first in order", {&Add<Derived>, &Add<Base>, &Add<MoreDerived>, &Add<Base>}, {}},
        {"interfaces on either side", {&Add<Plain>, &Add<Circle>, &Add<Square>, &Add<Circle>}, {}},
        {"virtual, ambiguous and private bases", {&Add<Button>, &Add<Both>, &Add<Hidden>, &Add<Button>}, {}},
        {"the first of a kind removed", {&Add<Base>, &Add<Derived>, &Add<Square>, &Add<Base>}, {0, 2}},
        {"every one of a kind removed", {&Add<Plain>, &Add<Button>, &Add<Button>}, {1, 2}},
    };
    for (const Case& c : cases)
    {
        auto* parent = GameObject::Create("parent");
        auto* child = GameObject::Create("child", parent->transform());
        std::vector<Component*> added;
        for (Adder add : c.adds)
            added.push_back(add(parent));
        // The child holds the same classes in reverse, so the tree order shows.
        for (auto it = c.adds.rbegin(); it != c.adds.rend(); ++it)
            (*it)(child);
        for (size_t i : c.removed)
            DestroyImmediate(added[i]);
        // Twice: the first ask of a class fills its answers, the second reads them.
        ExpectAllAsCast(Asked{}, parent, child, std::string(c.name) + " (first)");
        ExpectAllAsCast(Asked{}, parent, child, std::string(c.name) + " (again)");
        DestroyImmediate(parent);
    }
}

namespace
{
// Looks itself up while its object goes: the behaviours are being destroyed, the rest is not.
class AsksOnDestroy : public Behaviour
{
public:
    static inline std::vector<const void*> seen;
    void OnDestroy() override
    {
        seen = {GetComponent<Behaviour>(), GetComponent<AsksOnDestroy>(), GetComponent<Plain>(),
                GetComponent<Component>()};
    }
};

// Adds a second one of its tree when it wakes, then looks at what is there.
class AddsOnAwake : public Base
{
public:
    static inline std::vector<Base*> seen;
    void Awake() override
    {
        gameObject()->AddComponent<Derived>();
        seen = GetComponents<Base>();
    }
};

// In its base's destructor a component is no longer of its own class, and a cast says so.
class DyingBase : public Behaviour
{
public:
    ~DyingBase() override;
    static inline std::vector<bool> stillDerived;
};
class DyingDerived : public DyingBase
{
};
DyingBase::~DyingBase() { stillDerived.push_back(ComponentCast<DyingDerived>(this) != nullptr); }
} // namespace

TEST_F(ComponentLookupTest, SkipsBehavioursBeingDestroyedAndSeesOnesAddedMeanwhile)
{
    auto* go = GameObject::Create("going");
    auto* plain = go->AddComponent<Plain>();
    go->AddComponent<AsksOnDestroy>();
    const void* transform = go->transform();
    ASSERT_NE(go->GetComponent<AsksOnDestroy>(), nullptr) << "asked once while alive, so its answer is kept";
    DestroyImmediate(go);
    EXPECT_EQ(AsksOnDestroy::seen, (std::vector<const void*>{nullptr, nullptr, plain, transform}));

    auto* host = GameObject::Create("host");
    auto* first = host->AddComponent<AddsOnAwake>();
    ASSERT_EQ(AddsOnAwake::seen.size(), 2u);
    EXPECT_EQ(AddsOnAwake::seen[0], first);
    EXPECT_EQ(AddsOnAwake::seen[1], host->GetComponent<Derived>());
    EXPECT_EQ(host->GetComponents<Base>(), AddsOnAwake::seen);
}

TEST_F(ComponentLookupTest, AComponentBeingDeletedCastsAsItsDestructorSeesIt)
{
    auto* go = GameObject::Create("a");
    auto* alone = go->AddComponent<DyingDerived>();
    auto* second = go->AddComponent<DyingDerived>();
    ASSERT_EQ(ComponentCast<DyingDerived>(alone), alone) << "the class's answer is known from here on";
    DyingBase::stillDerived.clear();
    DestroyImmediate(second);
    DestroyImmediate(go);
    EXPECT_EQ(DyingBase::stillDerived, (std::vector<bool>{false, false}));
}
