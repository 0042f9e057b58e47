/*
 * Keeps a map from function name to handler, which the animator queries through Find as each due
 * event fires.
 */
#include "engine/anim/AnimationEvents.h"

#include <map>

namespace engine
{
namespace
{
// Leaked on purpose: handlers are registered from static initialisers and used until exit.
std::map<std::string, AnimationEventHandler>& Handlers()
{
    static auto* h = new std::map<std::string, AnimationEventHandler>();
    return *h;
}
} // namespace

void AnimationEvents::Register(const std::string& function, AnimationEventHandler handler)
{
    // An empty handler removes the name, so a stored one can be called unchecked.
    if (handler)
        Handlers()[function] = std::move(handler);
    else
        Handlers().erase(function);
}

void AnimationEvents::Unregister(const std::string& function)
{
    Handlers().erase(function);
}

bool AnimationEvents::IsRegistered(const std::string& function)
{
    return Handlers().count(function) > 0;
}

const AnimationEventHandler* AnimationEvents::Find(const std::string& function)
{
    auto it = Handlers().find(function);
    // Points into the map: other registrations leave it valid, but erasing this name does not.
    return it == Handlers().end() ? nullptr : &it->second;
}
} // namespace engine
