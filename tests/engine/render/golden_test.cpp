// The "RenderTest" scene against its recorded image (offscreen Mesa, tolerance 1 per channel).
// Re-record with TREADLINE_UPDATE_GOLDEN=1 after a deliberate change to the renderer or the scene.
#include <gtest/gtest.h>


#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/render/Graphics.h"
#include "tools/demo/RenderTestScene.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "gl_fixture.h"
#include "tests/support/golden.h"

namespace
{
using namespace engine;

TEST(RenderGolden, RenderTestSceneMatchesTheRecordedImage)
{
    if (!rendertest::EnsureGL(450, 800))
        GTEST_SKIP() << "no GL context";
    QualitySettings::SetAntiAliasing(4);
    App app;
    RegisterRenderTestScene();
    SceneManager::LoadScene(kRenderTestScene);
    SceneManager::ApplyPendingLoads();
    app.StepFrames(60, 1.0f / 60.0f);

    int w = 0, h = 0;
    std::vector<Color32> actual;
    ASSERT_TRUE(Graphics::ReadPixels(w, h, actual));
    ASSERT_EQ(w, 450);
    ASSERT_EQ(h, 800);

    testsupport::ExpectMatchesGolden("render_test", w, h, actual, "size 450x800, antiAliasing 4, frame 60 at 1/60 s");
}
} // namespace
