/*
 * Drives rendering from start-up to shutdown: it opens the display, loads GL, and hooks a
 * per-frame Render that draws the cameras, then the overlay 2D layers, then writes queued
 * screenshots and swaps. State sits in one process-wide GraphicsState, while RenderWorld supplies
 * the renderers, layers, particle systems and trails. Init hands the GL context to a warm-up
 * thread, so code here that is about to use GL must first call JoinWarmUp to get it back. Without
 * a GL device frames are still counted and particles still stepped, but nothing is drawn.
 */
#include "engine/render/Graphics.h"
#include "engine/render/RenderLoaders.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <regex>
#include <thread>

#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/GLApi.h"
#include "engine/render/GLDevice.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"

namespace engine
{
namespace
{
// While warmUp runs, display's context and device belong to that thread; the main thread may use
// them for GL again only after JoinWarmUp.
struct GraphicsState
{
    bool initialized = false;
    GraphicsConfig config;
    GraphicsBackend backend = GraphicsBackend::Null;
    Display display;
    std::unique_ptr<GLDevice> device;
    std::string version, renderer;
    FrameStats stats;
    // Filled by CaptureScreenshot and emptied by Render once the frame is finished; Shutdown drops
    // whatever is still waiting.
    std::vector<std::filesystem::path> pendingShots;
    // Non-zero renderHook means both hooks are registered. They outlive Shutdown, so a second Init
    // must not add them again.
    FrameHooks::Token renderHook = 0, sizeHook = 0;
    // Cleared and refilled for each camera, so its items and pointers to them hold only within one
    // DrawCamera call.
    DrawList list;
    // The first frame's shader variants compile here while the game loads; the context is this
    // thread's until it is joined.
    std::thread warmUp;
};

// Allocated once and never freed, so it is still there for the exit handler and for anything else
// that runs during process exit.
GraphicsState& G()
{
    static auto* g = new GraphicsState();
    return *g;
}

// Whether a world box can be seen: outside any plane of the view volume means culled.
bool InFrustum(const Matrix4x4& vp, const Bounds& b)
{
    // The matrix is stored by columns, so row i is every fourth element from i. A clip point is
    // inside when -w <= x <= w, and the same for y and z, which gives the six planes as row 3 plus
    // or minus another row.
    auto row = [&](int i) { return Vector4(vp.m[i], vp.m[4 + i], vp.m[8 + i], vp.m[12 + i]); };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const Vector4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (const Vector4& p : planes)
    {
        // d is the centre's unnormalised distance to the plane and r the box's reach towards it.
        // For plane (1,0,0,1), a box at x = -3 with extent 1 gives -2 + 1 = -1 and is culled; with
        // extent 2 the sum is 0 and it stays. A box outside near a corner may still pass, which
        // costs a draw but loses nothing.
        float d = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
        float r = std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
        if (d + r < 0)
            return false;
    }
    return true;
}

// Takes the context back from the warm-up before anything touches GL on this thread.
void JoinWarmUp()
{
    GraphicsState& g = G();
    if (!g.warmUp.joinable())
        return;
    // Join before taking the context: the thread releases it as its last step, and a context can
    // be current on one thread only. After this warmUp is no longer joinable, so later calls
    // return at once.
    g.warmUp.join();
    if (!g.display.TakeContext())
        Debug::LogError("Graphics: cannot take the GL context back from the start-up thread");
}

// Tests run cheapest first: active, layer mask, then bounds. A renderer that has no bounds to give
// is never culled.
bool Visible(const Renderer* r, const RenderView& view)
{
    if (!r->isActiveAndEnabled())
        return false;
    const Camera* cam = view.camera;
    // The mask with 31 keeps the shift within 32 bits, so layer 33 would test bit 1.
    if (!((cam->cullingMask() >> (r->gameObject()->layer() & 31)) & 1u))
        return false;
    Bounds b;
    return !r->GetWorldBounds(b) || InFrustum(view.viewProjection, b);
}

// Forward is the way the light shines, so it is negated to point towards the light. Without a main
// light the default black colour stays and only ambient lights the scene.
LightSetup CurrentLight()
{
    LightSetup l;
    l.ambient = RenderSettings::ambientLight();
    if (Light* light = Light::main())
    {
        l.toLight = -light->transform()->forward();
        l.color = light->color() * light->intensity();
    }
    return l;
}

bool LayerAlive(const DrawLayer2D* layer)
{
    return layer->enabled && !layer->batch.empty();
}

// Draws one camera in a fixed order: clear, collect renderers and this camera's 2D layers into the
// list, sort into two passes, upload, draw. A camera with an empty viewport is skipped and not
// counted in the stats.
void DrawCamera(Camera& cam, GLDevice& dev, DrawList& list, const LightSetup& light, FrameStats& stats)
{
    RenderView view = cam.MakeView();
    if (view.width <= 0 || view.height <= 0)
        return;
    ++stats.cameras;
    const CameraClearFlags flags = cam.clearFlags();
    // Skybox clears to the background colour just as SolidColor does. Any other flag except
    // Nothing keeps the colour already drawn and clears depth only, so this camera draws over
    // earlier ones.
    const bool clearColor = flags == CameraClearFlags::SolidColor || flags == CameraClearFlags::Skybox;
    const bool clearDepth = flags != CameraClearFlags::Nothing;
    dev.BeginCamera(view, clearColor, clearDepth, cam.backgroundColor(), light);

    list.Clear();
    const int frame = RenderWorld::Get().renderedFrames;
    // A copy: a renderer may disable another while collecting.
    auto renderers = RenderWorld::Get().renderers.items();
    for (Renderer* r : renderers)
    {
        if (!r || !Visible(r, view))
            continue;
        r->CollectDraws(view, list);
        r->MarkVisible(frame);
    }
    for (DrawLayer2D* layer : RenderWorld::Get().layers2d)
    {
        // Layers bound to another camera, or to none, are passed over; those with none are drawn
        // as overlays by DrawFrame.
        if (layer->camera.get() != &cam || !LayerAlive(layer))
            continue;
        DrawItem item;
        item.layer2d = layer;
        item.queue = RenderQueue::Transparent;
        item.sortingLayer = SortingLayer::GetLayerValueFromName(layer->sortingLayerName);
        item.sortingOrder = layer->sortingOrder;
        item.depth = layer->planeDistance;
        list.items.push_back(item);
        ++stats.layers2d;
    }
    for (uint32_t i = 0; i < list.items.size(); ++i)
        list.items[i].sequence = i;

    // A renderer moved out of the "Default" sorting layer (a model shown in the UI) is drawn in the
    // sorted pass by its layer and order, whatever its queue, keeping its own depth test and write.
    const int defaultLayer = SortingLayer::GetLayerValueFromName("Default");
    // These hold pointers into list.items, so nothing may be added to the list from here on.
    std::vector<const DrawItem*> opaque, transparent;
    // For example, queue 2000 in the default layer goes to opaque; queue 2000 in another layer, or
    // queue 3000 in any layer, goes to transparent.
    for (const DrawItem& it : list.items)
        (it.queue < 2500 && it.sortingLayer == defaultLayer ? opaque : transparent).push_back(&it);
    // Opaque: near to far (fewer covered pixels shaded); ties keep the collection order.
    std::stable_sort(opaque.begin(), opaque.end(),
                     [](const DrawItem* a, const DrawItem* b)
                     {
                         if (a->queue != b->queue)
                             return a->queue < b->queue;
                         return a->depth < b->depth;
                     });
    // Transparent: sorting layer, order, queue, then far to near.
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const DrawItem* a, const DrawItem* b)
                     {
                         if (a->sortingLayer != b->sortingLayer)
                             return a->sortingLayer < b->sortingLayer;
                         if (a->sortingOrder != b->sortingOrder)
                             return a->sortingOrder < b->sortingOrder;
                         if (a->queue != b->queue)
                             return a->queue < b->queue;
                         if (a->depth != b->depth)
                             return a->depth > b->depth;
                         // Layers were collected after renderers, so on a full tie a 2D layer is
                         // drawn over a renderer.
                         return a->sequence < b->sequence;
                     });

