/*
 * Resolves a url to a loaded asset and puts its picture on an image, a sprite renderer or a
 * material. SetUrl, Start and Init lead to LoadSprite, which takes the asset from ResManager or
 * requests it; ShowSprite then picks the frame and SetTargetSprite hands it to the component. The
 * asset stays in _asset, so a frame change needs no new load. Loads can finish late, so their
 * callbacks check that the component still exists and, in LoadSprite, that it still wants that
 * url.
 */
#include "core/widgets/dynamic/DynamicAsset.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/math/Rect.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"

REGISTER_COMPONENT(DynamicAsset);

namespace
{
std::string Lower(std::string s)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative char
    // values, which UTF-8 bytes can give.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
} // namespace

const std::shared_ptr<engine::Sprite>& DynamicAsset::transparentSprite()
{
    // The lambda runs once, on the first call; every later call returns the same sprite, so
    // components share one texture.
    static const std::shared_ptr<engine::Sprite> sprite = []
    {
        auto texture = std::make_shared<engine::Texture2D>(2, 2, engine::Color32(255, 255, 255, 0));
        texture->name = "transparent";
        texture->Apply();
        auto s = engine::Sprite::Create(texture, engine::Rect(0, 0, 2, 2), {0.0f, 0.0f}, 100.0f);
        s->name = "transparent";
        return s;
    }();
    return sprite;
}

ResManager::AssetPtr DynamicAsset::CreateAsset(const std::string& url, bool textureReadonly)
{
    auto asset = std::make_shared<ResAsset>();
    asset->url = url;
    asset->path = ResAssetPath::StreamingAssets;
    asset->meshType = engine::SpriteMeshType::FullRect;
    asset->warpMode = engine::TextureWrapMode::Clamp;
    asset->textureReadonly = textureReadonly;
    // Starts uncached; LoadSprite raises the flag when the component has cacheAsset set.
    asset->cached = false;
    asset->useSearchPath = true;
    // The search starts at index 1, so "ui/a.xml" is a sheet while a bare ".xml" is a single
    // sprite.
    asset->type = url.find(".xml", 1) != std::string::npos ? ResAssetType::Sprites : ResAssetType::Sprite;
    return asset;
}

// Before ResManager is initialised the prefix is unknown and the value comes back whole, which is
// why url() cuts again on each read. With the prefix "pack/", "pack/a.png" gives "a.png".
std::string DynamicAsset::CutSearchPath(const std::string& value) const
{
    if (!ResManager::IsInited())
        return value;
    const std::string& prefix = ResManager::Instance()->searchPath;
    if (!prefix.empty() && value.rfind(prefix, 0) == 0)
        return value.substr(prefix.size());
    return value;
}

std::string DynamicAsset::url() const { return CutSearchPath(_url); }

void DynamicAsset::SetUrl(const std::string& value)
{
    if (value == _url)
        return;
    _url = CutSearchPath(value);
    // With autoLoad on and Start still to come the url is only stored, because Start will load it;
    // loading here too would do the work twice.
    if (_started || !autoLoad)
    {
        if (!_url.empty())
            LoadSprite();
        else
            RemoveSprite(false);
    }
}

// Starts no load: the frame comes from the asset already held. If none is held yet, the name waits
// in _frameName until LoadSprite calls ShowSprite.
void DynamicAsset::SetFrameName(const std::string& value)
{
    if (value == _frameName)
        return;
    _frameName = value;
    if (_frameName.empty())
        RemoveSprite(false);
    else
        ShowSprite();
}

void DynamicAsset::Awake()
{
    auto* image = GetComponent<engine::Image>();
    m_Image = image;
    // A sprite set in the scene stays as the placeholder until the load ends; only an image
    // without one gets the transparent sprite.
    if (image && !image->sprite())
        image->SetSprite(transparentSprite());
}

void DynamicAsset::Start()
{
    _started = true;
    if (autoLoad)
        LoadSprite();
}

void DynamicAsset::OnDisable()
{
    // The material is held by shared pointer, so a texture put there by ShowSprite would otherwise
    // remain for its other users.
    if (replaceMatTexture && restoreOnDisable && material)
        material->SetTexture(nameId, prevTex);
}

