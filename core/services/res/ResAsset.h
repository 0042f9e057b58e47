#pragma once
// One load request of ResManager and, once loaded, its result. Records are shared: the loader's
// tables, the caller's callback and every component showing the picture hold the same record.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/math/Vector2.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace engine
{
class AudioClip;
}

enum class ResAssetType
{
    Sprite = 0,    // one image as one sprite
    Texture2D = 1, // one image as a texture
    Sprites = 2,   // a sheet: name -> sprite
    AudioClip = 3,
    Text = 4,
    Bytes = 5,
};

enum class ResAssetPath
{
    StreamingAssets = 0,
    Resources = 1,
    PersistentData = 2,
    TemporaryCache = 3,
};

class ResAsset
{
public:
    using SpriteMap = std::map<std::string, std::shared_ptr<engine::Sprite>>;

    ResAsset() = default;
    ResAsset(std::string url, ResAssetType type, ResAssetPath path, bool cached = false);

    std::string url;
    ResAssetType type = ResAssetType::Sprite;
    ResAssetPath path = ResAssetPath::StreamingAssets;

    std::optional<SpriteMap> sprites;
    std::shared_ptr<engine::Texture2D> texture;
    std::shared_ptr<engine::AudioClip> audioClip;
    std::optional<std::string> text;
    std::optional<std::string> bytes;

    engine::SpriteMeshType meshType = engine::SpriteMeshType::FullRect;
    bool textureReadonly = true;
    engine::TextureWrapMode warpMode = engine::TextureWrapMode::Clamp;
    bool useSearchPath = true;
    bool cached = false;

    // The single sprite; with none held but a texture, one over the whole texture is cut (pivot at
    // the centre) and kept.
    const std::shared_ptr<engine::Sprite>& sprite();
    void SetSprite(std::shared_ptr<engine::Sprite> s) { sprite_ = std::move(s); }
    // The field itself, without cutting one.
    const std::shared_ptr<engine::Sprite>& heldSprite() const { return sprite_; }

    // The source's name ("StreamingAssets", ...); the table key is pathName() + url.
    std::string pathName() const;
    std::string key() const { return pathName() + url; }

    // None without a texture; else a sprite over the whole texture, 100 pixels per unit.
    std::shared_ptr<engine::Sprite> CreateSprite(const engine::Vector2& pivot) const;

    // ResManager::Instance()->DisposeAsset(this record).
    void Dispose();

private:
    std::shared_ptr<engine::Sprite> sprite_;
};

using ResAssetPtr = std::shared_ptr<ResAsset>;
