#pragma once
// A clean world and host for every platform test: stand-ins reset, the phone branch, a frozen wall
// clock, settings that name no world-time service (no test reaches the internet), and the host
// polled once a frame at the input phase as the app loop does.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/App.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/store/Prefs.h"
#include "platform/ads/PlatformSettings.h"
#include "platform/ads/PluginManager.h"
#include "platform/host/AndroidVibrator.h"

class PlatformTest : public ::testing::Test
{
protected:
    static constexpr int64_t kNow = 1'700'000'000;

    void SetUp() override
    {
        engine::host::Host::Reset();
        AndroidVibrator::ForgetDevice();
        PlatformSettings settings;
        settings.ads.testDevices = {"test-device-1"};
        settings.worldTime.baseUrl = "";
        PlatformSettings::Override(settings);
        engine::Clock::Set(kNow);
        poll_ = engine::FrameHooks::Add(engine::FramePhase::Input,
                                        []
                                        {
                                            engine::host::Host::Poll(engine::Time::deltaTime(),
                                                                     engine::Time::unscaledDeltaTime());
                                        });
    }

    void TearDown() override
    {
        engine::FrameHooks::Remove(poll_);
        engine::host::Host::Reset();
        AndroidVibrator::ForgetDevice();
        PlatformSettings::Reload();
        engine::Prefs::DeleteKey(PluginManager::KEY_REMOVED_ADS);
        engine::Clock::UseReal();
    }

    void Run(float seconds) { app.StepSeconds(seconds); }
    void Frame() { app.Step(1.0f / 60.0f); }

    engine::App app;

private:
    engine::FrameHooks::Token poll_ = 0;
};
