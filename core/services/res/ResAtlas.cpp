// The texture atlas (an image cut by an XML description) and the streaming textures.
#include <cstdlib>

#include <pugixml.hpp>

#include "core/services/res/ResInternal.h"
#include "core/services/res/ResManager.h"
#include "engine/core/Debug.h"
#include "engine/math/Rect.h"

using engine::Debug;
using engine::Routine;
using namespace resdetail;

namespace
{
// A float attribute written as a decimal number; false when missing or not a number.
bool ReadNumber(const pugi::xml_node& node, const char* name, float& out)
{
    pugi::xml_attribute attr = node.attribute(name);
    if (!attr)
        return false;
    // strtof leaves end at the first character it could not use, so "12.5" ends on the terminator
    // and passes, "12px" stops at 'p' and is refused, and an empty value leaves end equal to text.
    const char* text = attr.value();
    char* end = nullptr;
    out = std::strtof(text, &end);
    return end != text && *end == '\0';
}
} // namespace

// Needs asset.texture to be set already, because frames are cut from it and its height is used to
// flip them; without one it returns false with no warning. Sprites collect in a local map that
// replaces asset.sprites only at the end, so a refused description leaves the old sprites alone.
bool ResManager::ReadSpritesByXML(const std::string& config, Asset& asset)
{
    if (!asset.texture)
        return false;
    pugi::xml_document doc;
    if (!doc.load_buffer(config.data(), config.size()))
    {
        Debug::LogWarning(kTag + "atlas description is not XML: " + asset.url);
        return false;
    }
    pugi::xml_node root = doc.child("TextureAtlas");
    if (!root)
    {
        Debug::LogWarning(kTag + "atlas description has no TextureAtlas root: " + asset.url);
        return false;
    }
    const float textureHeight = static_cast<float>(asset.texture->height());
    ResAsset::SpriteMap map;
    for (pugi::xml_node frame = root.first_child(); frame; frame = frame.next_sibling())
    {
        // The walk visits each child node of the root, and text between elements has no attributes
        // to read. The element's own tag name is not checked.
        if (frame.type() != pugi::node_element)
            continue;
        std::string name = frame.attribute("name").value();
        // Sprites are stored under the changed name: a frame called "ui/ok" must be looked up as
        // "ui_ok".
        for (auto& c : name)
            if (c == '/')
                c = '_';
        float x = 0, y = 0, width = 0, height = 0;
        if (!ReadNumber(frame, "x", x) || !ReadNumber(frame, "y", y) || !ReadNumber(frame, "width", width) ||
            !ReadNumber(frame, "height", height))
        {
            // One bad frame is skipped; the rest of the sheet stays usable.
            Debug::LogWarning(kTag + "atlas frame '" + name + "' has a bad rectangle: " + asset.url);
            continue;
        }
        // The description measures y down from the top edge, the texture up from the bottom.
        engine::Rect rect(x, textureHeight - y - height, width, height);
        auto sprite = engine::Sprite::Create(asset.texture, rect, {0.5f, 0.5f}, 100.0f,
                                             engine::ParseSpriteBorder(frame.attribute("border").value(), width, height));
        sprite->extrude = 1;
        sprite->meshType = asset.meshType;
        sprite->name = name;
        // A repeated name keeps the last frame, and "a/b" and "a_b" count as the same name here.
        map[name] = sprite;
    }
    // Reached even when no frame was usable, so true can come with an empty map.
    asset.sprites = std::move(map);
    return true;
}

// Second half of a sheet load: LoadingAsset has read the description and awaits this while the
// image is found, decoded and cut. Each way out goes through HandleLoadedAsset or HandleAssetFail,
// which takes the key out of m_LoadingAssets. The parameters are values so that they live in the
// coroutine across the fetch.
Routine ResManager::LoadingSpritesByXML(std::string config, AssetPtr asset, OnAsset onLoaded, OnAsset onLoadFailed)
{
    std::string imageUrl = asset->url;
    // "ui/sheet.xml" becomes "ui/sheet.png". The caller has already checked that the url ends in
    // ".xml".
    imageUrl = imageUrl.substr(0, imageUrl.rfind(".xml")) + ".png";
    // GetPath probes for the description's url, not the image's, so the image is sought in the
    // base folder that was chosen for the description. The image may be stored reversed, hence
    // false.
    const auto candidates = Candidates(GetPath(*asset) + imageUrl, false);
    const std::string name = LastSegment(imageUrl);

    std::string bytes;
    bool reversed = false;
    bool have = false;
    // A direct file read comes first; the url route below runs only when neither name could be
    // read that way.
    for (const auto& c : candidates)
    {
        if (auto read = ReadFileBytes(c.name))
        {
            bytes = std::move(*read);
            reversed = c.reversed;
            have = true;
            break;
        }
    }
    if (!have)
    {
        auto got = std::make_shared<Fetched>();
        Routine fetch = FetchByUrl(Names(candidates), got);
        co_await fetch;
        if (got->ok)
        {
            bytes = std::move(got->bytes);
            // Names keeps the order of candidates, so the index that was fetched also finds its
            // reversed flag.
            reversed = candidates[got->index].reversed;
            have = true;
        }
    }
    if (!have)
    {
        HandleAssetFail(asset, onLoadFailed);
        co_return;
    }
    if (reversed)
        ReverseBytes(bytes);
    auto texture = DecodeTexture(bytes, name);
    if (!texture)
    {
        Debug::LogWarning(kTag + "not an image: " + imageUrl);
        HandleAssetFail(asset, onLoadFailed);
        co_return;
    }
    // Must come before the cut, since ReadSpritesByXML refuses an asset without a texture.
    asset->texture = texture;
    if (ReadSpritesByXML(config, *asset))
        HandleLoadedAsset(asset, onLoaded);
    else
        HandleAssetFail(asset, onLoadFailed);
}

