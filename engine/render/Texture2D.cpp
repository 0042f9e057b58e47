/*
 * Keeps RGBA images bottom row first, loads and saves them, and tracks which rows changed since
 * the last upload. Encoded images go through Decode, which flips stb's rows and can pad;
 * LoadFromFile takes a prefetched result when one is in the table under the same key, and
 * otherwise reads and decodes on the spot. Pixel writes widen a pending row range through
 * MarkDirty, and Apply moves that range into the dirty one and bumps the revision, so a write
 * without Apply does not show in the dirty rows. The PNG writers flip a copy, leaving the stored
 * pixels as they are.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/Debug.h"
#include "engine/render/FileBytes.h"
#include "engine/render/RenderResources.h"

namespace engine
{
namespace
{
uint64_t NextTextureUid()
{
    static uint64_t next = 0;
    return ++next;
}

// Turns rows bottom first into top first, or back.
void FlipRows(std::vector<Color32>& pixels, int width, int height)
{
    // Stops at the middle, or each pair would be swapped back: height 5 swaps rows 0 and 4, then 1
    // and 3, and leaves row 2.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(pixels.begin() + static_cast<ptrdiff_t>(y) * width,
                         pixels.begin() + static_cast<ptrdiff_t>(y + 1) * width,
                         pixels.begin() + static_cast<ptrdiff_t>(height - 1 - y) * width);
}

// Doubles from 1 until it reaches n: 300 gives 512, 256 stays 256, and zero or less gives 1.
int PowerOfTwoAtLeast(int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

// stb gives top row first; we keep bottom row first. out is width x height (w x h, or padded to
// powers of two as TextureSize::PowerOfTwo describes).
bool Decode(const uint8_t* bytes, size_t size, TextureSize sizing, int& w, int& h, int& width, int& height,
            std::vector<Color32>& out)
{
    int channels = 0;
    // The final 4 asks stb for four channels whatever the file holds, so its rows can be copied
    // straight into Color32.
    unsigned char* data = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
    if (!data)
        return false;
    const bool pad = sizing == TextureSize::PowerOfTwo;
    width = pad ? PowerOfTwoAtLeast(w) : w;
    height = pad ? PowerOfTwoAtLeast(h) : h;
    // Padding has to start out transparent; without it the copy below writes every pixel, so
    // resizing is enough.
    if (pad)
        out.assign(static_cast<size_t>(width) * height, Color32(0, 0, 0, 0));
    else
        out.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < h; ++y)
    {
        Color32* row = out.data() + static_cast<size_t>(y) * width;
        std::memcpy(row, data + static_cast<size_t>(h - 1 - y) * w * 4, static_cast<size_t>(w) * 4);
        // The one copied column: an image 300 wide in a 512 texture repeats column 299 in column
        // 300, and 301 to 511 stay transparent.
        if (width > w)
            row[w] = row[w - 1];
    }
    // Repeats the top image row once, with the column copied above, hence w + 1 pixels. The min
    // keeps the copy inside the row when the width needed no padding.
    if (height > h)
        std::memcpy(out.data() + static_cast<size_t>(h) * width, out.data() + static_cast<size_t>(h - 1) * width,
                    static_cast<size_t>(std::min(width, w + 1)) * 4);
    stbi_image_free(data);
    return true;
}

// An image decoding on a thread of its own; the thread and the loader share it.
struct Prefetched
{
    // Guards all the fields below. The loader sleeps on done until finished is set, then ok tells
    // it whether the pixels can be used.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool ok = false;
    int width = 0, height = 0, imageWidth = 0, imageHeight = 0;
    std::vector<Color32> pixels;
};

// Guards the table alone; each job has its own mutex, so waiting for one decode does not hold up
// lookups of other images.
std::mutex gPrefetchMutex;
std::map<std::string, std::shared_ptr<Prefetched>>& PrefetchTable()
{
    static auto* table = new std::map<std::string, std::shared_ptr<Prefetched>>();
    return *table;
}

// The sizing is part of the key, so padded pixels are not handed to a load that wants the image as
// it is. Normalizing makes a/./b.png and a/b.png one key without touching the disk.
std::string PrefetchKey(const std::filesystem::path& path, TextureSize size)
{
    return path.lexically_normal().string() + (size == TextureSize::PowerOfTwo ? "|pow2" : "");
}

// Output callback for stb's PNG writer: context is the vector to fill, and each chunk is appended
// to what came before.
void WriteToVector(void* context, void* data, int size)
{
    auto* v = static_cast<std::vector<uint8_t>*>(context);
    auto* p = static_cast<uint8_t*>(data);
    v->insert(v->end(), p, p + size);
}
} // namespace

Texture2D::Texture2D(int width, int height, Color32 fill) : uid_(NextTextureUid())
{
    Reinitialize(width, height, fill);
}

Texture2D::~Texture2D()
{
    detail::ReleaseTexture(uid_);
}

void Texture2D::Reinitialize(int width, int height, Color32 fill)
{
    // At least one pixel each way, so the clamping in GetPixel has a valid range.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    imageWidth_ = width_;
    imageHeight_ = height_;
    pixels_.assign(static_cast<size_t>(width_) * height_, fill);
    MarkDirty(0, height_);
    Apply();
}

void Texture2D::Prefetch(const std::filesystem::path& path, TextureSize size)
{
    auto job = std::make_shared<Prefetched>();
    {
        std::lock_guard lock(gPrefetchMutex);
        // A second prefetch of the same key finds the first job in the table and starts no thread.
        if (!PrefetchTable().emplace(PrefetchKey(path, size), job).second)
            return;
    }
    // Everything is captured by value: the detached thread shares ownership of the job, so it can
    // finish after the table has dropped it.
    std::thread([job, path, size] {
        std::vector<uint8_t> bytes;
        int w = 0, h = 0, width = 0, height = 0;
        std::vector<Color32> pixels;
        const bool ok = ReadFileBytes(path, bytes) && !bytes.empty() &&
                        Decode(bytes.data(), bytes.size(), size, w, h, width, height, pixels);
        // Reading and decoding are done by now, so the lock covers only handing over the results.
        // finished is set under it, so a waiting loader cannot miss the wake-up.
        std::lock_guard lock(job->mutex);
        job->ok = ok;
        job->width = width;
        job->height = height;
        job->imageWidth = w;
        job->imageHeight = h;
        job->pixels = std::move(pixels);
        job->finished = true;
        job->done.notify_all();
    }).detach();
}

void Texture2D::DropPrefetched()
{
    std::lock_guard lock(gPrefetchMutex);
    PrefetchTable().clear();
}

std::shared_ptr<Texture2D> Texture2D::LoadFromFile(const std::filesystem::path& path, TextureSize size)
{
    std::shared_ptr<Prefetched> job;
    {
        std::lock_guard lock(gPrefetchMutex);
        auto& table = PrefetchTable();
        if (auto it = table.find(PrefetchKey(path, size)); it != table.end())
        {
            // A prefetch serves one load: the job leaves the table here, and a later load of the
            // same path reads the file again. The table lock ends with this block, before the
            // wait.
            job = std::move(it->second);
            table.erase(it);
        }
    }
    if (job)
    {
        std::unique_lock lock(job->mutex);
        job->done.wait(lock, [&] { return job->finished; });
        if (job->ok)
        {
            auto tex = std::make_shared<Texture2D>(1, 1);
            tex->width_ = job->width;
            tex->height_ = job->height;
            tex->imageWidth_ = job->imageWidth;
            tex->imageHeight_ = job->imageHeight;
            tex->pixels_ = std::move(job->pixels);
            // The 1x1 texture's constructor already marked row 0; this widens the range to the
            // full decoded height.
            tex->MarkDirty(0, tex->height_);
            tex->Apply();
            tex->name = path.stem().string();
            return tex;
        }
        // A failed decode loads again here, so the failure is reported as without the prefetch.
    }
    // A folder opens like a file and throws on the first read: only regular files are images.
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes))
    {
        Debug::LogError("Texture2D: cannot open " + path.string());
        return nullptr;
    }
    auto tex = std::make_shared<Texture2D>(1, 1);
    if (!tex->LoadImage(bytes.data(), bytes.size(), size))
    {
        Debug::LogError("Texture2D: cannot decode " + path.string() + ": " + stbi_failure_reason());
        return nullptr;
    }
    tex->name = path.stem().string();
    return tex;
}

bool Texture2D::LoadImage(const uint8_t* bytes, size_t size, TextureSize sizing)
{
    int w = 0, h = 0, width = 0, height = 0;
    std::vector<Color32> px;
    // Decodes into locals, so the members change only once the whole image is there.
    if (!bytes || size == 0 || !Decode(bytes, size, sizing, w, h, width, height, px))
        return false;
    width_ = width;
    height_ = height;
    imageWidth_ = w;
    imageHeight_ = h;
    pixels_ = std::move(px);
    MarkDirty(0, height_);
    Apply();
    return true;
}

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture()
{
    static auto* t =
        new std::shared_ptr<Texture2D>(std::make_shared<Texture2D>(4, 4, Color32(255, 255, 255, 255)));
    (*t)->name = "white";
    return *t;
}

const std::shared_ptr<Texture2D>& Texture2D::particleTexture()
{
    static auto* t = []
    {
        const int n = 64;
        auto tex = std::make_shared<Texture2D>(n, n);
        tex->name = "particle";
        tex->wrapMode = TextureWrapMode::Clamp;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
            {
                // Pixel centres are mapped to -1..1. Alpha is (1 - d * d) squared: distance 0.5
                // gives 0.5625, stored as 143, and from distance 1 outward it is 0.
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
                float a = (1 - d * d) * (1 - d * d);
                tex->SetPixel(x, y, Color32(255, 255, 255, static_cast<uint8_t>(std::lround(a * 255))));
            }
        tex->Apply();
        return new std::shared_ptr<Texture2D>(tex);
    }();
    return *t;
}

Color32 Texture2D::GetPixel(int x, int y) const
{
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture2D::SetPixel(int x, int y, Color32 c)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    pixels_[static_cast<size_t>(y) * width_ + x] = c;
    MarkDirty(y, y + 1);
}

void Texture2D::SetPixels32(const std::vector<Color32>& pixels)
{
    if (pixels.size() != pixels_.size())
    {
        Debug::LogError("Texture2D::SetPixels32: " + std::to_string(pixels.size()) + " pixels for a " +
                        std::to_string(width_) + "x" + std::to_string(height_) + " texture");
        return;
    }
    pixels_ = pixels;
    MarkDirty(0, height_);
}

void Texture2D::SetPixels32(int x, int y, int blockWidth, int blockHeight, const Color32* block)
{
    if (!block)
        return;
    for (int row = 0; row < blockHeight; ++row)
    {
        int ty = y + row;
        if (ty < 0 || ty >= height_)
            continue;
        for (int col = 0; col < blockWidth; ++col)
        {
            // Clipped pixels are skipped without shifting the rest: with x = -2 the first two
            // columns of the block are dropped and the third lands in column 0.
            int tx = x + col;
            if (tx >= 0 && tx < width_)
                pixels_[static_cast<size_t>(ty) * width_ + tx] =
                    block[static_cast<size_t>(row) * blockWidth + col];
        }
    }
    // A block wholly above or below the image gives an end at or before its begin, which MarkDirty
    // ignores.
    MarkDirty(std::max(0, y), std::min(height_, y + blockHeight));
}

// Rows are half-open, and the pending range is a single span: marking 2..3 and then 10..11 leaves
// 2..11, the untouched rows between included.
void Texture2D::MarkDirty(int rowBegin, int rowEnd)
{
    if (rowEnd <= rowBegin)
        return;
    if (!pendingApply_)
    {
        pendingBegin_ = rowBegin;
        pendingEnd_ = rowEnd;
        pendingApply_ = true;
    }
    else
    {
        pendingBegin_ = std::min(pendingBegin_, rowBegin);
        pendingEnd_ = std::max(pendingEnd_, rowEnd);
    }
}

void Texture2D::Apply()
{
    if (!pendingApply_)
        return;
    // Merge with rows not yet uploaded.
    if (dirtyEnd_ > dirtyBegin_)
    {
        dirtyBegin_ = std::min(dirtyBegin_, pendingBegin_);
        dirtyEnd_ = std::max(dirtyEnd_, pendingEnd_);
    }
    else
    {
        dirtyBegin_ = pendingBegin_;
        dirtyEnd_ = pendingEnd_;
    }
    pendingApply_ = false;
    ++revision_;
}

void Texture2D::ClearDirty()
{
    // Equal ends mean empty, so the next Apply starts a new range instead of merging. Pending rows
    // are kept.
    dirtyBegin_ = dirtyEnd_ = 0;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const
{
    std::vector<Color32> top(pixels_);
    FlipRows(top, width_, height_);
    std::vector<uint8_t> out;
    if (!stbi_write_png_to_func(&WriteToVector, &out, width_, height_, 4, top.data(), width_ * 4))
        out.clear();
    return out;
}

bool Texture2D::SaveToPNG(const std::filesystem::path& path) const
{
    return WritePNG(path, width_, height_, pixels_);
}

bool WritePNG(const std::filesystem::path& path, int width, int height, const std::vector<Color32>& bottomUp)
{
    if (width <= 0 || height <= 0 || bottomUp.size() != static_cast<size_t>(width) * height)
    {
        Debug::LogError("WritePNG: no image to write to " + path.string());
        return false;
    }
    // An error creating the folders is not reported here; if the folder is still missing, the
    // write below fails and logs it.
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    std::vector<Color32> top(bottomUp);
    FlipRows(top, width, height);
    if (!stbi_write_png(path.string().c_str(), width, height, 4, top.data(), width * 4))
    {
        Debug::LogError("WritePNG: cannot write " + path.string());
        return false;
    }
    return true;
}

bool ReadFileBytes(const std::filesystem::path& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    // With an error code the check returns false for a missing path instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0 || !in)
        return false;
    bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    // Cut to the bytes that arrived; a short read returns false. An empty file succeeds with no
    // bytes, so callers check for that themselves.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return in.gcount() == size;
}

bool ReadImageFile(const std::filesystem::path& path, int& width, int& height, std::vector<Color32>& bottomUp)
{
    std::vector<uint8_t> bytes;
    // bytes is cleared first, so a missing file leaves it empty and the call returns false with
    // the outputs untouched.
    ReadFileBytes(path, bytes);
    int w = 0, h = 0;
    return !bytes.empty() && Decode(bytes.data(), bytes.size(), TextureSize::AsImage, w, h, width, height, bottomUp);
}
} // namespace engine
