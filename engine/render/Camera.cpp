/*
 * Maps points and rays between world, viewport and screen space, and builds the view that
 * rendering works from. Projection runs from world through view and clip space to the viewport (0
 * to 1 across the camera's rectangle) and then to pixels; the reverse path yields world points and
 * rays. In viewport and screen points z is the depth in front of the camera, in world units.
 * Enabled cameras sit in RenderWorld's list, which main() and allCameras() search. The mapping
 * structs are snapshots of one camera for converting many points.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"

namespace engine
{
REGISTER_COMPONENT(Camera);

Camera::~Camera()
{
    // Covers a camera destroyed while still enabled; OnDisable clears the flag, so the list is not
    // searched twice.
    if (registered_)
        RenderWorld::Remove(RenderWorld::Get().cameras, this);
}

void Camera::OnEnable()
{
    RenderWorld::Add(RenderWorld::Get().cameras, this);
    registered_ = true;
}

void Camera::OnDisable()
{
    RenderWorld::Remove(RenderWorld::Get().cameras, this);
    registered_ = false;
}

uint64_t Camera::NextLensRevision()
{
    // One counter serves all cameras, so no two of them are ever given the same revision.
    static uint64_t next = 0;
    return ++next;
}

void Camera::ViewportPixels(float& x, float& y, float& w, float& h) const
{
    const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    // The edges are clamped, not the size: xMin -0.25 and xMax 0.25 on a screen 1000 wide give x 0
    // and width 250. A rectangle wholly outside collapses to size 0.
    float x0 = Mathf::Clamp01(rect_.xMin()), y0 = Mathf::Clamp01(rect_.yMin());
    float x1 = Mathf::Clamp01(rect_.xMax()), y1 = Mathf::Clamp01(rect_.yMax());
    x = x0 * sw;
    y = y0 * sh;
    w = std::max(0.0f, x1 - x0) * sw;
    h = std::max(0.0f, y1 - y0) * sh;
}

Rect Camera::pixelRect() const
{
    float x, y, w, h;
    ViewportPixels(x, y, w, h);
    return Rect(x, y, w, h);
}

void Camera::SetPixelRect(const Rect& pixels)
{
    const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    // Stored as a fraction of the present screen size, so the pixel rectangle scales when the
    // screen is resized.
    Touch(rect_, Rect(pixels.x / sw, pixels.y / sh, pixels.width / sw, pixels.height / sh));
}

int Camera::pixelWidth() const
{
    return static_cast<int>(std::lround(pixelRect().width));
}
int Camera::pixelHeight() const
{
    return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const
{
    // A positive override wins over the viewport's shape. Without one, an empty viewport gives 1
    // instead of a division by zero.
    if (aspectOverride_ > 0)
        return aspectOverride_;
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const
{
    const float a = aspect();
    // The orthographic size is half the view's height: size 5 at aspect 2 covers 20 by 10 units.
    if (orthographic_)
        return Matrix4x4::Ortho(-orthographicSize_ * a, orthographicSize_ * a, -orthographicSize_,
                                orthographicSize_, near_, far_);
    return Matrix4x4::Perspective(fieldOfView_, a, near_, far_);
}

Matrix4x4 Camera::worldToCameraMatrix() const
{
    const Transform* t = transform();
    return Matrix4x4::WorldToCameraMatrix(t->position(), t->rotation());
}

namespace
{
Vector3 ViewToViewport(const Matrix4x4& view, const Matrix4x4& projection, const Vector3& position)
{
    Vector3 v = view.MultiplyPoint3x4(position);
    Vector4 clip = projection * Vector4(v.x, v.y, v.z, 1);
    // A w of exactly 0 is replaced by a tiny number to avoid dividing by zero, so such a point
    // lands very far off screen. Clip x 1 with w 2 gives viewport x 0.75. View space looks down
    // -z, hence the negated z; it is negative for points behind the camera, and callers must check
    // it, since x and y alone can look valid.
    float w = clip.w != 0 ? clip.w : 1e-20f;
    return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, -v.z};
}
} // namespace

Vector3 Camera::WorldToViewportPoint(const Vector3& position) const
{
    return ViewToViewport(worldToCameraMatrix(), projectionMatrix(), position);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position) const
{
    return ViewportToScreenPoint(WorldToViewportPoint(position));
}

Camera::ScreenMapping Camera::WorldToScreenMapping() const
{
    // Matrices and viewport are computed once here, then reused for each point. The result goes
    // stale when the camera, its transform or the screen size changes.
    ScreenMapping m;
    m.view = worldToCameraMatrix();
    m.projection = projectionMatrix();
    ViewportPixels(m.x, m.y, m.width, m.height);
    return m;
}

Vector3 Camera::ScreenMapping::Viewport(const Vector3& world) const
{
    return ViewToViewport(view, projection, world);
}

Vector3 Camera::ScreenMapping::operator()(const Vector3& world) const
{
    const Vector3 p = ViewToViewport(view, projection, world);
    return {x + p.x * width, y + p.y * height, p.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& p) const
{
    float x, y, w, h;
    ViewportPixels(x, y, w, h);
    return {x + p.x * w, y + p.y * h, p.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& p) const
{
    float x, y, w, h;
    ViewportPixels(x, y, w, h);
    // An empty viewport yields 0 rather than dividing by zero.
    return {w > 0 ? (p.x - x) / w : 0, h > 0 ? (p.y - y) / h : 0, p.z};
}

namespace
{
// Undoes the projection for a viewport point whose z is depth along the view axis, not distance
// along the ray. With t 1, aspect 2 and point (1, 0.5, 10) the perspective result is (20, 0, -10);
// an orthographic size of 5 gives (10, 0, -10), since there depth does not widen the view.
Vector3 LensToView(bool orthographic, float size, float a, float t, const Vector3& vp)
{
    const float nx = vp.x * 2 - 1, ny = vp.y * 2 - 1, d = vp.z;
    if (orthographic)
        return {nx * size * a, ny * size, -d};
    return {nx * t * a * d, ny * t * d, -d};
}
} // namespace

Vector3 Camera::ViewportToView(const Vector3& vp) const
{
    return LensToView(orthographic_, orthographicSize_, aspect(),
                      orthographic_ ? 0.0f : std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad), vp);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& position) const
{
    return cameraToWorldMatrix().MultiplyPoint3x4(ViewportToView(position));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& position) const
{
    return ViewportToWorldPoint(ScreenToViewportPoint(position));
}

Ray Camera::ViewportPointToRay(const Vector3& position) const
{
    // The ray starts on the near plane, so nothing between the eye and that plane is hit.
    Vector3 onNear = ViewportToWorldPoint(Vector3(position.x, position.y, near_));
    if (orthographic_)
        return Ray(onNear, transform()->forward());
    // Perspective rays fan out from the eye. With a near distance of 0 the start is the eye itself
    // and the difference has no length, so forward stands in.
    Vector3 dir = onNear - transform()->position();
    return Ray(onNear, dir.sqrMagnitude() > 0 ? dir : transform()->forward());
}

Camera::ScreenRayMapping Camera::ScreenPointToRayMapping() const
{
    ScreenRayMapping m;
    m.toWorld = cameraToWorldMatrix();
    const Transform* t = transform();
    m.position = t->position();
    m.forward = t->forward();
    ViewportPixels(m.x, m.y, m.width, m.height);
    m.orthographic = orthographic_;
    m.orthographicSize = orthographicSize_;
    m.aspect = aspect();
    // The tangent is taken once per mapping; LensToView does not use it for an orthographic
    // camera.
    m.tanHalfFov = orthographic_ ? 0.0f : std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    m.nearClip = near_;
    return m;
}

Ray Camera::ScreenRayMapping::operator()(const Vector3& p) const
{
    // As ScreenToViewportPoint, then ViewportPointToRay.
    const Vector3 vp(width > 0 ? (p.x - x) / width : 0, height > 0 ? (p.y - y) / height : 0, nearClip);
    // The viewport point carries nearClip as its depth, so the z of the screen position passed in
    // has no effect.
    Vector3 onNear = toWorld.MultiplyPoint3x4(LensToView(orthographic, orthographicSize, aspect, tanHalfFov, vp));
    if (orthographic)
        return Ray(onNear, forward);
    Vector3 dir = onNear - position;
    return Ray(onNear, dir.sqrMagnitude() > 0 ? dir : forward);
}

Ray Camera::ScreenPointToRay(const Vector3& position) const
{
    return ScreenPointToRayMapping()(position);
}

Camera* Camera::main()
{
    // With several matching cameras the first in the list wins, whatever their depth. The list is
    // searched on each call, and null means no enabled camera has the tag.
    for (Camera* c : RenderWorld::Get().cameras)
        if (c->isActiveAndEnabled() && c->CompareTag("MainCamera"))
            return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras()
{
    std::vector<Camera*> out;
    for (Camera* c : RenderWorld::Get().cameras)
        if (c->isActiveAndEnabled())
            out.push_back(c);
    // The stable sort leaves cameras of equal depth in list order, so their order does not flicker
    // between calls.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
    return out;
}

int Camera::allCamerasCount()
{
    return static_cast<int>(allCameras().size());
}

RenderView Camera::MakeView() const
{
    RenderView v;
    v.camera = this;
    const Transform* t = transform();
    v.position = t->position();
    Quaternion q = t->rotation();
    v.forward = q * Vector3::forward();
    v.right = q * Vector3::right();
    v.up = q * Vector3::up();
    v.orthographic = orthographic_;
    v.view = worldToCameraMatrix();
    v.projection = projectionMatrix();
    // The view matrix stands on the right because it is applied to a point first.
    v.viewProjection = v.projection * v.view;
    float x, y, w, h;
    ViewportPixels(x, y, w, h);
    v.x = static_cast<int>(std::lround(x));
    v.y = static_cast<int>(std::lround(y));
    // Both edges are rounded and then subtracted, so neighbouring viewports meet without gap or
    // overlap. Two halves of a 101 pixel screen meet at 50.5, rounded to 51: widths 51 and 50.
    // Rounding each width would give 51 twice, one pixel too many.
    v.width = std::max(0, static_cast<int>(std::lround(x + w)) - v.x);
    v.height = std::max(0, static_cast<int>(std::lround(y + h)) - v.y);
    return v;
}
} // namespace engine
