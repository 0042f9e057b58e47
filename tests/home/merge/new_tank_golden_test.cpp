// tests/scripts/merge_new_tank.txt run by the game itself, headless, in English at 450 x 800: the
// celebration's panel must match tests/golden/merge_new_tank.png within 1 per channel (offscreen
// Mesa). Only the panel is compared: the top bar above it shows coins that depend on the wall
// clock. Re-record with TREADLINE_UPDATE_GOLDEN=1 after a deliberate change, and look at the image.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"
#include "tests/support/golden.h"
#include "tests/support/support.h"

namespace
{
namespace fs = std::filesystem;

// The panel in the 450 x 800 screenshot (pixels from the top-left).
constexpr int kLeft = 30, kTop = 128, kWidth = 390, kHeight = 548;

TEST(NewTankGolden, TheCelebrationShowsTheModelBetweenItsPanelAndItsLabels)
{
    const char* dir = std::getenv("TREADLINE_BUILD_DIR");
    std::error_code ec;
    const fs::path build = dir ? fs::path(dir) : fs::read_symlink("/proc/self/exe", ec).parent_path();
    const fs::path exe = build / "treadline";
    if (!fs::exists(exe))
        GTEST_SKIP() << "treadline not built in " << build;
    const fs::path work = testsupport::MakeTempDir("merge-new-tank");
    const std::string cmd = "cd " + work.string() + " && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                            exe.string() + " --headless --lang en --size 450x800 --scene HomeScene --data-dir data --script " +
                            (fs::path(TREADLINE_SOURCE_DIR) / "tests/scripts/merge_new_tank.txt").string() +
                            " >out.txt 2>err.txt";
    const int status = std::system(cmd.c_str());
    std::ifstream errIn(work / "err.txt");
    const std::string err((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;

    int w = 0, h = 0;
    std::vector<engine::Color32> shot;
    ASSERT_TRUE(engine::ReadImageFile(work / "shots/merge_new_tank.png", w, h, shot));
    ASSERT_EQ(w, 450);
    ASSERT_EQ(h, 800);
    std::vector<engine::Color32> panel;
    panel.reserve(static_cast<size_t>(kWidth) * kHeight);
    for (int y = kTop; y < kTop + kHeight; ++y)
        for (int x = kLeft; x < kLeft + kWidth; ++x)
            panel.push_back(shot[static_cast<size_t>(y) * w + x]);
    testsupport::ExpectMatchesGolden("merge_new_tank", kWidth, kHeight, panel,
                                     "tests/scripts/merge_new_tank.txt, --lang en --size 450x800, the panel only");
}
} // namespace
