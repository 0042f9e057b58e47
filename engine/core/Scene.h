#pragma once
// Scenes: named object trees. SceneManager queues loads and applies them at the end of the frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine
{
class GameObject;

enum class LoadSceneMode
{
    Single,
    Additive,
};

class Scene
{
public:
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(roots_.size() - rootHoles_); }

    // Engine-internal state (the world and the loaders fill it).
    std::string name_;
    int buildIndex_ = -1;
    bool loaded_ = false;
    bool persistent_ = false; // the DontDestroyOnLoad scene
    bool asset_ = false;      // holds loaded templates; never stepped
    // Roots in order. Taking one out leaves an empty slot (a hole) rather than shifting the roots
    // after it: the pool takes effects back out of a list of thousands many times a frame. Holes
    // are closed in one pass once they are half the list; whoever walks roots_ skips them.
    std::vector<std::unique_ptr<GameObject>> roots_;
    size_t rootHoles_ = 0;

    void AddRoot(std::unique_ptr<GameObject> go);
    // Ownership of go out of the roots (null when it is not one of them); the others keep their order.
    std::unique_ptr<GameObject> TakeRoot(const GameObject* go);
    // The slot of go in roots_, or -1.
    int RootSlot(const GameObject* go) const;
    // Position among the roots, holes not counted (the sibling index), or -1.
    int RootIndex(const GameObject* go) const;
    // Moves a root to a position among the roots (holes not counted).
    void MoveRoot(int from, int to);
    GameObject* FirstRoot() const;
    GameObject* LastRoot() const;
    void CloseRootHoles();
};

class SceneManager
{
public:
    // Builds a scene's content into the (already active, empty) new scene.
    using Builder = std::function<void(Scene&)>;

    // Queued; applied at the end of the frame, in request order.
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static Scene& GetActiveScene();
    // Moves a root object (with its children) into scene, which then owns it: into the active scene
    // it goes with the next load, into the persistent scene it stays (DontDestroyOnLoad). A child
    // goes with its root (warning, nothing moves); templates and the template scene never move.
    static void MoveGameObjectToScene(GameObject* go, Scene& scene);

    // Scenes built in code, by name. Checked before the file loader.
    static void RegisterScene(const std::string& name, Builder builder);
    // Fallback for names without a registered builder (scene files): exists is asked before the
    // current scene is unloaded, so an unknown name changes nothing.
    static void SetSceneLoader(std::function<bool(const std::string& name)> exists,
                               std::function<bool(const std::string& name, Scene&)> loader);
    // Build list: index 0 is the start-up scene.
    static void SetBuildScenes(std::vector<std::string> names);
    static const std::vector<std::string>& BuildScenes();
    static bool HasPendingLoads();
    // Whether LoadScene(name) would load something (a registered builder or a scene file), so a
    // caller can stay where it is instead of leaving for a scene that is not there.
    static bool CanLoadScene(const std::string& name);

    static inline Event<Scene&, LoadSceneMode> sceneLoaded;
    static inline Event<Scene&> sceneUnloaded;

    // Applies queued loads (frame step 7).
    static void ApplyPendingLoads();
    static void Clear();
};
} // namespace engine