    dev.UploadGeometry(list);
    for (const DrawItem* it : opaque)
        dev.DrawItem(list, *it);
    // Shadows wait until every opaque item is drawn. In the sorted pass below each shadow follows
    // its own item instead, so items later in the order can still cover it.
    for (const DrawItem* it : opaque)
        if (it->planarShadow)
            dev.DrawShadow(list, *it);
    for (const DrawItem* it : transparent)
    {
        if (it->layer2d)
        {
            // The plane's depth in this camera's clip space.
            Vector4 clip = view.projection * Vector4(0, 0, -it->layer2d->planeDistance, 1);
            // With a usual GL perspective of near 1 and far 3, a plane at distance 2 gives z = 1
            // and w = 2, so depth 0.5. A zero w would divide by zero, hence the fallback.
            float ndc = clip.w != 0 ? clip.z / clip.w : 0;
            // Clamping keeps a plane set nearer than the near plane or beyond the far one at the
            // edge of the depth range, not outside it.
            dev.Draw2D(it->layer2d->batch, true, std::clamp(ndc, -1.0f, 1.0f), view.x, view.y, view.width,
                       view.height);
            continue;
        }
        dev.DrawItem(list, *it);
        if (it->planarShadow)
            dev.DrawShadow(list, *it);
    }
}

