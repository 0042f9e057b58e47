/*
 * Runs HTTP GETs as libcurl easy handles on one shared multi handle. Get either starts a transfer
 * or queues a failure; PollHttp later turns both into results through Access::Complete, which
 * frees the handle, marks the request done and posts its callback to the main-thread queue. The
 * active list holds raw pointers, which stay valid because Release takes a request off the list
 * and runs at the latest in its destructor.
 */
#include "engine/host/HttpRequest.h"

#include <algorithm>
#include <curl/curl.h>
#include <dlfcn.h>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/host/HostInternal.h"
#include "engine/host/MainThreadQueue.h"
#include "engine/host/Network.h"

// The header spells the buffer size as a plain 256 and does not include curl; this ties it to the
// size libcurl may write.
static_assert(CURL_ERROR_SIZE <= 256, "HttpRequest::errorBuffer_ is too small");

namespace engine::host
{
namespace
{
// A request that fails before any transfer, reported at the next poll like every other outcome.
struct StillBorn
{
    // Weak, so a queued failure does not keep alive a request its caller has dropped; such a
    // request is never reported.
    std::weak_ptr<HttpRequest> request;
    HttpError error = HttpError::Other;
    std::string message;
};

struct HttpState
{
    CURLM* multi = nullptr;
    std::vector<HttpRequest*> active; // added to the multi handle
    std::vector<StillBorn> stillBorn;
};

// Never destroyed: requests held in statics may outlive any destruction order we could pick.
HttpState& State()
{
    static HttpState* state = new HttpState;
    return *state;
}

// libcurl, and the two dozen libraries it brings (TLS, Kerberos, LDAP, ...), load at the first
// request instead of before main: a start that fetches nothing does not pay for them. Without the
// library every request fails to start, reported as any other failed start.
struct CurlApi
{
    // True only once the library is loaded, every function below is found and global_init has
    // succeeded. Multi checks it before handing out a handle, so no null pointer here gets called.
    bool ok = false;
    CURLcode (*global_init)(long) = nullptr;
    CURLM* (*multi_init)() = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    CURLMcode (*multi_add_handle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multi_perform)(CURLM*, int*) = nullptr;
    CURLMsg* (*multi_info_read)(CURLM*, int*) = nullptr;
};

const CurlApi& Curl()
{
    // Initialised once per process: a failed load is remembered, logged once and not tried again.
    // The library is never closed, since these pointers lead into it.
    static const CurlApi api = []
    {
        CurlApi a;
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr)
        {
            const char* why = dlerror();
            Debug::LogError(std::string("http: cannot load libcurl: ") + (why ? why : "unknown error"));
            return a;
        }
        bool all = true;
        auto get = [&](auto& fn, const char* name)
        {
            // fn is a reference to a pointer member; the cast needs the pointer type itself.
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            all = all && fn != nullptr;
        };
        get(a.global_init, "curl_global_init");
        get(a.multi_init, "curl_multi_init");
        get(a.easy_getinfo, "curl_easy_getinfo");
        get(a.easy_strerror, "curl_easy_strerror");
        get(a.easy_init, "curl_easy_init");
        get(a.easy_setopt, "curl_easy_setopt");
        get(a.easy_cleanup, "curl_easy_cleanup");
        get(a.multi_add_handle, "curl_multi_add_handle");
        get(a.multi_remove_handle, "curl_multi_remove_handle");
        get(a.multi_perform, "curl_multi_perform");
        get(a.multi_info_read, "curl_multi_info_read");
        if (!all)
        {
            Debug::LogError("http: libcurl lacks a function the requests use");
            return CurlApi{};
        }
        a.ok = a.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return a;
    }();
    return api;
}

// Creates the shared handle on first need and returns null when libcurl is unavailable, which
// Start treats as a failed start.
CURLM* Multi()
{
    auto& s = State();
    if (s.multi == nullptr && Curl().ok)
        s.multi = Curl().multi_init();
    return s.multi;
}

// Declared ahead because Start takes its address, while its body needs the complete Access type.
size_t WriteBody(char* data, size_t size, size_t count, void* user);
} // namespace