void DynamicAsset::LoadSprite()
{
    const std::string current = url();
    if (current.empty())
    {
        RemoveSprite(false);
        return;
    }
    if (!engine::Application::isPlaying())
        return;
    ResManager* res = ResManager::Instance();
    // An asset that ResManager already holds is shown at once, so onInited is raised before
    // LoadSprite returns; listeners must be attached before the call.
    if (auto stored = res->GetAsset(current, ResAssetPath::StreamingAssets))
    {
        _asset = stored;
        if (cacheAsset)
            _asset->cached = true;
        ShowSprite();
        onInited.Invoke();
        return;
    }
    // The component may be destroyed while the load runs, so the callback holds a Ref and tests it
    // instead of capturing this.
    engine::Ref<DynamicAsset> self(this);
    res->LoadAsset(CreateAsset(current, textureReadonly),
                   [self, requested = current](const ResManager::AssetPtr& loaded)
                   {
                       DynamicAsset* me = self.get();
                       if (!me)
                           return;
                       // The url is read again because it may have changed meanwhile: if "a.png"
                       // was requested and the url is now "b.png", the result for "a.png" is
                       // dropped.
                       const std::string now = me->url();
                       if (now.empty())
                       {
                           me->RemoveSprite(false);
                           return;
                       }
                       if (now != requested)
                           return; // a newer url has its own load
                       me->_asset = loaded;
                       if (me->cacheAsset)
                           loaded->cached = true;
                       me->ShowSprite();
                       me->onInited.Invoke();
                   });
}

// The image wins over a sprite renderer. With clearRenderer the renderer gets no sprite at all,
// whereas the image gets the one passed in, normally the transparent one.
void DynamicAsset::SetTargetSprite(const std::shared_ptr<engine::Sprite>& sprite, bool clearRenderer)
{
    if (auto* image = m_Image.get())
    {
        image->SetSprite(sprite);
        return;
    }
    if (auto* renderer = GetComponent<engine::SpriteRenderer>())
        renderer->SetSprite(clearRenderer ? nullptr : sprite);
}

void DynamicAsset::ShowSprite()
{
    if (!_asset)
        return;
    // In material mode the image and renderer are left alone, and an asset without a texture
    // changes nothing.
    if (replaceMatTexture)
    {
        if (material && _asset->texture)
            material->SetTexture(nameId, _asset->texture);
        return;
    }
    if (!m_Image && !GetComponent<engine::SpriteRenderer>())
        return;
    std::shared_ptr<engine::Sprite> sprite;
    if (_asset->sprites && !_frameName.empty())
        if (auto it = _asset->sprites->find(_frameName); it != _asset->sprites->end())
            sprite = it->second;
    if (!sprite)
    {
        // An atlas whose frame is missing or unnamed keeps the picture now showing; other urls
        // fall back to the asset's own sprite.
        if (Lower(url()).find(".xml") != std::string::npos)
            return;
        sprite = _asset->sprite();
    }
    if (sprite)
        SetTargetSprite(sprite, false);
}

void DynamicAsset::RemoveSprite(bool disposeAsset)
{
    if (!replaceMatTexture)
        SetTargetSprite(transparentSprite(), true);
    else if (material && restoreOnDisable)
        material->SetTexture(nameId, prevTex);
    // The pointer is dropped together with the disposal, so a later ShowSprite finds no asset and
    // returns.
    if (disposeAsset && _asset && ResManager::IsInited())
    {
        ResManager::Instance()->DisposeAsset(_asset);
        _asset.reset();
    }
}

void DynamicAsset::OnDestroy()
{
    if (!cacheAsset && autoDisposeAsset)
        RemoveSprite(true);
}

void DynamicAsset::Init(const std::vector<DynamicAsset*>& dynamicAssets, std::function<void()> onInited,
                        std::function<void(float)> onProgress)
{
    auto group = std::make_shared<std::vector<ResManager::AssetPtr>>();
    std::set<std::string> seen;
    for (auto* d : dynamicAssets)
    {
        if (!d)
            continue;
        const std::string u = d->url();
        // Components that share a url share one record, and the first of them decides its
        // textureReadonly.
        if (u.empty() || !seen.insert(u).second)
            continue;
        group->push_back(CreateAsset(u, d->textureReadonly));
    }
    // Refs, not raw pointers, because components may be destroyed before the group has loaded.
    std::vector<engine::Ref<DynamicAsset>> targets(dynamicAssets.begin(), dynamicAssets.end());
    ResManager::Instance()->LoadGroup(
        group,
        [targets, onInited](const ResManager::AssetGroup&)
        {
            // Each component goes through the normal path: it picks its asset up from ResManager,
            // or starts its own load if the asset is not there.
            for (auto& t : targets)
                if (auto* d = t.get())
                    d->LoadSprite();
            if (onInited)
                onInited();
        },
        [onProgress](const ResManager::AssetGroup&, float fraction)
        {
            if (onProgress)
                onProgress(fraction);
        });
}
