/*
 * Checks two things about popup controllers: that one instance per type stays in place, and how
 * showing or hiding one switches the canvases beneath it. A second instance deactivates its own
 * object in Awake and is destroyed by the next step, while a destroyed instance makes room for a
 * new one. The canvas tests build a home screen with siblings in a chosen order, since Showedid
 * and WillHide walk from the popup towards earlier siblings. The covered screen and the canvas
 * hooks are set through the static CanvasSwitch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services/CanvasSwitch.h"
#include "core/services/MonoSingleton.h"
#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "home/shell/HomeUICtr.h"

using namespace engine;

namespace
{
// Stands in for the UI module's canvas: a behaviour whose component name is "Canvas".
class Canvas : public Behaviour
{
};

class PopCtr : public MonoSingleton<PopCtr>
{
public:
    // The base Awake must run first, as it decides who is the instance. A duplicate is still
    // inside this function after that call, so it has to return before doing its own setup; woke
    // therefore counts only real instances.
    void Awake() override
    {
        MonoSingleton::Awake();
        if (IsDuplicate())
            return;
        ++woke;
    }
    void Start() override { ++started; }
    int woke = 0;
    int started = 0;
};

// Counts the steps it gets, to show a removed duplicate's other components never run.
class Probe : public Behaviour
{
public:
    // Static, so the counts can be read after the components are destroyed; the fixture has to
    // reset them because they last across tests.
    static inline int awakes = 0;
    static inline int updates = 0;
    void Awake() override { ++awakes; }
    void Update() override { ++updates; }
};

class MonoSingletonTest : public ::testing::Test
{
protected:
    void SetUp() override { Probe::awakes = Probe::updates = 0; }
    App app;
};

TEST_F(MonoSingletonTest, SecondInstanceRemovesItsOwnObjectAtOnce)
{
    GameObject* a = GameObject::Create("First");
    PopCtr* first = a->AddComponent<PopCtr>();
    GameObject* b = GameObject::Create("Second");
    // A Ref turns false once its object is destroyed, where the raw pointer b would be left
    // dangling after the step.
    Ref<GameObject> second(b);
    b->AddComponent<PopCtr>();
    // Added after the duplicate was deactivated, so this component is on an inactive object from
    // the start and is not woken.
    b->AddComponent<Probe>();

    EXPECT_EQ(PopCtr::Instance(), first);
    EXPECT_EQ(first->woke, 1);
    // Gone at once for everything that looks: inactive, not found, never stepped.
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->activeInHierarchy());
    EXPECT_EQ(GameObject::Find("Second"), nullptr);
    app.Step(1.0f / 60);
    EXPECT_FALSE(second);
    EXPECT_EQ(Probe::awakes, 0);
    EXPECT_EQ(Probe::updates, 0);
    EXPECT_EQ(PopCtr::Instance(), first);
    EXPECT_EQ(first->started, 1);
}

TEST_F(MonoSingletonTest, DuplicateInstantiatedFromATemplateIsRemovedSafely)
{
    // Popups are created from templates: the duplicate wakes inside Instantiate's activation walk.
    GameObject* tmpl = GameObject::CreateAsset("PopTemplate");
    tmpl->AddComponent<PopCtr>();
    // Added after PopCtr on purpose: in a copy the singleton wakes first and can deactivate the
    // object before this component gets its turn.
    tmpl->AddComponent<Probe>();
    GameObject::Create("child", tmpl->transform())->AddComponent<Probe>();

    GameObject* firstGo = Instantiate(tmpl);
    ASSERT_NE(PopCtr::Instance(), nullptr);
    EXPECT_EQ(PopCtr::Instance()->gameObject(), firstGo);
    // One from the root and one from the child; the components on the template itself did not
    // wake.
    EXPECT_EQ(Probe::awakes, 2);

    Ref<GameObject> dup(Instantiate(tmpl));
    ASSERT_TRUE(dup);
    EXPECT_FALSE(dup->activeInHierarchy());
    EXPECT_EQ(Probe::awakes, 2); // neither its later component nor its child woke
    app.Step(1.0f / 60);
    EXPECT_FALSE(dup);
    EXPECT_EQ(PopCtr::Instance()->gameObject(), firstGo);
}

TEST_F(MonoSingletonTest, InstanceReadsNoneOnceItsObjectIsDestroyedAndTheNextTakesOver)
{
    struct Case
    {
        const char* name;
        bool immediate;
    };
    for (const Case& c : {Case{"Destroy at end of frame", false}, Case{"DestroyImmediate", true}})
    {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create("Old");
        go->AddComponent<PopCtr>();
        ASSERT_NE(PopCtr::Instance(), nullptr);
        if (c.immediate)
            DestroyImmediate(go);
        else
        {
            Destroy(go);
            EXPECT_NE(PopCtr::Instance(), nullptr); // still alive until the frame ends
            // The deferred destruction completes in this step. Until then the old instance still
            // holds the place, so a new one created earlier would have been the duplicate.
            app.Step(1.0f / 60);
        }
        EXPECT_EQ(PopCtr::Instance(), nullptr);

        PopCtr* next = GameObject::Create("New")->AddComponent<PopCtr>();
        EXPECT_EQ(PopCtr::Instance(), next);
        EXPECT_EQ(next->woke, 1);
        // Frees the place for the next case, whose "Old" object would otherwise be removed as a
        // duplicate.
        DestroyImmediate(next->gameObject());
    }
}

TEST_F(MonoSingletonTest, NewSceneInstanceTakesOverAfterASceneChange)
{
    SceneManager::RegisterScene("HomeScene",
                                [](Scene&)
                                {
                                    GameObject::Create("Home")->AddComponent<HomeUICtr>();
                                    GameObject::Create("Pop")->AddComponent<PopCtr>();
                                });
    SceneManager::RegisterScene("GameScene", [](Scene&) {});

    SceneManager::LoadScene("HomeScene");
    app.Step(1.0f / 60);
    HomeUICtr* oldHome = HomeUICtr::Instance();
    ASSERT_NE(oldHome, nullptr);
    Ref<PopCtr> oldPop(PopCtr::Instance());
    ASSERT_TRUE(oldPop);

    // Reloading the same scene: the old instances were never cleared, the new ones take over.
    SceneManager::LoadScene("HomeScene");
    app.Step(1.0f / 60);
    EXPECT_FALSE(oldPop);
    ASSERT_NE(HomeUICtr::Instance(), nullptr);
    ASSERT_NE(PopCtr::Instance(), nullptr);
    // The new instance completed its Awake, so it was not mistaken for a duplicate of the one from
    // the previous load.
    EXPECT_EQ(PopCtr::Instance()->woke, 1);
    EXPECT_TRUE(GameObject::Find("Home")->activeInHierarchy());

    SceneManager::LoadScene("GameScene");
    app.Step(1.0f / 60);
    EXPECT_EQ(HomeUICtr::Instance(), nullptr); // none in the battle scene
    EXPECT_EQ(PopCtr::Instance(), nullptr);
}

// The home screen with popups under its object, as the home scene creates them.
class CanvasWalkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The home object carries a canvas itself and is registered as the covered screen; it is
        // also the parent of what Child creates, so it is not one of the siblings walked.
        home = GameObject::Create("Home");
        home->AddComponent<Canvas>();
        CanvasSwitch::SetCoveredScreen(home);
    }

    // Siblings are ordered by creation, so the order of the Child calls in a test decides what
    // lies below the popup and what above.
    GameObject* Child(const std::string& name, bool canvas, const std::string& tag = "Untagged")
    {
        GameObject* go = GameObject::Create(name, home->transform());
        go->SetTag(tag);
        if (canvas)
            go->AddComponent<Canvas>();
        return go;
    }

    PopCtr* Popup(bool canvas = true)
    {
        GameObject* go = Child("Popup", canvas);
        return go->AddComponent<PopCtr>();
    }

    // Requires a Canvas on the object; there is no null check.
    static bool On(GameObject* go) { return go->GetComponent<Canvas>()->enabled(); }

    App app;
    GameObject* home = nullptr;
};

TEST_F(CanvasWalkTest, ShowedidSwitchesOffTheHomeAndEveryEarlierSiblingCanvas)
{
    GameObject* lower = Child("Lower", true);
    GameObject* popBelow = Child("PopBelow", true, "Pop");
    GameObject* bare = Child("Bare", false);
    GameObject* nested = GameObject::Create("Nested", bare->transform());
    nested->AddComponent<Canvas>();
    PopCtr* popup = Popup();
    GameObject* above = Child("Above", true);

    popup->Showedid();

    EXPECT_FALSE(On(home));
    EXPECT_FALSE(On(lower));
    EXPECT_FALSE(On(popBelow)); // going down, a "Pop" does not stop the walk
    EXPECT_TRUE(On(nested));    // only a sibling's own canvas counts
    EXPECT_TRUE(On(above));     // later siblings are not covered
    EXPECT_TRUE(On(popup->gameObject()));
    EXPECT_TRUE(popup->IsFullPop);
}

// The order from bottom to top is Lower, PopBelow, Middle, popup. Hiding walks down from the
// popup, so Middle and PopBelow come back on and the walk ends there: PopBelow still covers Lower
// and the home.
TEST_F(CanvasWalkTest, WillHideStopsAtAPopSiblingAndLeavesTheHomeCanvasOff)
{
    GameObject* lower = Child("Lower", true);
    GameObject* popBelow = Child("PopBelow", true, "Pop");
    GameObject* middle = Child("Middle", true);
    PopCtr* popup = Popup();

    popup->Showedid();
    popup->WillHide();

    EXPECT_TRUE(On(middle));
    EXPECT_TRUE(On(popBelow)); // re-enabled, then the walk stops
    EXPECT_FALSE(On(lower));
    EXPECT_FALSE(On(home));
    EXPECT_TRUE(popup->IsFullPop); // keeps its value
}

TEST_F(CanvasWalkTest, WillHideWithoutAPopCanvasBeneathEnablesEverythingAndTheHome)
{
    struct Case
    {
        const char* name;
        bool popTaggedBareSibling; // tagged "Pop" but without a canvas: not a stop
    };
    // Both cases must end alike, which shows that the tag stops the walk only together with a
    // canvas.
    for (const Case& c : {Case{"plain siblings", false}, Case{"Pop tag without canvas", true}})
    {
        SCOPED_TRACE(c.name);
        GameObject* lower = Child("Lower", true);
        GameObject* marker = Child("Marker", false, c.popTaggedBareSibling ? "Pop" : "Untagged");
        GameObject* middle = Child("Middle", true);
        PopCtr* popup = Popup();

        popup->Showedid();
        ASSERT_FALSE(On(home));
        popup->WillHide();

        EXPECT_TRUE(On(lower));
        EXPECT_TRUE(On(middle));
        EXPECT_TRUE(On(home));
        // The home is shared by both cases, so the siblings have to go. The popup also has to
        // release its place as the instance, or the next one would be a duplicate.
        for (GameObject* go : {lower, marker, middle, popup->gameObject()})
            DestroyImmediate(go);
    }
}

TEST_F(CanvasWalkTest, PopupWithoutItsOwnCanvasChangesNothing)
{
    GameObject* lower = Child("Lower", true);
    PopCtr* popup = Popup(false);

    popup->Showedid();
    EXPECT_TRUE(On(home));
    EXPECT_TRUE(On(lower));
    EXPECT_FALSE(popup->IsFullPop);

    // Switched off by hand first, so that a WillHide that enabled anything would show; with the
    // canvases on, doing nothing and enabling them would look the same.
    home->GetComponent<Canvas>()->SetEnabled(false);
    lower->GetComponent<Canvas>()->SetEnabled(false);
    popup->WillHide();
    EXPECT_FALSE(On(home));
    EXPECT_FALSE(On(lower));
}

// Without a parent the walk takes the root objects of the scene as siblings. The home comes first
// among them and RootBelow lies between it and the popup.
TEST_F(CanvasWalkTest, RootPopupWalksTheEarlierRootsOfItsScene)
{
    GameObject* rootBelow = GameObject::Create("RootBelow");
    rootBelow->AddComponent<Canvas>();
    GameObject* go = GameObject::Create("RootPopup");
    go->AddComponent<Canvas>();
    PopCtr* popup = go->AddComponent<PopCtr>();

    popup->Showedid();
    EXPECT_FALSE(On(rootBelow));
    EXPECT_FALSE(On(home));
    popup->WillHide();
    EXPECT_TRUE(On(rootBelow));
    EXPECT_TRUE(On(home));
}

TEST(CanvasWalkWithoutHome, SiblingsAreStillSwitchedAndTheMissingHomeIsLogged)
{
    App app;
    GameObject* parent = GameObject::Create("Parent");
    GameObject* lower = GameObject::Create("Lower", parent->transform());
    lower->AddComponent<Canvas>();
    GameObject* go = GameObject::Create("Popup", parent->transform());
    go->AddComponent<Canvas>();
    PopCtr* popup = go->AddComponent<PopCtr>();

    LogCapture log;
    popup->Showedid();
    EXPECT_FALSE(lower->GetComponent<Canvas>()->enabled());
    EXPECT_TRUE(popup->IsFullPop);
    popup->WillHide();
    EXPECT_TRUE(lower->GetComponent<Canvas>()->enabled());
    // One message from Showedid and one from WillHide: each looks for the home on its own, and its
    // absence does not stop the sibling walk.
    EXPECT_EQ(log.Count("no home screen"), 2);
}

// A canvas type that is not a Behaviour: the default switch reports it, hooks can drive it.
class FlagCanvas : public Component
{
public:
    bool shown = true;
};

// Puts the default lookup and switch back when the test is left, even on an early exit. The hooks
// are static and would otherwise affect later tests.
struct HookReset
{
    ~HookReset() { CanvasSwitch::SetHooks(nullptr, nullptr); }
};

TEST_F(CanvasWalkTest, CanvasLookupAndSwitchCanBePluggedIn)
{
    GameObject* lower = Child("Lower", false);
    auto* flag = lower->AddComponent<FlagCanvas>();
    PopCtr* popup = Popup();

    HookReset reset;
    // The first hook finds an object's canvas and the second switches what the first returned. The
    // static_cast holds because the lookup yields only a FlagCanvas or a Canvas, and Canvas is a
    // Behaviour.
    CanvasSwitch::SetHooks(
        [](const GameObject& g) -> Component*
        {
            if (auto* f = g.GetComponent<FlagCanvas>())
                return f;
            return g.GetComponent<Canvas>();
        },
        [](Component& c, bool on)
        {
            if (auto* f = dynamic_cast<FlagCanvas*>(&c))
                f->shown = on;
            else
                static_cast<Behaviour&>(c).SetEnabled(on);
        });
    popup->Showedid();
    EXPECT_FALSE(flag->shown);
    EXPECT_FALSE(On(home));
    popup->WillHide();
    EXPECT_TRUE(flag->shown);
    EXPECT_TRUE(On(home));

    CanvasSwitch::SetHooks(nullptr, nullptr);
    LogCapture log;
    // With the default switch back in place, a component without an enabled state is left as it
    // was, and an error is logged.
    CanvasSwitch::SetEnabled(*flag, false);
    EXPECT_TRUE(flag->shown);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not a Behaviour"));
}
} // namespace
