#include <gtest/gtest.h>

#include <algorithm>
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
