/*
 * Runs PluginManager's world-time request against a real HTTP server on loopback. Game time moves
 * only when a test steps the app, whereas the server answers on its own threads in real time, so
 * the tests wait for conditions such as a hit count instead of a fixed frame. The device clock is
 * pinned, which makes the time before an answer predictable; a good answer replaces that offset
 * once, and anything else leads to another request after 2 s of game time. Without the OpenSSL
 * define the whole suite gives way to one failing test, so a wrongly flagged build cannot pass
 * unnoticed.
 */
#include <gtest/gtest.h>

// Debian builds cpp-httplib as a library whose class layouts depend on the flags in its pkg-config
// file; without them the server's objects would not match the library's.
#if defined(CPPHTTPLIB_OPENSSL_SUPPORT)

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/host/HttpRequest.h"
#include "platform/ads/PlatformSettings.h"
#include "platform/ads/PluginManager.h"

namespace
{
// The two times lie 100,000,123 s apart, so a reading shows at once which clock it came from.
constexpr int64_t kDeviceNow = 1'600'000'000;
constexpr int64_t kServerNow = 1'700'000'123;
constexpr int64_t kMaxBody = 4096;

// The raw string stops right after the colon, so the number is appended bare and parses as a JSON
// integer, not as a string.
std::string ValidBody(int64_t unixtime = kServerNow)
{
    return R"({"abbreviation":"CST","timezone":"Asia/Shanghai","week_number":47,"unixtime":)" +
           std::to_string(unixtime) + "}";
}

// The world-time service on 127.0.0.1: answers its replies in order (the last one from then on).
class WorldTimeServer
{
public:
    struct Reply
    {
        int status = 200;
        std::string body;
        bool hang = false; // answers only when released (bounded, so a failing test still ends)
    };

    // Needs at least one reply, because the handler indexes up to size() - 1. The list is not
    // changed after this, so the server's threads read it without a lock.
    explicit WorldTimeServer(std::vector<Reply> replies) : replies_(std::move(replies))
    {
        server_.Get(PluginManager::kWorldTimePath,
                    [this](const httplib::Request&, httplib::Response& res)
                    {
                        // Counted on arrival, before any hang, so a test can see that a request is
                        // in while its reply is still held back. With two replies, the third
                        // request gets index 2, which is clamped to 1.
                        int index = hits_++;
                        const Reply& r = replies_[std::min<size_t>(index, replies_.size() - 1)];
                        // At most 500 waits of 10 ms, about 5 s, unless release_ ends them
                        // earlier.
                        for (int i = 0; r.hang && i < 500 && !release_; ++i)
                            std::this_thread::sleep_for(std::chrono::milliseconds(10));
                        res.status = r.status;
                        res.set_content(r.body, "application/json");
                    });
        // One request per connection: no worker stays on an idle kept-alive connection when the
        // server is stopped.
        server_.set_keep_alive_max_count(1);
        // Binding here and not in the thread means the port is known to BaseUrl() as soon as the
        // constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits up to about 5 s for the accept loop, so that the destructor's stop() meets a
        // server that is already running. If the time runs out, running() tells the test.
        for (int i = 0; i < 500 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    ~WorldTimeServer()
    {
        // Order matters: a held handler has to be let go first, since listen_after_bind returns
        // only when its workers are done, and join() waits for that return.
        release_ = true;
        server_.stop();
        thread_.join();
    }

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int hits() const { return hits_; }
    bool running() const { return port_ > 0 && server_.is_running(); }

private:
    std::vector<Reply> replies_;
    httplib::Server server_;
    std::thread thread_;
    // Atomic because the handler touches them on server threads while the test's thread reads or
    // sets them.
    std::atomic<int> hits_{0};
    std::atomic<bool> release_{false};
    int port_ = -1;
};

class WorldTimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::host::Host::Reset();
        engine::Clock::Set(kDeviceNow);
        // Host::Poll is called from the frame loop here, so requests advance only while the tests
        // step frames.
        poll_ = engine::FrameHooks::Add(engine::FramePhase::Input,
                                        []
                                        {
                                            engine::host::Host::Poll(engine::Time::deltaTime(),
                                                                     engine::Time::unscaledDeltaTime());
                                        });
    }

    void TearDown() override
    {
        engine::App::ResetWorld(); // stops the request routine before its server goes
        // Removed by its token, as the next SetUp adds a hook of its own.
        engine::FrameHooks::Remove(poll_);
        engine::host::Host::Reset();
        PlatformSettings::Reload();
        engine::Clock::UseReal();
    }

