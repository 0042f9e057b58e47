#pragma once
// The 2D drawing the UI's canvases go through: textured, coloured triangles in screen pixels (origin
// bottom-left), with an optional scissor rectangle.
//
// A DrawLayer2D is one canvas. Without a camera it is an overlay, drawn after every camera, layers in
// sorting layer, then sorting order, then creation order. With a camera it is drawn inside that camera's
// pass among the transparent renderers (sorted by sorting layer, order, then far to near at its plane
// distance) and depth-tested at that distance, so 3D models in front of the plane cover it (the home
// screen's tank stands before its canvas).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace engine
{
class Camera;
class Material;

struct Vertex2D
{
    Vector2 position;
    Vector2 uv;
    Color32 color;
};

class Batch2D
{
public:
    struct Command
    {
        const Texture2D* texture = nullptr; // null: white
        bool scissor = false;
        Rect scissorRect;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    // Clips what follows to a pixel rectangle (until ClearScissor).
    void SetScissor(const Rect& pixels);
    void ClearScissor();

    // Triangles of any shape; indices refer to the vertices given here.
    void AddTriangles(const Texture2D* texture, const Vertex2D* vertices, size_t vertexCount,
                      const uint32_t* indices, size_t indexCount);
    // A quad from corners bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const Texture2D* texture, const Vertex2D (&corners)[4]);
    void AddRect(const Rect& pixels, const Color& color, const Texture2D* texture = nullptr,
                 const Rect& uv = Rect(0, 0, 1, 1));
    void AddSprite(const Sprite& sprite, const Rect& pixels, const Color& color = Color::white());
    // One line of text, the pen starting at (x, baseline); returns the advance in pixels.
    float AddText(Font& font, const std::string& utf8, int size, const Vector2& pen, const Color& color,
                  FontStyle style = FontStyle::Normal);
    // Keeps a texture alive as long as the batch holds commands that use it.
    void Retain(std::shared_ptr<Texture2D> texture);

    void Clear();
    bool empty() const { return indices_.empty(); }

    const std::vector<Vertex2D>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<Command>& commands() const { return commands_; }
    // What reaches the screen, for the device: the same without the triangles whose vertices all
    // have alpha 0, which blend to nothing (a faded-out dimmer, a button's invisible hit area), in
    // commands merged the same way, so the rasteriser never walks their pixels.
    const std::vector<uint32_t>& inkedIndices() const { return inkedIndices_; }
    const std::vector<Command>& inkedCommands() const { return inkedCommands_; }

private:
    Command& CommandFor(std::vector<Command>& commands, const std::vector<uint32_t>& indices,
                        const Texture2D* texture);
    std::vector<Vertex2D> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Command> commands_;
    std::vector<uint32_t> inkedIndices_;
    std::vector<Command> inkedCommands_;
    std::vector<std::shared_ptr<Texture2D>> retained_;
    bool scissor_ = false;
    Rect scissorRect_;
};

class DrawLayer2D
{
public:
    DrawLayer2D();
    ~DrawLayer2D();
    DrawLayer2D(const DrawLayer2D&) = delete;
    DrawLayer2D& operator=(const DrawLayer2D&) = delete;

    bool enabled = true;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    // Empty: an overlay on top of every camera.
    Ref<Camera> camera;
    // Distance in front of the camera (camera layers).
    float planeDistance = 100;
    // Retained geometry; refill it when the canvas changes.
    Batch2D batch;
    // Called just before the layer is drawn (after LateUpdate), e.g. to rebuild the batch.
    std::function<void(Batch2D&)> onWillRender;

    uint64_t sequence() const { return sequence_; }

private:
    uint64_t sequence_ = 0;
};
} // namespace engine