void ResManager::LoadTexture2DFromStreamingAsset(const std::string& url, OnTexture onLoaded, bool /*isAsyncInIOS*/,
                                                 bool readOnly, OnUrl onLoadFailed, bool useSearchPath)
{
    const std::string prefix = useSearchPath ? searchPath : std::string();
    if (!IsSafeUrl(url))
    {
        // Refused like a file that is not there, without looking outside the folders.
        const std::string full = PathUtil::streamingAssetPath() + prefix + url;
        Debug::LogWarning(kTag + "refused url: " + url);
        if (debug)
            Debug::LogWarning(kTag + "LoadTexture2DFromStreamingAsset Fail:" + full);
        // This callback runs before the method returns, unlike those of the routine started below.
        if (onLoadFailed)
            onLoadFailed(full);
        return;
    }
    const std::string local = PathUtil::persistentDataFolder() + "/" + prefix + url;
    // Either stored name in the persistent folder is enough to choose that folder; the routine
    // then tries both names itself.
    const bool persistent = FileExists(local) || FileExists(local + ".txt");
    const std::string& base = persistent ? PathUtil::persistentDataPath() : PathUtil::streamingAssetPath();
    StartCoroutine(WWWSyncLoadTexture2D(base + prefix + url, std::move(onLoaded), readOnly, std::move(onLoadFailed)));
}

void ResManager::LoadSpriteFromStreamingAsset(const std::string& url, OnSprite onLoaded, engine::Vector2 pivot,
                                              bool /*isAsyncInIOS*/, OnUrl onLoadFailed, bool useSearchPath,
                                              engine::SpriteMeshType meshType)
{
    // The texture loader does the work and reports failures straight to onLoadFailed. The lambda
    // does not test the texture because it is called only with a decoded one. It is never empty
    // itself, so the image is decoded even when onLoaded is empty.
    LoadTexture2DFromStreamingAsset(
        url,
        [onLoaded, pivot, meshType](const std::shared_ptr<engine::Texture2D>& texture)
        {
            auto sprite = engine::Sprite::Create(
                texture,
                engine::Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
                pivot, 100.0f);
            sprite->extrude = 0;
            sprite->meshType = meshType;
            sprite->name = texture->name;
            if (onLoaded)
                onLoaded(sprite);
        },
        false, false, std::move(onLoadFailed), useSearchPath);
}

Routine ResManager::WWWSyncLoadTexture2D(std::string url, OnTexture onLoaded, bool readOnly, OnUrl onLoadFailed)
{
    (void)readOnly; // every texture keeps its pixels here; the flag has nothing to switch
    const auto candidates = Candidates(url, false);
    auto got = std::make_shared<Fetched>();
    Routine fetch = FetchByUrl(Names(candidates), got);
    co_await fetch;
    if (!got->ok)
    {
        if (debug)
            Debug::LogWarning(kTag + "LoadTexture2DFromStreamingAsset Fail:" + url);
        if (onLoadFailed)
            onLoadFailed(url);
        co_return;
    }
    // With nobody to receive the texture the routine ends before decoding, so bytes that are no
    // image go unreported in that case.
    if (!onLoaded)
        co_return;
    std::string bytes = std::move(got->bytes);
    if (candidates[got->index].reversed)
        ReverseBytes(bytes);
    // The name comes from the requested url, not from the candidate that answered: "ui/bg.png"
    // gives "bg.png" even when the ".txt" copy was used.
    auto texture = DecodeTexture(bytes, LastSegment(url));
    if (!texture)
    {
        // Bytes that are no image are a failed read, not a placeholder texture.
        if (debug)
            Debug::LogWarning(kTag + "LoadTexture2DFromStreamingAsset Fail:" + url);
        if (onLoadFailed)
            onLoadFailed(url);
        co_return;
    }
    onLoaded(texture);
}
