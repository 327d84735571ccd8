#pragma once
// analytics.jsonl: one JSON line per analytics event, appended whole or not at all.
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace app {

class AnalyticsLog {
public:
    // How bytes reach the file; ::write unless a test puts in one that fails as a full disk does.
    using WriteFunction = std::function<ssize_t(int fd, const void* data, size_t size)>;

    explicit AnalyticsLog(WriteFunction write = {});
    ~AnalyticsLog();
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    // Opens `file` for appending. Only a regular file is taken: a FIFO would stop the game until
    // something reads it, a device would swallow or refuse the events. A last line an earlier run
    // left unfinished (killed mid-write, a full disk) is ended with a line end, so its bytes stay
    // and the next event starts on a line of its own.
    [[nodiscard]] bool Open(const std::filesystem::path& file, std::string& error);
    bool IsOpen() const { return fd_ >= 0; }
    void Close();

    // Appends `line` and a line end. A write that fails or comes up short is cut back off, so the
    // file never ends in half a line; false with why ("disk full" for ENOSPC).
    [[nodiscard]] bool Append(std::string_view line, std::string& error);

    // Writes all of `bytes` to `fd`, retrying a short write; false with `error` the errno (a write
    // that takes nothing counts as ENOSPC).
    static bool WriteWhole(int fd, std::string_view bytes, const WriteFunction& write, int& error);

private:
    WriteFunction write_;
    int fd_ = -1;
    std::filesystem::path file_;
    bool endLineFirst_ = false;  // the file ends in an unfinished line that could not be ended
    std::string buffer_;         // the line being written, kept for its memory
};

}  // namespace app