// Runs before DrawFrame because callbacks fill the batches, and an empty batch is skipped there.
// It walks a copy, so a callback that registers a layer does not upset the loop; that layer gets
// its first call next frame.
void RunWillRender()
{
    auto layers = RenderWorld::Get().layers2d;
    for (DrawLayer2D* layer : layers)
        if (layer->enabled && layer->onWillRender)
            layer->onWillRender(layer->batch);
}

// Leaves the image in the device's framebuffer; the caller must follow with EndFrame before
// reading it. The light is picked once, so all cameras share it.
void DrawFrame(const std::vector<Camera*>& cameras, bool overlays)
{
    GraphicsState& g = G();
    GLDevice& dev = *g.device;
    g.stats = FrameStats();
    dev.BeginFrame(Screen::width(), Screen::height(), QualitySettings::antiAliasing());
    const LightSetup light = CurrentLight();
    for (Camera* cam : cameras)
        DrawCamera(*cam, dev, g.list, light, g.stats);
    if (overlays)
    {
        std::vector<DrawLayer2D*> top;
        for (DrawLayer2D* layer : RenderWorld::Get().layers2d)
            if (!layer->camera.WasAssigned() && LayerAlive(layer))
                top.push_back(layer);
        std::stable_sort(top.begin(), top.end(),
                         [](DrawLayer2D* a, DrawLayer2D* b)
                         {
                             int la = SortingLayer::GetLayerValueFromName(a->sortingLayerName);
                             int lb = SortingLayer::GetLayerValueFromName(b->sortingLayerName);
                             if (la != lb)
                                 return la < lb;
                             if (a->sortingOrder != b->sortingOrder)
                                 return a->sortingOrder < b->sortingOrder;
                             return a->sequence() < b->sequence();
                         });
        for (DrawLayer2D* layer : top)
        {
            // No depth test and the whole frame as clip, so the sort above alone decides what
            // covers what.
            dev.Draw2D(layer->batch, false, 0, 0, 0, Screen::width(), Screen::height());
            ++g.stats.layers2d;
        }
    }
    g.stats.drawCalls = dev.drawCalls();
    g.stats.triangles = dev.triangles();
}

void RefreshSize()
{
    GraphicsState& g = G();
    if (g.backend != GraphicsBackend::Null && g.display.isOpen() && !g.display.offscreen())
    {
        int w = 0, h = 0;
        g.display.DrawableSize(w, h);
        // A zero size is ignored, so the last usable size stays in force.
        if (w > 0 && h > 0)
            Screen::SetCurrentSize(w, h, Screen::fullScreen());
    }
}

void SimulateAll()
{
    auto& world = RenderWorld::Get();
    // Handles, as a system that finishes may destroy others; the lists keep their room between
    // frames (a fight has a few thousand systems). The systems sure to touch only themselves are
    // stepped first, straight from the list; handles are taken from the first that may not.
    static std::vector<Ref<ParticleSystem>> systems;
    static std::vector<Ref<TrailRenderer>> trails;
    systems.clear();
    const std::vector<ParticleSystem*>& items = world.particleSystems.items();
    // Returns the index of the first system it did not step; the loop goes on from there, so no
    // system is stepped twice.
    for (size_t i = ParticleSystem::StepSelfContained(items, world.drawing); i < items.size(); ++i)
        if (ParticleSystem* ps = items[i])
            systems.emplace_back(ps);
    // Each handle is looked up again just before use, as an earlier Step may have destroyed that
    // system.
    for (auto& ref : systems)
        if (ParticleSystem* ps = ref.get())
        {
            float dt = ps->main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
            // Speed scales the time step: a 0.02 s frame at speed 2 advances the system by 0.04 s.
            ps->Step(dt * ps->main.simulationSpeed, world.drawing);
        }
    trails.assign(world.trails.begin(), world.trails.end());
    for (auto& ref : trails)
        if (TrailRenderer* t = ref.get())
            t->Sample();
}
} // namespace

RenderWorld& RenderWorld::Get()
{
    static auto* w = new RenderWorld();
    return *w;
}

// Later calls do nothing, so it may be called from many places without the simulation running
// twice a frame.
void RenderWorld::EnsureSimulationHook()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    // After LateUpdate and the UI's layout pass (order 0), before Render.
    FrameHooks::Add(FramePhase::AfterLateUpdate, &SimulateAll, 100);
}

