#pragma once
// Messenger: the process-wide table from event name to typed listeners of zero to three arguments.
// Senders and listeners share only the name and the argument types; a listener or a dispatch whose
// types differ from those already registered is a programming error and throws (the only place
// the game uses exceptions). Cleanup drops every listener before each scene change.
//
//   Messenger::AddListener<TankBasicVO>("tank_unlocked", {this, &PartLevelPopCtr::OnTankUnlocked});
//   Messenger::DispatchEvent<TankBasicVO>("tank_unlocked", row);
//   Messenger::RemoveListener<TankBasicVO>("tank_unlocked", {this, &PartLevelPopCtr::OnTankUnlocked});
#include <exception>
#include <string>
#include <type_traits>
#include <vector>

#include "core/services/ListenerList.h"
#include "core/services/MessengerCallback.h"
#include "engine/core/Object.h"

class MessengerHelper;

class Messenger
{
public:
    Messenger() = delete;

    // A listener signature does not match the one registered under its name.
    class ListenerException : public std::exception
    {
    public:
        explicit ListenerException(std::string message) : message_(std::move(message)) {}
        const char* what() const noexcept override { return message_.c_str(); }

    private:
        std::string message_;
    };

    // A dispatch signature does not match the registered listeners.
    class BroadcastException : public std::exception
    {
    public:
        explicit BroadcastException(std::string message) : message_(std::move(message)) {}
        const char* what() const noexcept override { return message_.c_str(); }

    private:
        std::string message_;
    };

    // The helper component on the persistent object "MessengerHelper", created at set-up.
    static inline engine::Ref<MessengerHelper> messengerHelper;
    static inline ListenerTable eventTable;
    // Names that Cleanup keeps.
    static inline std::vector<std::string> permanentMessages;

    template <class... Args>
    static void AddListener(const std::string& eventType,
                            std::type_identity_t<MessengerCallback<Args...>> handler)
    {
        SetUp();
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
    static void RemoveListener(const std::string& eventType,
                               std::type_identity_t<MessengerCallback<Args...>> handler)
    {
        SetUp();
        OnListenerRemoving(eventType, typeid(MessengerCallback<Args...>),
                           MessengerCallback<Args...>::SignatureName());
        auto it = eventTable.find(eventType);
        if (it == eventTable.end())
            return;
        it->second = messenger_detail::Without<Args...>(it->second, handler);
        OnListenerRemoved(eventType);
    }

    template <class... Args>
    static void DispatchEvent(const std::string& eventType, std::type_identity_t<Args>... args)
    {
        SetUp();
        OnBroadcasting();
        auto it = eventTable.find(eventType);
        if (it == eventTable.end())
            return;
        ListenerValue snapshot = it->second; // listeners may change the table while this runs
        auto* list = messenger_detail::As<Args...>(snapshot);
        if (!list)
            throw CreateBroadcastSignatureException(eventType);
        for (auto& handler : list->handlers)
            handler(args...);
    }

    static bool HasEventListener(const std::string& eventType);
    static void MarkAsPermanent(const std::string& eventType);
    // Deletes every event name that is not permanent, with all its listeners.
    static void Cleanup();
    static void PrintEventTable();

private:
    static void SetUp();
    static void LogEmptyHandler(const std::string& eventType);
    static void OnListenerAdding(const std::string& eventType, const std::type_info& signature,
                                 const std::string& signatureName);
    static void OnListenerRemoving(const std::string& eventType, const std::type_info& signature,
                                   const std::string& signatureName);
    static void OnListenerRemoved(const std::string& eventType);
    static void OnBroadcasting() {}
    static BroadcastException CreateBroadcastSignatureException(const std::string& eventType);
};
