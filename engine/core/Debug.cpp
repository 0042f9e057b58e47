/*
 * Every message ends up in one function that, under a single mutex, stores it in each live capture
 * and then prints it to stderr if printing is on and its level is high enough. Captures are held
 * as raw pointers, added by the capture's constructor and removed by its destructor under the same
 * mutex.
 */
#include "engine/core/Debug.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine
{
namespace
{
struct LogState
{
    std::mutex mutex;
    std::vector<LogCapture*> captures;
    LogLevel printLevel = LogLevel::Log;
    bool printEnabled = true;
};

LogState& State()
{
    // Built on first use, so a static initialiser in another source file can already log.
    static LogState state;
    return state;
}
} // namespace

void Debug::Log(std::string_view message) { Write(LogLevel::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogLevel::Error, message); }

void Debug::Write(LogLevel level, std::string_view message)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Captures come before the print filter, so they also get messages that stderr drops.
    for (auto* c : s.captures)
        c->entries_.push_back({level, std::string(message)});
    if (s.printEnabled && level >= s.printLevel)
    {
        // Indexed by the numeric value of the level, so the order must follow LogLevel: Error is 2
        // and picks the third entry.
        static const char* prefixes[] = {"", "Warning: ", "Error: "};
        std::fprintf(stderr, "%s%.*s\n", prefixes[static_cast<int>(level)], static_cast<int>(message.size()),
                     message.data());
    }
}

void Debug::SetPrintLevel(LogLevel level)
{
    std::lock_guard lock(State().mutex);
    State().printLevel = level;
}

void Debug::SetPrintEnabled(bool enabled)
{
    std::lock_guard lock(State().mutex);
    State().printEnabled = enabled;
}

LogCapture::LogCapture()
{
    std::lock_guard lock(State().mutex);
    State().captures.push_back(this);
}

LogCapture::~LogCapture()
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const
{
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.level == level && e.message.find(fragment) != std::string::npos;
    });
}

int LogCapture::Count(std::string_view fragment) const
{
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.message.find(fragment) != std::string::npos;
    }));
}
} // namespace engine
