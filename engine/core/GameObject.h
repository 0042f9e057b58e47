#pragma once
// GameObject: a named node with a tag, a layer, an active flag, a Transform and components.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine
{
class Scene;

class GameObject final : public Object
{
public:
    // A new active object at the root of the active scene, or under parent.
    static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
    // The same with a derived transform type (RectTransform for UI objects).
    template <class TTransform> static GameObject* CreateWith(const std::string& name, Transform* parent = nullptr);
    // An object outside every scene: a loaded template. It never runs steps and is never found.
    static GameObject* CreateAsset(const std::string& name);
    // The same with a transform of the given registered type (RectTransform for UI templates).
    static GameObject* CreateAssetWith(const std::string& name, const ComponentType& transformType);

    ~GameObject() override;

    Transform* transform() const { return transform_; }
    Scene* scene() const;

    const std::string& tag() const { return tag_; }
    void SetTag(const std::string& tag) { tag_ = tag; }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool isDestroying() const { return destroying_; }

    template <class T> T* AddComponent();
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    // By registered type name.
    Component* AddComponentByName(const std::string& typeName);
    Component* GetComponentByName(const std::string& typeName) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Changes whenever a component is added or removed, so a caller that keeps what it found on
    // the object (an animator's colour holder) knows when to look again. Unique across the
    // process: no other object, nor this one with other components, ever has the same number.
    uint64_t componentsRevision() const { return componentsRevision_; }

    // Queries over the loaded scenes (active objects only: a hidden object is not there for the game).
    // "Name" finds any object so named; "/A/B" or "A/B" is a path from a root.
    static GameObject* Find(const std::string& nameOrPath);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    // Adds an already-constructed component (the type descriptor must match). Used by loaders.
    Component* AddComponentOfType(const ComponentType& type, bool runLifecycle = true);

private:
    friend class World;
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend class Cloner;
    friend GameObject* CreateGameObjectWithTransform(const std::string&, Transform*, Transform*,
                                                     const ComponentType&);
    friend void DontDestroyOnLoad(Object* obj);
    GameObject() = default;
    Component* Attach(Component* c, const ComponentType& type, bool runLifecycle);
    // Makes t (attached first) the object's transform, for it and every component.
    void SetTransform(Transform* t);
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    // What a walk over a tree reads of each object, together.
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    bool isAsset_ = false;
    int layer_ = 0;
    Scene* scene_ = nullptr; // only set on roots; children ask their root
    size_t rootSlot_ = 0;    // where it last was in its scene's roots_ (checked before use)
    uint64_t componentsRevision_ = 0;
    std::string tag_ = "Untagged";
};

// Instantiate: clone a hierarchy; references into the clone point at the copy, others stay.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
template <class T> T* Instantiate(const T* originalComponent, Transform* parent = nullptr)
{
    if (!originalComponent)
        return nullptr;
    GameObject* copy = Instantiate(originalComponent->gameObject(), parent, false);
    return copy ? copy->template GetComponent<T>() : nullptr;
}

// Destroy at the end of the frame (or after delay seconds of scaled time).
void Destroy(Object* obj, float delay = 0);
void DestroyImmediate(Object* obj);
void DontDestroyOnLoad(Object* obj);

template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <class T> T* FindObjectOfType(bool includeInactive = false)
{
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

// ---- templates ----

namespace detail
{
// Roots of every loaded scene (active scene first, then the persistent one).
std::vector<GameObject*> AllRoots();
} // namespace detail

GameObject* CreateGameObjectWithTransform(const std::string& name, Transform* parent, Transform* t,
                                          const ComponentType& type);

template <class TTransform> GameObject* GameObject::CreateWith(const std::string& name, Transform* parent)
{
    static_assert(std::is_base_of_v<Transform, TTransform>);
    return CreateGameObjectWithTransform(name, parent, new TTransform(), ComponentType::Of<TTransform>());
}

template <class T> T* GameObject::AddComponent()
{
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(Attach(new T(), ComponentType::Of<T>(), true));
}

template <class T> T* GameObject::GetComponent() const
{
    for (auto& c : components_)
        if (!c->destroying_)
            if (T* t = detail::CastComponent<std::remove_cv_t<T>>(c.get()))
                return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponents() const
{
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->destroying_)
            if (T* t = detail::CastComponent<std::remove_cv_t<T>>(c.get()))
                out.push_back(t);
    return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const
{
    if (!includeInactive && !activeInHierarchy_ && !isAsset_)
        return;
    if (!includeInactive && isAsset_ && !activeSelf_)
        return;
    for (auto& c : components_)
        if (!c->destroying_)
            if (T* t = detail::CastComponent<std::remove_cv_t<T>>(c.get()))
            {
                out.push_back(t);
                if (firstOnly)
                    return;
            }
    for (auto& child : transform_->childObjects())
    {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty())
            return;
    }
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const
{
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T> T* GameObject::GetComponentInParent(bool includeInactive) const
{
    for (Transform* t = transform_; t; t = t->parent())
    {
        GameObject* go = t->gameObject();
        if (!includeInactive && !go->activeInHierarchy() && !go->isAsset_)
            continue;
        if (auto* c = go->GetComponent<T>())
            return c;
    }
    return nullptr;
}

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const
{
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent(bool includeInactive) const
{
    return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const
{
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive)
{
    std::vector<T*> out;
    for (GameObject* root : detail::AllRoots())
    {
        auto part = root->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}
} // namespace engine
