#pragma once
// Engine-internal: the GL side of the renderer. It owns our framebuffer (multisampled when asked),
// GPU copies of meshes and textures, and the built-in shader programs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/DrawList.h"

namespace engine
{
class Batch2D;

struct LightSetup
{
    Vector3 toLight{0, 1, 0}; // unit vector towards the light
    Color color{0, 0, 0, 1};  // colour x intensity; black when there is no light
    Color ambient{0.4f, 0.4f, 0.4f, 1};
};

class GLDevice
{
public:
    GLDevice();
    ~GLDevice();
    GLDevice(const GLDevice&) = delete;
    GLDevice& operator=(const GLDevice&) = delete;

    // Compiles the programs the first frame needs (GLSL ES 3.00 or 3.30 core); false with a logged
    // error. The full mesh program and the shadow program link at their first draw.
    bool Init(bool es);

    // Makes the frame's targets and draws what the first frame draws into a corner of them, so the
    // driver compiles its shader variants now (the first frame clears it all). Ends with a finish, so
    // it can run on a thread of its own while the game loads; the textures it uploads (the shared
    // white and the 2D pass's) must exist before.
    void WarmUp(int width, int height, int samples);
    // The 2D pass's white, made on the calling thread.
    void MakeWhite2D();

    void BeginFrame(int width, int height, int samples);
    // Viewport, clears (colour and/or depth as the flags say) and per-camera uniforms.
    void BeginCamera(const RenderView& view, bool clearColor, bool clearDepth, const Color& background,
                     const LightSetup& light);
    // Uploads the list's generated geometry; call once before drawing its items.
    void UploadGeometry(const DrawList& list);
    void DrawItem(const DrawList& list, const engine::DrawItem& item);
    void DrawShadow(const DrawList& list, const engine::DrawItem& item);
    // Screen-pixel geometry; clip is the camera's pixel rectangle (or the whole frame), depth the NDC
    // depth to test at (or no test when depthTest is false).
    void Draw2D(const Batch2D& batch, bool depthTest, float ndcDepth, int clipX, int clipY, int clipW,
                int clipH);
    // Resolves multisampling; in a window, copies the frame to the window's drawable and swaps.
    void EndFrame(bool present, int drawableWidth, int drawableHeight);
    bool ReadPixels(int& width, int& height, std::vector<Color32>& pixels);
    void Finish();

    int frameWidth() const;
    int frameHeight() const;
    int maxSamples() const;
    int drawCalls() const;
    int triangles() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
} // namespace engine
