/*
 * Holds the untemplated half of the messenger: set-up, clean-up and the signature checks that the
 * header's templates call around each table change. Adding and removing first run a check that may
 * throw, then replace the stored list with a new one. Since stored lists are never edited in
 * place, a running dispatch keeps its own list even when Cleanup erases the name.
 */
#include "core/services/Messenger.h"

#include <algorithm>

#include "core/services/MessengerHelper.h"
#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace
{
bool gSetUp = false;
} // namespace

void Messenger::SetUp()
{
    if (gSetUp)
        return;
    // Set before the helper is created, so a Messenger call made during that creation returns from
    // SetUp at once instead of creating a second helper.
    gSetUp = true;
    // Once per process; a test's fresh world (App::ResetWorld) counts as a new process.
    static const bool resetHooked = []
    {
        // The static initialiser adds this reset once, although SetUp runs its body again after
        // each reset; without it every new world would add another copy.
        engine::FrameHooks::AddReset(
            []
            {
                gSetUp = false;
                messengerHelper.Reset();
                eventTable.clear();
                permanentMessages.clear();
            });
        return true;
    }();
    (void)resetHooked;
    engine::GameObject* go = engine::GameObject::Create("MessengerHelper");
    messengerHelper = go->AddComponent<MessengerHelper>();
}

void Messenger::LogEmptyHandler(const std::string& eventType)
{
    engine::Debug::LogWarning("Messenger: ignoring an empty listener for event type " + eventType);
}

bool Messenger::HasEventListener(const std::string& eventType)
{
    SetUp();
    return eventTable.count(eventType) > 0;
}

void Messenger::MarkAsPermanent(const std::string& eventType)
{
    SetUp();
    // A name marked twice is stored twice, which does not change what Cleanup keeps.
    permanentMessages.push_back(eventType);
}

void Messenger::Cleanup()
{
    // No set-up here: the helper calls this while the world is being torn down.
    std::vector<std::string> toRemove;
    // Names are collected first and erased afterwards, because erasing an entry inside this loop
    // would invalidate the iterator it stands on.
    for (auto& [name, value] : eventTable)
    {
        bool permanent = std::any_of(permanentMessages.begin(), permanentMessages.end(),
                                     [&](const std::string& p) { return p == name; });
        if (!permanent)
            toRemove.push_back(name);
    }
    for (auto& name : toRemove)
        eventTable.erase(name);
}

void Messenger::PrintEventTable()
{
    SetUp();
    engine::Debug::Log("\t\t\t=== MESSENGER PrintEventTable ===");
    for (auto& [name, value] : eventTable)
        engine::Debug::Log("\t\t\t" + name + "\t\t" + (value ? value->SignatureName() : std::string()));
    engine::Debug::Log("\n");
}

// Runs before AddListener touches the table, so a mismatch throws with the existing listeners
// unchanged.
void Messenger::OnListenerAdding(const std::string& eventType, const std::type_info& signature,
                                 const std::string& signatureName)
{
    auto it = eventTable.find(eventType);
    if (it == eventTable.end())
        return; // the caller adds the name with the combined list
    const ListenerValue& stored = it->second;
    if (stored && stored->Signature() != signature)
        throw ListenerException(
            messenger_detail::AddMismatchText(eventType, stored->SignatureName(), signatureName));
}

void Messenger::OnListenerRemoving(const std::string& eventType, const std::type_info& signature,
                                   const std::string& signatureName)
{
    auto it = eventTable.find(eventType);
    // Removing from an unknown name is no error; RemoveListener then finds no entry either and
    // returns.
    if (it == eventTable.end())
        return;
    const ListenerValue& stored = it->second;
    if (!stored)
        throw ListenerException(messenger_detail::RemoveNullText(eventType));
    if (stored->Signature() != signature)
        throw ListenerException(
            messenger_detail::RemoveMismatchText(eventType, stored->SignatureName(), signatureName));
}

// Without gives null once the last handler is gone. With two listeners, the first removal leaves a
// list of one and the second leaves null, so the name is erased here and HasEventListener, which
// only looks for the name, turns false.
void Messenger::OnListenerRemoved(const std::string& eventType)
{
    auto it = eventTable.find(eventType);
    if (it != eventTable.end() && !it->second)
        eventTable.erase(it);
}

// Only builds the exception; DispatchEvent throws it.
Messenger::BroadcastException Messenger::CreateBroadcastSignatureException(const std::string& eventType)
{
    return BroadcastException(messenger_detail::BroadcastMismatchText(eventType));
}
