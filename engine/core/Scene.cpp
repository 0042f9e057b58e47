/*
 * Keeps a scene's root objects in an ordered slot array and queues scene loads until the program
 * applies them. Each root remembers its slot, so finding and removing it is usually immediate;
 * removal leaves an empty slot that is squeezed out later, and indices given to callers skip such
 * slots. Load requests, builders, the fallback loader and the build list sit in one shared state.
 * ApplyPendingLoads drains the requests in order, replacing the active scene or adding to it.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <map>
#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine
{
namespace
{
struct PendingLoad
{
    std::string name;
    LoadSceneMode mode;
};

struct SceneManagerState
{
    std::map<std::string, SceneManager::Builder> builders;
    std::function<bool(const std::string&)> exists;
    std::function<bool(const std::string&, Scene&)> loader;
    std::vector<std::string> buildScenes;
    std::vector<PendingLoad> pending;
};

// Never deleted, so the state stays usable by code that runs during static destruction.
SceneManagerState& M()
{
    static SceneManagerState* s = new SceneManagerState();
    return *s;
}

// With duplicate names the first position wins; -1 marks a scene that is not in the build list.
int BuildIndexOf(const std::string& name)
{
    auto& b = M().buildScenes;
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i] == name)
            return static_cast<int>(i);
    return -1;
}
} // namespace

void Scene::AddRoot(std::unique_ptr<GameObject> go)
{
    go->rootSlot_ = roots_.size();
    roots_.push_back(std::move(go));
}

// The remembered slot is only a hint, trusted when that slot really holds this object; otherwise
// the whole array is searched. Gives a raw slot with holes counted, unlike RootIndex.
int Scene::RootSlot(const GameObject* go) const
{
    if (!go)
        return -1;
    if (go->rootSlot_ < roots_.size() && roots_[go->rootSlot_].get() == go)
        return static_cast<int>(go->rootSlot_);
    for (size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i].get() == go)
            return static_cast<int>(i);
    return -1;
}

std::unique_ptr<GameObject> Scene::TakeRoot(const GameObject* go)
{
    int slot = RootSlot(go);
    if (slot < 0)
        return nullptr;
    std::unique_ptr<GameObject> out = std::move(roots_[slot]);
    // With slots A, hole, C, taking C pops its slot here, then the loop below pops the hole too
    // and rootHoles_ goes from 1 to 0.
    if (static_cast<size_t>(slot) + 1 == roots_.size())
        roots_.pop_back(); // the last one leaves no hole
    else
        ++rootHoles_;
    // Holes at the end are dropped at once, so LastRoot and the next AddRoot find a root there.
    while (!roots_.empty() && !roots_.back())
    {
        roots_.pop_back();
        --rootHoles_;
    }
    // Compacting costs a full walk, so it waits for more than 32 holes that also fill over half
    // the slots: 33 holes in 65 slots compact, 33 in 66 do not.
    if (rootHoles_ > 32 && rootHoles_ * 2 > roots_.size())
        CloseRootHoles();
    return out;
}

void Scene::CloseRootHoles()
{
    if (rootHoles_ == 0)
        return;
    // `to` never passes `i`, so roots slide forward in order without overwriting a live one. Every
    // slot number is rewritten, and the tail cut off by resize holds only nulls.
    size_t to = 0;
    for (size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i])
        {
            if (to != i)
                roots_[to] = std::move(roots_[i]);
            roots_[to]->rootSlot_ = to;
            ++to;
        }
    roots_.resize(to);
    rootHoles_ = 0;
}

int Scene::RootIndex(const GameObject* go) const
{
    int slot = RootSlot(go);
    if (slot < 0)
        return -1;
    // Without holes slot and index agree. With A, hole, C, the root C has slot 2 but index 1.
    if (rootHoles_ == 0)
        return slot;
    int index = 0;
    for (int i = 0; i < slot; ++i)
        if (roots_[i])
            ++index;
    return index;
}

void Scene::MoveRoot(int from, int to)
{
    // Holes go first, so that `from` and `to`, which count live roots, can be used as slots and
    // checked against the size.
    CloseRootHoles();
    if (from == to || from < 0 || to < 0 || from >= static_cast<int>(roots_.size()) ||
        to >= static_cast<int>(roots_.size()))
        return;
    auto hold = std::move(roots_[from]);
    roots_.erase(roots_.begin() + from);
    // `to` is the final position: moving 1 to 3 in A B C D gives A C D B. Only slots between the
    // two ends shift, so only those are renumbered.
    roots_.insert(roots_.begin() + to, std::move(hold));
    for (int i = std::min(from, to); i <= std::max(from, to); ++i)
        roots_[i]->rootSlot_ = static_cast<size_t>(i);
}

GameObject* Scene::FirstRoot() const
{
    for (auto& r : roots_)
        if (r)
            return r.get();
    return nullptr;
}

GameObject* Scene::LastRoot() const
{
    // TakeRoot never leaves a hole at the end.
    return roots_.empty() ? nullptr : roots_.back().get();
}

// Only queues the request; an unknown name is reported when ApplyPendingLoads reaches it.
void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) { M().pending.push_back({name, mode}); }

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode)
{
    auto& b = M().buildScenes;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(b.size()))
    {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                        " couldn't be loaded because it is not in the build list");
        return;
    }
    // The index becomes a name now, so a later SetBuildScenes does not change which scene this
    // loads.
    LoadScene(b[buildIndex], mode);
}

Scene& SceneManager::GetActiveScene() { return World::ActiveScene(); }

void SceneManager::MoveGameObjectToScene(GameObject* go, Scene& scene)
{
    if (!go || go->isDestroying())
        return;
    if (go->transform()->parent())
    {
        Debug::LogWarning("MoveGameObjectToScene only moves root GameObjects: '" + go->name + "' stays with its root.");
        return;
    }
    Scene* from = go->scene();
    if (!from || from == &scene || from->asset_ || scene.asset_ || !scene.loaded_)
        return;
    // Null when the old scene does not hold the object as a root; it then stays where it is, with
    // scene_ unchanged.
    std::unique_ptr<GameObject> hold = from->TakeRoot(go);
    if (!hold)
        return;
    go->scene_ = &scene;
    scene.AddRoot(std::move(hold));
}

void SceneManager::RegisterScene(const std::string& name, Builder builder) { M().builders[name] = std::move(builder); }

void SceneManager::SetSceneLoader(std::function<bool(const std::string&)> exists,
                                  std::function<bool(const std::string&, Scene&)> loader)
{
    M().exists = std::move(exists);
    M().loader = std::move(loader);
}

void SceneManager::SetBuildScenes(std::vector<std::string> names) { M().buildScenes = std::move(names); }
const std::vector<std::string>& SceneManager::BuildScenes() { return M().buildScenes; }
bool SceneManager::CanLoadScene(const std::string& name)
{
    // A registered builder is enough by itself; the loader counts only when both of its callbacks
    // are set.
    return M().builders.count(name) > 0 || (M().loader && M().exists && M().exists(name));
}

bool SceneManager::HasPendingLoads() { return !M().pending.empty(); }

void SceneManager::ApplyPendingLoads()
{
    // Loads requested while loading (from Awake) are applied in the same pass, after the current one.
    for (int guard = 0; guard < 32 && !M().pending.empty(); ++guard)
    {
        // Copied and dequeued before anything runs, because a builder or handler may call
        // LoadScene and grow the vector. Requests left after 32 turns wait for the next call.
        PendingLoad load = M().pending.front();
        M().pending.erase(M().pending.begin());

        auto it = M().builders.find(load.name);
        // Checked before unloading, so an unknown name leaves the current scene in place.
        if (!CanLoadScene(load.name))
        {
            Debug::LogError("Scene '" + load.name +
                            "' couldn't be loaded because it has not been added to the build settings");
            continue;
        }
        if (load.mode == LoadSceneMode::Single)
        {
            Scene& old = World::ActiveScene();
            World::UnloadScene(old);
            sceneUnloaded.Invoke(old);
        }
        auto* fresh = new Scene();
        fresh->name_ = load.name;
        fresh->buildIndex_ = BuildIndexOf(load.name);
        fresh->loaded_ = true;
        if (load.mode == LoadSceneMode::Single)
            World::ReplaceActiveScene(fresh);
        else
        {
            // Additive scenes merge into the active one; only their roots are added.
            delete fresh;
            fresh = &World::ActiveScene();
        }
        bool ok;
        if (it != M().builders.end())
        {
            // A builder takes precedence over the loader and counts as success once it returns.
            // `it` is still valid here even if a handler registered scenes meanwhile, since
            // inserting into a std::map keeps iterators.
            it->second(*fresh);
            ok = true;
        }
        else
            ok = M().loader(load.name, *fresh);
        if (!ok)
        {
            Debug::LogError("Scene '" + load.name + "' couldn't be loaded");
            continue;
        }
        sceneLoaded.Invoke(*fresh, load.mode);
    }
}

// Builders, loader callbacks and the build list are kept, so scenes can be loaded again without
// registering them anew.
void SceneManager::Clear()
{
    M().pending.clear();
    sceneLoaded.Clear();
    sceneUnloaded.Clear();
}
} // namespace engine
