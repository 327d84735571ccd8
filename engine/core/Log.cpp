/*
 * Filters log records by level and passes them to a sink or, without one, to stderr. The Log
 * functions work on a single shared LogState. LogCapture swaps in its own sink for its lifetime,
 * then puts the former sink back and asks for the former filter.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

namespace {
struct LogState {
    LogLevel filter = LogLevel::Info;
    bool forced = false;
    Log::Sink sink;
};

LogState& State() {
    // Built on first use, so logging from another file's static initializers finds it ready.
    static LogState state;
    return state;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Error: return "error";
        case LogLevel::Warning: return "warning";
        case LogLevel::Info: return "info";
    }
    return "info";
}

bool ParseLogLevel(std::string_view text, LogLevel& out) {
    if (text == "error") out = LogLevel::Error;
    else if (text == "warning") out = LogLevel::Warning;
    else if (text == "info") out = LogLevel::Info;
    else return false;
    return true;
}

void Log::Write(LogLevel level, std::string_view tag, std::string_view message) {
    LogState& s = State();
    // A higher number is less severe: with the filter at Warning (1), Info (2) is dropped and
    // Error (0) passes.
    if (static_cast<int>(level) > static_cast<int>(s.filter)) return;
    if (s.sink) {
        s.sink(LogRecord{level, std::string(tag), std::string(message)});
        return;
    }
    // A string_view need not end in a zero byte, hence the explicit lengths.
    if (tag.empty())
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()), message.data());
    else
        std::fprintf(stderr, "[%s] [%.*s] %.*s\n", LogLevelName(level), static_cast<int>(tag.size()), tag.data(),
                     static_cast<int>(message.size()), message.data());
}

bool Log::Enabled(LogLevel level) { return static_cast<int>(level) <= static_cast<int>(State().filter); }

void Log::SetFilter(LogLevel maxLevel) {
    if (!State().forced) State().filter = maxLevel;
}

LogLevel Log::Filter() { return State().filter; }

void Log::ForceFilter(LogLevel maxLevel) {
    State().filter = maxLevel;
    State().forced = true;
}

// The forced level itself stays in effect until the next SetFilter.
void Log::ReleaseForcedFilter() { State().forced = false; }

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(State().sink);
    State().sink = std::move(sink);
    return previous;
}

LogCapture::LogCapture() : previousFilter_(Log::Filter()) {
    previous_ = Log::SetSink([this](const LogRecord& r) { records_.push_back(r); });
    // Has no effect while a filter is forced: under a forced Error level the capture records
    // errors only.
    Log::SetFilter(LogLevel::Info);
}

LogCapture::~LogCapture() {
    // Nested captures must end in reverse order, as each puts back the sink it found.
    Log::SetSink(std::move(previous_));
    Log::SetFilter(previousFilter_);
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (const auto& r : records_)
        if (r.message.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (const auto& r : records_)
        if (r.level == level && r.message.find(fragment) != std::string::npos) return true;
    return false;
}

size_t LogCapture::Count(LogLevel level) const {
    size_t n = 0;
    for (const auto& r : records_)
        if (r.level == level) ++n;
    return n;
}

}  // namespace engine
