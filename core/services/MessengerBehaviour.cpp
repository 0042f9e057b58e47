/*
 * Keeps a separate listener table for each component, using the same shared list helpers as the
 * process-wide messenger but needing no set-up or helper object. The header's templates call the
 * two checks here before they change the table, so a signature mismatch throws and leaves it as it
 * was.
 */
#include "core/services/MessengerBehaviour.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"

REGISTER_COMPONENT(MessengerBehaviour);

bool MessengerBehaviour::HasEventListener(const std::string& eventType) const
{
    return eventTable.count(eventType) > 0;
}

void MessengerBehaviour::RemoveAllListeners()
{
    // A dispatch already running holds its own reference to its list, so it still goes through the
    // remaining handlers after the table is emptied.
    eventTable = ListenerTable();
}

void MessengerBehaviour::OnDestroy()
{
    RemoveAllListeners();
}

void MessengerBehaviour::LogEmptyHandler(const std::string& eventType)
{
    engine::Debug::LogWarning("MessengerBehaviour: ignoring an empty listener for event type " + eventType);
}

void MessengerBehaviour::OnListenerAdding(const std::string& eventType, const std::type_info& signature,
                                          const std::string& signatureName) const
{
    auto it = eventTable.find(eventType);
    // A name with a null list accepts a listener of any signature, whereas removing from such a
    // name throws.
    if (it == eventTable.end() || !it->second)
        return;
    if (it->second->Signature() != signature)
        throw std::runtime_error(
            messenger_detail::AddMismatchText(eventType, it->second->SignatureName(), signatureName));
}

void MessengerBehaviour::OnListenerRemoving(const std::string& eventType, const std::type_info& signature,
                                            const std::string& signatureName) const
{
    auto it = eventTable.find(eventType);
    if (it == eventTable.end())
        return;
    if (!it->second)
        throw std::runtime_error(messenger_detail::RemoveNullText(eventType));
    if (it->second->Signature() != signature)
        throw std::runtime_error(
            messenger_detail::RemoveMismatchText(eventType, it->second->SignatureName(), signatureName));
}
