// tests/scripts/first_run.txt run by the game itself, headless, on a fresh save in both languages at
// 450 x 800: the script plays the home tutorial by taps and drags from the launch to chapter
// selection and fails on any step a player could not reach. Its three screenshots (the store hint,
// the drag between two tanks, the drag to the tank model) must match their golden images in
// tests/golden/first_run/ (offscreen Mesa, within 1 per channel) below the top bar, whose coins
// follow the wall clock. Re-record with TREADLINE_UPDATE_GOLDEN=1 after a deliberate change, and
// look at every image before committing it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Texture2D.h"
#include "tests/support/support.h"

namespace
{
namespace fs = std::filesystem;

constexpr int kWidth = 450, kHeight = 800;
// Rows above this show the coins, which the tanks earn by the wall clock.
constexpr int kBelowCoins = 80;
const char* const kShots[] = {"store_hint.png", "merge_hint.png", "use_hint.png"};

class FirstRun : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        const char* dir = std::getenv("TREADLINE_BUILD_DIR");
        std::error_code ec;
        fs::path build = dir ? fs::path(dir) : fs::read_symlink("/proc/self/exe", ec).parent_path();
        exe = build / "treadline";
        if (!fs::exists(exe))
            GTEST_SKIP() << "treadline not built in " << build;
    }
    fs::path exe;
};

TEST_P(FirstRun, TheHomeTutorialIsPlayedByTouchesFromTheLaunchToChapterSelection)
{
    const std::string lang = GetParam();
    const std::string name = lang + "_" + std::to_string(kWidth) + "x" + std::to_string(kHeight);
    const fs::path root = TREADLINE_SOURCE_DIR;
    const fs::path work = testsupport::MakeTempDir("first-run-" + name);
    const std::string cmd = "cd " + work.string() + " && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                            exe.string() + " --headless --lang " + lang + " --size " + std::to_string(kWidth) + "x" +
                            std::to_string(kHeight) + " --data-dir fresh --script " +
                            (root / "tests/scripts/first_run.txt").string() + " >out.txt 2>err.txt";
    const int status = std::system(cmd.c_str());
    std::ifstream errIn(work / "err.txt");
    const std::string err((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;

    const fs::path golden = root / "tests/golden/first_run" / name;
    const char* update = std::getenv("TREADLINE_UPDATE_GOLDEN");
    if (update && std::string(update) == "1")
    {
        fs::create_directories(golden);
        for (const char* shot : kShots)
            fs::copy_file(work / "shots" / shot, golden / shot, fs::copy_options::overwrite_existing);
        std::ofstream(golden / "README.txt")
            << "Screenshots of tests/scripts/first_run.txt: --headless --lang " << lang << " --size " << kWidth << "x"
            << kHeight << " on a fresh save, offscreen Mesa (llvmpipe), font wqy-microhei; compared below row "
            << kBelowCoins << ".\n";
        GTEST_SKIP() << "recorded " << golden;
    }

    for (const char* shot : kShots)
    {
        SCOPED_TRACE(shot);
        int w = 0, h = 0, gw = 0, gh = 0;
        std::vector<engine::Color32> actual, expected;
        ASSERT_TRUE(engine::ReadImageFile(work / "shots" / shot, w, h, actual)) << "not taken";
        ASSERT_TRUE(engine::ReadImageFile(golden / shot, gw, gh, expected))
            << "no golden image " << (golden / shot) << "; record it with TREADLINE_UPDATE_GOLDEN=1";
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
        ASSERT_EQ(gw, w);
        ASSERT_EQ(gh, h);
        int off = 0, worst = 0;
        // Images come bottom row first: the top bar's rows are the last ones.
        for (int y = 0; y < h - kBelowCoins; ++y)
            for (int x = 0; x < w; ++x)
            {
                const size_t i = static_cast<size_t>(y) * w + x;
                const engine::Color32 &a = actual[i], &g = expected[i];
                const int d = std::max({std::abs(a.r - g.r), std::abs(a.g - g.g), std::abs(a.b - g.b)});
                worst = std::max(worst, d);
                off += d > 1;
            }
        if (off > 0)
        {
            const fs::path keep = fs::temp_directory_path() / ("first_run_" + name + "_" + shot);
            fs::copy_file(work / "shots" / shot, keep, fs::copy_options::overwrite_existing);
            ADD_FAILURE() << off << " pixels differ (worst " << worst << "); this run's image: " << keep;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, FirstRun, ::testing::Values("zh", "en"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });
} // namespace
