#pragma once
// Font: a TrueType face rasterised with SDL2_ttf into one glyph atlas texture (white, coverage in
// alpha, so vertex colours tint it). Glyphs are added on demand per size and style.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture2D.h"

namespace engine
{
enum class FontStyle
{
    Normal,
    Bold,
    Italic,
    BoldAndItalic,
};

// One glyph: its box relative to the pen on the baseline (pixels, y up) and its atlas rectangle.
struct CharacterInfo
{
    uint32_t index = 0; // code point
    int size = 0;
    FontStyle style = FontStyle::Normal;
    int advance = 0;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    Rect uv; // in the atlas, 0..1; empty for blank glyphs
};

class Font
{
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Null (reported) when the file cannot be opened as a font.
    static std::shared_ptr<Font> Load(const std::filesystem::path& path, int faceIndex = 0);
    // The game's font (wqy-microhei: Chinese and Latin); null when it is not installed.
    static const std::shared_ptr<Font>& Default();
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    std::string name;

    // Rasterises what is missing; false for a size below 1 or a face that cannot be opened at it.
    bool RequestCharactersInTexture(const std::string& utf8, int size, FontStyle style = FontStyle::Normal);
    // Rasterises the glyph when missing. False when the face has no glyph for it (info is blank
    // with the advance of the replacement box).
    bool GetCharacterInfo(uint32_t codePoint, CharacterInfo& info, int size,
                          FontStyle style = FontStyle::Normal);
    bool HasCharacter(uint32_t codePoint) const;

    int GetAscent(int size);
    int GetDescent(int size); // negative: below the baseline
    int GetLineHeight(int size);
    // Sum of advances of one line.
    int MeasureWidth(const std::string& utf8, int size, FontStyle style = FontStyle::Normal);

    // The atlas; it grows as glyphs are added.
    const std::shared_ptr<Texture2D>& texture() const { return atlas_; }
    // Raised when the atlas was resized or cleared: earlier uvs are stale, rebuild text meshes.
    Event<Font&> textureRebuilt;

    static std::vector<uint32_t> DecodeUtf8(const std::string& utf8);

private:
    Font() = default;
    struct Face;
    Face* FaceFor(int size, FontStyle style);
    bool Rasterise(uint32_t codePoint, int size, FontStyle style, CharacterInfo& out);
    bool Place(int w, int h, int& x, int& y);
    void Grow();

    std::vector<uint8_t> fileData_;
    int faceIndex_ = 0;
    std::map<std::pair<int, int>, Face*> faces_;
    struct Glyph
    {
        CharacterInfo info; // uv in atlas pixels; handed out as 0..1
        bool provided = false;
    };
    std::map<std::tuple<uint32_t, int, int>, Glyph> glyphs_;
    std::shared_ptr<Texture2D> atlas_;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
};
} // namespace engine
