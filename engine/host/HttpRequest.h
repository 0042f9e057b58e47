#pragma once
// HTTP GET on libcurl's multi interface. Host::Poll advances every transfer once per frame on the
// main thread without blocking; the module starts no thread of its own. A request never finishes
// inside Get(): isDone() turns true during a later Poll, and the completion callback, if any, runs
// in that Poll's drain of the main-thread queue.
//
// Dropping the last reference to a request aborts it: no callback follows. Only http and https
// URLs are fetched (redirects too, at most 5). While Network reports NotReachable every request
// fails with ConnectionFailed. Main thread only.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine::host
{
enum class HttpError
{
    None,             // a response arrived; its status may still be an HTTP error
    Timeout,          // no complete response within the timeout
    TooLarge,         // the body would pass the size cap: refused, body empty
    ConnectionFailed, // no connection (refused, unresolved host, network unreachable)
    Other,            // anything else (malformed URL, unsupported scheme, aborted, ...)
};

struct HttpResult
{
    long status = 0; // the HTTP status, 0 when no response came
    std::string body;
    HttpError error = HttpError::None;
    std::string message; // why, when error is not None

    bool ok() const { return error == HttpError::None && status >= 200 && status < 300; }
};

struct HttpOptions
{
    long timeoutMs = 10000;                 // the whole transfer, connecting included
    std::size_t maxBodyBytes = 1024 * 1024; // larger bodies are refused
};

class HttpRequest : public std::enable_shared_from_this<HttpRequest>
{
public:
    using Ptr = std::shared_ptr<HttpRequest>;
    using Callback = std::function<void(const HttpResult&)>;

    static Ptr Get(std::string url, HttpOptions options = {}, Callback onComplete = {});

    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    // Final once isDone().
    const HttpResult& result() const { return result_; }

    // Ends the transfer now: done, error Other, no callback.
    void Abort();

    // Transfers in flight.
    static std::size_t ActiveCount();

    struct Access; // the implementation's way in; not for callers

private:
    HttpRequest(std::string url, HttpOptions options, Callback onComplete);
    void Release();

    std::string url_;
    HttpOptions options_;
    Callback onComplete_;
    void* easy_ = nullptr; // CURL*
    bool done_ = false;
    bool bodyTooLarge_ = false;
    HttpResult result_;
    std::array<char, 256> errorBuffer_{}; // CURL_ERROR_SIZE
};
} // namespace engine::host
