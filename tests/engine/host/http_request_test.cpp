/*
 * These tests run HttpRequest against a real HTTP server on the loopback interface, with the
 * server on its own thread and the client advanced by Host::Poll on the test thread. Get() starts
 * a request and returns it unfinished, polling carries it to its result, and the callback is
 * expected within the poll that completes it. A table covers success, HTTP errors, timeouts, size
 * caps and failed connections, and further tests cover callbacks, dropped or aborted requests and
 * the offline setting. When the library's build flag is absent, a single failing test takes their
 * place.
 */
#include <gtest/gtest.h>

#include "host_fixture.h"
#include "engine/host/HttpRequest.h"
#include "engine/host/Network.h"

// Debian builds cpp-httplib as a library whose class layouts depend on the flags in its pkg-config
// file; without them the server's objects would not match the library's.
#if defined(CPPHTTPLIB_OPENSSL_SUPPORT)

#include <httplib.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace engine::host;

namespace
{
// A port on 127.0.0.1 that nothing listens on: bound once, then closed.
int ClosedPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the kernel to pick a free port, and getsockname below reads back which one it
    // chose.
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Bytes that do not compress (a fixed generator, so every run sends the same).
std::string Noise(size_t size)
{
    std::string out(size, '\0');
    // The seed must not be zero, since shifts and xors of zero give zero for good. Each call
    // starts again from it, so the body the server sends and the body a test expects are equal for
    // the same size.
    uint32_t x = 2463534242u;
    for (auto& c : out)
    {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = static_cast<char>(x & 0xff);
    }
    return out;
}

// Polls as the game does, a frame at a time, for at most about 5 s.
void PollUntilDone(const HttpRequest::Ptr& request)
{
    // The limit is 1000 frames of 5 ms. The check comes before each poll, so the loop stops right
    // after the poll that finished the request, and callers can tell what that one poll did.
    for (int frame = 0; frame < 1000 && !request->isDone(); ++frame)
    {
        Host::Poll(1.0f / 60.0f, 1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The loopback server, on its own thread for the length of one test.
class LoopbackServer
{
public:
    LoopbackServer()
    {
        // The handlers are registered before the listening thread starts, so no request can arrive
        // while the routes are still being added.
        server_.Get("/ok", [](const httplib::Request&, httplib::Response& res)
                    { res.set_content("hello 世界", "text/plain; charset=utf-8"); });
        server_.Get("/fail",
                    [](const httplib::Request&, httplib::Response& res)
                    {
                        res.status = 500;
                        res.set_content("boom", "text/plain");
                    });
        server_.Get("/slow",
                    [this](const httplib::Request&, httplib::Response& res)
                    {
                        // Holds the answer back until the test has seen its timeout (bounded, so a failing
                        // test still ends).
                        for (int i = 0; i < 500 && !release_; ++i)
                            std::this_thread::sleep_for(std::chrono::milliseconds(10));
                        res.set_content("late", "text/plain");
                    });
        server_.Get("/big",
                    [](const httplib::Request&, httplib::Response& res)
                    {
                        // Declares its length; noise, so compression cannot shrink it under the cap.
                        res.set_content(Noise(4096), "application/octet-stream");
                    });
        server_.Get("/big-chunked",
                    [](const httplib::Request&, httplib::Response& res)
                    {
                        // No Content-Length: the cap has to catch the body as it arrives.
                        res.set_chunked_content_provider("text/plain",
                                                         [](size_t offset, httplib::DataSink& sink)
                                                         {
                                                             // The provider is called again with the number of
                                                             // bytes sent so far. Eight chunks of 512 reach 4096
                                                             // and end the body, but a cap of 1024 is already
                                                             // passed by the third chunk, at 1536.
                                                             if (offset >= 4096)
                                                             {
                                                                 sink.done();
                                                                 return true;
                                                             }
                                                             std::string chunk(512, 'y');
                                                             return sink.write(chunk.data(), chunk.size());
                                                         });
                    });
        // One request per connection: a kept-alive idle connection would hold stop() for seconds.
        server_.set_keep_alive_max_count(1);
        // Binding happens here rather than on the thread, so the port is known before anyone calls
        // Url().
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits up to about 5 s for the accept loop to come up. If it does not, the constructor
        // still returns, which is why tests assert running() first.
        for (int i = 0; i < 500 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    ~LoopbackServer()
    {
        // Order matters: a handler still waiting in /slow has to be let go first, then stop() ends
        // the accept loop, and then the join can return. Destroying the thread object unjoined
        // would terminate the program.
        release_ = true;
        server_.stop();
        thread_.join();
    }

    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    bool running() const { return port_ > 0 && server_.is_running(); }
    void Release() { release_ = true; }

private:
    httplib::Server server_;
    std::thread thread_;
    // Atomic because the test thread sets it while a handler on a server thread reads it.
    std::atomic<bool> release_{false};
    int port_ = -1;
};
} // namespace

using HttpRequestTest = HostTest;

TEST_F(HttpRequestTest, GetAgainstLoopbackServer)
{
    LoopbackServer server;
    ASSERT_TRUE(server.running());
    // Picked while the server already holds its own port, so the kernel cannot hand out that same
    // one.
    const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";

    struct Case
    {
        const char* name;
        std::string url;
        // In the table the first number is the time limit and the second is the largest body
        // accepted, in bytes.
        HttpOptions options;
        HttpError error;
        long status;
        std::string body;
    };
    // An HTTP error is not a transfer error: the 500 row has HttpError::None and keeps its body.
    // Status is 0 where no response arrived, but 200 for a body over the cap, because the headers
    // came first, and the partial body is discarded. The cap is inclusive: 4096 bytes pass a cap
    // of 4096 and fail one of 1024.
    const Case cases[] = {
        {"200 with a body", server.Url("/ok"), {5000, 1 << 20}, HttpError::None, 200, "hello 世界"},
        {"500 keeps its body", server.Url("/fail"), {5000, 1 << 20}, HttpError::None, 500, "boom"},
        {"timeout", server.Url("/slow"), {300, 1 << 20}, HttpError::Timeout, 0, ""},
        {"declared body over the cap", server.Url("/big"), {5000, 1024}, HttpError::TooLarge, 200, ""},
        {"chunked body over the cap", server.Url("/big-chunked"), {5000, 1024}, HttpError::TooLarge, 200, ""},
        {"body exactly at the cap", server.Url("/big"), {5000, 4096}, HttpError::None, 200, Noise(4096)},
        {"connection refused", refused, {5000, 1 << 20}, HttpError::ConnectionFailed, 0, ""},
        {"scheme other than http", "file:///etc/hostname", {5000, 1 << 20}, HttpError::Other, 0, ""},
    };
    for (const auto& c : cases)
    {
        auto request = HttpRequest::Get(c.url, c.options);
        EXPECT_FALSE(request->isDone()) << c.name << ": nothing finishes inside Get()";
        PollUntilDone(request);
        ASSERT_TRUE(request->isDone()) << c.name;
        const HttpResult& r = request->result();
        EXPECT_EQ(r.error, c.error) << c.name << ": " << r.message;
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.body, c.body) << c.name;
        EXPECT_EQ(r.ok(), c.error == HttpError::None && c.status == 200) << c.name;
        if (c.error != HttpError::None)
        {
            EXPECT_FALSE(r.message.empty()) << c.name;
        }
        // Released only after the timeout has been seen, since an earlier release would let "late"
        // arrive in time. The flag stays set, so a later /slow row would be answered at once.
        if (c.error == HttpError::Timeout)
            server.Release();
    }
    EXPECT_EQ(HttpRequest::ActiveCount(), 0u);
}

TEST_F(HttpRequestTest, CallbackRunsInTheDrainOfThePollThatFinishedTheTransfer)
{
    LoopbackServer server;
    ASSERT_TRUE(server.running());
    int calls = 0;
    std::thread::id calledOn;
    HttpResult seen;
    // The callback captures locals by reference, so they are declared before the request and
    // outlive it.
    auto request = HttpRequest::Get(server.Url("/ok"), {},
                                    [&](const HttpResult& r)
                                    {
                                        ++calls;
                                        calledOn = std::this_thread::get_id();
                                        seen = r;
                                    });
    EXPECT_EQ(calls, 0);
    PollUntilDone(request);
    EXPECT_EQ(calls, 1);
    // The callback runs on the polling thread, which is why the plain counter above needs no lock.
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    EXPECT_EQ(seen.body, "hello 世界");
    // One more poll shows that a finished request does not report again.
    Host::Poll(0, 0);
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpRequestTest, DroppedOrAbortedRequestsNeverCallBack)
{
    LoopbackServer server;
    ASSERT_TRUE(server.running());
    int calls = 0;
    auto aborted = HttpRequest::Get(server.Url("/ok"), {}, [&](const HttpResult&) { ++calls; });
    // The returned pointer is a temporary that dies with this statement, so the count below is 1,
    // for the aborted request's still-held handle alone.
    HttpRequest::Get(server.Url("/ok"), {}, [&](const HttpResult&) { ++calls; }); // dropped at once
    EXPECT_EQ(HttpRequest::ActiveCount(), 1u);
    aborted->Abort();
    EXPECT_TRUE(aborted->isDone());
    EXPECT_EQ(aborted->result().error, HttpError::Other);
    // At least 100 ms of polling gives a transfer that was wrongly kept alive time to finish and
    // call back.
    for (int i = 0; i < 50; ++i)
    {
        Host::Poll(0, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(HttpRequest::ActiveCount(), 0u);
}

TEST_F(HttpRequestTest, OfflineRequestsFailToConnectAtTheNextPoll)
{
    LoopbackServer server;
    ASSERT_TRUE(server.running());
    // The server is up and answering, so the failure below comes from this setting and not from
    // the network.
    Network::SetInternetReachability(NetworkReachability::NotReachable);
    bool called = false;
    auto request = HttpRequest::Get(server.Url("/ok"), {}, [&](const HttpResult&) { called = true; });
    // Even a failure that is known in advance waits for the poll, so callers see the same order as
    // with a real transfer.
    EXPECT_FALSE(request->isDone());
    Host::Poll(0, 0);
    ASSERT_TRUE(request->isDone());
    EXPECT_TRUE(called);
    EXPECT_EQ(request->result().error, HttpError::ConnectionFailed);
    EXPECT_EQ(request->result().status, 0);
}

#else

// Sharing the suite name with the fixture alias above is fine, as the preprocessor keeps only one
// of the two branches.
TEST(HttpRequestTest, LoopbackServerNeedsCppHttplibFlags)
{
    FAIL() << "test_engine_host must link cpp-httplib through pkg-config (PkgConfig::HTTPLIB), whose "
              "compile flags match the library's class layouts";
}

#endif
