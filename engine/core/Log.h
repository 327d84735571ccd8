#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Error = 0, Warning = 1, Info = 2 };

const char* LogLevelName(LogLevel level);
[[nodiscard]] bool ParseLogLevel(std::string_view text, LogLevel& out);

struct LogRecord {
    LogLevel level;
    std::string tag;  // may be empty
    std::string message;
};

// The engine log. Records at or below the filter level reach the sink; the
// default sink writes to stderr. Tests replace the sink to capture records.
class Log {
public:
    using Sink = std::function<void(const LogRecord&)>;

    static void Error(std::string_view message) { Write(LogLevel::Error, {}, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, {}, message); }
    static void Info(std::string_view message) { Write(LogLevel::Info, {}, message); }
    static void Error(std::string_view tag, std::string_view message) { Write(LogLevel::Error, tag, message); }
    static void Warning(std::string_view tag, std::string_view message) { Write(LogLevel::Warning, tag, message); }
    static void Info(std::string_view tag, std::string_view message) { Write(LogLevel::Info, tag, message); }

    static void Write(LogLevel level, std::string_view tag, std::string_view message);
    // Whether a record of `level` would reach the sink: callers that build a text for a line
    // in a frame of play check it first, so a filtered-out line costs no allocation.
    static bool Enabled(LogLevel level);

    static void SetFilter(LogLevel maxLevel);
    static LogLevel Filter();
    // When forced, SetFilter is ignored (a --log-level flag outranks the game's own setting).
    static void ForceFilter(LogLevel maxLevel);
    static void ReleaseForcedFilter();

    // Returns the previous sink; an empty sink restores stderr output.
    static Sink SetSink(Sink sink);
};

// Captures log records while alive (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogRecord>& Records() const { return records_; }
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    size_t Count(LogLevel level) const;
    void Clear() { records_.clear(); }

private:
    std::vector<LogRecord> records_;
    Log::Sink previous_;
    LogLevel previousFilter_;
};

}  // namespace engine
