#pragma once
// One GET of a URL, file or network, polled by the game a frame at a time.
//
// "file://" and "file:///" addresses (and a bare path without a scheme) read the local file; http
// and https go through HttpRequest. A request never finishes inside Get(): a file read is posted to
// the main-thread queue and done at the next Host::Poll, a transfer when libcurl completes it, so
// the host must be polled for isDone() to turn true. Dropping the last reference aborts a transfer.
// Main thread only.
#include <memory>
#include <string>

#include "engine/host/HttpRequest.h"

namespace engine::host
{
class UrlRequest : public std::enable_shared_from_this<UrlRequest>
{
public:
    using Ptr = std::shared_ptr<UrlRequest>;

    static Ptr Get(std::string url);

    UrlRequest(const UrlRequest&) = delete;
    UrlRequest& operator=(const UrlRequest&) = delete;

    bool isDone() const { return done_; }
    // Empty on success; why it failed otherwise (missing file, HTTP status, transport error).
    const std::string& error() const { return error_; }
    // The file's content or the response body; empty on failure.
    const std::string& bytes() const { return bytes_; }
    const std::string& url() const { return url_; }

    // The local path a file URL names, or empty when the URL is not a file address.
    static std::string FilePath(const std::string& url);

    struct Access; // the implementation's way in; not for callers

private:
    explicit UrlRequest(std::string url) : url_(std::move(url)) {}

    std::string url_;
    std::string error_;
    std::string bytes_;
    bool done_ = false;
    HttpRequest::Ptr http_;
};
} // namespace engine::host
