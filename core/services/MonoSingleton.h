#pragma once
// MonoSingleton<T>: base of the scene controllers and popups that exist once per scene. The first
// instance of T becomes T::Instance(); a later one removes its own object as it wakes. Instance()
// holds a weak handle, so it reads null once the instance's object is gone (with its scene, say)
// and the next instance takes over without anyone clearing it.
//
// A duplicate's object is deactivated at once (no further steps, not found, its later components
// never wake) and freed at the end of the frame: freeing it inside its own Awake would pull the
// object out from under the engine's activation walk.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

// The parts that do not depend on T: the full-screen popup canvas walk.
class MonoSingletonBase : public engine::Behaviour
{
public:
    bool IsFullPop = false;

    // After a full-screen home popup opened: switch off the home screen's canvas and the canvases
    // of the popup's earlier siblings. Nothing when the popup has no canvas of its own.
    void Showedid();
    // When it starts to close: switch the earlier siblings' canvases back on, nearest first, and
    // stop at one tagged "Pop" (another full-screen popup lies beneath, the home stays off);
    // without such a sibling the home screen's canvas comes back on too.
    void WillHide();

protected:
    // True when this instance found a live first one and removed itself; a derived Awake that
    // calls the base one returns at once then.
    bool IsDuplicate() const { return duplicate_; }
    void RemoveSelfAsDuplicate();

private:
    bool duplicate_ = false;
};

template <class T> class MonoSingleton : public MonoSingletonBase
{
public:
    static T* Instance() { return instance_.get(); }

    void Awake() override
    {
        if (instance_)
        {
            RemoveSelfAsDuplicate();
            return;
        }
        instance_ = static_cast<T*>(this);
    }

private:
    static inline engine::Ref<T> instance_;
};
