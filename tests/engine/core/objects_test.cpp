/*
 * Exercises creation, destruction, cloning, re-parenting, lookup and scene loading of game objects
 * through the engine's public calls. Small behaviours destroy objects from inside Update or Awake
 * and leave traces in the shared gLog, which the fixture clears before a test runs. Where an
 * object is expected to die, the tests watch it through a Ref, which turns false on death, while
 * the raw pointer would dangle. Destroy and LoadScene are queued, so a Step has to run between the
 * request and the check. The long hierarchy tests make random changes both in the engine and in
 * plain containers, then compare the two; fixed seeds make a failing run repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

using namespace engine;

namespace
{
std::vector<std::string> gLog;

// Made before any object, so it is torn down after the object table's own statics: handles read
// by late static destructors (singletons, exit hooks) must still answer null, not touch freed
// memory (the sanitizer build checks it at every exit of this binary).
struct LateHandleReader
{
    // No object is ever assigned to this handle, so null is the one right answer at any time.
    Ref<GameObject> unset;
    ~LateHandleReader()
    {
        // Static destructors run after the test run has returned its result, too late for an
        // EXPECT to count; aborting still makes the process fail.
        if (unset.get() != nullptr)
            std::abort();
    }
} gLateHandleReader;

// The log entry uses the object's name, so OnDestroy has to run while the owning object can still
// be reached.
class Counter : public Behaviour
{
public:
    int updates = 0;
    void Update() override { ++updates; }
    void OnDestroy() override { gLog.push_back(gameObject()->name + ".OnDestroy"); }
};

// Destroys a target (or itself) in its first Update.
class Killer : public Behaviour
{
public:
    // Left unset, it makes the behaviour destroy its own object.
    Ref<GameObject> target;
    bool immediate = false;
    void Update() override
    {
        if (done)
            return;
        // Set before the destroy call because the object may be this behaviour's own, and no
        // member may be touched once that is gone. It also keeps a deferred destroy from being
        // asked for twice.
        done = true;
        GameObject* t = target ? target.get() : gameObject();
        if (immediate)
            DestroyImmediate(t);
        else
            Destroy(t);
    }
    bool done = false;
};

// A component with references, for clone remapping.
class Linker : public Behaviour
{
public:
    // Set to a child of the template, so a clone must point to its own copy of that child.
    Ref<GameObject> inside;
    Ref<Transform> insideTransform;
    // Set to an object that is not below the template, so a clone must keep the same target.
    Ref<GameObject> outside;
    std::vector<Ref<Counter>> counters;
    int value = 0;
    // Passes each field by name and by reference, so a visitor can read it or write a new value
    // into it. A field left out here would stay unknown to the visitor.
    template <class A> void Fields(A& a)
    {
        a("inside", inside);
        a("insideTransform", insideTransform);
        a("outside", outside);
        a("counters", counters);
        a("value", value);
    }
};

class ObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override { gLog.clear(); }
    // The test framework builds a new fixture for each test, so each one gets an App of its own,
    // made before SetUp runs.
    App app;
};
} // namespace

TEST_F(ObjectsTest, DestroyTakesEffectAtEndOfFrameWithChildren)
{
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent->transform());
    child->AddComponent<Counter>();
    Ref<GameObject> rp(parent), rc(child);

    Destroy(parent);
    EXPECT_TRUE(rp) << "still there until the end of the frame";
    app.Step(1.0f / 60);
    EXPECT_FALSE(rp);
    EXPECT_FALSE(rc);
    // The single entry is the child's, as the parent carries no Counter; it shows that the child's
    // components get their OnDestroy when an ancestor is destroyed.
    EXPECT_EQ(gLog, (std::vector<std::string>{"child.OnDestroy"}));
}

TEST_F(ObjectsTest, DestroyImmediateAndDelayedDestroy)
{
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    Ref<GameObject> ra(a), rb(b);
    DestroyImmediate(a);
    EXPECT_FALSE(ra);

    // The two waits fall on either side of the delay: 0.4 s is short of 0.5 s, and 0.4 + 0.2 = 0.6
    // s is past it. The margin of 0.1 s keeps frame rounding from deciding the result.
    Destroy(b, 0.5f);
    app.StepSeconds(0.4f);
    EXPECT_TRUE(rb);
    app.StepSeconds(0.2f);
    EXPECT_FALSE(rb);
}

TEST_F(ObjectsTest, DestroyingAComponentLeavesTheObject)
{
    auto* go = GameObject::Create("a");
    auto* c = go->AddComponent<Counter>();
    Ref<Counter> rc(c);
    Destroy(c);
    EXPECT_EQ(go->GetComponent<Counter>(), c) << "deferred";
    app.Step(1.0f / 60);
    EXPECT_FALSE(rc);
    EXPECT_EQ(go->GetComponent<Counter>(), nullptr);
    // Captures the log from here on, so that the refusal to destroy a Transform by itself can be
    // read back as an error.
    LogCapture log;
    DestroyImmediate(go->transform());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Can't destroy Transform"));
}

TEST_F(ObjectsTest, BehaviourDestroysItselfOrAnotherDuringUpdate)
{
    struct Case
    {
        bool self;
        bool immediate;
    };
    // The cases cover a deferred destroy of itself, a deferred destroy of another object, and an
    // immediate destroy of another object while the update pass is still running.
    for (Case c : {Case{true, false}, Case{false, false}, Case{false, true}})
    {
        App fresh;
        gLog.clear();
        // Created before the killer, so its Update comes first in the frame and has already run
        // when the killer strikes.
        auto* victim = GameObject::Create("victim");
        auto* victimCounter = victim->AddComponent<Counter>();
        auto* killerObj = GameObject::Create("killer");
        auto* killer = killerObj->AddComponent<Killer>();
        killer->immediate = c.immediate;
        if (!c.self)
            killer->target = victim;
        // Taken before the step, since one of the two objects will be gone after it and its
        // pointer must not be read.
        Ref<GameObject> rv(victim), rk(killerObj);
        Ref<Counter> rvc(victimCounter);
        fresh.Step(1.0f / 60);
        if (c.self)
        {
            EXPECT_FALSE(rk);
            EXPECT_TRUE(rv);
        }
        else
        {
            EXPECT_FALSE(rv) << "immediate=" << c.immediate;
            EXPECT_TRUE(rk);
        }
        fresh.Step(1.0f / 60); // the survivors keep running
        if (c.self)
        {
            // One Update for each of the two steps: removing the killer from the running pass
            // neither skipped the victim nor ran it twice.
            EXPECT_EQ(rvc->updates, 2);
        }
    }
}

TEST_F(ObjectsTest, InstantiateRemapsReferencesInsideTheClone)
{
    auto* outside = GameObject::Create("outside");
    auto* tmpl = GameObject::Create("tmpl");
    auto* part = GameObject::Create("part", tmpl->transform());
    auto* counter = part->AddComponent<Counter>();
    auto* link = tmpl->AddComponent<Linker>();
    link->inside = part;
    link->insideTransform = part->transform();
    link->outside = outside;
    // References inside a vector have to be remapped one by one, just like single fields.
    link->counters = {counter};
    link->value = 42;

    GameObject* a = Instantiate(tmpl);
    GameObject* b = Instantiate(tmpl);
    for (GameObject* copy : {a, b})
    {
        auto* l = copy->GetComponent<Linker>();
        ASSERT_NE(l, nullptr);
        // Only the root of the clone gets the suffix; the child is still found below as "part".
        EXPECT_EQ(copy->name, "tmpl(Clone)");
        EXPECT_EQ(l->value, 42);
        EXPECT_EQ(l->inside.get(), copy->transform()->Find("part")->gameObject());
        EXPECT_EQ(l->insideTransform.get(), copy->transform()->Find("part"));
        EXPECT_EQ(l->outside.get(), outside) << "references outside the clone stay";
        ASSERT_EQ(l->counters.size(), 1u);
        EXPECT_EQ(l->counters[0].get(), copy->transform()->Find("part")->gameObject()->GetComponent<Counter>());
    }
    // Two clones of one template must not share a part: each refers to the copy made along with
    // it.
    EXPECT_NE(a->GetComponent<Linker>()->inside.get(), b->GetComponent<Linker>()->inside.get());
    EXPECT_EQ(link->inside.get(), part) << "the original is untouched";
}

TEST_F(ObjectsTest, InstantiateKeepsLocalValuesAndInactiveChildren)
{
    auto* tmpl = GameObject::Create("tmpl");
    tmpl->transform()->SetLocalPosition({1, 2, 3});
    tmpl->SetTag("Player");
    auto* hidden = GameObject::Create("hidden", tmpl->transform());
    hidden->SetActive(false);
    auto* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({10, 0, 0});
    // The local position is carried over unchanged and then read relative to the new parent, so
    // the world position becomes (10,0,0) + (1,2,3) = (11,2,3).
    GameObject* copy = Instantiate(tmpl, parent->transform());
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(copy->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(copy->transform()->position(), Vector3(11, 2, 3));
    EXPECT_EQ(copy->tag(), "Player");
    EXPECT_FALSE(copy->transform()->Find("hidden")->gameObject()->activeSelf());
}

TEST_F(ObjectsTest, SiblingOrderOperations)
{
    auto* p = GameObject::Create("p");
    std::vector<GameObject*> kids;
    for (const char* n : {"a", "b", "c", "d"})
        kids.push_back(GameObject::Create(n, p->transform()));
    // Joins the children's names in index order, so one string comparison checks the whole order.
    auto order = [&] {
        std::string s;
        for (int i = 0; i < p->transform()->childCount(); ++i)
            s += p->transform()->GetChild(i)->gameObject()->name;
        return s;
    };
    EXPECT_EQ(order(), "abcd");
    kids[3]->transform()->SetAsFirstSibling();
    EXPECT_EQ(order(), "dabc");
    kids[3]->transform()->SetAsLastSibling();
    EXPECT_EQ(order(), "abcd");
    // The index counts places after the object has been taken out: "abcd" without a is "bcd", and
    // a at place 2 gives "bcad".
    kids[0]->transform()->SetSiblingIndex(2);
    EXPECT_EQ(order(), "bcad");
    EXPECT_EQ(kids[0]->transform()->GetSiblingIndex(), 2);
    // An index past the end is clamped to the last place: "bcad" without b is "cad", and b goes to
    // its end.
    kids[1]->transform()->SetSiblingIndex(99);
    EXPECT_EQ(order(), "cadb");
    // Closes the gap among the remaining children and makes c a root, which the lookup by name
    // below confirms.
    kids[2]->transform()->SetParent(nullptr);
    EXPECT_EQ(order(), "adb");
    EXPECT_EQ(kids[2]->transform()->parent(), nullptr);
    EXPECT_EQ(GameObject::Find("c"), kids[2]);
}

TEST_F(ObjectsTest, ObjectsMovedInAndOutOfLongListsKeepEveryListInOrder)
{
    // As the pool does: objects go back and forth between holders with hundreds of children and the
    // scene's roots, taken from the front, the middle and the end. Every list keeps its order, and
    // each object is owned once (freed once when all goes).
    const size_t liveBefore = Object::LiveCount();
    GameObject* holders[2] = {GameObject::Create("A"), GameObject::Create("B")};
    std::vector<std::string> model[3]; // A's children, B's children, the roots after A and B
    std::vector<GameObject*> objects;
    // Even numbers go to A and odd ones to B, 150 each. The name is also the index into objects,
    // which the loop below relies on.
    for (int i = 0; i < 300; ++i)
    {
        objects.push_back(GameObject::Create(std::to_string(i), holders[i % 2]->transform()));
        model[i % 2].push_back(std::to_string(i));
    }
    // Reads a list back from the engine: 0 and 1 are the holders' children, 2 the scene's roots.
    // Only names made of digits count among the roots, which leaves out the holders themselves.
    auto listOf = [&](int where) {
        std::vector<std::string> names;
        if (where < 2)
            for (int i = 0; i < holders[where]->transform()->childCount(); ++i)
                names.push_back(holders[where]->transform()->GetChild(i)->gameObject()->name);
        else
            for (GameObject* r : SceneManager::GetActiveScene().GetRootGameObjects())
                if (r->name.find_first_not_of("0123456789") == std::string::npos)
                    names.push_back(r->name);
        return names;
    };
    // The fixed seed gives the same moves in each run, so a step number in a failure message can
    // be reached again.
    std::mt19937 rng(7);
    for (int step = 0; step < 400; ++step)
    {
        int from = static_cast<int>(rng() % 3);
        if (model[from].empty())
            continue;
        // Mostly the front (the pool's oldest), else the last or one in between.
        size_t at = step % 3 == 0 ? 0 : step % 3 == 1 ? model[from].size() - 1 : rng() % model[from].size();
        // Adds 1 or 2 modulo 3, so the target always differs from the source: from 2 it is 0 or 1.
        int to = (from + 1 + static_cast<int>(rng() % 2)) % 3;
        std::string name = model[from][at];
        model[from].erase(model[from].begin() + static_cast<std::ptrdiff_t>(at));
        // A newly parented object goes to the end of its new list, so the model appends it as
        // well.
        model[to].push_back(name);
        objects[std::stoi(name)]->transform()->SetParent(to < 2 ? holders[to]->transform() : nullptr);
        for (int where : {from, to})
            ASSERT_EQ(listOf(where), model[where]) << "step " << step << ", list " << where;
    }
    // The objects go before the holders: destroying a holder takes its children along, and the
    // pointers kept here would then dangle.
    for (GameObject* o : objects)
        DestroyImmediate(o);
    DestroyImmediate(holders[0]);
    DestroyImmediate(holders[1]);
    // An object that was lost during the moves and not freed would leave the count too high.
    EXPECT_EQ(Object::LiveCount(), liveBefore);
}

TEST_F(ObjectsTest, SetParentKeepsWorldPositionWhenAsked)
{
    auto* p = GameObject::Create("p");
    p->transform()->SetPosition({5, 0, 0});
    p->transform()->SetLocalScale({2, 2, 2});
    auto* c = GameObject::Create("c");
    c->transform()->SetPosition({7, 0, 0});
    // With true the world position stays and the local one is worked out from the parent at 5 with
    // scale 2: (7 - 5) / 2 = 1.
    c->transform()->SetParent(p->transform(), true);
    EXPECT_EQ(c->transform()->position(), Vector3(7, 0, 0));
    EXPECT_EQ(c->transform()->localPosition(), Vector3(1, 0, 0));
    auto* d = GameObject::Create("d");
    d->transform()->SetPosition({1, 0, 0});
    // With false the local position stays at 1 and the world one follows from the parent: 5 + 2 *
    // 1 = 7.
    d->transform()->SetParent(p->transform(), false);
    EXPECT_EQ(d->transform()->localPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(d->transform()->position(), Vector3(7, 0, 0));
    LogCapture log;
    // c is already below p, so this would close a loop. The call is refused with an error and p
    // stays a root.
    p->transform()->SetParent(c->transform());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot parent"));
    EXPECT_EQ(p->transform()->parent(), nullptr);
}

TEST_F(ObjectsTest, FindByPathTagAndType)
{
    auto* canvas = GameObject::Create("Canvas");
    auto* panel = GameObject::Create("Panel", canvas->transform());
    auto* button = GameObject::Create("Button", panel->transform());
    button->SetTag("Finish");
    button->AddComponent<Counter>();
    auto* off = GameObject::Create("Off", panel->transform());
    off->AddComponent<Counter>();
    off->SetActive(false);

    EXPECT_EQ(GameObject::Find("/Canvas/Panel/Button"), button);
    EXPECT_EQ(GameObject::Find("Canvas/Panel"), panel);
    // A bare name finds an object at any depth, here two levels below the root.
    EXPECT_EQ(GameObject::Find("Button"), button);
    EXPECT_EQ(GameObject::Find("/Canvas/Panel/Off"), nullptr) << "inactive objects are not found";
    EXPECT_EQ(canvas->transform()->Find("Panel/Off"), off->transform()) << "Transform::Find sees inactive";
    EXPECT_EQ(GameObject::Find("/Nope"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Finish"), button);
    EXPECT_EQ(FindObjectsOfType<Counter>().size(), 1u);
    // The argument true includes inactive objects, which adds the Counter on "Off" to the one on
    // the button.
    EXPECT_EQ(FindObjectsOfType<Counter>(true).size(), 2u);
    EXPECT_EQ(canvas->GetComponentsInChildren<Counter>().size(), 1u);
    EXPECT_EQ(canvas->GetComponentsInChildren<Counter>(true).size(), 2u);
    // The search starts at the object itself, so the result is the button's own Transform and not
    // the panel's.
    EXPECT_EQ(button->GetComponentInParent<Transform>(), button->transform());
    EXPECT_EQ(button->transform()->GetPath(), "/Canvas/Panel/Button");
}

TEST_F(ObjectsTest, TwoSceneLoadsInOneCallbackBothApplyInOrder)
{
    std::vector<std::string> built;
    SceneManager::RegisterScene("A", [&](Scene& s) {
        built.push_back("A:" + s.name());
        GameObject::Create("fromA");
    });
    SceneManager::RegisterScene("B", [&](Scene& s) {
        built.push_back("B:" + s.name());
        GameObject::Create("fromB");
    });
    std::vector<std::string> loaded;
    SceneManager::sceneLoaded.Add([&](Scene& s, LoadSceneMode) { loaded.push_back(s.name()); });

    auto* keep = GameObject::Create("keeper");
    DontDestroyOnLoad(keep);
    auto* lose = GameObject::Create("old");
    Ref<GameObject> rkeep(keep), rlose(lose);

    SceneManager::LoadScene("A");
    SceneManager::LoadScene("B");
    EXPECT_TRUE(built.empty()) << "queued until the end of the frame";
    app.Step(1.0f / 60);
    // The first load is not dropped in favour of the second: both builders run, in the order of
    // the requests.
    EXPECT_EQ(built, (std::vector<std::string>{"A:A", "B:B"}));
    EXPECT_EQ(loaded, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
    // Built by A and then unloaded when B was loaded in the same frame.
    EXPECT_EQ(GameObject::Find("fromA"), nullptr);
    EXPECT_NE(GameObject::Find("fromB"), nullptr);
    EXPECT_TRUE(rkeep) << "DontDestroyOnLoad survives";
    EXPECT_FALSE(rlose);
    EXPECT_EQ(GameObject::Find("keeper"), keep);

    LogCapture log;
    // A name with no registered builder logs an error and leaves the current scene active.
    SceneManager::LoadScene("Missing");
    app.Step(1.0f / 60);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Missing"));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
}

TEST_F(ObjectsTest, AnObjectMovedIntoTheActiveSceneGoesWithItsNextLoad)
{
    // The builder makes nothing, so what can still be found after this load is what survived it.
    SceneManager::RegisterScene("Level", [](Scene&) {});
    // A persistent holder hands out a child, as a pool does; unparented it is still persistent.
    GameObject* holder = GameObject::Create("Holder");
    DontDestroyOnLoad(holder);
    GameObject* handed = GameObject::Create("Handed", holder->transform());
    GameObject* child = GameObject::Create("Child", handed->transform());
    handed->transform()->SetParent(nullptr);
    EXPECT_EQ(handed->scene(), &World::PersistentScene());

    LogCapture log;
    // Only a root can be moved between scenes; for a child the call warns and leaves both its
    // parent and its scene alone.
    SceneManager::MoveGameObjectToScene(child, SceneManager::GetActiveScene());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "root")) << "a child goes with its root";
    EXPECT_EQ(child->transform()->parent(), handed->transform());

    // The move takes the whole tree along, so the child changes scene without being named.
    SceneManager::MoveGameObjectToScene(handed, SceneManager::GetActiveScene());
    EXPECT_EQ(handed->scene(), &SceneManager::GetActiveScene());
    EXPECT_EQ(child->scene(), &SceneManager::GetActiveScene());
    EXPECT_EQ(GameObject::Find("Handed/Child"), child);
    // Back into the persistent scene it stays, as DontDestroyOnLoad keeps it.
    GameObject* kept = GameObject::Create("Kept");
    SceneManager::MoveGameObjectToScene(kept, World::PersistentScene());
    // A template never moves.
    GameObject* asset = GameObject::CreateAsset("Template");
    SceneManager::MoveGameObjectToScene(asset, SceneManager::GetActiveScene());
    EXPECT_EQ(asset->scene(), &World::AssetScene());

    Ref<GameObject> rhanded(handed), rchild(child), rholder(holder), rkept(kept);
    SceneManager::LoadScene("Level");
    app.Step(1.0f / 60);
    EXPECT_FALSE(rhanded) << "moved into the active scene: unloaded with it";
    EXPECT_FALSE(rchild);
    EXPECT_TRUE(rholder);
    EXPECT_TRUE(rkept);
}

namespace
{
// Destroys its own object at once from Awake, as a duplicate singleton might.
class SelfDestructInAwake : public Behaviour
{
public:
    // The behaviour is gone once this returns, so nothing that touches a member may follow the
    // call.
    void Awake() override { DestroyImmediate(gameObject()); }
};

// Added after the self-destroying component; a log entry from it would mean that the wake went on
// into a destroyed object.
class AfterIt : public Behaviour
{
public:
    void Awake() override { gLog.push_back("after.Awake"); }
};
} // namespace

TEST_F(ObjectsTest, ObjectDestroyedImmediatelyInAwakeIsSafe)
{
    auto* go = GameObject::Create("doomed");
    Ref<GameObject> r(go);
    EXPECT_EQ(go->AddComponent<SelfDestructInAwake>(), nullptr) << "the component died with its object";
    EXPECT_FALSE(r);

    // Woken by activation: the walk stops at the destroyed object.
    auto* tmpl = GameObject::Create("tmpl");
    // Switched off first so that adding components does not wake them; both then wait for the
    // SetActive(true) below.
    tmpl->SetActive(false);
    tmpl->AddComponent<SelfDestructInAwake>();
    tmpl->AddComponent<AfterIt>();
    Ref<GameObject> rt(tmpl);
    tmpl->SetActive(true);
    EXPECT_FALSE(rt);
    EXPECT_TRUE(gLog.empty()) << "later components of a destroyed object never wake";
    // Runs a whole frame after the destruction, so anything the engine still held of the dead
    // object would be used here.
    app.Step(1.0f / 60);
}

namespace
{
// A plain model of the hierarchy: who is where, in which order, and who is switched off.
struct HierarchyModel
{
    std::vector<GameObject*> roots;
    std::map<GameObject*, std::vector<GameObject*>> children;
    // Null, or no entry at all, means that the object is a root.
    std::map<GameObject*, GameObject*> parent;
    std::map<GameObject*, bool> activeSelf;

    // Gives the sibling list that the object belongs to by its current parent entry. References
    // into a std::map stay valid when other entries are added, so callers may hold on to the
    // result.
    std::vector<GameObject*>& ListOf(GameObject* go) { return parent[go] ? children[parent[go]] : roots; }
    void Take(GameObject* go)
    {
        auto& l = ListOf(go);
        // The object must be in the list, since erasing end() is undefined. Callers therefore take
        // it out before they change its parent entry, which decides the list that is searched.
        l.erase(std::find(l.begin(), l.end(), go));
    }
    // An object counts as being under itself, so this also catches an attempt to make it its own
    // parent.
    bool Under(GameObject* go, GameObject* ancestor)
    {
        for (GameObject* p = go; p; p = parent[p])
            if (p == ancestor)
                return true;
        return false;
    }
    bool ActiveInHierarchy(GameObject* go)
    {
        for (GameObject* p = go; p; p = parent[p])
            if (!activeSelf[p])
                return false;
        return true;
    }
    // Drops the whole subtree, children first, but leaves the object in its parent's list; Take
    // has to come before this, while the parent entry still exists.
    void Forget(GameObject* go)
    {
        for (GameObject* c : children[go])
            Forget(c);
        children.erase(go);
        parent.erase(go);
        activeSelf.erase(go);
    }
    std::string PathOf(GameObject* go)
    {
        std::string path;
        // Walks from the object up to its root and puts each name in front, which gives the
        // leading slash that Find below expects.
        for (GameObject* p = go; p; p = parent[p])
            path = "/" + p->name + path;
        return path;
    }
    // The first match in root order, then in child order, as a path lookup goes.
    GameObject* Find(const std::string& path)
    {
        std::vector<std::string> parts;
        // Starting at 1 skips the leading slash: "/n1/n2" yields "n1" from 1 to 3, then "n2" from
        // 4 to the end, and start becomes 7, which ends the loop.
        for (size_t start = 1; start <= path.size();)
        {
            size_t slash = path.find('/', start);
            if (slash == std::string::npos)
                slash = path.size();
            parts.push_back(path.substr(start, slash - start));
            start = slash + 1;
        }
        // A root whose lower levels do not match is not the end: the search goes on with the next
        // root of the same name.
        for (GameObject* r : roots)
        {
            if (r->name != parts[0] || !ActiveInHierarchy(r))
                continue;
            GameObject* cur = r;
            for (size_t i = 1; cur && i < parts.size(); ++i)
            {
                GameObject* next = nullptr;
                // Takes the first child with the name and does not come back for a later one, so
                // an inactive first match hides an active sibling that has the same name.
                for (GameObject* c : children[cur])
                    if (c->name == parts[i])
                    {
                        next = c;
                        break;
                    }
                cur = next;
            }
            // Below the root, activity is checked only here, at the end of the path; one inactive
            // object on the way rules out the whole match.
            if (cur && ActiveInHierarchy(cur))
                return cur;
        }
        return nullptr;
    }
};

struct HierarchyScript
{
    const char* what;
    unsigned seed;
    int objects;
    int steps;
    // Out of 100: the rest of each step re-parents.
    int toRoot, sibling, activate, destroy;
};
} // namespace

TEST_F(ObjectsTest, ScriptedHierarchyChangesKeepTheOrderOfAPlainList)
{
    // Roots are taken out of the scene's list without shifting it (holes closed later): every
    // order a caller sees must stay that of a plain list changed in place.
    const HierarchyScript scripts[] = {
        {"mostly into and out of the roots", 11, 90, 700, 45, 10, 10, 3},
        {"sibling moves between removals", 23, 40, 500, 25, 40, 10, 5},
        {"deep trees switched on and off", 37, 30, 500, 15, 15, 40, 5},
        {"many destroys", 41, 120, 400, 30, 10, 5, 25},
    };
    for (const HierarchyScript& s : scripts)
    {
        SCOPED_TRACE(s.what);
        App local;
        HierarchyModel m;
        // Roots that already exist take up places in the scene's list, so the model has to start
        // with them or the sibling indices would not agree.
        for (GameObject* r : SceneManager::GetActiveScene().GetRootGameObjects())
        {
            m.roots.push_back(r);
            m.activeSelf[r] = r->activeSelf();
        }
        std::vector<GameObject*> live;
        std::mt19937 rng(s.seed);
        for (int i = 0; i < s.objects; ++i)
        {
            // Few names, so lookups by path have to take the first match.
            auto* go = GameObject::Create("n" + std::to_string(i % 7));
            live.push_back(go);
            m.roots.push_back(go);
            m.activeSelf[go] = true;
        }
        // Compares the whole engine state with the model. It draws from the same random numbers as
        // the steps, so a change in how many it draws here changes the rest of the script too.
        auto check = [&](int step) {
            auto roots = SceneManager::GetActiveScene().GetRootGameObjects();
            ASSERT_EQ(roots, m.roots) << "step " << step;
            ASSERT_EQ(SceneManager::GetActiveScene().rootCount(), static_cast<int>(m.roots.size()));
            for (size_t i = 0; i < m.roots.size(); ++i)
                ASSERT_EQ(m.roots[i]->transform()->GetSiblingIndex(), static_cast<int>(i)) << "step " << step;
            for (GameObject* go : live)
            {
                const auto& kids = m.children[go];
                ASSERT_EQ(go->transform()->childCount(), static_cast<int>(kids.size())) << "step " << step;
                for (size_t i = 0; i < kids.size(); ++i)
                {
                    ASSERT_EQ(go->transform()->GetChild(static_cast<int>(i))->gameObject(), kids[i]);
                    ASSERT_EQ(kids[i]->transform()->GetSiblingIndex(), static_cast<int>(i));
                }
                ASSERT_EQ(go->activeInHierarchy(), m.ActiveInHierarchy(go)) << "step " << step;
            }
            // Looks up the paths of three random objects. With seven names among many objects a
            // path often fits several, so the expected result may be another object or null.
            for (int k = 0; k < 3 && !live.empty(); ++k)
            {
                std::string path = m.PathOf(live[rng() % live.size()]);
                ASSERT_EQ(GameObject::Find(path), m.Find(path)) << path << " at step " << step;
            }
        };
        // Checks the starting state, so that a later failure can be blamed on a step.
        check(-1);
        for (int step = 0; step < s.steps && !live.empty(); ++step)
        {
            GameObject* go = live[rng() % live.size()];
            int roll = static_cast<int>(rng() % 100);
            // Each branch subtracts its share and is taken once the rest drops below zero. With
            // shares 45, 10, 10 and 3, a roll of 50 leaves 5, then -5, and so picks the sibling
            // move; 68 and above re-parent.
            if ((roll -= s.toRoot) < 0)
            {
                // An object that is already a root keeps its place: the engine call below is still
                // made and must not move it to the end.
                if (m.parent[go])
                {
                    m.Take(go);
                    m.parent[go] = nullptr;
                    m.roots.push_back(go);
                }
                go->transform()->SetParent(nullptr);
            }
            else if ((roll -= s.sibling) < 0)
            {
                auto& l = m.ListOf(go);
                // Ranges from -1 to the size of the list: for three siblings -1 to 3, where 0 to 2
                // are valid.
                int to = static_cast<int>(rng() % (l.size() + 2)) - 1; // out of range on both sides too
                // Brings the index back into range as the engine must: with three siblings -1
                // becomes 0 and 3 becomes 2. The list holds at least the object itself, so the
                // upper bound is not negative.
                int clamped = std::clamp(to, 0, static_cast<int>(l.size()) - 1);
                m.Take(go);
                // Inserted after the removal, so the largest clamped index is exactly the end of
                // the shortened list.
                l.insert(l.begin() + clamped, go);
                if (rng() % 4 == 0)
                {
                    // Also the last or first sibling shortcuts.
                    bool first = rng() % 2;
                    // Applies the second move on top of the first, as the engine does with its two
                    // calls below.
                    m.Take(go);
                    l.insert(first ? l.begin() : l.end(), go);
                    go->transform()->SetSiblingIndex(to);
                    if (first)
                        go->transform()->SetAsFirstSibling();
                    else
                        go->transform()->SetAsLastSibling();
                }
                else
                    go->transform()->SetSiblingIndex(to);
            }
            else if ((roll -= s.activate) < 0)
            {
                bool on = rng() % 2;
                m.activeSelf[go] = on;
                go->SetActive(on);
            }
            else if ((roll -= s.destroy) < 0)
            {
                // Take needs the parent entry that Forget erases, so the two cannot be swapped.
                m.Take(go);
                m.Forget(go);
                // Forget erased the entries of the whole subtree, so a missing activeSelf entry
                // marks each object about to die. Those pointers must leave the list now, as later
                // steps and checks would read them.
                live.erase(std::remove_if(live.begin(), live.end(), [&](GameObject* o) { return !m.activeSelf.count(o); }),
                           live.end());
                if (rng() % 2)
                    DestroyImmediate(go);
                else
                {
                    Destroy(go);
                    // A deferred destroy takes effect at the end of the frame; without this step
                    // the check below would still find the object.
                    local.Step(1.0f / 60);
                }
            }
            else
            {
                GameObject* to = live[rng() % live.size()];
                // The model stays unchanged when the target lies in the object's own tree or is
                // its parent already. The engine call is made regardless, so the check also proves
                // that such calls change no order.
                if (!m.Under(to, go) && m.parent[go] != to)
                {
                    m.Take(go);
                    m.parent[go] = to;
                    m.children[to].push_back(go);
                }
                LogCapture quiet; // parenting under its own tree is refused with an error
                go->transform()->SetParent(to->transform());
            }
            check(step);
            // A failed ASSERT inside the lambda leaves only the lambda, so the test has to stop
            // here by itself, before the mismatch spreads into later steps.
            if (HasFatalFailure())
                return;
        }
    }
}
