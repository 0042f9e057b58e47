#pragma once
// Routines: C++20 coroutines resumed by the frame loop, with waits for seconds, frames and conditions.
//
//   Routine Blink(Ref<Image> img) { while (img) { ...; co_await Seconds(0.5f); } }
//   StartCoroutine(Blink(img));
//
// A routine runs synchronously to its first co_await. Every wait suspends at least until its next
// resume point in the frame (ENGINE 3.3): frame and time waits resume in step 4, fixed-step waits after
// the next physics step, end-of-frame waits in step 7. Awaiting another Routine starts it at once; when
// it finishes, the caller resumes in the same frame.
//
// g++ 12 rules (miscompilations measured): build lambdas with owning captures and braced temporaries in a
// named local before a co_await statement; coroutine lambdas capture nothing; routine parameters by value
// (no references or string_view).
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace engine
{
class Behaviour;
namespace detail
{
struct RoutineRoot;
}

class Routine
{
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type
    {
        detail::RoutineRoot* root = nullptr;
        std::coroutine_handle<> continuation;
        bool startingSync = false;

        // Frames are recycled by size: a battle starts hundreds of short routines a frame.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter
        {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept
    {
        if (this != &o)
        {
            if (h_)
                h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine()
    {
        if (h_)
            h_.destroy();
    }

    bool Valid() const { return static_cast<bool>(h_); }
    bool Done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }

    // Awaiting a nested routine.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle h_;
};

// Returned by StartCoroutine; pass to StopCoroutine. Empty when the routine could not start.
struct Coroutine
{
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

enum class WaitKind
{
    NextFrame,
    Seconds,
    RealSeconds,
    NextFixedStep,
    EndOfFrame,
    Until,
    While,
};

struct WaitAwaiter
{
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline WaitAwaiter Seconds(float t) { return {WaitKind::Seconds, t, {}}; }
inline WaitAwaiter RealSeconds(float t) { return {WaitKind::RealSeconds, t, {}}; }
inline WaitAwaiter NextFixedStep() { return {WaitKind::NextFixedStep, 0, {}}; }
inline WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
// Checked once a frame in step 4, from the next frame on. Tweens and async loads are awaited this way.
inline WaitAwaiter Until(std::function<bool()> pred) { return {WaitKind::Until, 0, std::move(pred)}; }
inline WaitAwaiter While(std::function<bool()> pred) { return {WaitKind::While, 0, std::move(pred)}; }

// The scheduler, driven by App::Step.
class Routines
{
public:
    static Coroutine Start(Behaviour* owner, Routine routine);
    static void Stop(Coroutine c);
    static void StopAll(const Behaviour* owner);
    static size_t Count();

    // Frame hooks (called by the frame loop).
    static void ResumeFrameWaits();
    static void ResumeFixedWaits();
    static void ResumeEndOfFrameWaits();
    static void Clear();
};

// Delayed calls on scaled time, owned by a behaviour; dropped when it is destroyed.
class Invokes
{
public:
    static void Add(Behaviour* owner, std::string key, std::function<void()> fn, float delay, float repeatRate);
    static void Cancel(const Behaviour* owner);
    static void Cancel(const Behaviour* owner, const std::string& key);
    static bool IsInvoking(const Behaviour* owner, const std::string& key);
    static bool IsInvoking(const Behaviour* owner);
    static void Run();
    static void Clear();
};
} // namespace engine
