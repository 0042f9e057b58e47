/*
 * Checks the per-object messenger component: listeners are kept in a table on each
 * MessengerBehaviour, not in the static Messenger table. Handlers append to one shared log,
 * gCalls, which the fixture clears before each test, and the tests compare that log after a
 * dispatch. Signature mismatches and null entries are provoked on purpose to pin the exception
 * type and its exact text. Destroying an object needs one App step before its handlers are gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/services/Messenger.h"
#include "core/services/MessengerBehaviour.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace
{
std::vector<std::string> gCalls;

void OnPlain()
{
    gCalls.push_back("plain");
}
void OnInt(int v)
{
    gCalls.push_back("int:" + std::to_string(v));
}
void OnFloat(float)
{
    gCalls.push_back("float");
}

class MessengerBehaviourTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gCalls.clear();
        a = GameObject::Create("a")->AddComponent<MessengerBehaviour>();
        b = GameObject::Create("b")->AddComponent<MessengerBehaviour>();
    }
    // Constructed with the fixture, so the engine world exists when SetUp creates the objects. The
    // two pointers below do not own their components; those go with their objects.
    App app;
    MessengerBehaviour* a = nullptr;
    MessengerBehaviour* b = nullptr;
};

TEST_F(MessengerBehaviourTest, EachObjectHasItsOwnTable)
{
    a->AddListener<int>("hit", &OnInt);
    b->AddListener("hit", &OnPlain); // another signature on another object is fine

    a->DispatchEvent<int>("hit", 3);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"int:3"}));
    EXPECT_TRUE(b->HasEventListener("hit"));
    // The static table stays empty, so nothing registered on a component leaks into the global
    // messenger.
    EXPECT_TRUE(Messenger::eventTable.empty());

    a->RemoveListener<int>("hit", &OnInt);
    EXPECT_FALSE(a->HasEventListener("hit"));
    // The name is gone after its last handler was removed, so a dispatch with a different
    // signature has nothing to conflict with and does not throw.
    a->DispatchEvent("hit");
}

// Runs f, expects a std::runtime_error that is none of the Messenger types, returns its message.
std::string RuntimeErrorText(const std::function<void()>& f)
{
    try
    {
        f();
    }
    catch (const Messenger::ListenerException&)
    {
        ADD_FAILURE() << "threw Messenger::ListenerException";
    }
    catch (const Messenger::BroadcastException&)
    {
        ADD_FAILURE() << "threw Messenger::BroadcastException";
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    ADD_FAILURE() << "did not throw std::runtime_error";
    return "";
}

TEST_F(MessengerBehaviourTest, SignatureErrorsAreStandardExceptionsWithTheMessengerTexts)
{
    a->AddListener<int>("x", &OnInt);
    EXPECT_EQ(RuntimeErrorText([&] { a->AddListener<float>("x", &OnFloat); }),
              "Attempting to add listener with inconsistent signature for event type x. Current listeners "
              "have type "
              "MessengerCallback<int> and listener being added has type MessengerCallback<float>");
    EXPECT_EQ(
        RuntimeErrorText([&] { a->RemoveListener("x", &OnPlain); }),
        "Attempting to remove listener with inconsistent signature for event type x. Current listeners have "
        "type MessengerCallback<int> and listener being removed has type MessengerCallback");
    // A mismatched dispatch carries only the event name.
    EXPECT_EQ(RuntimeErrorText([&] { a->DispatchEvent("x"); }), "x");

    // Puts a null entry straight into the table, to reach the branch for a name that is present
    // without a callback.
    a->eventTable["empty"] = nullptr;
    EXPECT_EQ(RuntimeErrorText([&] { a->RemoveListener("empty", &OnPlain); }),
              "Attempting to remove listener with for event type \"empty\" but current listener is null.");
    EXPECT_EQ(RuntimeErrorText([&] { a->DispatchEvent("empty"); }), "empty");

    // The int handler still runs exactly once, so the failed add and remove above left the list as
    // it was.
    a->DispatchEvent<int>("x", 1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"int:1"}));
}

TEST_F(MessengerBehaviourTest, RemoveAllListenersAndDestroyingTheObjectDropTheHandlers)
{
    auto held = std::make_shared<int>(0);
    a->AddListener("x", [held] { ++*held; });
    b->AddListener("x", [held] { ++*held; });
    // One reference is the local and one sits in each lambda, so the count shows directly when a
    // component lets go of its handlers.
    EXPECT_EQ(held.use_count(), 3);

    a->RemoveAllListeners();
    EXPECT_FALSE(a->HasEventListener("x"));
    EXPECT_EQ(held.use_count(), 2);

    GameObject* go = b->gameObject();
    b->DispatchEvent("x");
    EXPECT_EQ(*held, 1);
    Destroy(go);
    // Destroy takes effect during the step, and only then is the captured pointer released. b must
    // not be used after this.
    app.Step(1.0f / 60);
    EXPECT_EQ(held.use_count(), 1);
}
} // namespace
