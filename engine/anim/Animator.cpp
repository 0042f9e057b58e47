#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/anim/AnimationColorTargets.h"
#include "engine/anim/AnimationColorTargetsInline.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/json/Json.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace engine
{
REGISTER_COMPONENT(Animator);
// Templates name clip files in their fields: the loader must be there before any template is read.
static const bool kClipLoaderRegistered = (AnimationClip::RegisterLoader(), true);

namespace
{
// Passes of a looping clip whose events one advance may fire (a tiny clip in a long frame).
constexpr int kMaxEventPasses = 64;

// The enabled animators in the order they were enabled, which is the order the frame pass runs
// them. Each knows its slot, so enabling and disabling (a pooled shot, every use) cost no search;
// a disabled one leaves a hole, closed before the next pass (or once holes are half the list), so
// the others keep their order.
struct EnabledList
{
    struct Entry
    {
        Animator* animator = nullptr; // null: a hole
        Ref<Animator> ref;            // taken when it joined, so the pass need not read the animator
    };
    std::vector<Entry> items;
    size_t holes = 0;
    // Bumped whenever one leaves (and when the list is emptied). An animator leaves before it is
    // gone, so while the count stands every animator listed when it was read is alive.
    uint64_t changes = 0;
};

EnabledList& Enabled()
{
    static auto* v = new EnabledList();
    return *v;
}
} // namespace

bool Animator::IsListed() const
{
    const auto& items = Enabled().items;
    return enabledSlot_ >= 0 && static_cast<size_t>(enabledSlot_) < items.size() &&
           items[static_cast<size_t>(enabledSlot_)].animator == this;
}

void Animator::List()
{
    if (IsListed())
        return;
    auto& list = Enabled();
    enabledSlot_ = static_cast<int32_t>(list.items.size());
    list.items.push_back({this, Ref<Animator>(this)});
}

void Animator::Unlist()
{
    if (!IsListed())
        return;
    auto& list = Enabled();
    list.items[static_cast<size_t>(enabledSlot_)] = {};
    enabledSlot_ = -1;
    ++list.changes;
    if (++list.holes * 2 > list.items.size())
        CompactList();
}

void Animator::CompactList()
{
    auto& list = Enabled();
    if (list.holes == 0)
        return;
    size_t out = 0;
    for (const EnabledList::Entry& e : list.items)
        if (e.animator)
        {
            e.animator->enabledSlot_ = static_cast<int32_t>(out);
            list.items[out++] = e;
        }
    list.items.resize(out);
    list.holes = 0;
}

namespace
{
void EnsureFrameHook()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    // After routines, invokes and tweens (order 0) of step 4.
    FrameHooks::Add(FramePhase::AfterRoutines, &Animator::UpdateAll, 50);
    FrameHooks::AddReset([] {
        Enabled().items.clear();
        Enabled().holes = 0;
        ++Enabled().changes;
    });
}

std::string Who(const Animator& a)
{
    return "Animator on '" + (a.gameObject() ? a.gameObject()->name : std::string()) + "'";
}

bool IsDefaultTime(float normalizedTime)
{
    return std::isinf(normalizedTime) && normalizedTime < 0;
}

bool Same3(const Vector3& a, const Vector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
// Euler angles read back from a rotation give it again only to a few ulps.
bool SameRotation(const Quaternion& a, const Quaternion& b)
{
    constexpr float kTolerance = 1e-6f;
    return std::fabs(a.x - b.x) < kTolerance && std::fabs(a.y - b.y) < kTolerance &&
           std::fabs(a.z - b.z) < kTolerance && std::fabs(a.w - b.w) < kTolerance;
}
bool SameColor(const Color& a, const Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
bool SameBits(const Vector4& a, const Vector4& b)
{
    return std::memcmp(&a, &b, sizeof(Vector4)) == 0;
}

// A curve whose value is the same at every time: no key, one key, or keys all equal that are held
// or joined by straight lines (a + (a - a) * s is a exactly; a smooth curve's weights are not).
bool IsConstant(const AnimationCurve& curve)
{
    if (curve.keys.size() <= 1)
        return true;
    if (curve.mode == CurveInterpolation::Smooth)
        return false;
    const KeyValue& first = curve.keys.front().value;
    for (const Keyframe& k : curve.keys)
        for (int c = 0; c < curve.dims; ++c)
            if (!(k.value.v[c] == first.v[c]) || !std::isfinite(k.value.v[c]))
                return false;
    return true;
}

Vector4 Blend(AnimatedProperty kind, const Vector4& a, const Vector4& b, float w)
{
    if (w <= 0)
        return a;
    if (w >= 1)
        return b;
    switch (kind)
    {
    case AnimatedProperty::Active:
        return w >= 0.5f ? b : a;
    case AnimatedProperty::LocalEulerAngles:
    {
        Quaternion q = Quaternion::Slerp(Quaternion::Euler(Vector3(a.x, a.y, a.z)),
                                         Quaternion::Euler(Vector3(b.x, b.y, b.z)), w);
        return Vector4(q.eulerAngles());
    }
    default:
        return Vector4(a.x + (b.x - a.x) * w, a.y + (b.y - a.y) * w, a.z + (b.z - a.z) * w,
                       a.w + (b.w - a.w) * w);
    }
}
} // namespace

bool AnimatorStateInfo::IsName(const std::string& stateName) const
{
    if (name.empty())
        return false;
    static const std::string kLayer = "Base Layer.";
    return stateName == name || (stateName.size() == kLayer.size() + name.size() &&
                                 stateName.compare(0, kLayer.size(), kLayer) == 0 &&
                                 stateName.compare(kLayer.size(), std::string::npos, name) == 0);
}

Animator::~Animator()
{
    Unlist();
}

void Animator::OnEnable()
{
    EnsureFrameHook();
    List();
    if (restartOnEnable_ || current_.state < 0 || current_.state >= static_cast<int>(states.size()))
        StartDefaultState();
    restartOnEnable_ = false;
}

void Animator::OnDisable()
{
    Unlist();
    // Still enabled here: the object was switched off (or is going), not the component.
    restartOnEnable_ = enabled();
}

void Animator::UpdateAll()
{
    // The list of the frame before lends its storage, so a frame allocates nothing (a pass started
    // from inside this one finds it taken and makes its own).
    static std::vector<EnabledList::Entry> spare;
    std::vector<EnabledList::Entry> list = std::move(spare);
    CompactList();
    EnabledList& enabled = Enabled();
    list.assign(enabled.items.begin(), enabled.items.end());
    // While none has left since the copy, each animator in it is alive: its pointer is used as it
    // is, and its handle (a look-up in the object table) only after one left.
    const uint64_t changes = enabled.changes;
    // isActiveAndEnabled, read in place: a call per animator otherwise.
    for (const EnabledList::Entry& e : list)
        if (Animator* a = enabled.changes == changes ? e.animator : e.ref.get();
            a && a->enabled() && a->gameObject() && a->gameObject()->activeInHierarchy())
            a->Evaluate(a->updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime()
                                                                          : Time::deltaTime());
    list.clear();
    spare = std::move(list);
}

int Animator::FindState(const std::string& stateName) const
{
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName)
            return static_cast<int>(i);
    return -1;
}

bool Animator::CheckLayer(int layer, const char* call) const
{
    if (layer == -1 || layer == 0)
        return true;
    Debug::LogWarning(Who(*this) + ": " + call + ": no layer " + std::to_string(layer));
    return false;
}

bool Animator::HasState(int layer, const std::string& stateName) const
{
    return (layer == -1 || layer == 0) && FindState(stateName) >= 0;
}

float Animator::StateLength(int state) const
{
    const AnimationClip& clip = states[static_cast<size_t>(state)].Motion();
    return clip.prepared() ? clip.duration() : 0;
}

void Animator::StartDefaultState()
{
    int s = -1;
    if (!states.empty())
    {
        s = defaultState.empty() ? 0 : FindState(defaultState);
        if (s < 0)
        {
            Debug::LogWarning(Who(*this) + ": no default state '" + defaultState + "'; playing '" +
                              states[0].name + "'");
            s = 0;
        }
    }
    EndFade();
    current_ = Playback{s, 0, true};
    triggers_.clear();
    ++generation_;
}

void Animator::Bind()
{
    bindings_.clear();
    curveBindings_.assign(states.size(), {});
    constantStates_.assign(states.size(), true);
    GameObject* self = gameObject();
    for (size_t s = 0; s < states.size(); ++s)
    {
        AnimationClip& clip = states[s].Motion();
        if (!clip.prepared())
            clip.Prepare();
        for (const AnimationCurve& curve : clip.curves)
        {
            int index = -1;
            GameObject* target = nullptr;
            if (curve.kind != AnimatedProperty::None && self)
            {
                if (curve.path.empty())
                    target = self;
                else if (Transform* t = transform()->Find(curve.path))
                    target = t->gameObject();
                else
                    Debug::LogWarning(Who(*this) + ": state '" + states[s].name + "' animates '" +
                                      curve.path + "', which is not below it");
            }
            if (target)
            {
                const int materialId = curve.kind == AnimatedProperty::MaterialFloat
                                           ? Shader::PropertyToID(curve.materialProperty)
                                           : -1;
                for (size_t b = 0; b < bindings_.size(); ++b)
                    if (bindings_[b].object.get() == target && bindings_[b].kind == curve.kind &&
                        bindings_[b].materialId == materialId)
                        index = static_cast<int>(b);
                if (index < 0)
                {
                    Binding b;
                    b.object = target;
                    b.kind = curve.kind;
                    b.materialId = materialId;
                    b.dims = curve.dims;
                    b.rest = ReadValue(b);
                    bindings_.push_back(b);
                    index = static_cast<int>(bindings_.size()) - 1;
                }
            }
            curveBindings_[s].push_back(index);
            if (index >= 0 && !IsConstant(curve))
                constantStates_[s] = false;
        }
    }
    for (const AnimatorTransition& t : transitions)
        if (FindState(t.from) < 0 || FindState(t.to) < 0)
            Debug::LogWarning(Who(*this) + ": transition '" + t.from + " -> " + t.to +
                              "' names a missing state");
    bound_ = true;
    poseValid_ = false;
    poseState_ = -1;
}

void Animator::Rebind()
{
    bound_ = false;
    Bind();
    if (current_.state >= static_cast<int>(states.size()))
        StartDefaultState();
    ++generation_;
}

void Animator::EnsureBound()
{
    if (!bound_ || curveBindings_.size() != states.size())
        Bind();
    if (current_.state < 0 || current_.state >= static_cast<int>(states.size()))
        StartDefaultState();
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime)
{
    if (!CheckLayer(layer, "Play"))
        return;
    const int s = FindState(stateName);
    if (s < 0)
    {
        Debug::LogWarning(Who(*this) + ": Play: no state '" + stateName + "'");
        return;
    }
    EnsureBound();
    if (IsDefaultTime(normalizedTime))
    {
        if (fading_ && next_.state == s)
        {
            current_ = next_;
            EndFade();
            ++generation_;
            return;
        }
        if (current_.state == s)
        {
            if (fading_)
            {
                EndFade();
                ++generation_;
            }
            return;
        }
        normalizedTime = 0;
    }
    EndFade();
    current_ = Playback{s, static_cast<double>(normalizedTime) * StateLength(s), true};
    ++generation_;
}

void Animator::CrossFade(const std::string& stateName, float seconds, int layer, float normalizedTime)
{
    if (!CheckLayer(layer, "CrossFade"))
        return;
    const int s = FindState(stateName);
    if (s < 0)
    {
        Debug::LogWarning(Who(*this) + ": CrossFade: no state '" + stateName + "'");
        return;
    }
    EnsureBound();
    const bool fromStart = IsDefaultTime(normalizedTime);
    if (!(seconds > 0) || current_.state < 0)
    {
        Play(stateName, layer, fromStart ? 0 : normalizedTime);
        return;
    }
    if ((fading_ ? next_.state : current_.state) == s)
        return;
    BeginFade(s, seconds, fromStart ? 0 : static_cast<double>(normalizedTime) * StateLength(s));
}

void Animator::BeginFade(int state, float seconds, double startTime)
{
    if (fading_)
    {
        // Interrupted: blend on from the pose reached, with the state faded into as the current one.
        if (poseValid_)
        {
            snapshot_ = pose_;
            fadeFromSnapshot_ = true;
        }
        current_ = next_;
    }
    next_ = Playback{state, startTime, true};
    fading_ = true;
    fadeElapsed_ = 0;
    fadeDuration_ = seconds;
    ++generation_;
}

void Animator::EndFade()
{
    fading_ = false;
    fadeFromSnapshot_ = false;
    fadeElapsed_ = 0;
    fadeDuration_ = 0;
    next_ = Playback();
}

void Animator::SetTrigger(const std::string& name)
{
    if (std::find(triggers_.begin(), triggers_.end(), name) == triggers_.end())
        triggers_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name)
{
    triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), name), triggers_.end());
}

