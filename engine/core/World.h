#pragma once
// The object world behind GameObject: step lists, pending starts and destroys, the scenes.
// Engine-internal; game code uses GameObject, Behaviour and SceneManager.
#include <cstddef>
#include <memory>

namespace engine
{
class Behaviour;
class Component;
class GameObject;
class Object;
class Scene;

class World
{
public:
    static Scene& ActiveScene();
    static Scene& PersistentScene();
    static Scene& AssetScene();

    // Frame steps.
    static void RunStarts();
    static void RunFixedUpdate();
    static void RunUpdate();
    static void RunLateUpdate();
    static void SendApplicationFocus(bool focus);
    static void SendApplicationPause(bool pause);
    static void RunDestroys();

    static void QueueDestroy(Object* obj, float delay);
    static void DestroyNow(Object* obj);
    // Destroys every object of every scene (tests, shutdown). Templates too when includeAssets.
    static void DestroyAll(bool includeAssets);
    static void UnloadScene(Scene& scene);
    static void ReplaceActiveScene(Scene* fresh);

    static size_t UpdateCount();

    // Internal to core.
    static void RefreshActivation(GameObject* go);
    static void Register(Behaviour* b);
    static void Unregister(Behaviour* b);
    static void EnableBehaviour(Behaviour* b);
    static void DisableBehaviour(Behaviour* b);
    static GameObject* Place(std::unique_ptr<GameObject> owned, class Transform* parent);
};
} // namespace engine