struct HttpRequest::Access
{
    static size_t Write(HttpRequest& r, const char* data, size_t n)
    {
        // The body may fill the cap exactly: with a cap of 1000 and 900 bytes held, a chunk of 100
        // is kept and one of 101 is refused.
        if (r.result_.body.size() + n > r.options_.maxBodyBytes)
        {
            // Lets Finish tell this write error from any other.
            r.bodyTooLarge_ = true;
            return 0; // makes curl stop with a write error
        }
        r.result_.body.append(data, n);
        return n;
    }

    static void Complete(HttpRequest& r, HttpError error, std::string message)
    {
        r.result_.error = error;
        r.result_.message = std::move(message);
        // A transfer that fails halfway leaves no partial body behind; the status is kept.
        if (error != HttpError::None)
            r.result_.body.clear();
        r.Release();
        r.done_ = true;
        if (!r.onComplete_)
            return;
        // The callback belongs to the game's frame, not to the middle of curl's polling.
        MainThreadQueue::Post(
            [weak = r.weak_from_this()]
            {
                // Locking keeps the request alive through the callback, even if the callback drops
                // the caller's last reference. If that reference went before the drain, nothing
                // runs.
                if (auto self = weak.lock())
                    if (self->onComplete_)
                        self->onComplete_(self->result_);
            });
    }

    static void Finish(HttpRequest& r, CURLcode code)
    {
        long status = 0;
        // Read before Complete, which releases the handle this comes from.
        Curl().easy_getinfo(static_cast<CURL*>(r.easy_), CURLINFO_RESPONSE_CODE, &status);
        r.result_.status = status;
        // The buffer holds the more specific text when libcurl filled it; otherwise the generic
        // text for the code is used.
        std::string message =
            r.errorBuffer_[0] != '\0' ? std::string(r.errorBuffer_.data()) : Curl().easy_strerror(code);
        switch (code)
        {
        // HTTP errors land here too: a 404 ends with error None and status 404, and only ok()
        // turns false.
        case CURLE_OK:
            Complete(r, HttpError::None, {});
            return;
        case CURLE_OPERATION_TIMEDOUT:
            Complete(r, HttpError::Timeout, message);
            return;
        case CURLE_FILESIZE_EXCEEDED:
            Complete(r, HttpError::TooLarge, message);
            return;
        case CURLE_WRITE_ERROR:
            if (r.bodyTooLarge_)
            {
                Complete(r, HttpError::TooLarge,
                         "body larger than " + std::to_string(r.options_.maxBodyBytes) + " bytes");
                return;
            }
            break;
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            Complete(r, HttpError::ConnectionFailed, message);
            return;
        default:
            break;
        }
        Complete(r, HttpError::Other, message);
    }

    // On false the request holds no handle and is not in the active list, so the caller can queue
    // it as a failure without undoing anything.
    static bool Start(HttpRequest& r)
    {
        CURLM* multi = Multi();
        if (multi == nullptr)
            return false;
        CURL* easy = Curl().easy_init();
        if (easy == nullptr)
            return false;
        r.easy_ = easy;
        // libcurl reads a timeout of 0 as no limit, so 0 and negative values become 1 ms.
        long timeout = std::max(1L, r.options_.timeoutMs);
        Curl().easy_setopt(easy, CURLOPT_URL, r.url_.c_str());
        Curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        // Keeps libcurl from using signals for its timeouts, which would be unsafe in a process
        // with several threads.
        Curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        Curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout);
        Curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeout);
        Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        Curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        Curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        // A sixth redirect ends the transfer with an error that Finish reports as Other.
        Curl().easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        Curl().easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        Curl().easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        // Refuses a declared Content-Length over the cap before any of the body arrives; WriteBody
        // catches bodies without one.
        Curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.options_.maxBodyBytes));
        Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
        // libcurl keeps this raw pointer and the error buffer's address until the handle is
        // cleaned up, so the request must neither move nor die before Release.
        Curl().easy_setopt(easy, CURLOPT_WRITEDATA, &r);
        Curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, r.errorBuffer_.data());
        // PollHttp reads this back to find the request a finished handle belongs to.
        Curl().easy_setopt(easy, CURLOPT_PRIVATE, &r);
        if (Curl().multi_add_handle(multi, easy) != CURLM_OK)
        {
            Curl().easy_cleanup(easy);
            // Cleared so that the destructor's Release does not clean up the same handle twice.
            r.easy_ = nullptr;
            return false;
        }
        State().active.push_back(&r);
        return true;
    }
};

