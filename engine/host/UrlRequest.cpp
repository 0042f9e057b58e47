/*
 * Starts a GET and picks its route from the address: http and https become a transfer, everything
 * else a task on the main-thread queue that reads a local file or reports an unsupported URL. Both
 * routes end in Access::Finish, which fills in the outcome and marks the request done. Their
 * callbacks hold the request weakly, so a request dropped by its caller is skipped instead of
 * being kept alive.
 */
#include "engine/host/UrlRequest.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <filesystem>

#include "engine/host/MainThreadQueue.h"

namespace engine::host
{
namespace
{
// Game assets are bigger than the HTTP client's default cap.
constexpr std::size_t kMaxBody = 64u * 1024u * 1024u;

bool StartsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

bool HasScheme(const std::string& url)
{
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    for (size_t i = 0; i < colon; ++i)
    {
        char c = url[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok)
            return false;
    }
    // A single letter before ':' is a drive, not a scheme.
    return colon > 1;
}

bool ReadWhole(const std::string& path, std::string& out, std::string& error)
{
    // The error_code overload reports failure as false instead of throwing. A directory is not a
    // regular file, so it gives "file not found" as well.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
    {
        error = "file not found: " + path;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot open file: " + path;
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad())
    {
        out.clear();
        error = "cannot read file: " + path;
        return false;
    }
    return true;
}
} // namespace

struct UrlRequest::Access
{
    static void Finish(UrlRequest& r, std::string error, std::string bytes)
    {
        // Set first, because the next line tests it: an empty error means success, and on failure
        // the bytes are discarded.
        r.error_ = std::move(error);
        r.bytes_ = r.error_.empty() ? std::move(bytes) : std::string();
        r.done_ = true;
    }
};

std::string UrlRequest::FilePath(const std::string& url)
{
    // "file:///abs" and "file://abs" both leave the path after the scheme's slashes; the absolute
    // form keeps its leading "/".
    if (StartsWith(url, "file://"))
        return url.substr(7);
    if (!HasScheme(url))
        return url;
    // Any other scheme gives an empty path, which Get turns into an "unsupported URL" error.
    return {};
}

UrlRequest::Ptr UrlRequest::Get(std::string url)
{
    Ptr request(new UrlRequest(std::move(url)));
    // A strong pointer in the HTTP callback could form a cycle through http_, and dropping the
    // last outside reference would then no longer end the transfer.
    std::weak_ptr<UrlRequest> weak = request;
    // Read from the request, since the parameter has been moved from.
    const std::string& u = request->url_;

    if (StartsWith(u, "http://") || StartsWith(u, "https://"))
    {
        HttpOptions options;
        options.maxBodyBytes = kMaxBody;
        request->http_ = HttpRequest::Get(u, options,
                                          [weak](const HttpResult& result)
                                          {
                                              auto self = weak.lock();
                                              if (!self)
                                                  return;
                                              if (result.error != HttpError::None)
                                                  Access::Finish(*self, result.message.empty() ? "request failed" : result.message, {});
                                              else if (!result.ok())
                                                  Access::Finish(*self, "HTTP " + std::to_string(result.status), {});
                                              else
                                                  Access::Finish(*self, {}, result.body);
                                              self->http_.reset();
                                          });
        return request;
    }

    std::string path = FilePath(u);
    MainThreadQueue::Post(
        [weak, path]
        {
            auto self = weak.lock();
            if (!self)
                return;
            if (path.empty())
            {
                Access::Finish(*self, "unsupported URL: " + self->url_, {});
                return;
            }
            std::string bytes, error;
            // The return value is not needed: a failed read leaves its reason in error, and an
            // empty file finishes as a success with no bytes.
            ReadWhole(path, bytes, error);
            Access::Finish(*self, std::move(error), std::move(bytes));
        });
    return request;
}
} // namespace engine::host
