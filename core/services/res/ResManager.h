#pragma once
// ResManager: the process-wide loader and cache of assets addressed by path at run time, from four
// sources: the resource store, the streaming-assets folder, the persistent data folder and the
// temporary cache folder. Finished loads are kept in a loaded and a failed table keyed by source
// name + url, so a repeated request is answered from the table; at most maxLoadingCount loads run
// at once; a single-mode scene load releases every asset not marked cached.
//
// Image files may be stored byte-reversed under name + ".txt"; both names are tried, in the order
// set by priorityLoadEncrypted. All on the main thread; waits are routines on the loader's object.
#include <functional>
#include <map>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/services/res/PathUtil.h"
#include "core/services/res/ResAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"

namespace engine
{
class Scene;
enum class LoadSceneMode;
namespace host
{
class UrlRequest;
}
} // namespace engine

class ResManager : public engine::Behaviour
{
public:
    using AssetType = ResAssetType;
    using AssetPath = ResAssetPath;
    using Asset = ResAsset;
    using AssetPtr = ResAssetPtr;
    using PathUtil = ResPathUtil;
    using AssetGroup = std::shared_ptr<std::vector<AssetPtr>>;
    using OnAsset = std::function<void(const AssetPtr&)>;
    using OnGroup = std::function<void(const AssetGroup&)>;
    using OnGroupProgress = std::function<void(const AssetGroup&, float)>;
    using OnTexture = std::function<void(const std::shared_ptr<engine::Texture2D>&)>;
    using OnSprite = std::function<void(const std::shared_ptr<engine::Sprite>&)>;
    using OnUrl = std::function<void(const std::string&)>;

    // Settings (a component created in code gets these defaults; set before loading).
    std::string searchPath;
    bool disposeAssetsOnSceneLoad = true;
    bool priorityLoadEncrypted = false;
    int maxLoadingCount = 5; // clamped to 1..20 when the component wakes
    bool debug = true;

    // The instance, created on a new scene object at first use.
    static ResManager* Instance();
    static bool IsInited();

    static const std::string& streamingAssetPath() { return PathUtil::streamingAssetPath(); }
    static const std::string& persistentDataPath() { return PathUtil::persistentDataPath(); }
    static const std::string& temporaryCachePath() { return PathUtil::temporaryCachePath(); }

    static std::string GetPathName(AssetPath path);

    // Callbacks may run before this returns (failed or loaded key, resource-store sheets) or on a
    // later frame; either may be empty. A file url that would leave its folder (absolute, a ".."
    // segment, an embedded "file://") fails at once without being read.
    void LoadAsset(const AssetPtr& asset, OnAsset onLoaded = {}, OnAsset onLoadFailed = {});
    // The k-th completion (successes and failures alike) writes its record at position k; an empty
    // group reports nothing.
    void LoadGroup(const AssetGroup& group, OnGroup onLoaded = {}, OnGroupProgress onProgress = {});
    AssetPtr GetAsset(const std::string& url, AssetPath path) const;
    // The base folder (or URL) of a file source; a copy in the persistent folder wins.
    std::string GetPath(const Asset& asset) const;

    // Streaming textures: straight from the streaming folder (or its persistent copy), no tables,
    // no gate, no cache. isAsyncInIOS has no effect. A url that would leave the folder fails at once.
    void LoadTexture2DFromStreamingAsset(const std::string& url, OnTexture onLoaded, bool isAsyncInIOS = false,
                                         bool readOnly = true, OnUrl onLoadFailed = {}, bool useSearchPath = true);
    void LoadSpriteFromStreamingAsset(const std::string& url, OnSprite onLoaded,
                                      engine::Vector2 pivot = {0.5f, 0.5f}, bool isAsyncInIOS = false,
                                      OnUrl onLoadFailed = {}, bool useSearchPath = true,
                                      engine::SpriteMeshType meshType = engine::SpriteMeshType::FullRect);

