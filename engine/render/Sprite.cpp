/*
 * Cuts sprites out of textures and groups them by name into atlases. An atlas is built either from
 * images in memory (Pack, which arranges them itself) or from an XML file beside its page images
 * (LoadXml); both end in AddSprite, which checks the page number and stores the sprite. A sprite
 * holds its own reference to its page's texture, so it outlives the atlas. PrefetchXml reads the
 * same file through the same AtlasImages, but only starts decoding the pages. Failures give null.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <sstream>

#include <pugixml.hpp>
#include <stb_rect_pack.h>

#include "engine/core/Debug.h"

namespace engine
{
// The rectangle is in texture pixels and is not checked against the texture's size. A
// pixelsPerUnit of zero or less becomes 100.
std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                       const Vector2& pivot, float pixelsPerUnit, const Vector4& border)
{
    if (!texture)
    {
        Debug::LogError("Sprite::Create: no texture");
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    // Read before texture is moved from on the next line.
    s->name = texture->name;
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    s->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    s->border_ = border;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture)
{
    // Leaves the error message to the full overload, and must come before the size is read.
    if (!texture)
        return Create(nullptr, Rect());
    Rect r(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return Create(std::move(texture), r);
}

// Scales the pixel rectangle by the texture's size: (16, 32, 64, 64) on a 256 by 128 texture gives
// (0.0625, 0.25, 0.25, 0.5). Without a texture it covers the whole unit square.
Rect Sprite::uvRect() const
{
    if (!texture_)
        return Rect(0, 0, 1, 1);
    float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
    return Rect(rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h);
}

// The page must already be in pages_, so pages are added before sprites. A name used twice keeps
// the later sprite in the atlas; the earlier one lives on only with those who hold it.
std::shared_ptr<Sprite> SpriteAtlas::AddSprite(const std::string& spriteName, const Rect& rect,
                                               const Vector2& pivot, float pixelsPerUnit,
                                               const Vector4& border, int page)
{
    if (page < 0 || page >= static_cast<int>(pages_.size()))
    {
        Debug::LogError("SpriteAtlas " + name + ": sprite " + spriteName + " names page " + std::to_string(page) +
                        " of " + std::to_string(pages_.size()));
        return nullptr;
    }
    auto s = Sprite::Create(pages_[static_cast<size_t>(page)], rect, pivot, pixelsPerUnit, border);
    if (!s)
        return nullptr;
    // Replaces the texture's name, which Create gave it.
    s->name = spriteName;
    sprites_[spriteName] = s;
    return s;
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& spriteName) const
{
    auto it = sprites_.find(spriteName);
    return it == sprites_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Sprite>> SpriteAtlas::GetSprites() const
{
    std::vector<std::shared_ptr<Sprite>> out;
    for (auto& [n, s] : sprites_)
        out.push_back(s);
    return out;
}

// Tries squares of 64, 128, 256 and so on up to maxSize until all images fit. A maxSize of 1000
// therefore ends at 512, and one below 64 fails without a try.
std::shared_ptr<SpriteAtlas> SpriteAtlas::Pack(const std::string& atlasName, const std::vector<Image>& images,
                                               int maxSize)
{
    const int pad = 1;
    std::vector<stbrp_rect> rects(images.size());
    for (size_t i = 0; i < images.size(); ++i)
    {
        rects[i].id = static_cast<int>(i);
        // One pixel is kept free on each side: a 30 by 20 image takes 32 by 22, and neighbours lie
        // at least two pixels apart.
        rects[i].w = images[i].width + 2 * pad;
        rects[i].h = images[i].height + 2 * pad;
    }
    // Smallest power-of-two square that holds everything.
    for (int size = 64; size <= maxSize; size *= 2)
    {
        // As many nodes as the target is wide, which lets the packer work at full precision. The
        // context points into this array, so both live for the same try.
        std::vector<stbrp_node> nodes(static_cast<size_t>(size));
        stbrp_context ctx;
        stbrp_init_target(&ctx, size, size, nodes.data(), static_cast<int>(nodes.size()));
        for (auto& r : rects)
            r.was_packed = 0;
        // Zero means at least one rectangle found no room. The sizes in rects are unchanged, so
        // the next, larger square starts from the same input.
        if (!stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size())))
            continue;
        auto atlas = std::make_shared<SpriteAtlas>();
        atlas->name = atlasName;
        // Comes before the writes and AddSprite calls below, which need the texture in place.
        atlas->SetTexture(std::make_shared<Texture2D>(size, size));
        atlas->texture_->name = atlasName;
        atlas->texture_->wrapMode = TextureWrapMode::Clamp;
        for (auto& r : rects)
        {
            const Image& img = images[static_cast<size_t>(r.id)];
            // SetPixels32 gets a bare pointer plus width and height, so a shorter buffer would be
            // read past its end. The image is left out, its place stays reserved, and the rest of
            // the atlas is still built.
            if (img.pixels.size() != static_cast<size_t>(img.width) * img.height)
            {
                Debug::LogError("SpriteAtlas::Pack: image " + img.name + " has the wrong pixel count");
                continue;
            }
            atlas->texture_->SetPixels32(r.x + pad, r.y + pad, img.width, img.height, img.pixels.data());
            atlas->AddSprite(img.name,
                             Rect(float(r.x + pad), float(r.y + pad), float(img.width), float(img.height)));
        }
        atlas->texture_->Apply();
        return atlas;
    }
    Debug::LogError("SpriteAtlas::Pack: " + atlasName + " does not fit " + std::to_string(maxSize) +
                    " pixels");
    return nullptr;
}

// Reads four comma-separated, non-negative numbers; the first and third are measured against the
// width, the second and fourth against the height. Malformed text gives no border rather than a
// partial one. "10,4,10,4" on a sprite 16 wide also gives none, since 10 + 10 exceeds 16.
Vector4 ParseSpriteBorder(const std::string& text, float width, float height)
{
    float v[4] = {0, 0, 0, 0};
    if (text.empty())
        return Vector4::zero();
    std::istringstream in(text);
    for (int i = 0; i < 4; ++i)
    {
        if (!(in >> v[i]) || v[i] < 0)
            return Vector4::zero();
        // The comma must follow the number directly, while spaces after it are skipped by the next
        // read: "1, 2" works, "1 ,2" does not.
        if (i < 3 && !(in.get() == ','))
            return Vector4::zero();
    }
    // A border that leaves no middle cannot be nine-sliced: drawn whole instead.
    if (v[0] + v[2] > width || v[1] + v[3] > height)
        return Vector4::zero();
    return Vector4(v[0], v[1], v[2], v[3]);
}

namespace
{
// An image the atlas file names, which must lie beside it: a path in the file must not reach
// elsewhere. Empty, with the reason in error, when it names no such file.
std::filesystem::path BesideImage(const std::string& imagePath, const std::filesystem::path& xmlPath,
                                  std::string& error)
{
    // Only the last part of the path counts: "../other/page.png" is looked for as "page.png" in
    // the XML file's own folder.
    std::filesystem::path file = std::filesystem::path(imagePath).filename();
    std::filesystem::path image = xmlPath.parent_path() / file;
    std::error_code ec;
    // The overload with an error code makes a failed lookup count as "not a file" instead of
    // throwing.
    if (file.empty() || file == "." || file == ".." || !std::filesystem::is_regular_file(image, ec))
    {
        error = "SpriteAtlas: " + xmlPath.string() + " names no image file beside it: '" + imagePath + "'";
        return {};
    }
    return image;
}

// The atlas file's page images: the root's imagePath (page 0), then each <Page imagePath> in order.
// Empty, with the reason in error, when the file cannot be read or names a page that is not there.
std::vector<std::filesystem::path> AtlasImages(const pugi::xml_document& doc, const pugi::xml_parse_result& result,
                                               const std::filesystem::path& xmlPath, std::string& error)
{
    if (!result)
    {
        error = "SpriteAtlas: cannot read " + xmlPath.string() + ": " + result.description();
        return {};
    }
    pugi::xml_node root = doc.child("TextureAtlas");
    // Reading from a missing root is allowed: pugixml gives an empty node, whose attribute reads
    // as an empty text, so one test below covers both cases.
    std::string imagePath = root.attribute("imagePath").as_string();
    if (!root || imagePath.empty())
    {
        error = "SpriteAtlas: " + xmlPath.string() + " has no TextureAtlas imagePath";
        return {};
    }
    std::vector<std::filesystem::path> images;
    images.push_back(BesideImage(imagePath, xmlPath, error));
    for (pugi::xml_node page : root.children("Page"))
        images.push_back(BesideImage(page.attribute("imagePath").as_string(), xmlPath, error));
    // One missing page drops the whole list. Sprites refer to pages by position, so leaving out
    // page 1 would make page 2 answer to its number.
    for (const auto& image : images)
        if (image.empty())
            return {};
    return images;
}
} // namespace

// Problems are not logged here; LoadXml reads the file again and reports them. The images and the
// PowerOfTwo size are the same ones LoadXml asks for.
void SpriteAtlas::PrefetchXml(const std::filesystem::path& xmlPath)
{
    pugi::xml_document doc;
    auto result = doc.load_file(xmlPath.string().c_str());
    std::string error;
    // Every page on a thread of its own: the pages decode side by side.
    for (const auto& image : AtlasImages(doc, result, xmlPath, error))
        Texture2D::Prefetch(image, TextureSize::PowerOfTwo);
}

// Needs every page: if one image cannot be loaded there is no atlas. Sprite entries are treated
// more leniently, a bad one costing only itself.
std::shared_ptr<SpriteAtlas> SpriteAtlas::LoadXml(const std::filesystem::path& xmlPath)
{
    pugi::xml_document doc;
    auto result = doc.load_file(xmlPath.string().c_str());
    std::string error;
    const std::vector<std::filesystem::path> images = AtlasImages(doc, result, xmlPath, error);
    if (images.empty())
    {
        Debug::LogError(error);
        return nullptr;
    }
    pugi::xml_node root = doc.child("TextureAtlas");
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->name = xmlPath.stem().string();
    for (const auto& image : images)
    {
        // Padded and clamped: the font atlas's kind of texture, so the 2D pass samples pages and
        // text with one shader (a sprite at a page's edge no longer reads the opposite edge).
        auto tex = Texture2D::LoadFromFile(image, TextureSize::PowerOfTwo);
        if (!tex)
            return nullptr;
        tex->wrapMode = TextureWrapMode::Clamp;
        atlas->pages_.push_back(std::move(tex));
    }
    // images was not empty, so there is a front page; it doubles as the atlas's main texture.
    atlas->texture_ = atlas->pages_.front();
    for (pugi::xml_node st : root.children("SubTexture"))
    {
        std::string n = st.attribute("name").as_string();
        float x = st.attribute("x").as_float(), y = st.attribute("y").as_float();
        float w = st.attribute("width").as_float(), hh = st.attribute("height").as_float();
        const int page = st.attribute("page").as_int(0);
        // A missing width or height reads as 0, so incomplete entries are skipped here without a
        // message.
        if (n.empty() || w <= 0 || hh <= 0)
            continue;
        // y is from the top of the sprite's page; ours run from the bottom of its image.
        const float h = page >= 0 && page < static_cast<int>(atlas->pages_.size())
                            ? static_cast<float>(atlas->pages_[static_cast<size_t>(page)]->imageHeight())
                            : 0.0f;
        // In an image 100 high, a sprite at y 10 with height 20 starts at 100 - 10 - 20 = 70 from
        // the bottom. The image's height is used, not the padded texture's. For a page number out
        // of range h is only a placeholder: AddSprite logs and refuses the sprite.
        atlas->AddSprite(n, Rect(x, h - y - hh, w, hh), {0.5f, 0.5f}, 100,
                         ParseSpriteBorder(st.attribute("border").as_string(), w, hh), page);
    }
    return atlas;
}
} // namespace engine
