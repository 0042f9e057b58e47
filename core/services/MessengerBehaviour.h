#pragma once
// MessengerBehaviour: the messenger's rules on a table of one scene object, for listeners that
// belong to that object. Its signature errors throw std::runtime_error (not the Messenger types);
// a mismatched dispatch carries the event name as its message. Destroying the object drops the table.
#include <stdexcept>
#include <string>
#include <type_traits>

#include "core/services/ListenerList.h"
#include "core/services/MessengerCallback.h"
#include "engine/core/Component.h"

class MessengerBehaviour : public engine::Behaviour
{
public:
    ListenerTable eventTable;

    template <class... Args>
    void AddListener(const std::string& eventType, std::type_identity_t<MessengerCallback<Args...>> handler)
    {
        if (!handler)
        {
            LogEmptyHandler(eventType);
            return;
        }
        OnListenerAdding(eventType, typeid(MessengerCallback<Args...>),
                         MessengerCallback<Args...>::SignatureName());
        auto& stored = eventTable[eventType];
        stored = messenger_detail::Appended<Args...>(stored, handler);
    }

    template <class... Args>
    void RemoveListener(const std::string& eventType,
                        std::type_identity_t<MessengerCallback<Args...>> handler)
    {
        OnListenerRemoving(eventType, typeid(MessengerCallback<Args...>),
                           MessengerCallback<Args...>::SignatureName());
        auto it = eventTable.find(eventType);
        if (it == eventTable.end())
            return;
        it->second = messenger_detail::Without<Args...>(it->second, handler);
        if (!it->second)
            eventTable.erase(it);
    }

    template <class... Args>
    void DispatchEvent(const std::string& eventType, std::type_identity_t<Args>... args)
    {
        auto it = eventTable.find(eventType);
        if (it == eventTable.end())
            return;
        ListenerValue snapshot = it->second; // listeners may change the table while this runs
        auto* list = messenger_detail::As<Args...>(snapshot);
        if (!list)
            throw std::runtime_error(eventType);
        for (auto& handler : list->handlers)
            handler(args...);
    }

    bool HasEventListener(const std::string& eventType) const;
    void RemoveAllListeners();

    void OnDestroy() override;

private:
    static void LogEmptyHandler(const std::string& eventType);
    void OnListenerAdding(const std::string& eventType, const std::type_info& signature,
                          const std::string& signatureName) const;
    void OnListenerRemoving(const std::string& eventType, const std::type_info& signature,
                            const std::string& signatureName) const;
};
