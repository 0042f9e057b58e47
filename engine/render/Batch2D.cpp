/*
 * Collects 2D triangles into one vertex array and two index lists, each cut into commands that
 * share a texture and scissor. Rectangles, sprites and text all become quads and end in
 * AddTriangles, which fills the full list and, when something is visible, the inked one. Commands
 * hold raw texture pointers, so the batch also keeps shared owners in retained_ for as long as the
 * commands last. DrawLayer2D enters itself in the render world's layer list for its whole
 * lifetime.
 */
#include "engine/render/Batch2D.h"

#include "engine/render/RenderWorld.h"

namespace engine
{
namespace
{
bool SameRect(const Rect& a, const Rect& b)
{
    return a == b;
}
} // namespace

void Batch2D::SetScissor(const Rect& pixels)
{
    scissor_ = true;
    scissorRect_ = pixels;
}

void Batch2D::ClearScissor()
{
    scissor_ = false;
}

// Returns the last command if its state matches, else opens one at the current end of the index
// list, so it must be called before the indices are appended. Only the last command is considered,
// to keep drawing order: textures A, B, A make three commands. The reference lasts until the next
// command is pushed.
Batch2D::Command& Batch2D::CommandFor(std::vector<Command>& commands, const std::vector<uint32_t>& indices,
                                      const Texture2D* texture)
{
    if (!commands.empty())
    {
        Command& last = commands.back();
        if (last.texture == texture && last.scissor == scissor_ &&
            (!scissor_ || SameRect(last.scissorRect, scissorRect_)))
            return last;
    }
    Command c;
    c.texture = texture;
    c.scissor = scissor_;
    c.scissorRect = scissorRect_;
    c.firstIndex = static_cast<uint32_t>(indices.size());
    commands.push_back(c);
    return commands.back();
}

void Batch2D::AddTriangles(const Texture2D* texture, const Vertex2D* vertices, size_t vertexCount,
                           const uint32_t* indices, size_t indexCount)
{
    // Leaving before CommandFor means no command is opened without indices.
    if (!vertices || !indices || vertexCount == 0 || indexCount == 0)
        return;
    Command& c = CommandFor(commands_, indices_, texture);
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    const size_t first = indices_.size();
    // Indices are shifted to the shared array: with 4 vertices already stored, 2 becomes 6. One
    // out of range falls back to this call's first vertex, which keeps the index count intact and
    // reads within the array.
    for (size_t i = 0; i < indexCount; ++i)
        indices_.push_back(indices[i] < vertexCount ? base + indices[i] : base);
    c.indexCount += static_cast<uint32_t>(indexCount);
    // 2D draws blend source alpha over, without depth writes: where every vertex has alpha 0 the
    // triangles leave the frame as it was, to the bit.
    bool ink = false;
    // Decided for the whole call: a single vertex with alpha above 0 sends all its triangles to
    // the inked list.
    for (size_t i = 0; i < vertexCount && !ink; ++i)
        ink = vertices[i].color.a != 0;
    if (!ink)
        return;
    Command& d = CommandFor(inkedCommands_, inkedIndices_, texture);
    // The copied indices are already shifted, as both lists share vertices_. A visible, a clear
    // and a visible quad of one texture give 18 indices in the full list and 12 in the inked one,
    // still as one command.
    inkedIndices_.insert(inkedIndices_.end(), indices_.begin() + static_cast<std::ptrdiff_t>(first), indices_.end());
    d.indexCount += static_cast<uint32_t>(indexCount);
}

void Batch2D::AddQuad(const Texture2D* texture, const Vertex2D (&corners)[4])
{
    static const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(texture, corners, 4, idx, 6);
}

void Batch2D::AddRect(const Rect& pixels, const Color& color, const Texture2D* texture, const Rect& uv)
{
    Color32 c(color);
    Vertex2D v[4] = {{{pixels.xMin(), pixels.yMin()}, {uv.xMin(), uv.yMin()}, c},
                     {{pixels.xMin(), pixels.yMax()}, {uv.xMin(), uv.yMax()}, c},
                     {{pixels.xMax(), pixels.yMax()}, {uv.xMax(), uv.yMax()}, c},
                     {{pixels.xMax(), pixels.yMin()}, {uv.xMax(), uv.yMin()}, c}};
    AddQuad(texture, v);
}

void Batch2D::AddSprite(const Sprite& sprite, const Rect& pixels, const Color& color)
{
    // AddRect takes a raw pointer and retains nothing, so ownership is secured here; direct
    // callers of AddRect must call Retain themselves.
    if (sprite.texture())
        Retain(sprite.texture());
    AddRect(pixels, color, sprite.texture().get(), sprite.uvRect());
}

float Batch2D::AddText(Font& font, const std::string& utf8, int size, const Vector2& pen, const Color& color,
                       FontStyle style)
{
    // Rasterise first: a grown atlas must not leave earlier glyphs of this line with stale uvs.
    font.RequestCharactersInTexture(utf8, size, style);
    Retain(font.texture());
    float x = pen.x;
    CharacterInfo info;
    Color32 c(color);
    for (uint32_t cp : Font::DecodeUtf8(utf8))
    {
        font.GetCharacterInfo(cp, info, size, style);
        // A glyph without an atlas area, such as a space, draws nothing but still moves the pen
        // below.
        if (info.uv.width > 0 && info.uv.height > 0)
        {
            float x0 = x + info.minX, x1 = x + info.maxX;
            float y0 = pen.y + info.minY, y1 = pen.y + info.maxY;
            Vertex2D v[4] = {{{x0, y0}, {info.uv.xMin(), info.uv.yMin()}, c},
                             {{x0, y1}, {info.uv.xMin(), info.uv.yMax()}, c},
                             {{x1, y1}, {info.uv.xMax(), info.uv.yMax()}, c},
                             {{x1, y0}, {info.uv.xMax(), info.uv.yMin()}, c}};
            AddQuad(font.texture().get(), v);
        }
        x += static_cast<float>(info.advance);
    }
    return x - pen.x;
}

void Batch2D::Retain(std::shared_ptr<Texture2D> texture)
{
    for (auto& t : retained_)
        if (t == texture)
            return;
    retained_.push_back(std::move(texture));
}

void Batch2D::Clear()
{
    // Textures are released together with the commands that point at them. The scissor is switched
    // off as well, so a refill starts unclipped.
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    inkedIndices_.clear();
    inkedCommands_.clear();
    retained_.clear();
    scissor_ = false;
}

DrawLayer2D::DrawLayer2D()
{
    static uint64_t next = 0;
    // Numbers start at 1 and are not reused, giving layers with equal sorting values a fixed
    // creation order.
    sequence_ = ++next;
    RenderWorld::Get().layers2d.push_back(this);
}

DrawLayer2D::~DrawLayer2D()
{
    // The list holds raw pointers, so the layer must leave it before its memory goes.
    RenderWorld::Remove(RenderWorld::Get().layers2d, this);
}
} // namespace engine
