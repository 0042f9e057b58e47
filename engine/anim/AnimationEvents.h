#pragma once
// Handlers of animation events, registered by name in code. A clip's event names its handler
// ("function"); the animator calls the handler registered under that name with itself and the event.
// Nothing is ever looked up on an object by a name from data: only what code registered here runs.
//
//   AnimationEvents::Register("OnAnimCompleted", [](Animator& a, const AnimationEvent&) {
//       if (auto* story = a.GetComponentInParent<OpenStoryCtr>())
//           story->OnAnimCompleted();
//   });
#include <functional>
#include <string>

namespace engine
{
class Animator;
struct AnimationEvent;

using AnimationEventHandler = std::function<void(Animator& animator, const AnimationEvent& event)>;

class AnimationEvents
{
public:
    // Replaces a handler already registered under the name.
    static void Register(const std::string& function, AnimationEventHandler handler);
    static void Unregister(const std::string& function);
    static bool IsRegistered(const std::string& function);
    // Null when nothing is registered under the name.
    static const AnimationEventHandler* Find(const std::string& function);
};
} // namespace engine
