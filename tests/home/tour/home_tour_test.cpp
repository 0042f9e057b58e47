// tests/scripts/home_tour.txt run by the game itself, headless, in both languages at a phone's
// 450 x 800 and at a tall 540 x 1170: the script fails on anything a player could not see, reach or
// close; each screenshot it takes must match its golden image in tests/golden/home_tour/ (offscreen
// Mesa, within 1 per channel). Re-record with TREADLINE_UPDATE_GOLDEN=1 after a deliberate change,
// and look at every image before committing it.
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

// One run of the tour. The values go to the game's --lang and --size options and, through Name,
// pick the folder of golden images.
struct TourRun
{
    const char* lang;
    int w, h;
};

// TourRun{"zh", 450, 800} gives "zh_450x800". The result is also used as a test name, where
// GoogleTest allows letters, digits and underscores, so a language code with a hyphen would not
// do.
std::string Name(const TourRun& r) { return std::string(r.lang) + "_" + std::to_string(r.w) + "x" + std::to_string(r.h); }

// Finds the game's executable before a run and skips the test when it isn't there, so the test
// program can run without the game being built.
class HomeTour : public ::testing::TestWithParam<TourRun>
{
protected:
    void SetUp() override
    {
        const char* dir = std::getenv("TREADLINE_BUILD_DIR");
        std::error_code ec;
        // Without the variable the game is looked for next to this test program, whose path Linux
        // gives through /proc/self/exe. With the error code passed in, a failed read gives an
        // empty path instead of an exception.
        fs::path build = dir ? fs::path(dir) : fs::read_symlink("/proc/self/exe", ec).parent_path();
        exe = build / "treadline";
        if (!fs::exists(exe))
            GTEST_SKIP() << "treadline not built in " << build;
    }
    fs::path exe;
};

TEST_P(HomeTour, EveryPopupOpensOnScreenAndClosesByItsOwnButton)
{
    const TourRun run = GetParam();
    const fs::path root = TREADLINE_SOURCE_DIR;
    const fs::path work = testsupport::MakeTempDir("home-tour-" + Name(run));
    // The game runs inside the temporary folder, so its relative data folder, the shots and both
    // output files land there and not in the source tree. The two SDL drivers let it run without a
    // display or sound device.
    const std::string cmd = "cd " + work.string() + " && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                            exe.string() + " --headless --lang " + run.lang + " --size " + std::to_string(run.w) +
                            "x" + std::to_string(run.h) + " --scene HomeScene --data-dir data --script " +
                            (root / "tests/scripts/home_tour.txt").string() + " >out.txt 2>err.txt";
    const int status = std::system(cmd.c_str());
    std::ifstream errIn(work / "err.txt");
    const std::string err((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
    // std::system returns a wait status, not an exit code. WIFEXITED must come first, because a
    // game killed by a signal has no valid exit code.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;

    const fs::path golden = root / "tests/golden/home_tour" / Name(run);
    std::vector<fs::path> shots;
    for (const auto& e : fs::directory_iterator(work / "shots"))
        shots.push_back(e.path());
    // A directory is listed in no particular order; sorting keeps the order of the reports the
    // same from run to run.
    std::sort(shots.begin(), shots.end());
    // Without this, a script that took no screenshots would leave the comparison loop with nothing
    // to fail on.
    ASSERT_FALSE(shots.empty());

    const char* update = std::getenv("TREADLINE_UPDATE_GOLDEN");
    if (update && std::string(update) == "1")
    {
        fs::create_directories(golden);
        // Files of the same name are replaced and others stay. When a screenshot is dropped from
        // the script, its golden image must be deleted by hand, or the last loop of a normal run
        // reports it as not taken.
        for (const fs::path& shot : shots)
            fs::copy_file(shot, golden / shot.filename(), fs::copy_options::overwrite_existing);
        std::ofstream(golden / "README.txt")
            << "Screenshots of tests/scripts/home_tour.txt: --headless --lang " << run.lang << " --size " << run.w
            << "x" << run.h << ", offscreen Mesa (llvmpipe), font wqy-microhei.\n";
        // Reports a skip and not a pass, since nothing was compared.
        GTEST_SKIP() << "recorded " << golden;
    }

    for (const fs::path& shot : shots)
    {
        SCOPED_TRACE(shot.filename().string());
        int w = 0, h = 0, gw = 0, gh = 0;
        std::vector<engine::Color32> actual, expected;
        ASSERT_TRUE(engine::ReadImageFile(shot, w, h, actual));
        ASSERT_TRUE(engine::ReadImageFile(golden / shot.filename(), gw, gh, expected))
            << "no golden image " << (golden / shot.filename()) << "; record it with TREADLINE_UPDATE_GOLDEN=1";
        // The sizes must agree before the pixel loop, which uses one index for both images.
        ASSERT_EQ(w, gw);
        ASSERT_EQ(h, gh);
        int off = 0, worst = 0;
        for (size_t i = 0; i < actual.size(); ++i)
        {
            const engine::Color32 &a = actual[i], &g = expected[i];
            // The largest difference among red, green and blue; alpha is left out. For (100, 50,
            // 50) against (101, 50, 52) it is 2, so the pixel counts as off, while a difference of
            // 1 is tolerated.
            const int d = std::max({std::abs(a.r - g.r), std::abs(a.g - g.g), std::abs(a.b - g.b)});
            worst = std::max(worst, d);
            off += d > 1;
        }
        if (off > 0)
        {
            // The file name includes the run, so the same screenshot failing in two languages or
            // sizes keeps both images.
            const fs::path keep = fs::temp_directory_path() / ("home_tour_" + Name(run) + "_" + shot.filename().string());
            fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
            ADD_FAILURE() << off << " pixels differ (worst " << worst << "); this run's image: " << keep;
        }
    }
    // Every golden image is still taken.
    for (const auto& e : fs::directory_iterator(golden))
        if (e.path().extension() == ".png")
        {
            // The check in the other direction: the loop above sees just the shots of this run and
            // can't notice one that is missing. The extension filter passes over README.txt.
            EXPECT_TRUE(fs::exists(work / "shots" / e.path().filename())) << "not taken: " << e.path().filename();
        }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndShapes, HomeTour,
                         ::testing::Values(TourRun{"zh", 450, 800}, TourRun{"en", 450, 800}, TourRun{"zh", 540, 1170},
                                           TourRun{"en", 540, 1170}),
                         [](const ::testing::TestParamInfo<TourRun>& i) { return Name(i.param); });
} // namespace
