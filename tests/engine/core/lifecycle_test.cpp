#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace engine;

namespace
{
std::vector<std::string> gLog;

class Recorder : public Behaviour
{
public:
    std::string tag = "r";
    void Awake() override { gLog.push_back(tag + ".Awake"); }
    void OnEnable() override { gLog.push_back(tag + ".OnEnable"); }
    void Start() override { gLog.push_back(tag + ".Start"); }
    void Update() override { gLog.push_back(tag + ".Update"); }
    void LateUpdate() override { gLog.push_back(tag + ".LateUpdate"); }
    void FixedUpdate() override { gLog.push_back(tag + ".FixedUpdate"); }
    void OnDisable() override { gLog.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { gLog.push_back(tag + ".OnDestroy"); }
};

// Creates another recorder during its first Update.
class Spawner : public Behaviour
{
public:
    void Update() override
    {
        if (spawned)
            return;
        spawned = true;
        GameObject::Create("child")->AddComponent<Recorder>();
    }
    bool spawned = false;
};

class Idle : public Behaviour
{
};

// Logs its switching and runs, from there, what a case asks of it.
class Hooked : public Behaviour
{
public:
    std::string tag;
    std::function<void()> onEnable, onDisable;
    void Awake() override { gLog.push_back(tag + ".Awake"); }
    void OnEnable() override
    {
        gLog.push_back(tag + ".OnEnable");
        if (onEnable)
            onEnable();
    }
    void OnDisable() override
    {
        gLog.push_back(tag + ".OnDisable");
        if (onDisable)
            onDisable();
    }
    void OnDestroy() override { gLog.push_back(tag + ".OnDestroy"); }
};

// A component that is not a behaviour: the walks pass over it.
class Plain : public Component
{
};

Hooked* Hook(GameObject* go, const std::string& tag)
{
    auto* h = go->AddComponent<Hooked>();
    h->tag = tag;
    return h;
}

// root [A, plain, B] with children c1 [C] (its child g [G]) and c2 [D, E]; built switched off.
struct Tree
{
    GameObject* root = nullptr;
    std::map<std::string, GameObject*> objects;
    std::map<std::string, Hooked*> hooks;

