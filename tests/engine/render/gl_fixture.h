#pragma once
// Tests that draw: one offscreen GL context per process (ctest gives SDL_VIDEODRIVER=offscreen).
// They skip when no context can be created.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/App.h"
#include "engine/math/Color.h"
#include "engine/render/Graphics.h"
#include "engine/render/Screen.h"

namespace rendertest
{
inline bool EnsureGL(int width, int height)
{
    static int tried = 0; // 0 not yet, 1 ok, 2 failed
    if (tried == 0)
    {
        engine::GraphicsConfig c;
        c.mode = engine::GraphicsMode::Offscreen;
        c.width = width;
        c.height = height;
        tried = engine::Graphics::Init(c) ? 1 : 2;
    }
    if (tried == 1)
        engine::Screen::SetResolution(width, height, false);
    return tried == 1;
}

class GLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!EnsureGL(64, 64))
            GTEST_SKIP() << "no GL context (offscreen driver unavailable)";
        engine::QualitySettings::SetAntiAliasing(0);
    }

    // One frame, then the frame's pixels.
    void Draw()
    {
        app.Step(1.0f / 60.0f);
        ASSERT_TRUE(engine::Graphics::ReadPixels(width, height, pixels));
    }
    engine::Color32 At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

    engine::App app;
    int width = 0, height = 0;
    std::vector<engine::Color32> pixels;
};

inline bool Near(const engine::Color32& a, const engine::Color32& b, int tol)
{
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tol && d(a.g, b.g) <= tol && d(a.b, b.b) <= tol;
}
} // namespace rendertest
