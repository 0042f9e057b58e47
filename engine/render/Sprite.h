#pragma once
// Sprite: a rectangle of a texture (pixels, origin bottom-left) with a pivot and a pixels-per-unit
// scale. SpriteAtlas: named sprites sharing one texture, or one texture per page of a large atlas.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture2D.h"

namespace engine
{
// How a sprite's mesh is laid out: the whole rectangle, or a tight outline of the opaque pixels.
// The 2D batch draws both as the rectangle; the kind is kept for the code that chooses it.
enum class SpriteMeshType
{
    FullRect = 0,
    Tight = 1,
};

class Sprite
{
public:
    // rect in texture pixels; pivot normalized within the rect (0.5, 0.5 is the centre).
    // border: left, bottom, right, top in pixels (sliced images).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                          const Vector2& pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100,
                                          const Vector4& border = Vector4::zero());
    // The whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture);

    std::string name;
    SpriteMeshType meshType = SpriteMeshType::FullRect;
    // Pixels of padding around a tight mesh; kept as given, not applied by the batch.
    uint32_t extrude = 0;
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    // Pivot in pixels from the rect's bottom-left corner (the atlases store it as a fraction).
    Vector2 pivot() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
    const Vector2& normalizedPivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    const Vector4& border() const { return border_; }
    // The rect in uv space (0..1).
    Rect uvRect() const;
    // Size in world units.
    Vector2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100;
    Vector4 border_;
};

// The nine-slice border of an atlas frame, "left,bottom,right,top" in pixels; zero when empty, not
// four numbers, negative or wider than the frame.
Vector4 ParseSpriteBorder(const std::string& text, float width, float height);

class SpriteAtlas
{
public:
    std::string name;

    // The first page's texture (the only one of most atlases).
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    // Makes the atlas one page of this texture.
    void SetTexture(std::shared_ptr<Texture2D> texture)
    {
        texture_ = std::move(texture);
        pages_.assign(1, texture_);
    }
    // Every page's texture, the first page first: a large atlas is cut into pages that decode side
    // by side. A sprite belongs to one page.
    const std::vector<std::shared_ptr<Texture2D>>& pages() const { return pages_; }

    // Adds (or replaces) a sprite cut from a page's texture (null, with an error, for a page the
    // atlas does not have).
    std::shared_ptr<Sprite> AddSprite(const std::string& spriteName, const Rect& rect,
                                      const Vector2& pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100,
                                      const Vector4& border = Vector4::zero(), int page = 0);
    // Null when the atlas has no sprite of that name.
    std::shared_ptr<Sprite> GetSprite(const std::string& spriteName) const;
    std::vector<std::shared_ptr<Sprite>> GetSprites() const;
    int spriteCount() const { return static_cast<int>(sprites_.size()); }

    // Packs images into one new texture (1 pixel of padding around each). Null when they do not fit
    // maxSize x maxSize.
    struct Image
    {
        std::string name;
        int width = 0;
        int height = 0;
        std::vector<Color32> pixels; // bottom row first
    };
    static std::shared_ptr<SpriteAtlas> Pack(const std::string& atlasName, const std::vector<Image>& images,
                                             int maxSize = 2048);

    // A texture atlas XML (<TextureAtlas imagePath="a.png"><SubTexture name= x= y= width= height=/>),
    // coordinates from the image's top-left as such files write them; the image is read from beside
    // the file. Further pages are <Page imagePath="a_1.png"/> children, in order, each beside the
    // file too, and a sprite on one has page="N" (1 for the first <Page>; none or 0 for imagePath),
    // its coordinates from the top-left of its page. Null (reported) on failure, a missing page
    // included.
    static std::shared_ptr<SpriteAtlas> LoadXml(const std::filesystem::path& xmlPath);
    // Starts decoding the image LoadXml will read (Texture2D::Prefetch); silent on a bad file,
    // which LoadXml reports.
    static void PrefetchXml(const std::filesystem::path& xmlPath);

private:
    std::shared_ptr<Texture2D> texture_;
    std::vector<std::shared_ptr<Texture2D>> pages_;
    std::map<std::string, std::shared_ptr<Sprite>> sprites_;
};
} // namespace engine