namespace
{
size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    return HttpRequest::Access::Write(*static_cast<HttpRequest*>(user), data, size * count);
}
} // namespace

HttpRequest::HttpRequest(std::string url, HttpOptions options, Callback onComplete)
    : url_(std::move(url)), options_(options), onComplete_(std::move(onComplete))
{
}

HttpRequest::Ptr HttpRequest::Get(std::string url, HttpOptions options, Callback onComplete)
{
    Multi();
    // The constructor is private, which rules out make_shared. Shared ownership must exist before
    // Complete can use weak_from_this.
    Ptr r(new HttpRequest(std::move(url), options, std::move(onComplete)));
    if (!Network::IsReachable())
    {
        State().stillBorn.push_back({r, HttpError::ConnectionFailed, "network not reachable"});
        return r;
    }
    if (!Access::Start(*r))
    {
        Debug::LogError("http: cannot start a transfer for " + r->url_);
        State().stillBorn.push_back({r, HttpError::Other, "cannot start the transfer"});
    }
    return r;
}

HttpRequest::~HttpRequest()
{
    Release();
}

// Does nothing without a handle, so Complete, Abort and the destructor can each call it in turn.
// The handle leaves the multi before it is cleaned up, the order libcurl requires.
void HttpRequest::Release()
{
    if (easy_ == nullptr)
        return;
    auto& s = State();
    Curl().multi_remove_handle(s.multi, static_cast<CURL*>(easy_));
    Curl().easy_cleanup(static_cast<CURL*>(easy_));
    easy_ = nullptr;
    s.active.erase(std::remove(s.active.begin(), s.active.end(), this), s.active.end());
}

void HttpRequest::Abort()
{
    // A finished request keeps its result.
    if (done_)
        return;
    Release();
    onComplete_ = nullptr;
    done_ = true;
    result_.body.clear();
    result_.error = HttpError::Other;
    result_.message = "aborted";
}

// Includes failures still waiting for the next poll.
size_t HttpRequest::ActiveCount()
{
    return State().active.size() + State().stillBorn.size();
}

namespace detail
{
void PollHttp()
{
    auto& s = State();
    if (!s.stillBorn.empty())
    {
        // Takes the whole list first; the clear makes the moved-from vector surely empty.
        auto failed = std::move(s.stillBorn);
        s.stillBorn.clear();
        // Skips requests dropped or aborted since they were queued.
        for (auto& f : failed)
            if (auto r = f.request.lock(); r && !r->isDone())
                HttpRequest::Access::Complete(*r, f.error, f.message);
    }
    // A non-empty list also proves that the multi handle exists, since Start adds to it only after
    // getting one.
    if (s.active.empty())
        return;
    int running = 0;
    Curl().multi_perform(s.multi, &running);
    int left = 0;
    while (CURLMsg* msg = Curl().multi_info_read(s.multi, &left))
    {
        if (msg->msg != CURLMSG_DONE)
            continue;
        HttpRequest* r = nullptr;
        Curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &r);
        // Finish removes the handle from the multi, which invalidates msg; its result is therefore
        // passed by value and msg is not touched again.
        if (r != nullptr)
            HttpRequest::Access::Finish(*r, msg->data.result);
    }
}

void ResetHttp()
{
    auto& s = State();
    // Iterates over a copy, because each Abort erases its request from s.active. The multi handle
    // and the loaded library are kept for later requests.
    auto active = s.active;
    for (HttpRequest* r : active)
        r->Abort();
    auto failed = std::move(s.stillBorn);
    s.stillBorn.clear();
    for (auto& f : failed)
        if (auto r = f.request.lock())
            r->Abort();
}
} // namespace detail
} // namespace engine::host
