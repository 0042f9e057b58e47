/*
 * Runs asset loads as coroutines and answers repeated requests from tables. LoadAsset replies at
 * once for a key in the failed or loaded table; otherwise it starts LoadingAsset, or WaitLoad when
 * the key is already in progress. LoadingAsset waits for a free slot, checks the tables again,
 * then reads from the resource store, from disk or through FetchByUrl. Results end in
 * HandleLoadedAsset or HandleAssetFail, which move the key between tables before calling back.
 * m_CurrentCount holds the slots in use, and epoch_ tells a routine whether its slot still counts.
 */
#include "core/services/res/ResManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/services/res/ResInternal.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Scene.h"
#include "engine/host/UrlRequest.h"
#include "engine/math/Rect.h"

using engine::Debug;
using engine::Routine;

REGISTER_COMPONENT(ResManager);

using namespace resdetail;

namespace
{
// The search goes on after the inserted text, so a replacement that contains the pattern cannot
// loop. The pattern must not be empty.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to)
{
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// True once the request has finished, which is what ends the Until wait in FetchByUrl.
bool TimeToWait(const std::shared_ptr<engine::host::UrlRequest>& request) { return request->isDone(); }
} // namespace

bool resdetail::FileExists(const std::string& path)
{
    // The error_code overload turns a path that cannot be examined into false instead of an
    // exception. A directory is false too.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool resdetail::IsSafeUrl(const std::string& url)
{
    if (!url.empty() && url.front() == '/')
        return false;
    if (url.find('\0') != std::string::npos || url.find("file://") != std::string::npos)
        return false;
    // Walks the url one segment at a time. Only a whole segment equal to ".." is refused: "a/../b"
    // fails at its second segment, while "a..b/c" passes.
    for (size_t start = 0;;)
    {
        const size_t slash = url.find('/', start);
        const size_t end = slash == std::string::npos ? url.size() : slash;
        if (url.compare(start, end - start, "..") == 0)
            return false;
        if (slash == std::string::npos)
            return true;
        // After a trailing slash start equals the size; compare accepts that position and sees an
        // empty last segment, so "a/" ends normally.
        start = slash + 1;
    }
}

std::shared_ptr<engine::Texture2D> resdetail::DecodeTexture(const std::string& bytes, const std::string& name)
{
    // The 2 by 2 texture is only something to decode into; returning null on failure keeps it from
    // reaching a caller as if it were the image.
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    if (!texture->LoadImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
        return nullptr;
    texture->name = name;
    texture->wrapMode = engine::TextureWrapMode::Clamp;
    return texture;
}

void resdetail::ReleaseTexture(const std::shared_ptr<engine::Texture2D>& texture)
{
    if (texture)
    {
        // The object is emptied in place because other holders may still share the pointer.
        texture->Reinitialize(1, 1, engine::Color32(0, 0, 0, 0));
        texture->Apply();
    }
}

// ---- instance ----

ResManager* ResManager::Instance()
{
    if (auto* existing = m_instance.get())
        return existing;
    // Nothing is stored here: m_instance is set by Awake of the new component.
    auto* go = engine::GameObject::Create("[ResManager]");
    return go->AddComponent<ResManager>();
}

bool ResManager::IsInited() { return m_instance.get() != nullptr; }

void ResManager::Awake()
{
    // A second loader removes its whole object and returns before subscribing, so registered_
    // stays false and its OnDestroy has nothing to undo.
    if (auto* existing = m_instance.get(); existing && existing != this)
    {
        engine::Destroy(gameObject());
        return;
    }
    gameObject()->name = "[ResManager]";
    m_instance = this;
    engine::DontDestroyOnLoad(gameObject());
    // The handler holds a Ref and tests it on each event rather than capturing this, so an event
    // that arrives after the component is gone does nothing.
    engine::Ref<ResManager> self(this);
    sceneToken_ = engine::SceneManager::sceneLoaded.Add(
        [self](engine::Scene&, engine::LoadSceneMode mode)
        {
            if (auto* r = self.get())
                r->OnSceneLoaded(mode);
        });
    registered_ = true;
    // A limit of 0 or less would keep the gate in LoadingAsset shut forever, as a count of 0
    // already reaches it. So 0 becomes 1, and 50 becomes 20.
    maxLoadingCount = std::clamp(maxLoadingCount, 1, 20);
    if (debug)
        Debug::Log(kTag + "persistentDataPath :" + PathUtil::persistentDataFolder());
}

void ResManager::OnDestroy()
{
    if (registered_)
        engine::SceneManager::sceneLoaded.Remove(sceneToken_);
    registered_ = false;
    // Only the registered instance clears the reference; a duplicate being destroyed must not make
    // the live loader disappear.
    if (m_instance.get() == this)
        m_instance.Reset();
}

void ResManager::OnSceneLoaded(engine::LoadSceneMode mode)
{
    if (mode == engine::LoadSceneMode::Single && disposeAssetsOnSceneLoad)
        DisposeAll(false);
}

// ---- paths and files ----

std::string ResManager::GetPathName(AssetPath path)
{
    // These strings are the front half of the table keys: GetAsset and IsFailed look up this name
    // joined directly to the url, such as "Resources" + "ui/a". They have to agree with what
    // asset->key() builds, or lookups miss.
    switch (path)
    {
    case AssetPath::StreamingAssets:
        return "StreamingAssets";
    case AssetPath::Resources:
        return "Resources";
    case AssetPath::PersistentData:
        return "PersistentData";
    case AssetPath::TemporaryCache:
        return "TemporaryCache";
    }
    return "";
}

std::string ResManager::GetPath(const Asset& asset) const
{
    const std::string prefix = asset.useSearchPath ? searchPath : std::string();
    // The persistent folder is probed before the source is considered, and the ".txt" name counts
    // as a copy as well.
    const std::string local = PathUtil::persistentDataFolder() + "/" + prefix + asset.url;
    if (FileExists(local) || FileExists(local + ".txt"))
        return PathUtil::persistentDataPath() + prefix;
    switch (asset.path)
    {
    case AssetPath::StreamingAssets:
        return PathUtil::streamingAssetPath() + prefix;
    case AssetPath::PersistentData:
        return PathUtil::persistentDataPath() + prefix;
    case AssetPath::TemporaryCache:
        return PathUtil::temporaryCachePath();
    case AssetPath::Resources:
        return searchPath;
    }
    return "";
}

std::optional<std::string> ResManager::ReadFileBytes(std::string url)
{
    ReplaceAll(url, "file://", "");
    ReplaceAll(url, "file:///", "");
    if (!FileExists(url))
        return std::nullopt;
    std::ifstream in(url, std::ios::binary);
    if (!in)
        return std::nullopt;
    // An empty file gives an empty string, which is still a successful read and differs from
    // nullopt. The bad() test below drops data cut short by a read error; reaching the end of the
    // file does not set it.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

// Reversing is its own inverse, so the same call restores a reversed file: 3 2 1 becomes 1 2 3.
void ResManager::ReverseBytes(std::string& bytes) { std::reverse(bytes.begin(), bytes.end()); }

std::vector<ResManager::Candidate> ResManager::Candidates(const std::string& full, bool atlasDescription) const
{
    // An atlas description is text: its ".txt" copy is used as read.
    if (atlasDescription)
        return {{full, false}, {full + ".txt", false}};
    // Callers take the first name that can be read, not the first that decodes. For "a.png" this
    // order reads "a.png.txt" reversed when it exists, and the plain file is then not tried, even
    // if the first is no image.
    if (priorityLoadEncrypted)
        return {{full + ".txt", true}, {full, false}};
    return {{full, false}, {full + ".txt", true}};
}

std::vector<std::string> ResManager::Names(const std::vector<Candidate>& candidates)
{
    // Keeps order and length, because Fetched::index is used to look back into the candidates.
    std::vector<std::string> names;
    for (const auto& c : candidates)
        names.push_back(c.name);
    return names;
}

// ---- requests ----

void ResManager::LoadAsset(const AssetPtr& asset, OnAsset onLoaded, OnAsset onLoadFailed)
{
    // A null asset is dropped and neither callback runs.
    if (!asset)
        return;
    const std::string key = asset->key();
    // The failed table is asked first, so a failed key is not tried again for as long as its entry
    // stays there.
    if (m_LoadFailedKV.count(key))
    {
        if (onLoadFailed)
            onLoadFailed(asset);
        return;
    }
    if (auto it = m_LoadedKV.find(key); it != m_LoadedKV.end())
    {
        // The callback gets the stored record, not the caller's own asset, which stays unfilled.
        // The local copy keeps the record alive if the callback removes it from the table.
        AssetPtr stored = it->second;
        if (stored->textureReadonly != asset->textureReadonly)
            Debug::LogError("已加载:" + asset->url + ",但textureReadonly不一致!");
        if (onLoaded)
            onLoaded(stored);
        return;
    }
    // A key enters m_LoadingAssets only after passing the gate in LoadingAsset. Two requests that
    // are both still queued therefore both take the second branch, and LoadingAsset sorts them out
    // later.
    if (m_LoadingAssets.count(key))
        StartCoroutine(WaitLoad(asset, std::move(onLoaded), std::move(onLoadFailed)));
    else
        StartCoroutine(LoadingAsset(asset, std::move(onLoaded), std::move(onLoadFailed)));
}

void ResManager::LoadGroup(const AssetGroup& group, OnGroup onLoaded, OnGroupProgress onProgress)
{
    if (!group || group->empty())
        return;
    const size_t length = group->size();
    // Shared by all copies of done, so each member's callback counts down the same number. In a
    // group of 4 the first completion uses position 0 and reports 0.25, and the last uses position
    // 3 and reports 1.0.
    auto remaining = std::make_shared<size_t>(length);
    auto done = [group, remaining, length, onLoaded, onProgress](const AssetPtr* loaded)
    {
        if (*remaining == 0)
            return;
        // A failure passes null: it uses up its position without writing, so the record already
        // there stays.
        if (loaded)
            (*group)[length - *remaining] = *loaded;
        --*remaining;
        if (onProgress)
            onProgress(group, 1.0f - static_cast<float>(*remaining) / static_cast<float>(length));
        if (*remaining == 0 && onLoaded)
            onLoaded(group);
    };
    // Completions may write into the group while we walk it; walk a copy.
    const std::vector<AssetPtr> members = *group;
    for (const auto& member : members)
        LoadAsset(
            member, [done](const AssetPtr& a) { done(&a); }, [done](const AssetPtr&) { done(nullptr); });
}

ResManager::AssetPtr ResManager::GetAsset(const std::string& url, AssetPath path) const
{
    // Looks only at finished loads; a key that is loading, failed or unknown gives null, and no
    // load is started.
    auto it = m_LoadedKV.find(GetPathName(path) + url);
    return it == m_LoadedKV.end() ? nullptr : it->second;
}

bool ResManager::IsFailed(const std::string& url, AssetPath path) const
{
    return m_LoadFailedKV.count(GetPathName(path) + url) != 0;
}

void ResManager::ChangeCount(int delta)
{
    // Raised by LoadingAsset once it is through the gate and lowered at its end. Requests that
    // merely follow another load in WaitLoad take no slot.
    m_CurrentCount += delta;
    if (debug)
        Debug::Log(kTag + "Load CurrentCount :" + std::to_string(m_CurrentCount));
}

// ---- finishing ----

void ResManager::HandleLoadedAsset(const AssetPtr& asset, const OnAsset& onLoaded)
{
    // The tables are settled before the callback runs, so a callback that asks for the same key
    // again, or removes it, sees a finished load. The old failure entry must go because LoadAsset
    // checks failures first.
    const std::string key = asset->key();
    m_LoadingAssets.erase(key);
    m_LoadedKV[key] = asset;
    m_LoadFailedKV.erase(key);
    if (onLoaded)
        onLoaded(asset);
}

void ResManager::HandleAssetFail(const AssetPtr& asset, const OnAsset& onLoadFailed)
{
    const std::string key = asset->key();
    m_LoadingAssets.erase(key);
    if (debug)
        Debug::LogWarning(kTag + "Load error :" + asset->pathName() + "->" + asset->url);
    // Recorded before the callback, so asking again from inside it gets the failure back instead
    // of starting another load.
    m_LoadFailedKV[key] = asset;
    if (onLoadFailed)
        onLoadFailed(asset);
}

void ResManager::FinishFromBytes(const AssetPtr& asset, std::string bytes, bool reversed, const OnAsset& onLoaded,
                                 const OnAsset& onLoadFailed)
{
    // Each branch ends in exactly one finishing call, since the key would otherwise stay in
    // m_LoadingAssets and its followers would keep waiting. The reversed flag matters only to
    // images; audio, text and raw bytes are used as read.
    switch (asset->type)
    {
    case AssetType::Sprite:
    case AssetType::Texture2D:
    {
        if (reversed)
            ReverseBytes(bytes);
        auto texture = DecodeTexture(bytes, LastSegment(asset->url));
        if (!texture)
        {
            // Unreadable image data counts as a failed load, not as a loaded placeholder.
            Debug::LogWarning(kTag + "not an image: " + asset->url);
            HandleAssetFail(asset, onLoadFailed);
            return;
        }
        asset->texture = texture;
        if (asset->type == AssetType::Sprite)
        {
            texture->wrapMode = engine::TextureWrapMode::Clamp;
            auto sprite = engine::Sprite::Create(
                texture, engine::Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
                {0.5f, 0.5f}, 100.0f);
            sprite->extrude = 1;
            sprite->meshType = asset->meshType;
            sprite->name = texture->name;
            asset->SetSprite(sprite);
        }
        else
        {
            // Replaces the clamp mode DecodeTexture set with the one the request asked for.
            texture->wrapMode = asset->warpMode;
        }
        HandleLoadedAsset(asset, onLoaded);
        return;
    }
    case AssetType::AudioClip:
    {
        auto clip = engine::AudioClip::LoadFromMemory(bytes, asset->url);
        if (!clip)
        {
            HandleAssetFail(asset, onLoadFailed);
            return;
        }
        asset->audioClip = clip;
        HandleLoadedAsset(asset, onLoaded);
        return;
    }
    case AssetType::Text:
        asset->text = std::move(bytes);
        HandleLoadedAsset(asset, onLoaded);
        return;
    case AssetType::Bytes:
        asset->bytes = std::move(bytes);
        HandleLoadedAsset(asset, onLoaded);
        return;
    case AssetType::Sprites:
        // A sheet from a file needs its XML description; anything else cannot be cut. Failing it
        // (rather than dropping it silently) lets the caller and any waiter hear back.
        Debug::LogWarning(kTag + "a sheet needs an .xml description: " + asset->url);
        HandleAssetFail(asset, onLoadFailed);
        return;
    }
}

// ---- routines ----

Routine ResManager::FetchByUrl(std::vector<std::string> candidates, std::shared_ptr<Fetched> got)
{
    // Tries the addresses in order and stops at the first request without an error. When none
    // succeeds, got->ok keeps its initial false, which is how the caller learns of the failure.
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        auto request = engine::host::UrlRequest::Get(candidates[i]);
        // The lambda holds its own pointer to the request, keeping it alive while the routine is
        // suspended.
        auto pred = [request] { return TimeToWait(request); };
        auto wait = engine::Until(pred);
        co_await wait;
        if (request->error().empty())
        {
            got->ok = true;
            got->index = i;
            got->bytes = request->bytes();
            co_return;
        }
    }
}

Routine ResManager::LoadingAsset(AssetPtr asset, OnAsset onLoaded, OnAsset onLoadFailed)
{
    const std::string key = asset->key();
    // WaitLoad starts this routine directly, without the table checks that LoadAsset makes.
    if (m_LoadFailedKV.count(key))
    {
        if (onLoadFailed)
            onLoadFailed(asset);
        co_return;
    }
    // A file url that would climb out of its folder is refused before anything is looked up.
    if (asset->path != AssetPath::Resources && !IsSafeUrl(asset->url))
    {
        Debug::LogWarning(kTag + "refused url: " + asset->url);
        HandleAssetFail(asset, onLoadFailed);
        co_return;
    }
    // With a limit of 5, a sixth load looks again each frame until the count is down to 4. Nothing
    // suspends between leaving this loop and ChangeCount(+1) on the path that loads, so two
    // routines cannot take the same free slot.
    while (m_CurrentCount >= maxLoadingCount)
        co_await engine::NextFrame();

    // The key may have finished while this routine was held at the gate, so the tables are read
    // again.
    if (auto it = m_LoadedKV.find(key); it != m_LoadedKV.end())
    {
        AssetPtr stored = it->second;
        if (stored->textureReadonly != asset->textureReadonly)
            Debug::LogError(kTag + "已加载:" + asset->url + ",但textureReadonly不一致!");
        if (onLoaded)
            onLoaded(stored);
        co_return;
    }
    // Requests held at the gate together must not decode the same key twice: a later one follows
    // the load that got through first, or its failure.
    if (m_LoadFailedKV.count(key) || m_LoadingAssets.count(key))
    {
        Routine wait = WaitLoad(asset, onLoaded, onLoadFailed);
        co_await wait;
        co_return;
    }

    // Remembered together with taking the slot, to be compared at the end.
    const uint64_t epoch = epoch_;
    ChangeCount(+1);

    if (asset->path == AssetPath::Resources)
    {
        // From here on, other requests for this key follow this load instead of starting their
        // own.
        m_LoadingAssets[key] = asset;
        const std::string& path = asset->url;
        if (asset->type == AssetType::Sprites)
        {
            // A sheet is first looked up as an atlas, then as a single sprite that becomes a map
            // of one. Both lookups finish without suspending, and an empty map counts as a
            // failure.
            ResAsset::SpriteMap map;
            if (auto atlas = engine::Resources::Load<engine::SpriteAtlas>(path))
            {
                for (auto& s : atlas->GetSprites())
                    map[s->name] = s;
                asset->texture = atlas->texture();
            }
            else if (auto single = engine::Resources::Load<engine::Sprite>(path))
            {
                map[single->name] = single;
            }
            if (!map.empty())
            {
                asset->sprites = std::move(map);
                HandleLoadedAsset(asset, onLoaded);
            }
            else
            {
                HandleAssetFail(asset, onLoadFailed);
            }
        }
        else
        {
            std::shared_ptr<engine::ResourceRequest> request;
            switch (asset->type)
            {
            case AssetType::Sprite:
                request = engine::Resources::LoadAsync<engine::Sprite>(path);
                break;
            case AssetType::Texture2D:
                request = engine::Resources::LoadAsync<engine::Texture2D>(path);
                break;
            case AssetType::AudioClip:
                request = engine::Resources::LoadAsync<engine::AudioClip>(path);
                break;
            // Text and Bytes both load as a TextAsset; they part further down, where one takes its
            // text and the other its bytes.
            default:
                request = engine::Resources::LoadAsync<engine::TextAsset>(path);
                break;
            }
            auto pred = [request] { return request->isDone(); };
            auto wait = engine::Until(pred);
            co_await wait;
            bool found = request->asset() != nullptr;
            if (found)
            {
                switch (asset->type)
                {
                case AssetType::Sprite:
                {
                    auto sprite = request->As<engine::Sprite>();
                    asset->SetSprite(sprite);
                    asset->texture = sprite->texture();
                    break;
                }
                case AssetType::Texture2D:
                    asset->texture = request->As<engine::Texture2D>();
                    break;
                case AssetType::AudioClip:
                    asset->audioClip = request->As<engine::AudioClip>();
                    break;
                case AssetType::Text:
                    asset->text = request->As<engine::TextAsset>()->text;
                    break;
                default:
                    asset->bytes = request->As<engine::TextAsset>()->bytes();
                    break;
                }
                HandleLoadedAsset(asset, onLoaded);
            }
            else
            {
                HandleAssetFail(asset, onLoadFailed);
            }
        }
    }
    else
    {
        const std::string source = asset->pathName();
        if (debug)
            Debug::Log(kTag + "Load Start :" + source + "->" + asset->url);
        const bool atlas = asset->type == AssetType::Sprites;
        const auto candidates = Candidates(GetPath(*asset) + asset->url, atlas);
        m_LoadingAssets[key] = asset;

        std::optional<std::string> bytes;
        bool reversed = false;
        // Stops after the first readable name, leaving reversed set to the flag of that same
        // candidate.
        for (size_t i = 0; i < candidates.size() && !bytes; ++i)
        {
            bytes = ReadFileBytes(candidates[i].name);
            reversed = candidates[i].reversed;
        }

        std::string data;
        bool have = false;
        std::string successText;
        // An audio clip takes the url route even when its file was just read from disk; so does
        // anything the disk read did not find.
        if (bytes && asset->type != AssetType::AudioClip)
        {
            if (debug)
                Debug::Log(kTag + "Load Success :" + source + "->" + asset->url);
            // Data from disk is already at hand, so this wait is what moves the callback to a
            // later frame.
            co_await engine::NextFrame();
            data = std::move(*bytes);
            have = true;
        }
        else
        {
            const std::string full = GetPath(*asset) + asset->url;
            const auto urls = Candidates(full, atlas);
            auto got = std::make_shared<Fetched>();
            Routine fetch = FetchByUrl(Names(urls), got);
            co_await fetch;
            if (got->ok)
            {
                if (debug)
                    Debug::Log(kTag + "Load Success :" + full);
                data = std::move(got->bytes);
                reversed = urls[got->index].reversed;
                have = true;
            }
        }

        if (!have)
        {
            HandleAssetFail(asset, onLoadFailed);
        }
        else if (atlas && EndsWith(asset->url, ".xml"))
        {
            Routine cut = LoadingSpritesByXML(std::move(data), asset, onLoaded, onLoadFailed);
            // Awaited rather than started separately, so the slot stays taken until the sheet's
            // image is done too.
            co_await cut;
        }
        else
        {
            FinishFromBytes(asset, std::move(data), reversed, onLoaded, onLoadFailed);
        }
    }

    // If DisposeAll ran in the meantime, for example from a callback above, epoch_ has moved on
    // and this slot is no longer ours to give back.
    if (epoch == epoch_)
        ChangeCount(-1);
}

// Follows a load that another routine is doing by polling the tables until the key turns up as
// failed or loaded. On success the caller receives the stored record, not the asset it passed in.
Routine ResManager::WaitLoad(AssetPtr asset, OnAsset onLoaded, OnAsset onLoadFailed)
{
    const std::string key = asset->key();
    for (;;)
    {
        if (m_LoadFailedKV.count(key))
        {
            if (onLoadFailed)
                onLoadFailed(asset);
            co_return;
        }
        if (auto it = m_LoadedKV.find(key); it != m_LoadedKV.end())
        {
            AssetPtr stored = it->second;
            if (onLoaded)
                onLoaded(stored);
            co_return;
        }
        // Tested last: a key missing from this table may simply have finished, which the two
        // checks above have by now ruled out.
        if (!m_LoadingAssets.count(key))
        {
            // The load we followed ended and its result was removed before we looked (disposed or
            // cleared in its own callback): load it ourselves rather than wait forever.
            Routine load = LoadingAsset(asset, onLoaded, onLoadFailed);
            co_await load;
            co_return;
        }
        co_await engine::NextFixedStep();
    }
}
