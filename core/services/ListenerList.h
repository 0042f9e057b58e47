#pragma once
// The listener value stored under one event name: every handler of one signature, in the order
// added. Values are immutable and shared, so a dispatch keeps invoking the list it read at its
// start while its listeners add or remove others.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/services/MessengerCallback.h"

class ListenerList
{
public:
    virtual ~ListenerList() = default;
    virtual const std::type_info& Signature() const = 0;
    virtual std::string SignatureName() const = 0;
    virtual size_t Count() const = 0;
};

template <class... Args> class TypedListenerList final : public ListenerList
{
public:
    std::vector<MessengerCallback<Args...>> handlers;

    const std::type_info& Signature() const override { return typeid(MessengerCallback<Args...>); }
    std::string SignatureName() const override { return MessengerCallback<Args...>::SignatureName(); }
    size_t Count() const override { return handlers.size(); }
};

// Null is the empty value.
using ListenerValue = std::shared_ptr<const ListenerList>;
using ListenerTable = std::map<std::string, ListenerValue>;

namespace messenger_detail
{
std::string AddMismatchText(const std::string& eventType, const std::string& current,
                            const std::string& adding);
std::string RemoveNullText(const std::string& eventType);
std::string RemoveMismatchText(const std::string& eventType, const std::string& current,
                               const std::string& removing);
std::string BroadcastMismatchText(const std::string& eventType);

// The stored list when it has exactly this signature, else null.
template <class... Args> const TypedListenerList<Args...>* As(const ListenerValue& value)
{
    if (!value || value->Signature() != typeid(MessengerCallback<Args...>))
        return nullptr;
    return static_cast<const TypedListenerList<Args...>*>(value.get());
}

template <class... Args>
ListenerValue Appended(const ListenerValue& stored, const MessengerCallback<Args...>& handler)
{
    auto list = std::make_shared<TypedListenerList<Args...>>();
    if (auto* old = As<Args...>(stored))
        list->handlers = old->handlers;
    list->handlers.push_back(handler);
    return list;
}

// Without the last occurrence of handler; null when nothing is left.
template <class... Args>
ListenerValue Without(const ListenerValue& stored, const MessengerCallback<Args...>& handler)
{
    auto* old = As<Args...>(stored);
    if (!old)
        return stored;
    auto it = std::find(old->handlers.rbegin(), old->handlers.rend(), handler);
    if (it == old->handlers.rend())
        return stored;
    auto list = std::make_shared<TypedListenerList<Args...>>();
    list->handlers = old->handlers;
    list->handlers.erase(std::next(it).base() - old->handlers.begin() + list->handlers.begin());
    if (list->handlers.empty())
        return nullptr;
    return list;
}
} // namespace messenger_detail