    // Release.
    void DisposeAsset(const AssetPtr& asset);
    void DisposeAsset(Asset& asset);
    void DisposeAsset(const std::string& url, AssetPath path);
    void DisposeAsset(const std::shared_ptr<engine::Texture2D>& texture);
    void DisposeAsset(const std::shared_ptr<engine::Sprite>& sprite);
    void RemoveAssetDontDispose(const std::string& url, AssetPath path);
    void RemoveFailedAsset(const std::string& url, AssetPath path);
    void ClearFailedAssets();
    // Stops every load (no callbacks), then releases every loaded record not cached (all of them
    // with containCache).
    void DisposeAll(bool containCache);

    // Cuts the frames of an atlas description from asset.texture into asset.sprites; false when the
    // description is malformed (reported as a warning).
    static bool ReadSpritesByXML(const std::string& config, Asset& asset);
    // Reads a whole file named by a path or file URL; empty optional when it cannot be read.
    static std::optional<std::string> ReadFileBytes(std::string url);
    static void ReverseBytes(std::string& bytes);

    // Inspection (tests, tools).
    int currentCount() const { return m_CurrentCount; }
    size_t loadedCount() const { return m_LoadedKV.size(); }
    size_t failedCount() const { return m_LoadFailedKV.size(); }
    size_t loadingCount() const { return m_LoadingAssets.size(); }
    bool IsFailed(const std::string& url, AssetPath path) const;

    void Awake() override;
    void OnDestroy() override;

    template <class A> void Fields(A& a)
    {
        a("searchPath", searchPath);
        a("disposeAssetsOnSceneLoad", disposeAssetsOnSceneLoad);
        a("priorityLoadEncrypted", priorityLoadEncrypted);
        a("maxLoadingCount", maxLoadingCount);
        a("debug", debug);
    }

private:
    // What the URL route brought back: the bytes and which candidate they came from.
    struct Fetched
    {
        bool ok = false;
        size_t index = 0;
        std::string bytes;
    };

    engine::Routine LoadingAsset(AssetPtr asset, OnAsset onLoaded, OnAsset onLoadFailed);
    engine::Routine WaitLoad(AssetPtr asset, OnAsset onLoaded, OnAsset onLoadFailed);
    engine::Routine LoadingSpritesByXML(std::string config, AssetPtr asset, OnAsset onLoaded, OnAsset onLoadFailed);
    engine::Routine WWWSyncLoadTexture2D(std::string url, OnTexture onLoaded, bool readOnly, OnUrl onLoadFailed);
    // Both candidates of a full address, by file read and then by URL; fills got.
    engine::Routine FetchByUrl(std::vector<std::string> candidates, std::shared_ptr<Fetched> got);

    void HandleLoadedAsset(const AssetPtr& asset, const OnAsset& onLoaded);
    void HandleAssetFail(const AssetPtr& asset, const OnAsset& onLoadFailed);
    void FinishFromBytes(const AssetPtr& asset, std::string bytes, bool reversed, const OnAsset& onLoaded,
                         const OnAsset& onLoadFailed);
    // The two names of a full address, in the order to try; reversed marks the byte-reversed one.
    struct Candidate
    {
        std::string name;
        bool reversed = false;
    };
    std::vector<Candidate> Candidates(const std::string& full, bool atlasDescription) const;
    static std::vector<std::string> Names(const std::vector<Candidate>& candidates);
    void ChangeCount(int delta);
    void OnSceneLoaded(engine::LoadSceneMode mode);

    std::map<std::string, AssetPtr> m_LoadedKV;
    std::map<std::string, AssetPtr> m_LoadFailedKV;
    std::map<std::string, AssetPtr> m_LoadingAssets;
    int m_CurrentCount = 0;
    // Bumped by DisposeAll: a routine stopped while running must not touch the count afterwards.
    uint64_t epoch_ = 0;
    uint64_t sceneToken_ = 0;
    bool registered_ = false;

    static inline engine::Ref<ResManager> m_instance;
};
