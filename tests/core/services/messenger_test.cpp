/*
 * Checks the static Messenger: registering, removing and dispatching by event name and argument
 * types, and the lifetime of its tables. Handlers append to the shared log gCalls, so one
 * comparison proves which of them ran, with what arguments and in what order. Messenger state is
 * static, but a new App starts with empty tables, and the fixture creates one per test. The first
 * use of Messenger also creates a helper object in the world, which survives scene changes and
 * triggers the cleanup when it is destroyed. Tests with null entries or exact counts reach into
 * eventTable directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/services/Messenger.h"
#include "core/services/MessengerHelper.h"
#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace testrows
{
// Sits in a named namespace because the expected messages spell the type as testrows::TankBasicVO.
// Moving or renaming it changes those texts.
struct TankBasicVO
{
    int id = 0;
};
} // namespace testrows

namespace
{
using testrows::TankBasicVO;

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
void OnConstIntRef(const int&)
{
    gCalls.push_back("const int&");
}
void OnIntText(int v, std::string s)
{
    gCalls.push_back("int,text:" + std::to_string(v) + "," + s);
}
void OnThree(int v, std::string s, float f)
{
    gCalls.push_back("three:" + std::to_string(v) + "," + s + "," + std::to_string(f));
}
void OnTank(TankBasicVO vo)
{
    gCalls.push_back("tank:" + std::to_string(vo.id));
}

// Gives the tests a handler bound to an owner that can be destroyed. The label tells two owners of
// the same method apart in the log.
class Listener : public Behaviour
{
public:
    std::string label;
    void OnEvent(int v) { gCalls.push_back(label + ":" + std::to_string(v)); }
};

// Runs f and returns the message of the E it throws; fails when it throws nothing or something else.
template <class E> std::string ThrownText(const std::function<void()>& f)
{
    try
    {
        f();
    }
    catch (const E& e)
    {
        return e.what();
    }
    catch (...)
    {
        ADD_FAILURE() << "threw another type";
        return "<other>";
    }
    ADD_FAILURE() << "did not throw";
    return "<none>";
}

class MessengerTest : public ::testing::Test
{
protected:
    void SetUp() override { gCalls.clear(); }
    App app;
};

TEST_F(MessengerTest, DispatchesEveryArityToItsHandlersInTheOrderAdded)
{
    Messenger::AddListener("zero", &OnPlain);
    Messenger::AddListener<int>("one", &OnInt);
    Messenger::AddListener<int>("one", [](int v) { gCalls.push_back("second:" + std::to_string(v)); });
    Messenger::AddListener<int, std::string>("two", &OnIntText);
    Messenger::AddListener<int, std::string, float>("three", &OnThree);

    Messenger::DispatchEvent("zero");
    Messenger::DispatchEvent<int>("one", 7);
    // The type arguments are written out so that the literal arrives as std::string, the type the
    // listener was registered with. Signatures must match exactly.
    Messenger::DispatchEvent<int, std::string>("two", 7, "a");
    Messenger::DispatchEvent<int, std::string, float>("three", 7, "a", 2.5f);
    Messenger::DispatchEvent<int>("nobody", 1); // not an error

    EXPECT_EQ(gCalls,
              (std::vector<std::string>{"plain", "int:7", "second:7", "int,text:7,a", "three:7,a,2.500000"}));
}

TEST_F(MessengerTest, FirstUseCreatesThePersistentHelperObject)
{
    // A mere query is enough to create the helper; no listener has been added yet.
    EXPECT_FALSE(Messenger::HasEventListener("x"));
    GameObject* go = GameObject::Find("MessengerHelper");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(Messenger::messengerHelper.get(), go->GetComponent<MessengerHelper>());

    SceneManager::RegisterScene("Next", [](Scene&) {});
    SceneManager::LoadScene("Next");
    // The scene change happens in the step. Finding the same object afterwards shows the helper
    // was kept, not created again under the same name.
    app.Step(1.0f / 60);
    EXPECT_TRUE(Messenger::messengerHelper);
    EXPECT_EQ(GameObject::Find("MessengerHelper"), go);
}

TEST_F(MessengerTest, DestroyingTheHelperCleansUpTheTable)
{
    Messenger::AddListener("keep", &OnPlain);
    Messenger::AddListener("drop", &OnPlain);
    Messenger::MarkAsPermanent("keep");
    // Destroying the helper has the effect of Cleanup: names marked permanent stay, the others go.
    DestroyImmediate(Messenger::messengerHelper->gameObject());
    EXPECT_TRUE(Messenger::HasEventListener("keep"));
    EXPECT_FALSE(Messenger::HasEventListener("drop"));
}

// Uses no fixture, since it needs two App lifetimes one after the other. Even a permanent name
// from the first world must not reach the second, or its handlers could outlive the objects they
// refer to.
TEST(MessengerWorld, AFreshWorldStartsWithEmptyTablesAndANewHelper)
{
    {
        App app;
        Messenger::AddListener("x", &OnPlain);
        Messenger::MarkAsPermanent("x");
    }
    App app;
    // The tables are read directly and before any Messenger call, so the state seen is the one the
    // new world starts with.
    EXPECT_TRUE(Messenger::eventTable.empty());
    EXPECT_TRUE(Messenger::permanentMessages.empty());
    Messenger::AddListener("y", &OnPlain);
    EXPECT_NE(GameObject::Find("MessengerHelper"), nullptr);
}

TEST_F(MessengerTest, AddingAnInconsistentSignatureThrowsAndLeavesTheTable)
{
    // first registers a handler, second adds one with another signature under the same name and
    // must throw with the given text.
    struct Case
    {
        const char* name;
        std::function<void()> first;
        std::function<void()> second;
        const char* text;
    };
    // The comparison is on exact types: int and const int& count as different even though the same
    // call could serve both. The messages print the types as written in source, including
    // std::string.
    const std::vector<Case> cases = {
        {"row then none", [] { Messenger::AddListener<TankBasicVO>("x", &OnTank); },
         [] { Messenger::AddListener("x", &OnPlain); },
         "Attempting to add listener with inconsistent signature for event type x. Current listeners have "
         "type "
         "MessengerCallback<testrows::TankBasicVO> and listener being added has type MessengerCallback"},
        {"int then float", [] { Messenger::AddListener<int>("x", &OnInt); },
         [] { Messenger::AddListener<float>("x", &OnFloat); },
         "Attempting to add listener with inconsistent signature for event type x. Current listeners have "
         "type "
         "MessengerCallback<int> and listener being added has type MessengerCallback<float>"},
        {"int then const int&", [] { Messenger::AddListener<int>("x", &OnInt); },
         [] { Messenger::AddListener<const int&>("x", &OnConstIntRef); },
         "Attempting to add listener with inconsistent signature for event type x. Current listeners have "
         "type "
         "MessengerCallback<int> and listener being added has type MessengerCallback<const int&>"},
        {"one then two arguments", [] { Messenger::AddListener<int>("x", &OnInt); },
         [] { Messenger::AddListener<int, std::string>("x", &OnIntText); },
         "Attempting to add listener with inconsistent signature for event type x. Current listeners have "
         "type "
         "MessengerCallback<int> and listener being added has type MessengerCallback<int, std::string>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All cases use the name "x"; without this the handler of the previous case would make
        // first itself throw.
        Messenger::Cleanup();
        c.first();
        EXPECT_EQ(ThrownText<Messenger::ListenerException>(c.second), c.text);
        // The pointer is checked before it is used on the next line. A count of 1 means the
        // rejected handler was not added and the original was not lost.
        ASSERT_TRUE(Messenger::eventTable.at("x"));
        EXPECT_EQ(Messenger::eventTable.at("x")->Count(), 1u);
    }
}

TEST_F(MessengerTest, RemovingWithAnInconsistentSignatureOrFromAnEmptyValueThrows)
{
    Messenger::AddListener<int>("x", &OnInt);
    EXPECT_EQ(
        ThrownText<Messenger::ListenerException>([] { Messenger::RemoveListener<float>("x", &OnFloat); }),
        "Attempting to remove listener with inconsistent signature for event type x. Current listeners have "
        "type MessengerCallback<int> and listener being removed has type MessengerCallback<float>");
    EXPECT_EQ(Messenger::eventTable.at("x")->Count(), 1u);

    // A null entry is planted by hand. Removing from it has its own message, while dispatching
    // treats it like a signature mismatch.
    Messenger::eventTable["empty"] = nullptr;
    EXPECT_EQ(ThrownText<Messenger::ListenerException>([] { Messenger::RemoveListener("empty", &OnPlain); }),
              "Attempting to remove listener with for event type \"empty\" but current listener is null.");
    EXPECT_EQ(
        ThrownText<Messenger::BroadcastException>([] { Messenger::DispatchEvent("empty"); }),
        "Broadcasting message \"empty\" but listeners have a different signature than the broadcaster.");
}

TEST_F(MessengerTest, DispatchingWithAnotherSignatureThrowsBroadcastException)
{
    Messenger::AddListener<TankBasicVO>("tank_unlocked", &OnTank);
    EXPECT_EQ(ThrownText<Messenger::BroadcastException>([] { Messenger::DispatchEvent("tank_unlocked"); }),
              "Broadcasting message \"tank_unlocked\" but listeners have a different signature than the "
              "broadcaster.");
    // The same exception is caught here as std::exception, so callers can handle it without
    // knowing the Messenger types.
    EXPECT_EQ(ThrownText<std::exception>([] { Messenger::DispatchEvent<int>("tank_unlocked", 3); }),
              "Broadcasting message \"tank_unlocked\" but listeners have a different signature than the "
              "broadcaster.");
    // The signature is checked before any handler is called, so neither failed dispatch left a
    // trace in the log.
    EXPECT_TRUE(gCalls.empty());
    Messenger::DispatchEvent<TankBasicVO>("tank_unlocked", TankBasicVO{4});
    EXPECT_EQ(gCalls, (std::vector<std::string>{"tank:4"}));
}

TEST_F(MessengerTest, RemovingTheLastHandlerDeletesTheName)
{
    Messenger::AddListener<int>("x", &OnInt);
    Messenger::RemoveListener<int>("x", &OnInt);
    EXPECT_FALSE(Messenger::HasEventListener("x"));
    // The key itself is erased, not just emptied. That frees the name: the dispatch without
    // arguments below is accepted although "x" used to take an int.
    EXPECT_EQ(Messenger::eventTable.count("x"), 0u);
    Messenger::DispatchEvent<int>("x", 1);
    Messenger::DispatchEvent("x"); // absent: no signature to disagree with
    EXPECT_TRUE(gCalls.empty());
    // Removing from an absent name does nothing, whatever its signature.
    Messenger::RemoveListener<float>("x", &OnFloat);
    EXPECT_FALSE(Messenger::HasEventListener("x"));
}

TEST_F(MessengerTest, RemoveTakesOutOneEqualHandlerOnly)
{
    Listener* a = GameObject::Create("a")->AddComponent<Listener>();
    a->label = "a";
    Listener* b = GameObject::Create("b")->AddComponent<Listener>();
    b->label = "b";
    // Kept in a variable because a lambda cannot be compared by its code; only copies of this one
    // wrapper count as equal to each other.
    MessengerCallback<int> lambda([](int) { gCalls.push_back("lambda"); });

    Messenger::AddListener<int>("x", &OnInt);
    Messenger::AddListener<int>("x", {a, &Listener::OnEvent});
    Messenger::AddListener<int>("x", {b, &Listener::OnEvent});
    Messenger::AddListener<int>("x", lambda);
    Messenger::AddListener<int>("x", &OnInt);

    Messenger::RemoveListener<int>("x", {a, &Listener::OnEvent}); // same method, same owner
    Messenger::RemoveListener<int>("x", lambda);                  // a copy of the same wrapper
    Messenger::RemoveListener<int>("x", [](int)
                                   { gCalls.push_back("lambda"); }); // another lambda: not in the list
    // The list is now OnInt, b, OnInt. Taking out the last match leaves OnInt, b and so "int:5"
    // before "b:5"; removing the first would give the opposite order.
    Messenger::RemoveListener<int>("x", &OnInt);                     // one of the two, the last
    Messenger::DispatchEvent<int>("x", 5);

    EXPECT_EQ(gCalls, (std::vector<std::string>{"int:5", "b:5"}));
}

TEST_F(MessengerTest, HandlerOfADestroyedOwnerIsSkipped)
{
    Listener* gone = GameObject::Create("gone")->AddComponent<Listener>();
    gone->label = "gone";
    Listener* kept = GameObject::Create("kept")->AddComponent<Listener>();
    kept->label = "kept";
    Messenger::AddListener<int>("x", {gone, &Listener::OnEvent});
    Messenger::AddListener<int>("x", {kept, &Listener::OnEvent});
    // The owner goes without removing its listener. The dispatch must notice this and pass over
    // the entry, since gone now points to a destroyed component.
    DestroyImmediate(gone->gameObject());

    Messenger::DispatchEvent<int>("x", 1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"kept:1"}));
}

TEST_F(MessengerTest, DispatchRunsTheListAsItWasWhenItStarted)
{
    MessengerCallback<> late([] { gCalls.push_back("late"); });
    MessengerCallback<> last([] { gCalls.push_back("last"); });
    // Makes the changes happen in the first dispatch only; a second run would add late again.
    bool changed = false;
    MessengerCallback<> first(
        [&]
        {
            gCalls.push_back("first");
            if (changed)
                return;
            changed = true;
            Messenger::AddListener("e", late);
            Messenger::RemoveListener("e", last);
            // Adds a new name, so the table itself changes during the dispatch and not only the
            // list being run.
            Messenger::AddListener("other", &OnPlain);
        });
    Messenger::AddListener("e", first);
    Messenger::AddListener("e", last);

    Messenger::DispatchEvent("e");
    // late was added too late for this run and last was removed too late to be left out. The next
    // dispatch sees the changed list.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first", "last"}));
    gCalls.clear();
    Messenger::DispatchEvent("e");
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first", "late"}));
}

TEST_F(MessengerTest, ListenersMayRemoveThemselvesOrCleanUpDuringADispatch)
{
    // Declared first and assigned afterwards, because the lambda captures self by reference and
    // hands it to RemoveListener. The copy stored in the table equals it, which is how the removal
    // finds its target.
    MessengerCallback<int> self;
    self = MessengerCallback<int>(
        [&](int)
        {
            gCalls.push_back("self");
            Messenger::RemoveListener<int>("e", self);
            Messenger::Cleanup();
        });
    Messenger::AddListener<int>("e", self);
    Messenger::AddListener<int>("e", &OnInt);

    Messenger::DispatchEvent<int>("e", 2);
    // OnInt still runs although its name was wiped by the handler before it: the dispatch keeps
    // its own hold on the list, and so also on the handler that is executing while it is removed.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"self", "int:2"}));
    EXPECT_FALSE(Messenger::HasEventListener("e"));
}

TEST_F(MessengerTest, AListenerThatThrowsStopsTheRestOfTheList)
{
    Messenger::AddListener("e", [] { throw std::runtime_error("boom"); });
    Messenger::AddListener("e", &OnPlain);
    // The exception passes through DispatchEvent to the caller unchanged, and the handlers after
    // the thrower are not called.
    EXPECT_EQ(ThrownText<std::runtime_error>([] { Messenger::DispatchEvent("e"); }), "boom");
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(MessengerTest, CleanupSparesPermanentNamesAndTheirListeners)
{
    Messenger::AddListener<int>("keep", &OnInt);
    Messenger::AddListener("drop", &OnPlain);
    Messenger::AddListener<int>("drop too", &OnInt);
    Messenger::MarkAsPermanent("keep");
    Messenger::MarkAsPermanent("keep");
    // Marking only records the name; it creates no table entry, so the name still has no listener
    // after the cleanup.
    Messenger::MarkAsPermanent("never registered");
    EXPECT_EQ(Messenger::permanentMessages,
              (std::vector<std::string>{"keep", "keep", "never registered"})); // no duplicate check

    Messenger::Cleanup();
    EXPECT_TRUE(Messenger::HasEventListener("keep"));
    EXPECT_FALSE(Messenger::HasEventListener("drop"));
    EXPECT_FALSE(Messenger::HasEventListener("drop too"));
    EXPECT_FALSE(Messenger::HasEventListener("never registered"));
    Messenger::DispatchEvent<int>("keep", 9);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"int:9"}));
}

TEST_F(MessengerTest, PrintEventTableWritesOneLinePerName)
{
    Messenger::AddListener("a", &OnPlain);
    Messenger::AddListener<int, std::string>("b", &OnIntText);
    // Capturing starts after the listeners are added, so only what the printing logs is collected.
    // The filter on the Log level keeps other levels out of the comparison.
    LogCapture log;
    Messenger::PrintEventTable();
    std::vector<std::string> lines;
    for (auto& e : log.Entries())
        if (e.level == LogLevel::Log)
            lines.push_back(e.message);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "\t\t\t=== MESSENGER PrintEventTable ===", "\t\t\ta\t\tMessengerCallback",
                         "\t\t\tb\t\tMessengerCallback<int, std::string>", "\n"}));
}

TEST_F(MessengerTest, AnEmptyHandlerIsIgnoredWithAWarning)
{
    LogCapture log;
    // nullptr becomes an empty callback. It is dropped before the table is touched, so this path
    // does not leave a null entry under the name.
    Messenger::AddListener<int>("x", nullptr);
    EXPECT_FALSE(Messenger::HasEventListener("x"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "empty listener for event type x"));
}
} // namespace
