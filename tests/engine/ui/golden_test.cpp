// The "UIDemo" scene, after a click and a drag, against its recorded image (offscreen Mesa,
// tolerance 1 per channel). Re-record with TREADLINE_UPDATE_GOLDEN=1 after a deliberate change to the
// UI drawing or the scene.
#include <gtest/gtest.h>


#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/render/Graphics.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/ScriptRunner.h"
#include "tools/demo/UIDemoScene.h"
#include "tests/support/golden.h"

namespace
{
using namespace engine;

bool EnsureGL(int width, int height)
{
    static int tried = 0; // 0 not yet, 1 ok, 2 failed
    if (tried == 0)
    {
        GraphicsConfig c;
        c.mode = GraphicsMode::Offscreen;
        c.width = width;
        c.height = height;
        tried = Graphics::Init(c) ? 1 : 2;
    }
    if (tried == 1)
        Screen::SetResolution(width, height, false);
    return tried == 1;
}

TEST(UIGolden, DemoSceneMatchesTheRecordedImage)
{
    if (!EnsureGL(450, 800))
        GTEST_SKIP() << "no GL context";
    QualitySettings::SetAntiAliasing(4);
    App app;
    RegisterUIDemoScene();
    Script script;
    std::string error;
    ASSERT_TRUE(Script::Parse("scene UIDemo\nframes 10\nclick /Canvas/Panel/PlayButton\n"
                              "drag 135 376 315 376 0.5\nframes 5\nwait 0.5\n",
                              "golden", script, error))
        << error;
    ASSERT_EQ(ScriptRunner::Run(script, app), ScriptRunner::kOk);

    int w = 0, h = 0;
    std::vector<Color32> actual;
    ASSERT_TRUE(Graphics::ReadPixels(w, h, actual));
    ASSERT_EQ(w, 450);
    ASSERT_EQ(h, 800);

    testsupport::ExpectMatchesGolden("ui_demo", w, h, actual,
                                     "font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc\n"
                                     "size 450x800, antiAliasing 4; scene UIDemo after the button click and "
                                     "the drag of tests/scripts/ui_demo.txt");
}
} // namespace
