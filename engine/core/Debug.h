#pragma once
// The engine's log: levels, a stderr sink, and a capture sink for tests.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{
enum class LogLevel
{
    Log = 0,
    Warning = 1,
    Error = 2,
};

struct LogEntry
{
    LogLevel level;
    std::string message;
};

class Debug
{
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Messages below this level are not printed to stderr (captures still see everything).
    static void SetPrintLevel(LogLevel level);
    static void SetPrintEnabled(bool enabled);
};

// Records every log line while alive (nested captures each see all lines).
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { entries_.clear(); }

private:
    friend class Debug;
    std::vector<LogEntry> entries_;
};
} // namespace engine
