#pragma once
// Components and behaviours: what an object is made of, and the steps the frame calls on them.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine
{
class GameObject;
class Transform;
class Collider;
struct Collision;
class Component;
class Behaviour;

// Which steps a behaviour type overrides; only those lists visit it.
enum StepBits : uint32_t
{
    kStepUpdate = 1u << 0,
    kStepFixedUpdate = 1u << 1,
    kStepLateUpdate = 1u << 2,
    kStepApplicationFocus = 1u << 3,
    kStepApplicationPause = 1u << 4,
};

// Maps source objects to their copies while cloning a hierarchy.
class CloneMap
{
public:
    virtual ~CloneMap() = default;
    virtual Object* Find(const Object* source) const = 0;
};

// Per-type information: factory, overridden steps, field copy for Instantiate.
struct ComponentType
{
    std::string name;
    const std::type_info* info = nullptr;
    uint32_t stepMask = 0;
    Component* (*create)() = nullptr;
    void (*copyFields)(const Component& src, Component& dst, const CloneMap& map) = nullptr;
    // Set by REGISTER_COMPONENT (engine/core/RegisterComponent.h): reads fields from a file.
    void (*readFields)(Component& c, const nlohmann::ordered_json& fields, class SerializeContext& ctx) = nullptr;
    // The class's number for the cast tables (detail::ClassIndexOf); 0 when not numbered.
    uint32_t classIndex = 0;

    template <class T> static const ComponentType& Of();
    // Registered by name for templates and scene files.
    static void Register(const ComponentType& type);
    static const ComponentType* Find(const std::string& name);
    static std::vector<std::string> RegisteredNames();
};

class Component : public Object
{
public:
    GameObject* gameObject() const { return gameObject_; }
    // Its object's transform (null until it is attached): kept on the component, as game code
    // asks for it everywhere.
    Transform* transform() const { return transform_; }
    const ComponentType& type() const { return *type_; }

    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Called on the copy after its fields were copied from the source (Instantiate).
    virtual void OnCloned(const Component& /*source*/) {}

    // A Behaviour: set by its constructor, so the activation walk and destroys sort an object's
    // components without a cast each.
    bool isBehaviour() const { return isBehaviour_; }

    // The number of this component's class while it sits on an object (kUnnumbered otherwise):
    // what ComponentCast looks its answers up by.
    static constexpr uint32_t kUnnumbered = UINT32_MAX;
    uint32_t classIndex() const { return classIndex_; }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;
    friend class Cloner;
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr; // set by the object, which never changes its transform
    const ComponentType* type_ = nullptr;

protected:
    bool destroying_ = false;

private:
    friend class Behaviour;
    friend class Routines;
    bool isBehaviour_ = false;
    // A Behaviour's: set when it starts a routine, cleared when a stop finds none left, so switching
    // off an object whose behaviours never ran one skips the look-up. Here, in padding, rather than
    // in Behaviour, where it would make every behaviour a word longer.
    bool mayOwnRoutines_ = false;
    uint32_t classIndex_ = kUnnumbered;
};

class Behaviour : public Component
{
public:
    Behaviour() { isBehaviour_ = true; }
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Script steps (override what the type needs).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnApplicationFocus(bool /*focus*/) {}
    virtual void OnApplicationPause(bool /*pause*/) {}

    // Routines and delayed calls, stopped with this behaviour (destroy, or its object deactivated).
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine c);
    void StopAllCoroutines();
    void Invoke(const std::string& key, std::function<void()> fn, float delay);
    void InvokeRepeating(const std::string& key, std::function<void()> fn, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(const std::string& key);
    bool IsInvoking(const std::string& key) const;
    bool IsInvoking() const;

    bool HasStarted() const { return started_; }

private:
    friend class World;
    friend class GameObject;
    friend class Cloner;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false; // between OnEnable and OnDisable

public:
    // Engine-internal: position in each step list, -1 when absent.
    int32_t listIndex_[5] = {-1, -1, -1, -1, -1};
};

namespace detail
{
struct FieldProbe
{
    template <class F> void operator()(const char*, F&) {}
};
template <class T>
concept Reflectable = requires(T& t, FieldProbe& a) { t.Fields(a); };

void RemapObject(Object*& p, const CloneMap& map);

template <class F> void RemapRefs(F& f, const CloneMap& map);

struct RefRemapper
{
    const CloneMap& map;
    template <class F> void operator()(const char*, F& f) { RemapRefs(f, map); }
};

template <class F> void RemapRefs(F& f, const CloneMap& map)
{
    if constexpr (IsRef<F>::value)
    {
        if (Object* o = f.get())
            if (Object* m = map.Find(o))
                f = F(static_cast<typename IsRef<F>::Target*>(m));
    }
    else if constexpr (requires { f.begin(); f.end(); typename F::value_type; } &&
                       !std::is_same_v<F, std::string>)
    {
        for (auto& e : f)
            RemapRefs(e, map);
    }
    else if constexpr (Reflectable<F>)
    {
        RefRemapper r{map};
        f.Fields(r);
    }
}

struct FieldAddressCollector
{
    std::vector<void*> addresses;
    template <class F> void operator()(const char*, F& f) { addresses.push_back(&f); }
};

struct FieldCopier
{
    const std::vector<void*>& source;
    const CloneMap& map;
    size_t index = 0;
    template <class F> void operator()(const char*, F& f)
    {
        f = *static_cast<const F*>(source[index++]);
        RemapRefs(f, map);
    }
};

template <class T> uint32_t StepMaskOf()
{
    uint32_t m = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>)
    {
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>)
            m |= kStepUpdate;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>)
            m |= kStepFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>)
            m |= kStepLateUpdate;
        if constexpr (!std::is_same_v<decltype(&T::OnApplicationFocus), void (Behaviour::*)(bool)>)
            m |= kStepApplicationFocus;
        if constexpr (!std::is_same_v<decltype(&T::OnApplicationPause), void (Behaviour::*)(bool)>)
            m |= kStepApplicationPause;
    }
    return m;
}

