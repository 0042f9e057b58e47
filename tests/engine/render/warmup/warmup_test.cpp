// The first frame's shaders compile on a thread that borrows the GL context. Here that thread can
// never make the context current (as a driver may refuse): the frame must draw as without it, not
// with the textures the thread only pretended to make.
#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/render/gl_fixture.h"

// Every call of the engine's in this executable comes here first: off the main thread a context
// cannot be taken.
extern "C" int SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context)
{
    using Fn = int (*)(SDL_Window*, SDL_GLContext);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "SDL_GL_MakeCurrent"));
    if (context && syscall(SYS_gettid) != getpid())
        return SDL_SetError("this thread cannot take the context");
    return real(window, context);
}

namespace
{
using namespace engine;

TEST(WarmUpRefused, TheFirstFrameDrawsUntexturedShapesInTheirColour)
{
    if (!rendertest::EnsureGL(64, 64))
        GTEST_SKIP() << "no GL context (offscreen driver unavailable)";
    QualitySettings::SetAntiAliasing(0);
    App app;
    GameObject* eye = GameObject::Create("Camera");
    auto* cam = eye->AddComponent<Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(4);
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color(0, 0, 0, 1));
    eye->transform()->SetPosition({0, 10, 0});
    eye->transform()->SetEulerAngles({90, 0, 0});
    // A lit mesh on the white texture, the warm-up's own draw state.
    GameObject* box = CreatePrimitive(PrimitiveType::Cube);
    box->transform()->SetLocalScale({4, 1, 4});
    auto m = std::make_shared<Material>("Unlit");
    m->SetColor(Color::green());
    box->GetComponent<MeshRenderer>()->SetSharedMaterial(m);

    app.Step(1.0f / 60.0f);
    int w = 0, h = 0;
    std::vector<Color32> px;
    ASSERT_TRUE(Graphics::ReadPixels(w, h, px));
    EXPECT_TRUE(rendertest::Near(px[static_cast<size_t>(h / 2) * w + w / 2], Color32(0, 255, 0), 1))
        << "the centre is the box's green";
}
} // namespace
