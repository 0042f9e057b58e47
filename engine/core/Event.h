#pragma once
// Delegates: Action is a single callback; Event is multicast with tokens to remove a handler.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine
{
template <class... Args> using Action = std::function<void(Args...)>;

template <class... Args> class Event
{
public:
    using Token = uint64_t;

    Token Add(Action<Args...> handler)
    {
        Token t = ++lastToken_;
        handlers_.push_back({t, std::move(handler)});
        return t;
    }
    void Remove(Token token)
    {
        handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                       [token](const Entry& e) { return e.token == token; }),
                        handlers_.end());
    }
    void Clear() { handlers_.clear(); }
    bool Empty() const { return handlers_.empty(); }
    size_t Count() const { return handlers_.size(); }

    // Handlers added or removed during the call take effect for the next one.
    void Invoke(Args... args) const
    {
        auto copy = handlers_;
        for (auto& e : copy)
            if (e.handler)
                e.handler(args...);
    }

private:
    struct Entry
    {
        Token token;
        Action<Args...> handler;
    };
    std::vector<Entry> handlers_;
    Token lastToken_ = 0;
};
} // namespace engine
