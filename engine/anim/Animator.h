#pragma once
// Animator: plays named states, each a clip (engine/anim/AnimationClip.h), on its object and the
// objects below it. One layer (0). A template lists the states and transitions:
//
//   {"type": "Animator", "defaultState": "idle",
//    "states": [{"name": "idle", "clip": "Anim/TankIdle"},
//               {"name": "fire", "motion": {"length": 0.3, "curves": [...]}}],
//    "transitions": [{"from": "fire", "to": "idle", "duration": 0.1, "exitTime": 1}]}
//
// A state's clip is a clip file ("clip", a resource path) or written inline ("motion").
//
// Timing: every enabled animator advances once a frame in step 4, after routines and tweens (so it
// wins over a tween of the same value, and LateUpdate sees the animated pose), by the scaled frame
// time (or unscaled, updateMode 1) times speed() times the state's speed. State changes (Play,
// CrossFade, transitions) show in the queries at once and in the pose at the next advance.
//
// Pose: each advance writes every value that some state animates: the current state's curves, the
// value found when the animator first bound its curves ("rest") for what the state leaves alone, and
// during a cross-fade the blend of both states (rotations slerped, switches at half-way).
//
// Disabling the component freezes the pose and the playback; enabling it again continues where it
// stopped (a freeze and its thaw). Re-activating the object after it was switched off (a pooled
// object reused) starts the default state again.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationColorTargets.h"
#include "engine/core/Component.h"
#include "engine/math/Vector4.h"

namespace engine
{
class GameObject;

// An advance reads clip, speed and the inline clip's events: they come first, in one cache line
// (the order of the fields in a file is their Fields order).
struct alignas(64) AnimatorState
{
    std::shared_ptr<AnimationClip> clip; // a clip file; wins over motion
    float speed = 1;
    AnimationClip motion; // an inline clip
    std::string name;

    template <class A> void Fields(A& a)
    {
        a("name", name);
        a("clip", clip);
        a("motion", motion);
        a("speed", speed);
    }

    AnimationClip& Motion() { return clip ? *clip : motion; }
    const AnimationClip& Motion() const { return clip ? *clip : motion; }
};

// An automatic change of state, named "from -> to". It is taken when the current state is `from`,
// no fade runs, the trigger (when one is named) was set, and, with hasExitTime, the state's normalized
// time has reached exitTime. It cross-fades over duration seconds.
struct AnimatorTransition
{
    std::string from;
    std::string to;
    float duration = 0.1f;
    bool hasExitTime = true;
    float exitTime = 1;
    std::string trigger;

    template <class A> void Fields(A& a)
    {
        a("from", from);
        a("to", to);
        a("duration", duration);
        a("hasExitTime", hasExitTime);
        a("exitTime", exitTime);
        a("trigger", trigger);
    }
};

struct AnimatorStateInfo
{
    std::string name; // empty: no state
    // Passes played: 0.5 is half-way through the first; it goes on past 1 (loops count up, a clip
    // played once holds its last pose).
    float normalizedTime = 0;
    float length = 0; // seconds of one pass
    float speed = 1;  // the state's speed
    bool loop = false;

    // "idle" or "Base Layer.idle".
    bool IsName(const std::string& stateName) const;
};

struct AnimatorTransitionInfo
{
    std::string name;         // "from -> to"; empty when no fade runs
    float normalizedTime = 0; // 0..1 through the fade
    float duration = 0;       // seconds

    bool IsName(const std::string& transitionName) const { return !name.empty() && name == transitionName; }
};

enum class AnimatorUpdateMode
{
    Normal = 0,       // scaled time: stops at time scale 0
    UnscaledTime = 1, // popups that animate while the game is paused
};

class Animator : public Behaviour
{
public:
    ~Animator() override;

    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

private:
    struct Playback
    {
        int state = -1;
        double time = 0;    // seconds into the state, not wrapped
        bool fresh = false; // not advanced yet: events at time 0 are due
    };
    // A kept colour's check reads the first three fields (and the colour target's first ones)
    // every frame: they come first, in one cache line per binding.
    struct alignas(64) Binding
    {
        Ref<GameObject> object;
        // "color" and "alpha": the last write found the value already there, read from a material
        // at this colour revision (0: not known). While that material is unchanged and the value to write
        // is the same, writing again would find it again and set nothing, so it is not repeated.
        uint64_t heldRevision = 0;
        ColorTarget color; // "color" and "alpha": what holds the object's colour
        AnimatedProperty kind = AnimatedProperty::None;
        int materialId = -1;
        int dims = 0;
        Vector4 rest;
        Vector4 heldValue;
    };