    // A fresh world and manager asking the given server.
    PluginManager* StartManager(const WorldTimeServer& server, int64_t timeoutMs = 2000)
    {
        // The old world goes first and Override comes before Instance(), so the manager created
        // below starts with this server's address, timeout and size cap.
        engine::App::ResetWorld();
        engine::host::Host::Reset();
        PlatformSettings settings;
        settings.worldTime.baseUrl = server.BaseUrl();
        settings.worldTime.timeoutMs = timeoutMs;
        settings.worldTime.maxBodyBytes = kMaxBody;
        PlatformSettings::Override(settings);
        PluginManager* m = PluginManager::Instance();
        // Reading the time inside the callback proves that the new offset is already in place when
        // it is called. The realtime noted beside it lets a test work out that offset.
        m->OnWorldTimeSucess = [this, m]
        {
            ++successes;
            unixTimeAtSuccess = m->UnixTimeFrom1970();
            realtimeAtSuccess = engine::Time::realtimeSinceStartup();
        };
        // Reset for tests that start several managers on one fixture, as the loop over bad bodies
        // does.
        successes = 0;
        return m;
    }

    // Frames of 1/60 s of game time; a little real time passes between them so the loopback
    // transfer moves. False when pred is still false after maxFrames.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames = 3000)
    {
        // The condition is checked after a step, so at least one frame runs when maxFrames is
        // positive. The default of 3000 frames gives 50 s of game time and, through the sleeps, at
        // least 6 s of real time.
        for (int i = 0; i < maxFrames; ++i)
        {
            app.Step(1.0f / 60.0f);
            if (pred())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return pred();
    }

    void RunFrames(int frames)
    {
        // A condition that is never met uses up the full count, sleeps included, so an unwanted
        // request would have real time to reach the server.
        RunUntil([] { return false; }, frames);
    }

    // The request in flight has ended (answered, failed or timed out): the 2 s wait runs.
    static bool FirstAnswerHandled() { return engine::host::HttpRequest::ActiveCount() == 0; }

    // What UnixTimeFrom1970 gives while the device clock's offset stands.
    static int64_t DeviceTime() { return kDeviceNow + static_cast<int64_t>(engine::Time::realtimeSinceStartup()); }

    engine::App app;
    int successes = 0;
    int64_t unixTimeAtSuccess = 0;
    float realtimeAtSuccess = 0;

private:
    engine::FrameHooks::Token poll_ = 0;
};
} // namespace

TEST_F(WorldTimeTest, ErrorStatusIsRetriedAfterTwoSecondsAndTheAnswerSetsTheOffsetOnce)
{
    WorldTimeServer server({{500, ValidBody()}, {200, ValidBody()}});
    ASSERT_TRUE(server.running());
    engine::LogCapture log;
    PluginManager* m = StartManager(server);
    EXPECT_EQ(m->UnixTimeFrom1970(), kDeviceNow) << "the device clock until an answer comes";

    ASSERT_TRUE(RunUntil([&] { return server.hits() == 1; }));
    // The frame that first sees the hit is no later than the start of the 2 s wait, so the gap
    // measured below cannot come out shorter than the wait. The upper bound of 4 s leaves room for
    // the transfer.
    const float firstAsked = engine::Time::time();
    ASSERT_TRUE(RunUntil(FirstAnswerHandled));
    EXPECT_EQ(successes, 0) << "a 500 carrying a valid body is still an error";
    EXPECT_EQ(m->UnixTimeFrom1970(), DeviceTime());
    ASSERT_TRUE(RunUntil([&] { return server.hits() == 2; }));
    const float retryAfter = engine::Time::time() - firstAsked;
    EXPECT_GE(retryAfter, 2.0f);
    EXPECT_LT(retryAfter, 4.0f);

    ASSERT_TRUE(RunUntil([&] { return successes == 1; }));
    EXPECT_EQ(unixTimeAtSuccess, kServerNow);
    // The fraction is cut off before subtracting: an answer 3.7 s after start-up gives
    // 1,700,000,123 - 3 = 1,700,000,120.
    const int64_t offset = kServerNow - static_cast<int64_t>(realtimeAtSuccess);
    EXPECT_EQ(log.Count(std::string(PluginManager::kWorldTimeLog) + std::to_string(offset)), 1)
        << "the log shows the offset, the Unix time at start-up";
    EXPECT_FALSE(m->OnWorldTimeSucess) << "cleared after its one call";

    RunFrames(400); // more than 6 s of game time
    EXPECT_EQ(server.hits(), 2) << "no request after a success";
    EXPECT_EQ(successes, 1);
    // Counting the bare prefix also catches a second line that carries a different offset.
    EXPECT_EQ(log.Count(PluginManager::kWorldTimeLog), 1);
    EXPECT_EQ(m->UnixTimeFrom1970(), offset + static_cast<int64_t>(engine::Time::realtimeSinceStartup()));
}

TEST_F(WorldTimeTest, BodyWithoutAnIntegerUnixtimeIsRetriedAndLeavesTheOffset)
{
    // All of these come with status 200, so only the body can cause the refusal. The long digit
    // string does not fit 64 bits, and the last body is valid JSON whose trailing blanks alone
    // push it over 4096 bytes.
    const std::string bodies[] = {
        "not json at all",
        "",
        "{}",
        "[1700000000]",
        R"({"unixtime":"1700000123"})",
        R"({"unixtime":1.5})",
        R"({"unixtime":null})",
        R"({"unixtime":99999999999999999999999})",
        R"({"unixtime":1700000123)", // cut short
        ValidBody() + std::string(kMaxBody, ' '), // past the size cap
    };
    for (const std::string& body : bodies)
    {
        const std::string label = body.substr(0, 40);
        WorldTimeServer server({{200, body}, {200, ValidBody()}});
        ASSERT_TRUE(server.running());
        PluginManager* m = StartManager(server);

        ASSERT_TRUE(RunUntil([&] { return server.hits() == 1; })) << label;
        ASSERT_TRUE(RunUntil(FirstAnswerHandled)) << label;
        EXPECT_EQ(successes, 0) << label;
        EXPECT_EQ(m->UnixTimeFrom1970(), DeviceTime()) << label;
        // A refused body must wait its 2 s like an error status, not trigger a request at once.
        EXPECT_EQ(server.hits(), 1) << label;

        ASSERT_TRUE(RunUntil([&] { return successes == 1; })) << label;
        EXPECT_EQ(unixTimeAtSuccess, kServerNow) << label;
    }
}

TEST_F(WorldTimeTest, HangingServerTimesOutAndIsAskedAgain)
{
    WorldTimeServer server({{200, ValidBody(), true}, {200, ValidBody()}});
    ASSERT_TRUE(server.running());
    // 300 ms is far below the roughly 5 s the server may hold its reply, so it is the client's
    // timeout that ends the request.
    PluginManager* m = StartManager(server, 300);

    ASSERT_TRUE(RunUntil([&] { return server.hits() == 1; }));
    ASSERT_TRUE(RunUntil(FirstAnswerHandled));
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(m->UnixTimeFrom1970(), DeviceTime());
    ASSERT_TRUE(RunUntil([&] { return server.hits() == 2; }));
    ASSERT_TRUE(RunUntil([&] { return successes == 1; }));
    EXPECT_EQ(unixTimeAtSuccess, kServerNow);
}

TEST_F(WorldTimeTest, RetriesPauseWhileTheGameTimeStandsStill)
{
    WorldTimeServer server({{503, "busy"}});
    ASSERT_TRUE(server.running());
    StartManager(server);
    ASSERT_TRUE(RunUntil([&] { return server.hits() == 1; }));
    ASSERT_TRUE(RunUntil(FirstAnswerHandled)); // the 2 s wait begins
    engine::Time::SetTimeScale(0);
    // At normal speed 400 frames would cover about 6.7 s, more than three waits; at scale 0 they
    // add nothing to the wait.
    RunFrames(400);
    EXPECT_EQ(server.hits(), 1);

    engine::Time::SetTimeScale(1);
    // 300 frames are 5 s of game time, enough for what is left of the 2 s.
    EXPECT_TRUE(RunUntil([&] { return server.hits() == 2; }, 300));
}

TEST_F(WorldTimeTest, NoServiceConfiguredKeepsTheDeviceClock)
{
    // No server is needed here, so the settings are put in by hand instead of through
    // StartManager, again before Instance() is called.
    engine::host::Host::Reset();
    PlatformSettings settings;
    settings.worldTime.baseUrl = "";
    PlatformSettings::Override(settings);
    engine::LogCapture log;
    PluginManager* m = PluginManager::Instance();
    app.StepFrames(10);
    EXPECT_EQ(engine::host::HttpRequest::ActiveCount(), 0u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no world-time service"));
    EXPECT_EQ(m->UnixTimeFrom1970(), DeviceTime());
}

#else

TEST(WorldTimeTest, LoopbackServerNeedsCppHttplibFlags)
{
    FAIL() << "test_platform_ads must link cpp-httplib through pkg-config (PkgConfig::HTTPLIB), whose "
              "compile flags match the library's class layouts";
}

#endif