    Tree()
    {
        root = GameObject::Create("root");
        root->SetActive(false);
        GameObject* c1 = GameObject::Create("c1", root->transform());
        GameObject* g = GameObject::Create("g", c1->transform());
        GameObject* c2 = GameObject::Create("c2", root->transform());
        objects = {{"root", root}, {"c1", c1}, {"g", g}, {"c2", c2}};
        hooks["A"] = Hook(root, "A");
        root->AddComponent<Plain>();
        hooks["B"] = Hook(root, "B");
        hooks["C"] = Hook(c1, "C");
        hooks["G"] = Hook(g, "G");
        hooks["D"] = Hook(c2, "D");
        hooks["E"] = Hook(c2, "E");
    }
};

std::vector<std::string> Steps(const std::vector<std::string>& tags, const std::vector<std::string>& steps)
{
    std::vector<std::string> out;
    for (auto& t : tags)
        for (auto& s : steps)
            out.push_back(t + "." + s);
    return out;
}

std::vector<std::string> Join(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

class LifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override { gLog.clear(); }
    App app;
};

std::vector<std::string> Filter(const std::string& prefix)
{
    std::vector<std::string> out;
    for (auto& s : gLog)
        if (s.rfind(prefix, 0) == 0)
            out.push_back(s);
    return out;
}
} // namespace

TEST_F(LifecycleTest, AwakeAndOnEnableAtCreationStartBeforeFirstUpdate)
{
    auto* r = GameObject::Create("a")->AddComponent<Recorder>();
    EXPECT_EQ(gLog, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    EXPECT_FALSE(r->HasStarted());
    app.Step(1.0f / 60);
    auto starts = Filter("r.Start");
    EXPECT_EQ(starts.size(), 1u);
    // Start comes before the first Update, LateUpdate after it.
    auto pos = [&](const std::string& s) { return std::find(gLog.begin(), gLog.end(), s) - gLog.begin(); };
    EXPECT_LT(pos("r.Start"), pos("r.Update"));
    EXPECT_LT(pos("r.Update"), pos("r.LateUpdate"));
}

TEST_F(LifecycleTest, FixedUpdateIsSkippedUntilStarted)
{
    GameObject::Create("a")->AddComponent<Recorder>();
    app.Step(0.05f); // two fixed steps before Start in the first frame
    size_t fixedBeforeStart = 0;
    for (auto& s : gLog)
    {
        if (s == "r.Start")
            break;
        fixedBeforeStart += s == "r.FixedUpdate";
    }
    EXPECT_EQ(fixedBeforeStart, 0u);
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame)
{
    GameObject::Create("spawner")->AddComponent<Spawner>();
    app.Step(1.0f / 60);
    // Awake and OnEnable at once, but no Start or Update in the frame it was made.
    EXPECT_EQ(Filter("r."), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    gLog.clear();
    app.Step(1.0f / 60);
    auto s = Filter("r.");
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(s[0], "r.Start");
    EXPECT_NE(std::find(s.begin(), s.end(), "r.Update"), s.end());
}

// Creates a recorder during its first FixedUpdate.
class FixedSpawner : public Behaviour
{
public:
    void FixedUpdate() override
    {
        if (spawned)
            return;
        spawned = true;
        gLog.push_back("spawn");
        GameObject::Create("child")->AddComponent<Recorder>();
    }
    bool spawned = false;
};

// A behaviour starts before whichever of its first FixedUpdate or Update comes first, so an object
// made in one step moves in the very next fixed step.
TEST_F(LifecycleTest, ObjectCreatedDuringUpdateRunsTheNextFramesFirstFixedStep)
{
    GameObject::Create("spawner")->AddComponent<Spawner>();
    app.Step(0.01f); // no fixed step: Start and Update of the spawner only
    gLog.clear();
    app.Step(0.04f); // two fixed steps
    EXPECT_EQ(Filter("r."), (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.FixedUpdate", "r.Update",
                                                      "r.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringFixedUpdateStartsBeforeTheNextFixedStep)
{
    GameObject::Create("spawner")->AddComponent<FixedSpawner>();
    app.Step(0.01f);
    gLog.clear();
    app.Step(0.04f); // the first step spawns; the second already moves the new object
    EXPECT_EQ(gLog, (std::vector<std::string>{"spawn", "r.Awake", "r.OnEnable", "r.Start", "r.FixedUpdate",
                                              "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation)
{
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    EXPECT_TRUE(gLog.empty());
    app.Step(1.0f / 60);
    EXPECT_TRUE(gLog.empty());
    go->SetActive(true);
    EXPECT_EQ(gLog, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    EXPECT_FALSE(r->HasStarted());
}

TEST_F(LifecycleTest, ActivationPropagatesDownTheHierarchy)
{
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent->transform());
    auto* r = child->AddComponent<Recorder>();
    app.Step(1.0f / 60);
    gLog.clear();

    parent->SetActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(gLog, (std::vector<std::string>{"r.OnDisable"}));
    app.Step(1.0f / 60);
    EXPECT_EQ(Filter("r.Update").size(), 0u);

    gLog.clear();
    child->SetActive(false);
    parent->SetActive(true); // child still off by itself
    EXPECT_TRUE(gLog.empty());
    child->SetActive(true);
    EXPECT_EQ(gLog, (std::vector<std::string>{"r.OnEnable"}));

    gLog.clear();
    r->SetEnabled(false);
    EXPECT_EQ(gLog, (std::vector<std::string>{"r.OnDisable"}));
    app.Step(1.0f / 60);
    EXPECT_EQ(Filter("r.Update").size(), 0u);
}

TEST_F(LifecycleTest, OnlyBehavioursWithStepsJoinTheUpdateList)
{
    for (int i = 0; i < 10; ++i)
        GameObject::Create("idle")->AddComponent<Idle>();
    GameObject::Create("busy")->AddComponent<Recorder>();
    EXPECT_EQ(World::UpdateCount(), 1u);
}

// Switched off outside every pass (a shot hitting during the physics step), behaviours leave holes
// in the step lists that close at the next pass, or at once once they are many: either way the
// next pass visits those left in their order, then those switched on again, in that order.
TEST_F(LifecycleTest, StepOrderHoldsWhenBehavioursSwitchOffOutsideAPass)
{
    struct Case
    {
        int count;     // recorders, each on its own object
        int off;       // switched off, in a scattered order
        int back;      // of those, switched on again, the last switched off first
        bool byObject; // the object deactivated rather than the behaviour disabled
    };
    const Case cases[] = {
        {10, 3, 1, false},   // a few holes, closed by the pass
        {60, 40, 5, false},  // closed at once part way, then more taken out of the closed list
        {60, 40, 5, true},   // the same through the objects
        {40, 40, 40, false}, // every one out and back
        {5, 2, 2, true},     // out and back before any pass
    };
    for (const Case& c : cases)
    {
        World::DestroyAll(false);
        std::vector<Recorder*> recs;
        for (int i = 0; i < c.count; ++i)
        {
            auto* r = GameObject::Create("r")->AddComponent<Recorder>();
            r->tag = "r" + std::to_string(i);
            recs.push_back(r);
        }
        app.Step(1.0f / 60.0f);
        std::vector<int> offOrder;
        for (int i = 0; static_cast<int>(offOrder.size()) < c.off; ++i)
            offOrder.push_back((i * 7) % c.count); // counts are not multiples of 7: no repeats
        auto switchTo = [&](int i, bool on) {
            if (c.byObject)
                recs[i]->gameObject()->SetActive(on);
            else
                recs[i]->SetEnabled(on);
        };
        for (int i : offOrder)
            switchTo(i, false);
        std::vector<std::string> expected;
        for (int i = 0; i < c.count; ++i)
            if (std::find(offOrder.begin(), offOrder.end(), i) == offOrder.end())
                expected.push_back("r" + std::to_string(i) + ".Update");
        for (int k = 0; k < c.back; ++k)
        {
            int i = offOrder[offOrder.size() - 1 - k];
            switchTo(i, true);
            expected.push_back("r" + std::to_string(i) + ".Update");
        }
        gLog.clear();
        app.Step(1.0f / 60.0f);
        std::vector<std::string> updates;
        for (auto& s : gLog)
            if (s.size() > 7 && s.compare(s.size() - 7, 7, ".Update") == 0)
                updates.push_back(s);
        EXPECT_EQ(updates, expected) << c.count << " with " << c.off << " off, " << c.back << " back";
        EXPECT_EQ(World::UpdateCount(), expected.size());
    }
}

// Steps on their own: a behaviour joins and leaves only the lists of the steps its type has, so
// each list must still see exactly those on, in order, whatever mix of steps the types have.
class FixedAndLate : public Behaviour
{
public:
    std::string tag;
    void FixedUpdate() override { gLog.push_back(tag + ".FixedUpdate"); }
    void LateUpdate() override { gLog.push_back(tag + ".LateUpdate"); }
};

class FocusAndPause : public Behaviour
{
public:
    std::string tag;
    void OnApplicationFocus(bool) override { gLog.push_back(tag + ".Focus"); }
    void OnApplicationPause(bool) override { gLog.push_back(tag + ".Pause"); }
};

class UpdateAndPause : public Behaviour
{
public:
    std::string tag;
    void Update() override { gLog.push_back(tag + ".Update"); }
    void OnApplicationPause(bool) override { gLog.push_back(tag + ".Pause"); }
};

TEST_F(LifecycleTest, EachStepListSeesOnlyTheBehavioursOnThatHaveItsStep)
{
    // Six objects, two of each kind; then each is left on, switched off, destroyed, or switched
    // off and on again (which puts it at the end of its lists).
    enum Fate
    {
        kOn,
        kOff,
        kDestroyed,
        kBack
    };
    const Fate fates[] = {kOff, kOn, kDestroyed, kBack, kOn, kOff};
    std::vector<GameObject*> objects;
    for (int i = 0; i < 6; ++i)
    {
        GameObject* go = GameObject::Create("o" + std::to_string(i));
        const std::string tag = "o" + std::to_string(i);
        if (i % 3 == 0)
            go->AddComponent<FixedAndLate>()->tag = tag;
        else if (i % 3 == 1)
            go->AddComponent<FocusAndPause>()->tag = tag;
        else
            go->AddComponent<UpdateAndPause>()->tag = tag;
        objects.push_back(go);
    }
    app.Step(1.0f / 60.0f);
    for (int i = 0; i < 6; ++i)
        if (fates[i] == kOff || fates[i] == kBack)
            objects[i]->SetActive(false);
        else if (fates[i] == kDestroyed)
            DestroyImmediate(objects[i]);
    for (int i = 0; i < 6; ++i)
        if (fates[i] == kBack)
            objects[i]->SetActive(true);
    gLog.clear();
    app.Step(1.0f / 60.0f);
    World::SendApplicationFocus(false);
    World::SendApplicationPause(true);
    // o0 off, o1 on, o2 gone, o3 back (fixed/late), o4 on, o5 off.
    EXPECT_EQ(Filter("o"), (std::vector<std::string>{"o3.FixedUpdate", "o3.LateUpdate", "o1.Focus", "o4.Focus",
                                                     "o1.Pause", "o4.Pause"}));
    for (GameObject* go : {objects[0], objects[5]})
        go->SetActive(true);
    gLog.clear();
    app.Step(1.0f / 60.0f);
    World::SendApplicationPause(false);
    EXPECT_EQ(Filter("o"), (std::vector<std::string>{"o3.FixedUpdate", "o0.FixedUpdate", "o5.Update", "o3.LateUpdate",
                                                     "o0.LateUpdate", "o1.Pause", "o4.Pause", "o5.Pause"}));
}

TEST_F(LifecycleTest, TimeScaleZeroStopsFixedStepsAndCapsAtEightPerFrame)
{
    GameObject::Create("a")->AddComponent<Recorder>();
    app.Step(1.0f / 60);
    gLog.clear();
    app.Step(0.3f); // 15 fixed steps due, 8 run
    EXPECT_EQ(Filter("r.FixedUpdate").size(), 8u);
    gLog.clear();
    Time::SetTimeScale(0);
    app.Step(0.1f);
    EXPECT_TRUE(Filter("r.FixedUpdate").empty());
    EXPECT_EQ(Filter("r.Update").size(), 1u);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
}

TEST_F(LifecycleTest, SwitchingATreeVisitsEachObjectsBehavioursInOrderThenItsChildrenDepthFirst)
{
    Tree t;
    const std::vector<std::string> all = {"A", "B", "C", "G", "D", "E"};
    t.root->SetActive(true);
    EXPECT_EQ(gLog, Steps(all, {"Awake", "OnEnable"}));
    for (auto& [name, go] : t.objects)
        EXPECT_TRUE(go->activeInHierarchy()) << name;

    gLog.clear();
    t.root->SetActive(false);
    EXPECT_EQ(gLog, Steps(all, {"OnDisable"}));
    for (auto& [name, go] : t.objects)
        EXPECT_FALSE(go->activeInHierarchy()) << name;

    // Woken once; a child switched off by itself stays out, with what is below it.
    gLog.clear();
    t.objects["c1"]->SetActive(false);
    t.root->SetActive(true);
    EXPECT_EQ(gLog, Steps({"A", "B", "D", "E"}, {"OnEnable"}));
    EXPECT_FALSE(t.objects["g"]->activeInHierarchy());
    gLog.clear();
    t.root->SetActive(false);
    EXPECT_EQ(gLog, Steps({"A", "B", "D", "E"}, {"OnDisable"}));
}

// Steps run by a walk change the world under it: switch other trees (a walk inside the walk),
// switch or destroy what the walk has not reached yet, or destroy the object being walked.
TEST_F(LifecycleTest, AWalkGoesOnCorrectlyWhenItsStepsChangeTheTree)
{
    // Far more behaviours than a walk has seen so far, so the inner walk outgrows what the outer
    // one was using.
    constexpr int kMany = 64;
    std::vector<std::string> many;
    for (int i = 0; i < kMany; ++i)
        many.push_back("x" + std::to_string(i));
    const std::vector<std::string> all = {"A", "B", "C", "G", "D", "E"};

    const struct
    {
        const char* name;
        bool switchOn;
        std::function<void(Tree&)> arrange;
        std::vector<std::string> expected;
    } cases[] = {
        {"an enable switches another tree on", true,
         [&](Tree& t) {
             GameObject* other = GameObject::Create("other");
             other->SetActive(false);
             GameObject* x = GameObject::Create("x", other->transform());
             for (auto& tag : many)
                 Hook(x, tag);
             t.hooks["A"]->onEnable = [other] { other->SetActive(true); };
         },
         Join({Steps({"A"}, {"Awake", "OnEnable"}), Steps(many, {"Awake", "OnEnable"}),
               Steps({"B", "C", "G", "D", "E"}, {"Awake", "OnEnable"})})},
        {"an enable switches a child off before the walk reaches it", true,
         [](Tree& t) {
             GameObject* c1 = t.objects["c1"];
             t.hooks["A"]->onEnable = [c1] { c1->SetActive(false); };
         },
         Steps({"A", "B", "D", "E"}, {"Awake", "OnEnable"})},
        {"a disable destroys a later behaviour and a child", false,
         [](Tree& t) {
             Hooked* b = t.hooks["B"];
             GameObject* c2 = t.objects["c2"];
             t.hooks["A"]->onDisable = [b, c2] {
                 DestroyImmediate(b);
                 DestroyImmediate(c2);
             };
         },
         Join({Steps({"A"}, {"OnDisable"}), Steps({"B"}, {"OnDisable", "OnDestroy"}),
               Steps({"D", "E"}, {"OnDisable"}), Steps({"D", "E"}, {"OnDestroy"}),
               Steps({"C", "G"}, {"OnDisable"})})},
        {"an enable destroys the object being walked", true,
         [](Tree& t) {
             GameObject* root = t.root;
             t.hooks["A"]->onEnable = [root] { DestroyImmediate(root); };
         },
         Steps({"A"}, {"Awake", "OnEnable", "OnDisable", "OnDestroy"})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tree t;
        if (!c.switchOn)
        {
            t.root->SetActive(true);
            ASSERT_EQ(gLog, Steps(all, {"Awake", "OnEnable"}));
        }
        c.arrange(t);
        gLog.clear();
        t.root->SetActive(c.switchOn);
        EXPECT_EQ(gLog, c.expected);
        World::DestroyAll(false);
        gLog.clear();
    }
}
