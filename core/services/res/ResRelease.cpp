// Releasing loaded assets: one record, by url, by texture or sprite, or all at a scene change.
#include "core/services/res/ResInternal.h"
#include "core/services/res/ResManager.h"
#include "engine/core/Debug.h"

using namespace resdetail;

void ResManager::DisposeAsset(const AssetPtr& asset)
{
    if (asset)
        DisposeAsset(*asset);
}

void ResManager::DisposeAsset(Asset& asset)
{
    if (asset.path == AssetPath::Resources)
    {
        // The resource store owns these: hand them back by dropping ours; sheet sprites are ours.
        asset.SetSprite(nullptr);
        asset.texture.reset();
        asset.sprites.reset();
        asset.audioClip.reset();
    }
    else
    {
        // Loaded from files, the objects are ours alone: free the pixels for every holder. The
        // temporary cache is treated like the other file sources.
        if (auto& s = asset.heldSprite())
            ReleaseTexture(s->texture());
        if (asset.sprites)
            for (auto& [name, s] : *asset.sprites)
                if (s)
                    ReleaseTexture(s->texture());
        ReleaseTexture(asset.texture);
        asset.SetSprite(nullptr);
        asset.sprites.reset();
        asset.texture.reset();
        asset.audioClip.reset();
    }
    asset.text.reset();
    asset.bytes.reset();
    // The table may hold the record's last owner (a record disposing itself): read it before erasing.
    const std::string url = asset.url;
    m_LoadedKV.erase(asset.key());
    engine::Debug::Log(kTag + "Dispose Asset:" + url);
}

void ResManager::DisposeAsset(const std::string& url, AssetPath path)
{
    if (auto stored = GetAsset(url, path))
        DisposeAsset(stored);
}

void ResManager::DisposeAsset(const std::shared_ptr<engine::Texture2D>& texture)
{
    if (!texture)
        return;
    for (auto& [key, stored] : m_LoadedKV)
        if (stored->texture == texture)
        {
            AssetPtr keep = stored; // the erase inside must not free the record under us
            DisposeAsset(keep);
            return;
        }
}

void ResManager::DisposeAsset(const std::shared_ptr<engine::Sprite>& sprite)
{
    if (sprite && sprite->texture())
        DisposeAsset(sprite->texture());
}

void ResManager::RemoveAssetDontDispose(const std::string& url, AssetPath path)
{
    const std::string key = GetPathName(path) + url;
    m_LoadedKV.erase(key);
    m_LoadFailedKV.erase(key);
}

void ResManager::RemoveFailedAsset(const std::string& url, AssetPath path)
{
    m_LoadFailedKV.erase(GetPathName(path) + url);
}

void ResManager::ClearFailedAssets() { m_LoadFailedKV.clear(); }

void ResManager::DisposeAll(bool containCache)
{
    StopAllCoroutines();
    ++epoch_;
    m_CurrentCount = 0;
    std::vector<AssetPtr> release;
    for (auto& [key, stored] : m_LoadedKV)
        if (containCache || !stored->cached)
            release.push_back(stored);
    for (auto& a : release)
        DisposeAsset(a);
    m_LoadingAssets.clear();
    m_LoadFailedKV.clear();
}