// Returns false when GL cannot be set up, yet the state stays initialized with a Null backend:
// Render goes on counting frames and logs queued screenshots as not written.
bool Graphics::Init(const GraphicsConfig& config)
{
    RegisterRenderLoaders();
    // Tears down an earlier session first, so it must come before the fields set below, which it
    // would reset.
    Shutdown();
    GraphicsState& g = G();
    g.config = config;
    g.initialized = true;
    Screen::SetCurrentSize(std::max(1, config.width), std::max(1, config.height), false);
    if (!g.renderHook)
    {
        g.renderHook = FrameHooks::Add(FramePhase::Render, &Graphics::Render, 0);
        // The window's size is read once at the start of a frame, so the whole frame sees one size.
        g.sizeHook = FrameHooks::Add(FramePhase::Input, &RefreshSize, 100);
    }
    if (config.mode == GraphicsMode::Null)
        return true;

    std::string error;
    if (!g.display.Open(config, error))
    {
        Debug::LogError("Graphics: no GL (" + error + "); drawing nothing");
        return false;
    }
    std::string missing;
    if (!gl::Load(missing))
    {
        Debug::LogError("Graphics: GL entry point " + missing + " missing; drawing nothing");
        g.display.Close();
        return false;
    }
    g.device = std::make_unique<GLDevice>();
    if (!g.device->Init(g.display.isES()))
    {
        Debug::LogError("Graphics: GL set-up failed; drawing nothing");
        // Undone in reverse order: the device goes while its GL entry points and context still
        // exist.
        g.device.reset();
        gl::Unload();
        g.display.Close();
        return false;
    }
    g.backend = g.display.isES() ? GraphicsBackend::OpenGLES3 : GraphicsBackend::OpenGL33;
    RenderWorld::Get().drawing = true;
    auto str = [](GLenum name)
    {
        const GLubyte* s = gl::GetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
    };
    g.version = str(GL_VERSION);
    g.renderer = str(GL_RENDERER);
    // The default depends on the renderer string, and must be set before the warm-up thread is
    // given its sample count.
    QualitySettings::SetDefaultAntiAliasing(
        QualitySettings::DefaultAntiAliasing(config.mode == GraphicsMode::Window, g.renderer));
    ApplySwapInterval();
    // Brings in the window's real drawable size, so the warm-up makes targets of the size the
    // first frame will use.
    RefreshSize();
    Debug::Log("Graphics: " + g.version + " on " + g.renderer);
    // Nothing draws before the first frame: its shaders compile on a thread meanwhile, while the
    // game loads. Its textures are made here, as textures are made on this thread.
    Texture2D::whiteTexture();
    g.device->MakeWhite2D();
    // A process that ends before its first frame waits for the compile: the driver's own
    // destructors run at exit, under the thread.
    static const bool joinAtExit = []
    {
        std::atexit(
            []
            {
                if (G().warmUp.joinable())
                    G().warmUp.join();
            });
        return true;
    }();
    (void)joinAtExit;
    // Must come before the thread starts, or its TakeContext could find the context still current
    // here.
    g.display.ReleaseContext();
    try
    {
        // Size and sample count are copied here, so the thread never reads Screen or
        // QualitySettings while the game may change them.
        g.warmUp = std::thread(
            [w = Screen::width(), h = Screen::height(), samples = QualitySettings::antiAliasing()]
            {
                GraphicsState& gs = G();
                // Without the context every call would do nothing while the device's caches took
                // note of textures and targets that were never made.
                if (!gs.display.TakeContext())
                    return;
                gs.device->WarmUp(w, h, samples);
                gs.display.ReleaseContext();
            });
    }
    catch (const std::system_error&)
    {
        // No thread: the first frame compiles its shaders itself, as without the warm-up.
        g.display.TakeContext();
    }
    return true;
}

// Init also calls this on a first start, when there is no device yet. The frame hooks stay
// registered; Render returns early until the next Init.
void Graphics::Shutdown()
{
    GraphicsState& g = G();
    JoinWarmUp();
    g.device.reset();
    if (gl::Loaded())
        gl::Unload();
    g.display.Close();
    g.backend = GraphicsBackend::Null;
    RenderWorld::Get().drawing = false;
    g.version.clear();
    g.renderer.clear();
    g.pendingShots.clear();
    g.stats = FrameStats();
    g.initialized = false;
}

