#pragma once
// Golden images: a rendered frame against tests/golden/<name>.png, within 1 per channel. The .txt
// beside each records the Mesa version and the set-up; a failure reports both Mesa versions and
// writes the frame beside the test binary. TREADLINE_UPDATE_GOLDEN=1 records instead of comparing.
// Header only: it needs the render module, which only some test executables link.
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture2D.h"

namespace testsupport
{
inline void ExpectMatchesGolden(const std::string& name, int w, int h, const std::vector<engine::Color32>& actual,
                                const std::string& setup)
{
    using engine::Graphics;
    const auto folder = std::filesystem::path(TREADLINE_SOURCE_DIR) / "tests/golden";
    const auto golden = folder / (name + ".png");
    const auto info = folder / (name + ".txt");

    const char* update = std::getenv("TREADLINE_UPDATE_GOLDEN");
    if (update && std::string(update) == "1")
    {
        ASSERT_TRUE(engine::WritePNG(golden, w, h, actual));
        SDL_version ttf;
        SDL_TTF_VERSION(&ttf);
        std::ofstream(info) << "mesa " << Graphics::mesaVersion() << "\n"
                            << "gl " << Graphics::glVersion() << "\n"
                            << "renderer " << Graphics::glRenderer() << "\n"
                            << "sdl_ttf " << int(ttf.major) << "." << int(ttf.minor) << "." << int(ttf.patch)
                            << "\n"
                            << setup << "\n";
        GTEST_SKIP() << "recorded " << golden;
    }

    int gw = 0, gh = 0;
    std::vector<engine::Color32> expected;
    ASSERT_TRUE(engine::ReadImageFile(golden, gw, gh, expected))
        << "no golden image at " << golden << "; record it with TREADLINE_UPDATE_GOLDEN=1";
    ASSERT_EQ(gw, w);
    ASSERT_EQ(gh, h);

    int off = 0, worst = 0;
    for (size_t i = 0; i < actual.size(); ++i)
    {
        const engine::Color32 &a = actual[i], &g = expected[i];
        int d = std::max({std::abs(a.r - g.r), std::abs(a.g - g.g), std::abs(a.b - g.b)});
        worst = std::max(worst, d);
        off += d > 1;
    }
    if (off == 0)
        return;
    std::string recordedMesa = "unknown";
    std::ifstream in(info);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("mesa ", 0) == 0)
            recordedMesa = line.substr(5);
    std::error_code ec;
    auto out = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / (name + ".actual.png");
    engine::WritePNG(out, w, h, actual);
    ADD_FAILURE() << name << ": " << off << " pixels differ by more than 1 (worst " << worst
                  << "); frame written to " << out << "\nMesa recorded with the golden image: " << recordedMesa
                  << ", Mesa now: " << Graphics::mesaVersion() << " (" << Graphics::glRenderer() << ")";
}
} // namespace testsupport
