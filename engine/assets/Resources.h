#pragma once
// Resources: everything under assets/resources/, loaded by path without extension.
// Paths resolve only inside that folder, through an index built at first use: no "..", no absolute
// path, no escape. Loaded assets are cached by path and type.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine
{
class GameObject;

class TextAsset
{
public:
    std::string name;
    std::string text;
    const std::string& bytes() const { return text; }
};

// A load that finishes on a later frame; poll isDone() (routines: co_await Until(...)).
class ResourceRequest
{
public:
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }
    // The loaded asset (null when it failed); for templates, asObject().
    std::shared_ptr<void> asset() const { return asset_; }
    template <class T> std::shared_ptr<T> As() const { return std::static_pointer_cast<T>(asset_); }
    GameObject* asObject() const;

private:
    friend class Resources;
    bool done_ = false;
    std::shared_ptr<void> asset_;
    std::string path_;
    std::type_index type_ = typeid(void);
    int requestedFrame_ = 0;
};

template <class T> struct ResourceHandle
{
    using type = std::shared_ptr<T>;
};
template <> struct ResourceHandle<GameObject>
{
    using type = GameObject*;
};

class Resources
{
public:
    using Loader = std::function<std::shared_ptr<void>(const std::filesystem::path& file, const std::string& path)>;

    // The folder the index covers (default: Application::assetsPath() / "resources").
    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();
    static void RebuildIndex();

    // A loader for a type, tried on files with one of the extensions (".png", ...), in order.
    static void RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader);
    template <class T>
    static void RegisterLoader(std::vector<std::string> extensions,
                               std::function<std::shared_ptr<T>(const std::filesystem::path&, const std::string&)> fn)
    {
        RegisterLoader(typeid(T), std::move(extensions),
                       [fn](const std::filesystem::path& f, const std::string& p) -> std::shared_ptr<void> {
                           return fn(f, p);
                       });
    }

    // Assets inside another asset, by "container#name" (a sprite of an atlas: "UI/Atlas/Common#coin").
    // The loader gets the container's path and the name; it runs only for paths with one '#'.
    using PartLoader = std::function<std::shared_ptr<void>(const std::string& container, const std::string& name)>;
    static void RegisterPartLoader(std::type_index type, PartLoader loader);

    template <class T> static typename ResourceHandle<T>::type Load(const std::string& path)
    {
        if constexpr (std::is_same_v<T, GameObject>)
            return LoadTemplate(path);
        else
            return std::static_pointer_cast<T>(LoadUntyped(path, typeid(T)));
    }
    static std::shared_ptr<void> LoadUntyped(const std::string& path, std::type_index type);
    static GameObject* LoadTemplate(const std::string& path);

    template <class T> static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path)
    {
        return LoadAsyncUntyped(path, typeid(T));
    }
    static std::shared_ptr<ResourceRequest> LoadAsyncUntyped(const std::string& path, std::type_index type);

    // Work a load takes over, started early: a prefetcher, registered for a type and the extensions
    // of its files, starts it from a resource's file (an atlas's image decodes on a thread of its
    // own) and the type's loader finds it done. Prefetch starts it for a path ("A/B", or the
    // container of "A/B#part") not yet loaded as the type; DropPrefetched forgets what no load took.
    // A null start removes the type's prefetcher.
    using Prefetcher = std::function<void(const std::filesystem::path& file)>;
    static void RegisterPrefetcher(std::type_index type, std::vector<std::string> extensions, Prefetcher start,
                                   std::function<void()> drop);
    static void Prefetch(const std::string& path);
    static void DropPrefetched();

    // Drops cached assets nobody else holds. Templates stay loaded (objects refer to them weakly).
    static void UnloadUnusedAssets();

    // The file behind a path (the first with a known extension for the type), empty when none.
    static std::filesystem::path FindFile(const std::string& path, const std::vector<std::string>& extensions);
    static bool Exists(const std::string& path);
    // Paths (without extension) under a folder, sorted.
    static std::vector<std::string> ListFolder(const std::string& folder);
    // A path is valid when it is relative, has no "." or ".." segment, no backslash and no empty segment.
    static bool IsValidPath(const std::string& path);

    static size_t CachedCount();
    // Frame hook: finishes async loads requested on an earlier frame.
    static void CompletePending();
    static void ClearCache();
};
} // namespace engine
