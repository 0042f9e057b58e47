/*
 * Turns resource paths into loaded assets through one shared state: a file index, loaders by type,
 * an asset cache and a table of templates. A load checks the path, looks in the cache, then finds
 * the files in the index and offers them to the type's loaders. Templates go through LoadTemplate
 * and are kept apart from the asset cache. Asynchronous requests wait in a list until a frame hook
 * finishes them through the same load calls. Nothing here locks, so calls must not overlap between
 * threads.
 */
#include "engine/assets/Resources.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/assets/Template.h"
#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine
{
namespace
{
struct LoaderEntry
{
    std::vector<std::string> extensions;
    Resources::Loader loader;
};

struct ResourceState
{
    std::filesystem::path root;
    bool indexed = false;
    // path without extension -> files (with extension), sorted
    std::map<std::string, std::vector<std::filesystem::path>> index;
    std::multimap<std::type_index, LoaderEntry> loaders;
    std::map<std::type_index, Resources::PartLoader> partLoaders;
    // One path may be cached under several types; a part is cached under its full path, '#'
    // included.
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<void>> cache;
    // A Ref can go null when its object is destroyed, so an entry alone does not prove that the
    // template still exists.
    std::map<std::string, Ref<GameObject>> templates;
    std::vector<std::shared_ptr<ResourceRequest>> pending;
    struct PrefetchEntry
    {
        std::type_index type;
        std::vector<std::string> extensions;
        Resources::Prefetcher start;
        std::function<void()> drop;
    };
    std::vector<PrefetchEntry> prefetchers;
    bool hooked = false;
};

// Allocated once and never deleted, so the state stays usable while other static objects are
// destroyed at exit.
ResourceState& R()
{
    static ResourceState* s = new ResourceState();
    return *s;
}

// ok tells only whether the file opened: an empty file gives an empty string and true.
std::string ReadFile(const std::filesystem::path& p, bool& ok)
{
    std::ifstream in(p, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs at the first LoadUntyped, so a TextAsset loader registered before that is tried ahead of
// this one.
void EnsureBuiltins()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Resources::RegisterLoader<TextAsset>(
        {".json", ".txt", ".bytes", ".csv", ".xml"},
        [](const std::filesystem::path& f, const std::string& path) -> std::shared_ptr<TextAsset> {
            bool ok = false;
            auto t = std::make_shared<TextAsset>();
            t->text = ReadFile(f, ok);
            if (!ok)
                return nullptr;
            auto slash = path.rfind('/');
            t->name = slash == std::string::npos ? path : path.substr(slash + 1);
            return t;
        });
}

// The flag is set before the scan, so a missing folder is reported once and later lookups see an
// empty index until SetRoot or RebuildIndex asks for a new scan.
void EnsureIndex()
{
    auto& s = R();
    if (s.indexed)
        return;
    s.indexed = true;
    s.index.clear();
    if (s.root.empty())
        s.root = Application::assetsPath() / "resources";
    std::error_code ec;
    if (!std::filesystem::is_directory(s.root, ec))
    {
        Debug::LogWarning("Resources: no resource folder at " + s.root.string());
        return;
    }
    for (auto it = std::filesystem::recursive_directory_iterator(s.root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    {
        if (!it->is_regular_file(ec))
            continue;
        // Every entry's path starts with the root: the lexical remainder is its key. relative()
        // would resolve both paths on disk, a dozen system calls a file at start-up.
        auto rel = it->path().lexically_relative(s.root);
        // "UI/Hero.png" and "UI/Hero.json" share the key "UI/Hero". Only the last extension is
        // cut, so "a.b.json" becomes "a.b".
        std::string key = rel.parent_path().empty() ? rel.stem().string()
                                                    : (rel.parent_path() / rel.stem()).generic_string();
        s.index[key].push_back(it->path());
    }
    // Directory order is unspecified; sorting makes the choice between files of one key
    // repeatable.
    for (auto& [k, v] : s.index)
        std::sort(v.begin(), v.end());
}

// Installed once, by the first template or async load. A reset drops waiting requests and template
// entries but leaves the asset cache alone.
void EnsureHook()
{
    auto& s = R();
    if (s.hooked)
        return;
    s.hooked = true;
    // Async loads finish at the start of a later frame, so their polling routines run.
    FrameHooks::Add(FramePhase::Input, [] { Resources::CompletePending(); });
    FrameHooks::AddReset([] {
        R().pending.clear();
        R().templates.clear();
    });
}
} // namespace

void Resources::CompletePending()
{
    // The list is taken out first, because a loader may queue new requests while this loop runs,
    // and those must not disturb the iteration.
    auto pending = std::move(R().pending);
    R().pending.clear();
    for (auto& req : pending)
    {
        // A request made in frame 10 goes back on the list during frame 10 and is finished once
        // the count has reached 11.
        if (req->requestedFrame_ >= Time::frameCount())
        {
            R().pending.push_back(req);
            continue;
        }
        // This pointer shares the address but owns nothing, so releasing the request does not
        // destroy the template.
        if (req->type_ == std::type_index(typeid(GameObject)))
            req->asset_ = std::shared_ptr<void>(std::shared_ptr<void>(), Resources::LoadTemplate(req->path_));
        else
            req->asset_ = Resources::LoadUntyped(req->path_, req->type_);
        // Set after a failed load too, so that a polling routine ends and finds a null asset.
        req->done_ = true;
    }
}

GameObject* ResourceRequest::asObject() const { return static_cast<GameObject*>(asset_.get()); }

// The caches are emptied because a path may name a different file under the new root. The scan
// itself waits for the next lookup.
void Resources::SetRoot(const std::filesystem::path& root)
{
    R().root = root;
    R().indexed = false;
    ClearCache();
}

const std::filesystem::path& Resources::Root()
{
    EnsureIndex();
    return R().root;
}

// Picks up added and removed files at once, but assets already cached stay as they were loaded.
void Resources::RebuildIndex()
{
    R().indexed = false;
    EnsureIndex();
}

// A type has one part loader, the last registered. File loaders add up instead and are tried in
// order of registration.
void Resources::RegisterPartLoader(std::type_index type, PartLoader loader)
{
    R().partLoaders[type] = std::move(loader);
}

void Resources::RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader)
{
    R().loaders.insert({type, {std::move(extensions), std::move(loader)}});
}

void Resources::RegisterPrefetcher(std::type_index type, std::vector<std::string> extensions, Prefetcher start,
                                   std::function<void()> drop)
{
    auto& list = R().prefetchers;
    auto same = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.type == type; });
    if (same != list.end())
        list.erase(same); // registered again: the newer one holds
    if (start)
        list.push_back({type, std::move(extensions), std::move(start), std::move(drop)});
}

// Works as a hint: invalid or unknown paths are passed over silently, since PrefetchNamed offers
// strings that may not be paths. "UI/Atlas/Common#coin" starts work for "UI/Atlas/Common", on the
// first matching file for each prefetcher.
void Resources::Prefetch(const std::string& path)
{
    auto& s = R();
    if (s.prefetchers.empty())
        return;
    const std::string container = path.substr(0, path.find('#'));
    if (!IsValidPath(container))
        return;
    EnsureIndex();
    auto idx = s.index.find(container);
    if (idx == s.index.end())
        return;
    for (const auto& p : s.prefetchers)
    {
        if (s.cache.count({container, p.type}))
            continue;
        for (const auto& file : idx->second)
            if (std::find(p.extensions.begin(), p.extensions.end(), file.extension().string()) != p.extensions.end())
            {
                p.start(file);
                break;
            }
    }
}

void Resources::DropPrefetched()
{
    for (const auto& p : R().prefetchers)
        if (p.drop)
            p.drop();
}

bool Resources::IsValidPath(const std::string& path)
{
    if (path.empty() || path.front() == '/' || path.back() == '/')
        return false;
    if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos)
        return false;
    // Refuses drive prefixes such as "C:".
    if (path.size() > 1 && path[1] == ':')
        return false;
    // Checks the text between slashes piece by piece: "a/../b" passes "a", then fails at "..".
    size_t start = 0;
    while (start <= path.size())
    {
        size_t slash = path.find('/', start);
        std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (seg.empty() || seg == "." || seg == "..")
            return false;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return true;
}

namespace
{
// The logging form of the check, used by loads; FindFile, Exists and Prefetch refuse quietly.
bool CheckPath(const std::string& path)
{
    if (Resources::IsValidPath(path))
        return true;
    Debug::LogError("Resources: refused path '" + path + "' (paths are relative to the resource folder)");
    return false;
}
} // namespace

std::filesystem::path Resources::FindFile(const std::string& path, const std::vector<std::string>& extensions)
{
    if (!IsValidPath(path))
        return {};
    EnsureIndex();
    auto it = R().index.find(path);
    if (it == R().index.end())
        return {};
    // Extension order decides before file order: asked for .png, then .jpg, "a.png" wins although
    // "a.jpg" sorts first.
    for (auto& ext : extensions)
        for (auto& f : it->second)
            if (f.extension() == ext)
                return f;
    return {};
}

bool Resources::Exists(const std::string& path)
{
    if (!IsValidPath(path))
        return false;
    EnsureIndex();
    return R().index.count(path) > 0;
}

std::vector<std::string> Resources::ListFolder(const std::string& folder)
{
    EnsureIndex();
    std::vector<std::string> out;
    // The added slash keeps "UI" from matching "UIExtra/x". Subfolders are included, and an empty
    // folder name lists everything.
    std::string prefix = folder.empty() ? "" : folder + "/";
    for (auto& [k, v] : R().index)
        if (k.rfind(prefix, 0) == 0)
            out.push_back(k);
    return out;
}

// Gives null on failure and does not cache it, so the next call tries again. A valid path that is
// not in the index gives null without a message.
std::shared_ptr<void> Resources::LoadUntyped(const std::string& path, std::type_index type)
{
    EnsureBuiltins();
    if (!CheckPath(path))
        return nullptr;
    auto key = std::make_pair(path, type);
    if (auto it = R().cache.find(key); it != R().cache.end())
        return it->second;
    // Parts are settled here, before the index is consulted: "UI/Atlas/Common#coin" splits into
    // the container "UI/Atlas/Common" and the name "coin". An empty name or a second '#' gives
    // null.
    if (const size_t hash = path.find('#'); hash != std::string::npos)
    {
        auto part = R().partLoaders.find(type);
        const std::string container = path.substr(0, hash), name = path.substr(hash + 1);
        if (part == R().partLoaders.end() || name.empty() || name.find('#') != std::string::npos)
            return nullptr;
        auto asset = part->second(container, name);
        if (asset)
            R().cache[key] = asset;
        return asset;
    }
    EnsureIndex();
    auto idx = R().index.find(path);
    if (idx == R().index.end())
        return nullptr;
    // Loaders run in registration order, each through its extensions in order. A file that fails
    // is logged and the search moves on to the next match.
    auto range = R().loaders.equal_range(type);
    for (auto l = range.first; l != range.second; ++l)
        for (auto& ext : l->second.extensions)
            for (auto& f : idx->second)
                if (f.extension() == ext)
                {
                    auto asset = l->second.loader(f, path);
                    if (!asset)
                    {
                        Debug::LogError("Resources: could not load '" + path + "' from " + f.filename().string());
                        continue;
                    }
                    R().cache[key] = asset;
                    return asset;
                }
    return nullptr;
}

GameObject* Resources::LoadTemplate(const std::string& path)
{
    EnsureHook();
    if (!CheckPath(path))
        return nullptr;
    auto& t = R().templates;
    if (auto it = t.find(path); it != t.end())
    {
        // A template destroyed since the last call leaves a null Ref; its entry is removed and the
        // template is built again from its file.
        if (GameObject* go = it->second.get())
            return go;
        t.erase(it);
    }
    auto file = FindFile(path, {".json"});
    if (file.empty())
        return nullptr;
    bool ok = false;
    std::string text = ReadFile(file, ok);
    if (!ok)
    {
        Debug::LogError("Resources: cannot read " + file.string());
        return nullptr;
    }
    GameObject* go = Templates::BuildAssetFromText(text, path);
    if (go)
        t[path] = go;
    return go;
}

// Only queues the request. Even a refused path or an already cached asset is answered by
// CompletePending on a later frame.
std::shared_ptr<ResourceRequest> Resources::LoadAsyncUntyped(const std::string& path, std::type_index type)
{
    EnsureHook();
    auto req = std::make_shared<ResourceRequest>();
    req->path_ = path;
    req->type_ = type;
    req->requestedFrame_ = Time::frameCount();
    R().pending.push_back(req);
    return req;
}

void Resources::UnloadUnusedAssets()
{
    auto& c = R().cache;
    // A count of 1 is the cache's own reference, so nobody else holds the asset.
    for (auto it = c.begin(); it != c.end();)
        it = it->second.use_count() <= 1 ? c.erase(it) : std::next(it);
}

size_t Resources::CachedCount() { return R().cache.size(); }
void Resources::ClearCache()
{
    R().cache.clear();
    R().templates.clear();
}
} // namespace engine