bool Graphics::initialized()
{
    return G().initialized;
}
// After a failed Init this still gives the requested mode; backend() tells whether GL is really in
// use.
GraphicsMode Graphics::mode()
{
    return G().initialized ? G().config.mode : GraphicsMode::Null;
}
GraphicsBackend Graphics::backend()
{
    return G().backend;
}
const std::string& Graphics::glVersion()
{
    return G().version;
}
const std::string& Graphics::glRenderer()
{
    return G().renderer;
}

// A version string ending in "Mesa 20.3.5" gives "20.3.5", and the third number is optional. Other
// drivers give an empty string.
std::string Graphics::mesaVersion()
{
    std::smatch m;
    static const std::regex re("Mesa ([0-9]+\\.[0-9]+(\\.[0-9]+)?)");
    const std::string& v = G().version;
    return std::regex_search(v, m, re) ? m[1].str() : std::string();
}

void Graphics::Render()
{
    GraphicsState& g = G();
    if (!g.initialized)
        return;
    // Counted before drawing, since DrawCamera marks visible renderers with this number, and
    // counted even when there is no device.
    ++RenderWorld::Get().renderedFrames;
    JoinWarmUp();
    if (!g.device)
    {
        for (auto& p : g.pendingShots)
            Debug::LogError("Screenshot " + p.string() + " not written: no GPU");
        g.pendingShots.clear();
        return;
    }
    RunWillRender();
    DrawFrame(Camera::allCameras(), true);
    const bool present = g.config.mode == GraphicsMode::Window;
    int dw = 0, dh = 0;
    g.display.DrawableSize(dw, dh);
    g.device->EndFrame(present, dw, dh);
    // Shots are written after EndFrame has resolved the image and before the swap. The queue is
    // moved out, then cleared, because a moved-from vector has no guaranteed content.
    auto shots = std::move(g.pendingShots);
    g.pendingShots.clear();
    for (auto& p : shots)
        Screenshot(p);
    if (present)
        g.display.Swap();
}

bool Graphics::ReadPixels(int& width, int& height, std::vector<Color32>& pixels)
{
    GraphicsState& g = G();
    JoinWarmUp();
    return g.device && g.device->ReadPixels(width, height, pixels);
}

bool Graphics::Screenshot(const std::filesystem::path& path)
{
    int w = 0, h = 0;
    std::vector<Color32> px;
    if (!ReadPixels(w, h, px))
    {
        Debug::LogError("Screenshot " + path.string() + " not written: no frame drawn");
        return false;
    }
    return WritePNG(path, w, h, px);
}

void Graphics::Finish()
{
    JoinWarmUp();
    if (G().device)
        G().device->Finish();
}

// Covers the latest DrawFrame, so a CaptureCamera call replaces the figures of the last full
// frame.
const FrameStats& Graphics::lastFrameStats()
{
    return G().stats;
}
int Graphics::renderedFrameCount()
{
    return RenderWorld::Get().renderedFrames;
}

void Graphics::SetWindowTitle(const std::string& title)
{
    G().display.SetTitle(title);
}

// Falls back to 160 when the display reports no usable value, so callers can divide by it.
float Graphics::displayDpi()
{
    float d = G().display.Dpi();
    return d > 0 ? d : 160.0f;
}

bool Graphics::RequestResolution(int width, int height, bool fullscreen)
{
    GraphicsState& g = G();
    if (g.display.isOpen() && !g.display.offscreen())
    {
        g.display.Resize(width, height, fullscreen);
        // Updates Screen at once rather than at the next frame's Input phase. Without a window
        // nothing changes and the result is false.
        RefreshSize();
        return true;
    }
    return false;
}

void Graphics::ApplySwapInterval()
{
    GraphicsState& g = G();
    // The swap interval belongs to the current context, so the context must be back on this thread
    // first.
    JoinWarmUp();
    if (g.display.isOpen() && !g.display.offscreen())
        g.display.SetSwapInterval(QualitySettings::vSyncCount());
}

// Only queues the path; the file is written at the end of the next Render, so it is not there when
// this returns.
void ScreenCapture::CaptureScreenshot(const std::filesystem::path& path)
{
    G().pendingShots.push_back(path);
}

// Draws this camera alone at screen size, without overlays, and reads it back without presenting.
// It does not run the onWillRender callbacks, so 2D layers show their batches as they stand, and
// it overwrites the device's last frame.
bool ScreenCapture::CaptureCamera(Camera& camera, const std::filesystem::path& path)
{
    GraphicsState& g = G();
    JoinWarmUp();
    if (!g.device)
    {
        Debug::LogError("Screenshot " + path.string() + " not written: no GPU");
        return false;
    }
    DrawFrame({&camera}, false);
    g.device->EndFrame(false, 0, 0);
    return Graphics::Screenshot(path);
}
} // namespace engine