    // What every frame's pass reads of an animator that holds its pose, declared together (with
    // the public fields above) so that it takes a few cache lines rather than the whole object.
    float speed_ = 1;
    Playback current_;
    bool fading_ = false;
    bool fadeFromSnapshot_ = false;
    bool bound_ = false;
    bool poseValid_ = false;
    // pose_ is unchanged since an ApplyPose went through every binding: each binding that keeps
    // a colour (heldRevision) keeps the pose's value.
    bool poseChecked_ = false;
    // The state poseState_ does not change with time (constantStates_, read when it was sampled).
    bool poseConstant_ = false;
    // The state whose sample the pose is, outside a fade (-1: a blend, or not sampled since the
    // curves were bound). A state whose values do not change with time (constantStates_) keeps
    // that pose instead of sampling it again every advance.
    int poseState_ = -1;
    int32_t enabledSlot_ = -1; // in the frame pass's list, -1 when not in it
    std::vector<Binding> bindings_;
    std::vector<Vector4> pose_;
    std::vector<std::vector<int>> curveBindings_; // per state, per curve: binding index or -1

public:
    // The state played when the object becomes active; the first state when empty.
    std::string defaultState;

    template <class A> void Fields(A& a)
    {
        a("states", states);
        a("transitions", transitions);
        a("defaultState", defaultState);
        a("speed", speed_);
        a("updateMode", updateMode);
    }

    float speed() const { return speed_; }
    void SetSpeed(float value) { speed_ = value; }

    // Plays a state. normalizedTime given: from there. Not given: from the start, unless the state
    // is already playing (then it goes on, and a fade into it completes at once). An unknown state
    // logs a warning and changes nothing. Layer: -1 or 0.
    void Play(const std::string& stateName, int layer = -1,
              float normalizedTime = -std::numeric_limits<float>::infinity());
    // Blends from what plays now into the state over the given seconds; afterwards that state is the
    // current one. Into the state already playing (or already faded into): nothing. Interrupting a
    // fade blends on from the pose it had reached. seconds <= 0 is Play from the start.
    void CrossFade(const std::string& stateName, float seconds, int layer = -1,
                   float normalizedTime = -std::numeric_limits<float>::infinity());
    // Triggers stay set until a transition naming them is taken or they are reset.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);

    bool HasState(int layer, const std::string& stateName) const;
    int layerCount() const { return 1; }
    // The state playing (during a fade: the one faded out of).
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state faded into; empty without a fade.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;

    // Advances by deltaTime (times speed) and writes the pose now; nothing while disabled. The frame
    // pass calls it; tests and previews may too.
    void Evaluate(float deltaTime);
    // Binds the curves again (after states were edited or objects added below); the values found
    // now become the rest values.
    void Rebind();

    // Engine-internal: the frame pass over every enabled animator.
    static void UpdateAll();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Membership of the frame pass's list (Animator.cpp).
    bool IsListed() const;
    void List();
    void Unlist();
    static void CompactList();

    int FindState(const std::string& stateName) const;
    bool CheckLayer(int layer, const char* call) const;
    void Bind();
    void EnsureBound();
    void StartDefaultState();
    float StateLength(int state) const;
    AnimatorStateInfo InfoOf(const Playback& p) const;
    void BeginFade(int state, float seconds, double startTime);
    void EndFade();
    // Advances one playback, firing its events; false when a handler changed the state or the
    // animator is gone. self: this animator's handle, taken here before a handler runs if not yet.
    bool AdvancePlayback(Playback& p, float dt, bool fireEvents, Ref<Animator>& self);
    // The events of clip due since prev (AdvancePlayback, once time moved and the clip has events).
    bool FireEvents(Playback& p, const AnimationClip& clip, double prev, bool fresh);
    void TakeTransitions();
    void Sample(const Playback& p, std::vector<Vector4>& out) const;
    void ApplyPose();
    // True when writing v to b would find it there and set nothing (a colour kept unchanged).
    // compare false: v is known to be the value kept.
    bool StillHeld(const Binding& b, const Vector4& v, bool compare) const;
    Vector4 ReadValue(const Binding& b) const;
    void WriteValue(Binding& b, const Vector4& v);

    Playback next_;
    float fadeElapsed_ = 0;
    float fadeDuration_ = 0;
    uint64_t generation_ = 0; // bumped by every change of state
    bool restartOnEnable_ = false;
    std::vector<bool> constantStates_;
    std::vector<Vector4> source_, target_, snapshot_;
    std::vector<std::string> triggers_;
    std::vector<std::string> warnedEvents_;
};
} // namespace engine
