#pragma once
// Every host test starts from a clean host and a fresh data folder, and leaves the clock real.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "tests/support/support.h"

class HostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::host::Host::Reset();
        dataDir = testsupport::MakeTempDir("host");
    }

    void TearDown() override
    {
        engine::host::Host::Reset();
        engine::Clock::UseReal();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // Frames of 1/60 s, scaled and unscaled alike unless a time scale is given.
    static void Frames(int count, float timeScale = 1.0f)
    {
        for (int i = 0; i < count; ++i)
            engine::host::Host::Poll(timeScale / 60.0f, 1.0f / 60.0f);
    }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path dataDir;
};