AnimatorStateInfo Animator::InfoOf(const Playback& p) const
{
    AnimatorStateInfo info;
    if (p.state < 0 || p.state >= static_cast<int>(states.size()))
        return info;
    const AnimatorState& st = states[static_cast<size_t>(p.state)];
    info.name = st.name;
    info.length = StateLength(p.state);
    info.normalizedTime = info.length > 0 ? static_cast<float>(p.time / info.length) : 1.0f;
    info.speed = st.speed;
    info.loop = st.Motion().loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const
{
    return CheckLayer(layer, "GetCurrentAnimatorStateInfo") ? InfoOf(current_) : AnimatorStateInfo();
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const
{
    return CheckLayer(layer, "GetNextAnimatorStateInfo") && fading_ ? InfoOf(next_) : AnimatorStateInfo();
}

bool Animator::IsInTransition(int layer) const
{
    return (layer == -1 || layer == 0) && fading_;
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const
{
    AnimatorTransitionInfo info;
    if (!CheckLayer(layer, "GetAnimatorTransitionInfo") || !fading_)
        return info;
    info.name = InfoOf(current_).name + " -> " + InfoOf(next_).name;
    info.duration = fadeDuration_;
    info.normalizedTime = fadeDuration_ > 0 ? Mathf::Clamp01(fadeElapsed_ / fadeDuration_) : 1.0f;
    return info;
}

void Animator::Evaluate(float deltaTime)
{
    if (!enabled() || states.empty())
        return;
    if (!bound_ || curveBindings_.size() != states.size() || current_.state < 0 ||
        current_.state >= static_cast<int>(states.size()))
        EnsureBound();
    // Only event handlers run game code here, and a pass through them that leaves the animator
    // gone reports false: while an advance is steady the animator is known to be alive. The
    // handle is taken before the first handler runs (AdvancePlayback), not by every advance.
    Ref<Animator> self;
    const float dt = deltaTime * speed_;
    bool steady = AdvancePlayback(current_, dt * states[static_cast<size_t>(current_.state)].speed,
                                  !fadeFromSnapshot_, self);
    if (!steady && !self)
        return;
    if (steady && fading_)
    {
        steady = AdvancePlayback(next_, dt * states[static_cast<size_t>(next_.state)].speed, true, self);
        if (!steady && !self)
            return;
        if (steady)
        {
            fadeElapsed_ += std::fabs(dt);
            if (fadeElapsed_ >= fadeDuration_)
            {
                current_ = next_;
                EndFade();
                ++generation_;
            }
        }
    }
    if (steady && !fading_ && !transitions.empty())
        TakeTransitions();
    ApplyPose();
}

inline bool Animator::AdvancePlayback(Playback& p, float dt, bool fireEvents, Ref<Animator>& self)
{
    const double prev = p.time;
    const bool fresh = p.fresh;
    p.time = std::max(0.0, prev + dt);
    p.fresh = false;
    const AnimationClip& clip = states[static_cast<size_t>(p.state)].Motion();
    if (!fireEvents || clip.events.empty() || p.time < prev || (p.time == prev && !fresh))
        return true;
    if (!self.WasAssigned())
        self = Ref<Animator>(this);
    return FireEvents(p, clip, prev, fresh);
}

bool Animator::FireEvents(Playback& p, const AnimationClip& clip, double prev, bool fresh)
{

    // Events due in (prev, now], or [prev, now] on the first advance of the state, in time order.
    std::vector<AnimationEvent> due;
    auto collect = [&](double offset)
    {
        for (const AnimationEvent& e : clip.events)
        {
            const double t = offset + e.time;
            if ((fresh ? t >= prev : t > prev) && t <= p.time)
                due.push_back(e);
        }
    };
    const double length = clip.duration();
    if (!clip.loop || length <= 0)
        collect(0);
    else
    {
        auto first = static_cast<int64_t>(std::floor(prev / length));
        const auto last = static_cast<int64_t>(std::floor(p.time / length));
        first = std::max(first, last - kMaxEventPasses);
        for (int64_t k = first; k <= last; ++k)
            collect(static_cast<double>(k) * length);
    }

    Ref<Animator> self(this);
    const uint64_t generation = generation_;
    for (const AnimationEvent& e : due)
    {
        const AnimationEventHandler* handler = AnimationEvents::Find(e.function);
        if (!handler)
        {
            if (std::find(warnedEvents_.begin(), warnedEvents_.end(), e.function) == warnedEvents_.end())
            {
                warnedEvents_.push_back(e.function);
                Debug::LogWarning(Who(*this) + ": no handler registered for the animation event '" +
                                  e.function + "'");
                if (!self)
                    return false; // a log listener took it
            }
            continue;
        }
        AnimationEventHandler call = *handler; // it may unregister itself
        call(*this, e);
        if (!self || generation_ != generation)
            return false;
    }
    return true;
}

void Animator::TakeTransitions()
{
    if (transitions.empty())
        return;
    const std::string& from = states[static_cast<size_t>(current_.state)].name;
    // As GetCurrentAnimatorStateInfo has it, without copying the state's name every advance.
    const float length = StateLength(current_.state);
    const float normalized = length > 0 ? static_cast<float>(current_.time / length) : 1.0f;
    for (const AnimatorTransition& t : transitions)
    {
        if (t.from != from || (t.trigger.empty() && !t.hasExitTime))
            continue;
        if (!t.trigger.empty() && std::find(triggers_.begin(), triggers_.end(), t.trigger) == triggers_.end())
            continue;
        if (t.hasExitTime && normalized < t.exitTime)
            continue;
        const int to = FindState(t.to);
        if (to < 0)
            continue;
        if (!t.trigger.empty())
            ResetTrigger(t.trigger);
        if (t.duration > 0)
            BeginFade(to, t.duration, 0);
        else
        {
            current_ = Playback{to, 0, true};
            ++generation_;
        }
        return;
    }
}

void Animator::Sample(const Playback& p, std::vector<Vector4>& out) const
{
    out.resize(bindings_.size());
    for (size_t i = 0; i < bindings_.size(); ++i)
        out[i] = bindings_[i].rest;
    if (p.state < 0)
        return;
    const AnimationClip& clip = states[static_cast<size_t>(p.state)].Motion();
    const std::vector<int>& map = curveBindings_[static_cast<size_t>(p.state)];
    const double length = clip.duration();
    double t = p.time;
    if (length <= 0)
        t = 0;
    else if (clip.loop)
        t = std::fmod(t, length);
    else
        t = std::min(t, length);
    for (size_t c = 0; c < clip.curves.size() && c < map.size(); ++c)
    {
        if (map[c] < 0)
            continue;
        float v[4];
        clip.curves[c].Evaluate(static_cast<float>(t), v);
        out[static_cast<size_t>(map[c])] = Vector4(v[0], v[1], v[2], v[3]);
    }
}

inline bool Animator::StillHeld(const Binding& b, const Vector4& v, bool compare) const
{
    if (b.heldRevision == 0 || (compare && !SameBits(b.heldValue, v)))
        return false;
    GameObject* go = b.object.get();
    return go && b.color.StillReads(*go, b.heldRevision);
}

void Animator::ApplyPose()
{
    if (bindings_.empty())
        return;
    if (fading_)
    {
        if (fadeFromSnapshot_ && snapshot_.size() == bindings_.size())
            source_ = snapshot_;
        else
            Sample(current_, source_);
        Sample(next_, target_);
        const float w = fadeDuration_ > 0 ? Mathf::Clamp01(fadeElapsed_ / fadeDuration_) : 1.0f;
        pose_.resize(bindings_.size());
        for (size_t i = 0; i < bindings_.size(); ++i)
            pose_[i] = Blend(bindings_[i].kind, source_[i], target_[i], w);
        poseState_ = -1;
        poseChecked_ = false;
    }
    else if (!poseValid_ || poseState_ != current_.state || current_.state < 0 || !poseConstant_ ||
             pose_.size() != bindings_.size())
    {
        // A state whose values do not move keeps the pose sampled before; it is still written
        // below, since something else may have changed a value since (the animator wins over a
        // tween of the same value). Whether it moves is kept with the pose: only Bind changes
        // constantStates_, and it forgets the pose's state.
        Sample(current_, pose_);
        poseState_ = current_.state;
        poseConstant_ = current_.state >= 0 && constantStates_[static_cast<size_t>(current_.state)];
        poseChecked_ = false;
    }
    poseValid_ = true;

    // Writing can wake objects (switched on by a curve) whose steps call back into this animator,
    // which may bind its curves again: each binding is written from a copy, and what the copy
    // found of its colour holder is kept only while the bindings are the same.
    // Taken at the first write: nothing before it can change either.
    // The bounds are read again only after a write (the one place the lists can change).
    // A pose kept since a pass that went through every binding is what each kept colour holds.
    Ref<Animator> self;
    uint64_t generation = 0;
    size_t n = std::min(bindings_.size(), pose_.size());
    const Binding* held = bindings_.data();
    const Vector4* values = pose_.data();
    bool compare = !poseChecked_;
    for (size_t i = 0; i < n; ++i)
    {
        if (StillHeld(held[i], values[i], compare))
            continue;
        if (!self.WasAssigned())
        {
            self = Ref<Animator>(this);
            generation = generation_;
        }
        Binding b = bindings_[i];
        WriteValue(b, pose_[i]);
        if (!self || generation_ != generation)
            return;
        bindings_[i].color = b.color;
        bindings_[i].heldRevision = b.heldRevision;
        bindings_[i].heldValue = b.heldValue;
        n = std::min(bindings_.size(), pose_.size());
        held = bindings_.data();
        values = pose_.data();
        compare = !poseChecked_;
    }
    poseChecked_ = true;
}

Vector4 Animator::ReadValue(const Binding& b) const
{
    GameObject* go = b.object.get();
    if (!go)
        return {};
    Transform* t = go->transform();
    switch (b.kind)
    {
    case AnimatedProperty::LocalPosition:
        return Vector4(t->localPosition());
    case AnimatedProperty::LocalEulerAngles:
        return Vector4(t->localEulerAngles());
    case AnimatedProperty::LocalScale:
        return Vector4(t->localScale());
    case AnimatedProperty::Active:
        return Vector4(go->activeSelf() ? 1.0f : 0.0f, 0, 0, 0);
    case AnimatedProperty::Color:
    {
        Color c = Color::white();
        AnimationColorTargets::Get(*go, c);
        return Vector4(c);
    }
    case AnimatedProperty::Alpha:
    {
        Color c = Color::white();
        AnimationColorTargets::Get(*go, c);
        return Vector4(c.a, 0, 0, 0);
    }
    case AnimatedProperty::MaterialFloat:
        for (Renderer* r : go->GetComponents<Renderer>())
            if (r->sharedMaterial())
                return Vector4(r->sharedMaterial()->GetFloat(b.materialId), 0, 0, 0);
        return {};
    case AnimatedProperty::None:
        break;
    }
    return {};
}

void Animator::WriteValue(Binding& b, const Vector4& v)
{
    GameObject* go = b.object.get();
    if (!go)
        return;
    Transform* t = go->transform();
    switch (b.kind)
    {
    case AnimatedProperty::LocalPosition:
        if (!Same3(t->localPosition(), Vector3(v.x, v.y, v.z)))
            t->SetLocalPosition(Vector3(v.x, v.y, v.z));
        break;
    case AnimatedProperty::LocalEulerAngles:
    {
        const Quaternion q = Quaternion::Euler(Vector3(v.x, v.y, v.z));
        if (!SameRotation(q, t->localRotation()))
            t->SetLocalRotation(q);
        break;
    }
    case AnimatedProperty::LocalScale:
        if (!Same3(t->localScale(), Vector3(v.x, v.y, v.z)))
            t->SetLocalScale(Vector3(v.x, v.y, v.z));
        break;
    case AnimatedProperty::Active:
        if (go->activeSelf() != (v.x >= 0.5f))
            go->SetActive(v.x >= 0.5f);
        break;
    case AnimatedProperty::Color:
    {
        b.heldRevision = 0;
        Color now;
        if (!b.color.Get(*go, now))
            break;
        if (!SameColor(now, Color(v)))
            b.color.Set(*go, Color(v));
        else
        {
            b.heldRevision = b.color.readRevision();
            b.heldValue = v;
        }
        break;
    }
    case AnimatedProperty::Alpha:
    {
        b.heldRevision = 0;
        Color now;
        if (!b.color.Get(*go, now))
            break;
        if (now.a != v.x)
        {
            now.a = v.x;
            b.color.Set(*go, now);
        }
        else
        {
            b.heldRevision = b.color.readRevision();
            b.heldValue = v;
        }
        break;
    }
    case AnimatedProperty::MaterialFloat:
        for (Renderer* r : go->GetComponents<Renderer>())
            if (!r->sharedMaterial() || r->sharedMaterial()->GetFloat(b.materialId) != v.x)
                r->material()->SetFloat(b.materialId, v.x);
        break;
    case AnimatedProperty::None:
        break;
    }
}
} // namespace engine
