#pragma once
// Camera: perspective or orthographic view of the scene. Cameras draw in ascending depth into their
// viewport rectangle (normalized, of the screen), showing the layers in their culling mask.
// Screen points are pixels from the bottom-left corner with z = world distance in front of the camera;
// viewport points are 0..1 over the camera's rectangle.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/DrawList.h"

namespace engine
{
// Scene files store the integer, so the values stay as they are.
enum class CameraClearFlags
{
    Skybox = 1, // drawn as the background colour: there is no sky
    SolidColor = 2,
    Depth = 3,
    Nothing = 4,
};

class Camera : public Behaviour
{
public:
    ~Camera() override;

    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool v) { Touch(orthographic_, v); }
    // Half the view height in world units.
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float v) { Touch(orthographicSize_, v); }
    // Vertical field of view in degrees.
    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float v) { Touch(fieldOfView_, v); }
    float nearClipPlane() const { return near_; }
    void SetNearClipPlane(float v) { Touch(near_, v); }
    float farClipPlane() const { return far_; }
    void SetFarClipPlane(float v) { Touch(far_, v); }
    float depth() const { return depth_; }
    void SetDepth(float v) { depth_ = v; }
    uint32_t cullingMask() const { return cullingMask_; }
    void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags f) { clearFlags_ = f; }
    const Color& backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const Color& c) { backgroundColor_ = c; }
    // Normalized viewport rectangle (clamped to the screen when drawn).
    const Rect& rect() const { return rect_; }
    void SetRect(const Rect& r) { Touch(rect_, r); }
    // The viewport in screen pixels.
    Rect pixelRect() const;
    void SetPixelRect(const Rect& pixels);
    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of the viewport, unless set.
    float aspect() const;
    void SetAspect(float a) { Touch(aspectOverride_, a); }
    void ResetAspect() { Touch(aspectOverride_, 0.0f); }
    // Changes whenever a lens value (projection, clip planes, viewport rectangle, aspect) may
    // have: a pose reader can tell the lens is as it read it without reading it again. Unique
    // across cameras, so a camera made where another was freed does not pass for it.
    uint64_t lensRevision() const { return lensRevision_; }

    // GL clip matrix of a view space looking down -z.
    Matrix4x4 projectionMatrix() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }

    Vector3 WorldToScreenPoint(const Vector3& position) const;
    Vector3 WorldToViewportPoint(const Vector3& position) const;
    // WorldToScreenPoint with the view, projection and viewport read once, for mapping many points
    // at one camera pose (a UI layer's vertices): each point comes out exactly as WorldToScreenPoint
    // gives it, without rebuilding the view matrix (an inverse) and the projection per point.
    struct ScreenMapping
    {
        Matrix4x4 view;
        Matrix4x4 projection;
        float x = 0, y = 0, width = 0, height = 0;
        Vector3 operator()(const Vector3& world) const;
        // The point as WorldToViewportPoint gives it.
        Vector3 Viewport(const Vector3& world) const;
    };
    ScreenMapping WorldToScreenMapping() const;
    Vector3 ScreenToWorldPoint(const Vector3& position) const;
    Vector3 ViewportToWorldPoint(const Vector3& position) const;
    Vector3 ScreenToViewportPoint(const Vector3& position) const;
    Vector3 ViewportToScreenPoint(const Vector3& position) const;
    // From the near plane through the screen point.
    Ray ScreenPointToRay(const Vector3& position) const;
    // ScreenPointToRay with the viewport, the camera-to-world matrix (an inverse) and the lens read
    // once, for casting many screen points at one camera pose (life bars mapped onto a HUD layer):
    // each ray comes out exactly as ScreenPointToRay gives it, which computes it this way.
    struct ScreenRayMapping
    {
        Matrix4x4 toWorld;
        Vector3 position, forward;
        float x = 0, y = 0, width = 0, height = 0;
        bool orthographic = false;
        float orthographicSize = 0, aspect = 1, tanHalfFov = 0, nearClip = 0;
        Ray operator()(const Vector3& screen) const;
    };
    ScreenRayMapping ScreenPointToRayMapping() const;
    Ray ViewportPointToRay(const Vector3& position) const;

    // The first enabled camera tagged "MainCamera"; null when none.
    static Camera* main();
    // Enabled cameras, in the order they are drawn (depth, then enable order).
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();

    template <class A> void Fields(A& a)
    {
        // Reading fields writes the members directly.
        lensRevision_ = NextLensRevision();
        a("orthographic", orthographic_);
        a("orthographicSize", orthographicSize_);
        a("fieldOfView", fieldOfView_);
        a("nearClipPlane", near_);
        a("farClipPlane", far_);
        a("depth", depth_);
        a("cullingMask", cullingMask_);
        a("clearFlags", clearFlags_);
        a("backgroundColor", backgroundColor_);
        a("rectX", rect_.x);
        a("rectY", rect_.y);
        a("rectWidth", rect_.width);
        a("rectHeight", rect_.height);
    }

    // Engine-internal: the view at the current screen size.
    RenderView MakeView() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Viewport of the camera at a given screen size: x, y, w, h in pixels.
    void ViewportPixels(float& x, float& y, float& w, float& h) const;
    // View-space point (looking down -z) from a viewport point.
    Vector3 ViewportToView(const Vector3& viewport) const;

    template <class T> void Touch(T& field, const T& v)
    {
        field = v;
        lensRevision_ = NextLensRevision();
    }
    static uint64_t NextLensRevision();

    bool orthographic_ = false;
    float orthographicSize_ = 5;
    float fieldOfView_ = 60;
    float near_ = 0.3f;
    float far_ = 1000;
    float depth_ = 0;
    uint32_t cullingMask_ = 0xFFFFFFFFu;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color backgroundColor_{49 / 255.0f, 77 / 255.0f, 121 / 255.0f, 0};
    Rect rect_{0, 0, 1, 1};
    float aspectOverride_ = 0;
    uint64_t lensRevision_ = NextLensRevision();
    bool registered_ = false;
};
} // namespace engine
