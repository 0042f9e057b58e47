/*
 * Turns code points into rectangles of one shared atlas texture, drawing each glyph with SDL_ttf
 * when it is first asked for. On a cache miss GetCharacterInfo calls Rasterise, which takes a face
 * from FaceFor, renders and crops the glyph, and has Place find room for it. Rectangles are cached
 * in atlas pixels and scaled to 0..1 as they are handed out. When room runs out, Grow doubles the
 * atlas or clears it and raises textureRebuilt, after which uvs handed out earlier no longer hold.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <fstream>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "engine/core/Debug.h"
#include "engine/render/FileBytes.h"

namespace engine
{
namespace
{
constexpr int kInitialAtlas = 512;
// The atlas doubles from 512 through 1024 and 2048 to this size; after that, running out of room
// clears it.
constexpr int kMaxAtlas = 4096;
// Empty texels between neighbouring glyphs, so filtered sampling at one glyph's edge does not pick
// up the next.
constexpr int kPad = 1;

bool EnsureTtf()
{
    if (TTF_WasInit())
        return true;
    if (TTF_Init() != 0)
    {
        Debug::LogError(std::string("Font: TTF_Init failed: ") + TTF_GetError());
        return false;
    }
    return true;
}

int StyleBits(FontStyle s)
{
    switch (s)
    {
    case FontStyle::Bold:
        return TTF_STYLE_BOLD;
    case FontStyle::Italic:
        return TTF_STYLE_ITALIC;
    case FontStyle::BoldAndItalic:
        return TTF_STYLE_BOLD | TTF_STYLE_ITALIC;
    default:
        return TTF_STYLE_NORMAL;
    }
}
} // namespace

// A null font marks a size and style that failed to open.
struct Font::Face
{
    TTF_Font* font = nullptr;
};

Font::~Font()
{
    for (auto& [key, face] : faces_)
    {
        // Closing a font after SDL_ttf has shut down would use library state that is gone, so only
        // the record is freed then. The open fonts still read fileData_, which outlives this body
        // because members are destroyed after it.
        if (face->font && TTF_WasInit())
            TTF_CloseFont(face->font);
        delete face;
    }
}

std::shared_ptr<Font> Font::Load(const std::filesystem::path& path, int faceIndex)
{
    if (!EnsureTtf())
        return nullptr;
    std::shared_ptr<Font> f(new Font());
    if (!ReadFileBytes(path, f->fileData_))
    {
        Debug::LogError("Font: cannot open " + path.string());
        return nullptr;
    }
    f->faceIndex_ = faceIndex;
    f->name = path.stem().string();
    // Probe one size so a file that is no font fails here.
    if (!f->FaceFor(16, FontStyle::Normal))
        return nullptr;
    // Empty texels are white with zero alpha, so filtering at a glyph's edge fades its coverage
    // without darkening its colour.
    f->atlas_ = std::make_shared<Texture2D>(kInitialAtlas, kInitialAtlas, Color32(255, 255, 255, 0));
    f->atlas_->name = f->name + " atlas";
    f->atlas_->wrapMode = TextureWrapMode::Clamp;
    return f;
}

const std::shared_ptr<Font>& Font::Default()
{
    // The pointer is never deleted, so this font is not torn down during static destruction at
    // exit. A failed load is kept as null and not tried again.
    static auto* font = new std::shared_ptr<Font>(Load(kDefaultPath, 0));
    return *font;
}

Font::Face* Font::FaceFor(int size, FontStyle style)
{
    if (size < 1 || size > 512)
        return nullptr;
    auto key = std::make_pair(size, static_cast<int>(style));
    auto it = faces_.find(key);
    if (it != faces_.end())
        return it->second->font ? it->second : nullptr;
    auto* face = new Face();
    // The record is stored before the font is opened, so a failure is remembered: later calls
    // return null above without opening or logging again.
    faces_[key] = face;
    if (!EnsureTtf())
        return nullptr;
    // The stream reads fileData_ in place and SDL_ttf keeps loading glyphs from it, so the vector
    // must not change while a face is open. The 1 passed below hands the stream to SDL_ttf to
    // close.
    SDL_RWops* rw = SDL_RWFromConstMem(fileData_.data(), static_cast<int>(fileData_.size()));
    face->font = TTF_OpenFontIndexRW(rw, 1, size, faceIndex_);
    if (!face->font)
    {
        Debug::LogError("Font " + name + ": cannot open at size " + std::to_string(size) + ": " +
                        TTF_GetError());
        return nullptr;
    }
    TTF_SetFontStyle(face->font, StyleBits(style));
    TTF_SetFontHinting(face->font, TTF_HINTING_LIGHT);
    return face;
}

std::vector<uint32_t> Font::DecodeUtf8(const std::string& s)
{
    // Malformed bytes become U+FFFD one byte at a time.
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < s.size())
    {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the number of continuation bytes, each adding six bits. For E4 B8 AD
        // extra is 2 and cp goes from 0x4 to 0x138 to 0x4E2D.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k)
        {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3Fu);
        }
        if (!ok)
        {
            out.push_back(0xFFFD);
            // Only the bad byte is skipped, so a good character right after it survives: E4 41
            // gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

bool Font::RequestCharactersInTexture(const std::string& utf8, int size, FontStyle style)
{
    if (!FaceFor(size, style))
        return false;
    // The result is thrown away; the calls are made to fill the cache and the atlas.
    CharacterInfo info;
    for (uint32_t cp : DecodeUtf8(utf8))
        GetCharacterInfo(cp, info, size, style);
    return true;
}

bool Font::HasCharacter(uint32_t codePoint) const
{
    // The first open face answers for all sizes and styles, since they come from the same font
    // file.
    for (auto& [key, face] : faces_)
        if (face->font)
            return TTF_GlyphIsProvided32(face->font, codePoint) != 0;
    return false;
}

bool Font::GetCharacterInfo(uint32_t codePoint, CharacterInfo& info, int size, FontStyle style)
{
    auto key = std::make_tuple(codePoint, size, static_cast<int>(style));
    auto it = glyphs_.find(key);
    if (it == glyphs_.end())
    {
        Glyph fresh;
        fresh.info.index = codePoint;
        fresh.info.size = size;
        fresh.info.style = style;
        fresh.provided = Rasterise(codePoint, size, style, fresh.info);
        // Rasterising may have grown or cleared the atlas; the key is still absent either way.
        it = glyphs_.emplace(key, fresh).first;
    }
    // A copy is scaled, so the cached rectangle stays in pixels.
    info = it->second.info;
    const bool provided = it->second.provided;
    // Stored in pixels; hand out uvs.
    float w = static_cast<float>(atlas_->width()), h = static_cast<float>(atlas_->height());
    // Dividing by the current size keeps cached glyphs right after the atlas doubles: x = 100
    // gives 100/512 before and 100/1024 after.
    info.uv = Rect(info.uv.x / w, info.uv.y / h, info.uv.width / w, info.uv.height / h);
    return provided;
}

// The result tells whether the font has the glyph, not whether anything was drawn. On an early
// return or a failed Place, out keeps an empty box and uv, and the caller caches that too.
bool Font::Rasterise(uint32_t codePoint, int size, FontStyle style, CharacterInfo& out)
{
    Face* face = FaceFor(size, style);
    if (!face)
        return false;
    bool provided = TTF_GlyphIsProvided32(face->font, codePoint) != 0;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(face->font, codePoint, &minx, &maxx, &miny, &maxy, &advance) == 0)
        out.advance = advance;
    // Whitespace needs only its advance and takes no atlas room.
    if (codePoint == ' ' || codePoint == '\t' || codePoint == '\n' || codePoint == '\r')
        return provided;
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(face->font, codePoint, SDL_Color{255, 255, 255, 255});
    if (!raw)
        return provided;
    // In this format the bytes lie in memory as R, G, B, A on little-endian machines, hence the
    // alpha at offset 3 below.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(raw);
    if (!s)
        return provided;
    // Crop to the covered pixels; rows of the surface run top-down from the ascent line.
    const auto* px = static_cast<const uint8_t*>(s->pixels);
    // The bounds start inside out, so a glyph with no covered pixel fails the test after the loop
    // and stays blank.
    int x0 = s->w, x1 = -1, y0 = s->h, y1 = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (px[y * s->pitch + x * 4 + 3] != 0)
            {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 >= x0 && y1 >= y0)
    {
        int gw = x1 - x0 + 1, gh = y1 - y0 + 1;
        int ax = 0, ay = 0;
        if (Place(gw, gh, ax, ay))
        {
            std::vector<Color32> block(static_cast<size_t>(gw) * gh);
            for (int row = 0; row < gh; ++row) // block is bottom row first
            {
                // Flips the rows: with y0 = 3 and y1 = 10, row 0 copies surface row 10 and row 7
                // copies row 3.
                const uint8_t* src = px + (y1 - row) * s->pitch + x0 * 4;
                for (int col = 0; col < gw; ++col)
                    block[static_cast<size_t>(row) * gw + col] = Color32(255, 255, 255, src[col * 4 + 3]);
            }
            atlas_->SetPixels32(ax, ay, gw, gh, block.data());
            atlas_->Apply();
            const int ascent = TTF_FontAscent(face->font);
            // Surface column 0 lies at the pen, or at minx when the glyph reaches left of it. With
            // minx = -2, x0 = 0 and x1 = 7 the box runs from -2 to 6, eight pixels wide.
            const int originX = std::min(0, minx);
            out.minX = originX + x0;
            out.maxX = originX + x1 + 1;
            // Surface rows count down from the ascent, while the box counts up from the baseline.
            // With ascent 20, y0 = 5 and y1 = 19, maxY is 15 and minY is 0.
            out.maxY = ascent - y0;
            out.minY = ascent - y1 - 1;
            out.uv = Rect(float(ax), float(ay), float(gw), float(gh));
        }
    }
    SDL_FreeSurface(s);
    return provided;
}

// Packs glyphs in shelves from left to right, each shelf as tall as its tallest glyph. The
// attempts are bounded because a glyph may not fit even after the atlas has grown or been cleared.
bool Font::Place(int w, int h, int& x, int& y)
{
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const int aw = atlas_->width(), ah = atlas_->height();
        if (w + 2 * kPad > aw)
            return false;
        // In a 512 atlas with the pen at 500, a glyph 20 wide would need 521, so it opens a new
        // shelf.
        if (penX_ + w + kPad > aw)
        {
            penX_ = kPad;
            penY_ += rowHeight_ + kPad;
            rowHeight_ = 0;
        }
        if (penY_ + h + kPad <= ah)
        {
            x = penX_;
            y = penY_;
            penX_ += w + kPad;
            rowHeight_ = std::max(rowHeight_, h);
            return true;
        }
        // The next attempt reads the size again, as a wider atlas may take the glyph on the shelf
        // it just left.
        Grow();
    }
    return false;
}

void Font::Grow()
{
    const int aw = atlas_->width(), ah = atlas_->height();
    if (ah < kMaxAtlas)
    {
        // Twice as wide and tall with every glyph kept where it is in pixels: the shelves simply go on
        // in the larger square.
        std::vector<Color32> old = atlas_->GetPixels32();
        atlas_->Reinitialize(aw * 2, ah * 2, Color32(255, 255, 255, 0));
        atlas_->SetPixels32(0, 0, aw, ah, old.data());
        atlas_->Apply();
    }
    else
    {
        Debug::LogWarning("Font " + name + ": glyph atlas full; cleared");
        // The cache, the texels and the pen are reset together; a cached rectangle left behind
        // would point at blank or reused texels.
        glyphs_.clear();
        atlas_->Reinitialize(aw, ah, Color32(255, 255, 255, 0));
        penX_ = penY_ = kPad;
        rowHeight_ = 0;
    }
    // Runs inside Place, so handlers are called before the glyph that needed the room is drawn or
    // cached.
    textureRebuilt.Invoke(*this);
}

int Font::GetAscent(int size)
{
    Face* f = FaceFor(size, FontStyle::Normal);
    return f ? TTF_FontAscent(f->font) : 0;
}

int Font::GetDescent(int size)
{
    Face* f = FaceFor(size, FontStyle::Normal);
    return f ? TTF_FontDescent(f->font) : 0;
}

int Font::GetLineHeight(int size)
{
    Face* f = FaceFor(size, FontStyle::Normal);
    return f ? TTF_FontLineSkip(f->font) : 0;
}

// Missing glyphs are rasterised on the way, so even measuring can grow or clear the atlas and
// raise textureRebuilt. Kerning is not counted.
int Font::MeasureWidth(const std::string& utf8, int size, FontStyle style)
{
    int w = 0;
    CharacterInfo info;
    for (uint32_t cp : DecodeUtf8(utf8))
    {
        GetCharacterInfo(cp, info, size, style);
        w += info.advance;
    }
    return w;
}
} // namespace engine
