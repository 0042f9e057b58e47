/*
 * A test deriving from ResTest writes its files, queues requests and then steps frames, because
 * loads complete only while the world runs. SetUp redirects the persistent folder and hooks host
 * polling into the Input phase; TearDown undoes both. The temporary cache folder is not
 * redirected, so tests that write there stay below cacheSub.
 */
#pragma once
// A clean world for the loader's tests: the host polled each frame as the game does, the
// persistent folder in a fresh temp dir, and small image and text files written where a test needs
// them (byte-reversed copies under name + ".txt" too).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/services/res/ResManager.h"
#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/render/Texture2D.h"
#include "tests/support/support.h"

class ResTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::host::Host::Reset();
        // Read before the override below; the other way round, TearDown would restore the temp
        // folder.
        savedData_ = engine::Application::persistentDataPath();
        dataDir = testsupport::MakeTempDir("res-data");
        engine::Application::SetPersistentDataPath(dataDir);
        cacheDir = engine::Application::temporaryCachePath();
        // Seed plus test name keeps tests from meeting in the shared cache folder, and TearDown
        // deletes just this subfolder.
        cacheSub = "res-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        poll_ = engine::FrameHooks::Add(engine::FramePhase::Input, [] {
            engine::host::Host::Poll(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
        });
    }

    void TearDown() override
    {
        engine::FrameHooks::Remove(poll_);
        engine::App::ResetWorld();
        engine::host::Host::Reset();
        engine::Application::SetPersistentDataPath(savedData_);
        // The error_code overloads keep a failed delete from throwing out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        std::filesystem::remove_all(cacheDir / cacheSub, ec);
    }

    static std::string Png(int width, int height, engine::Color32 color)
    {
        engine::Texture2D t(width, height, color);
        auto bytes = t.EncodeToPNG();
        return std::string(bytes.begin(), bytes.end());
    }

    static std::string Reversed(std::string bytes)
    {
        std::reverse(bytes.begin(), bytes.end());
        return bytes;
    }

    static void Write(const std::filesystem::path& path, const std::string& bytes)
    {
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps PNG bytes unaltered, and the temporary stream closes at the end of
        // this statement, so a load started next sees the whole file.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Steps frames until done() or the limit; true when done.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 120)
    {
        // The condition is tested before a step, so one that already holds costs no frame; 120
        // steps of 1/60 give two seconds of game time.
        for (int i = 0; i < maxFrames && !done(); ++i)
            app.Step(1.0f / 60.0f);
        return done();
    }
    void Frames(int n) { app.StepFrames(n); }

    static ResManager::AssetPtr MakeAsset(const std::string& url, ResAssetType type, ResAssetPath path)
    {
        return std::make_shared<ResAsset>(url, type, path);
    }

    engine::App app;
    std::filesystem::path dataDir;
    std::filesystem::path cacheDir;
    std::string cacheSub;

private:
    std::filesystem::path savedData_;
    engine::FrameHooks::Token poll_ = 0;
};