std::string DemangledName(const std::type_info& info);

// A dense number per class, from 1, the same for every type_info of one type.
uint32_t ClassIndexOf(const std::type_info& info);

// What dynamic_cast<T*> gives for each class a component may have, by its number: the target's
// offset from the component, kCastNone, or kCastUnknown before the first ask. Element 0 holds the
// element count, so an index is checked against it with no second load. A class has one layout,
// so one answer serves every object of it; a component is numbered only while it sits complete on
// an object, and casts the hard way otherwise.
constexpr int32_t kCastUnknown = INT32_MIN;
constexpr int32_t kCastNone = INT32_MIN + 1;
inline std::atomic<int32_t> gNoCastAnswers[1] = {1};
template <class T> struct CastAnswers
{
    static inline std::atomic<std::atomic<int32_t>*> table{gNoCastAnswers};
};
// Grows a table to hold index and records the answer there; the tables are only ever read
// lock-free, so a grown one replaces the old, which stays allocated for readers still on it.
void StoreCastAnswer(std::atomic<std::atomic<int32_t>*>& table, uint32_t index, int32_t answer);

template <class T> [[gnu::noinline]] T* CastAndRecord(Component* c)
{
    T* r = dynamic_cast<T*>(c);
    if (c->classIndex() == Component::kUnnumbered)
        return r;
    const std::ptrdiff_t offset = r ? reinterpret_cast<char*>(r) - reinterpret_cast<char*>(c) : 0;
    if (offset > INT32_MIN + 1 && offset <= INT32_MAX)
        StoreCastAnswer(CastAnswers<T>::table, c->classIndex(), r ? static_cast<int32_t>(offset) : kCastNone);
    return r;
}

// dynamic_cast<T*>(c) for a non-null component.
template <class T> T* CastComponent(Component* c)
{
    if constexpr (std::is_base_of_v<T, Component>)
        return c;
    else
    {
        const uint32_t i = c->classIndex();
        const std::atomic<int32_t>* answers = CastAnswers<T>::table.load(std::memory_order_acquire);
        if (i < static_cast<uint32_t>(answers[0].load(std::memory_order_relaxed)))
        {
            const int32_t a = answers[i].load(std::memory_order_relaxed);
            if (a > kCastNone)
                return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + a);
            if (a == kCastNone)
                return nullptr;
        }
        return CastAndRecord<T>(c);
    }
}
} // namespace detail

// dynamic_cast<T*>(c), the same answer without walking the class tree each time: for a lookup by
// type on a hot path (GetComponent uses it).
template <class T> T* ComponentCast(Component* c)
{
    return c ? detail::CastComponent<std::remove_cv_t<T>>(c) : nullptr;
}
template <class T> const T* ComponentCast(const Component* c)
{
    return c ? detail::CastComponent<std::remove_cv_t<T>>(const_cast<Component*>(c)) : nullptr;
}

template <class T> const ComponentType& ComponentType::Of()
{
    static const ComponentType type = [] {
        ComponentType t;
        t.name = detail::DemangledName(typeid(T));
        t.info = &typeid(T);
        t.stepMask = detail::StepMaskOf<T>();
        t.classIndex = detail::ClassIndexOf(typeid(T));
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            t.create = []() -> Component* { return new T(); };
        t.copyFields = [](const Component& src, Component& dst, const CloneMap& map) {
            if constexpr (detail::Reflectable<T>)
            {
                detail::FieldAddressCollector c;
                const_cast<T&>(static_cast<const T&>(src)).Fields(c);
                detail::FieldCopier copier{c.addresses, map};
                static_cast<T&>(dst).Fields(copier);
            }
        };
        return t;
    }();
    return type;
}

} // namespace engine
