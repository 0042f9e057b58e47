#pragma once
// Texture2D: an RGBA8 image in memory, uploaded to the GPU when drawn. Row 0 is the bottom row and
// uv (0, 0) the bottom-left corner, as GL has it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine
{
enum class FilterMode
{
    Point,
    Bilinear,
};

enum class TextureWrapMode
{
    Repeat,
    Clamp,
};

// How a loaded image sizes its texture. PowerOfTwo pads each side up to a power of two, the image
// at the bottom-left (its pixels keep their coordinates), the padding transparent but for one copy
// of the image's right column and top row, so a clamped bilinear read at the image's edge is what
// it was unpadded. Atlas pages load so:
// the software renderer compiles a shader again for each kind of texture it samples, and padded
// clamped pages are the font atlas's kind.
enum class TextureSize
{
    AsImage,
    PowerOfTwo,
};

class Texture2D
{
public:
    Texture2D(int width, int height, Color32 fill = Color32(0, 0, 0, 0));
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    // PNG or JPEG through stb_image. Null (and an error logged) when the file cannot be read.
    static std::shared_ptr<Texture2D> LoadFromFile(const std::filesystem::path& path,
                                                   TextureSize size = TextureSize::AsImage);
    // Starts reading and decoding an image file on a thread of its own; the next LoadFromFile of
    // the same path and size takes the pixels (and loads as usual when the decode failed).
    // DropPrefetched forgets decodes no load took (their threads finish alone).
    static void Prefetch(const std::filesystem::path& path, TextureSize size = TextureSize::AsImage);
    static void DropPrefetched();
    // Replaces size and pixels with the decoded image; false (texture unchanged) on failure.
    bool LoadImage(const uint8_t* bytes, size_t size, TextureSize sizing = TextureSize::AsImage);

    // Shared 4x4 textures.
    static const std::shared_ptr<Texture2D>& whiteTexture();
    // A soft round spot: the default particle image.
    static const std::shared_ptr<Texture2D>& particleTexture();

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    int width() const { return width_; }
    int height() const { return height_; }
    // The loaded image's own size: the texture's, or less where TextureSize::PowerOfTwo padded it.
    int imageWidth() const { return imageWidth_; }
    int imageHeight() const { return imageHeight_; }
    // Discards the pixels; the new image is filled with fill.
    void Reinitialize(int width, int height, Color32 fill = Color32(0, 0, 0, 0));

    // Outside the image: reads clamp to the edge, writes are ignored.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);
    // Bottom row first.
    const std::vector<Color32>& GetPixels32() const { return pixels_; }
    // Must hold width * height pixels; otherwise reported and ignored.
    void SetPixels32(const std::vector<Color32>& pixels);
    // Copies a block (rows bottom first) into the rectangle at (x, y); clipped to the image.
    void SetPixels32(int x, int y, int blockWidth, int blockHeight, const Color32* block);
    // Sends the changes to the GPU at the next draw.
    void Apply();

    // PNG bytes, top row first as image files are; empty on failure.
    std::vector<uint8_t> EncodeToPNG() const;
    bool SaveToPNG(const std::filesystem::path& path) const;

    // Renderer bookkeeping: a process-unique id, bumped revision on each Apply, and the rows changed
    // since the last upload.
    uint64_t uid() const { return uid_; }
    uint64_t revision() const { return revision_; }
    int dirtyRowBegin() const { return dirtyBegin_; }
    int dirtyRowEnd() const { return dirtyEnd_; }
    void ClearDirty();

private:
    void MarkDirty(int rowBegin, int rowEnd);
    int width_ = 0;
    int height_ = 0;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    std::vector<Color32> pixels_;
    uint64_t uid_ = 0;
    uint64_t revision_ = 1;
    bool pendingApply_ = false;
    int dirtyBegin_ = 0;
    int dirtyEnd_ = 0;
    int pendingBegin_ = 0;
    int pendingEnd_ = 0;
};

// Writes an RGBA8 image given bottom row first as a PNG file; false and a logged error on failure.
bool WritePNG(const std::filesystem::path& path, int width, int height, const std::vector<Color32>& bottomUp);
// Reads a PNG or JPEG into RGBA8, bottom row first.
bool ReadImageFile(const std::filesystem::path& path, int& width, int& height,
                   std::vector<Color32>& bottomUp);
} // namespace engine
