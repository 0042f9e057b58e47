/*
 * Cuts sprites from a loaded record's texture on demand, and leaves source naming and disposal to
 * ResManager.
 */
#include "core/services/res/ResAsset.h"

#include "core/services/res/ResManager.h"
#include "engine/math/Rect.h"

ResAsset::ResAsset(std::string url_, ResAssetType type_, ResAssetPath path_, bool cached_)
    : url(std::move(url_)), type(type_), path(path_), cached(cached_)
{
}

const std::shared_ptr<engine::Sprite>& ResAsset::sprite()
{
    // A sprite set beforehand wins over the texture; with neither, the result is null and the next
    // call tries again.
    if (!sprite_ && texture)
        sprite_ = CreateSprite({0.5f, 0.5f});
    return sprite_;
}

std::string ResAsset::pathName() const { return ResManager::GetPathName(path); }

std::shared_ptr<engine::Sprite> ResAsset::CreateSprite(const engine::Vector2& pivot) const
{
    if (!texture)
        return nullptr;
    // At 100 pixels per unit a 200 x 100 texture gives a sprite 2 x 1 units in size.
    auto s = engine::Sprite::Create(
        texture, engine::Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
        pivot, 100.0f);
    s->name = texture->name;
    s->meshType = engine::SpriteMeshType::FullRect;
    s->extrude = 0;
    return s;
}

void ResAsset::Dispose() { ResManager::Instance()->DisposeAsset(*this); }
