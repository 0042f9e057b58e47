// The "RenderTest" scene against its recorded image (offscreen Mesa, tolerance 1 per channel).
// Re-record with TREADLINE_UPDATE_GOLDEN=1 after a deliberate change to the renderer or the scene.
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTestScene.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "gl_fixture.h"

namespace
{
using namespace engine;

const std::filesystem::path kGolden =
    std::filesystem::path(TREADLINE_SOURCE_DIR) / "tests/golden/render_test.png";
const std::filesystem::path kInfo =
    std::filesystem::path(TREADLINE_SOURCE_DIR) / "tests/golden/render_test.txt";

std::string InfoText()
{
    SDL_version ttf;
    SDL_TTF_VERSION(&ttf);
    std::ostringstream s;
    s << "mesa " << Graphics::mesaVersion() << "\n"
      << "gl " << Graphics::glVersion() << "\n"
      << "renderer " << Graphics::glRenderer() << "\n"
      << "sdl_ttf " << int(ttf.major) << "." << int(ttf.minor) << "." << int(ttf.patch) << "\n"
      << "size 450x800, antiAliasing 4, frame 60 at 1/60 s\n";
    return s.str();
}

std::string RecordedMesa()
{
    std::ifstream in(kInfo);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("mesa ", 0) == 0)
            return line.substr(5);
    return "unknown";
}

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

    const char* update = std::getenv("TREADLINE_UPDATE_GOLDEN");
    if (update && std::string(update) == "1")
    {
        ASSERT_TRUE(WritePNG(kGolden, w, h, actual));
        std::ofstream(kInfo) << InfoText();
        GTEST_SKIP() << "recorded " << kGolden;
    }

    int gw = 0, gh = 0;
    std::vector<Color32> golden;
    ASSERT_TRUE(ReadImageFile(kGolden, gw, gh, golden))
        << "no golden image at " << kGolden << "; record it with TREADLINE_UPDATE_GOLDEN=1";
    ASSERT_EQ(gw, w);
    ASSERT_EQ(gh, h);

    int off = 0, worst = 0;
    for (size_t i = 0; i < actual.size(); ++i)
    {
        const Color32 &a = actual[i], &g = golden[i];
        int d = std::max({std::abs(a.r - g.r), std::abs(a.g - g.g), std::abs(a.b - g.b)});
        worst = std::max(worst, d);
        off += d > 1;
    }
    if (off > 0)
    {
        const char* dir = std::getenv("TREADLINE_BUILD_DIR");
        std::error_code ec;
        std::filesystem::path build = dir ? std::filesystem::path(dir)
                                          : std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
        std::filesystem::path out = build / "render_test.actual.png";
        WritePNG(out, w, h, actual);
        ADD_FAILURE() << off << " pixels differ by more than 1 (worst " << worst << "); image written to "
                      << out << "\nMesa recorded with the golden image: " << RecordedMesa()
                      << ", Mesa now: " << Graphics::mesaVersion() << " (" << Graphics::glRenderer() << ")";
    }
}
} // namespace
