/*
 * Keeps an append-only file of lines in which a failed write leaves no partial line if it can be
 * cut off. Open checks the file and ends a line left unfinished; Append then writes each line with
 * its line end in one buffer. Both go through WriteWhole, and endLineFirst_ carries a repair that
 * failed over to the next Append.
 */
#include "app/desktop/AnalyticsLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "app/SafeFiles.h"
#include "engine/core/Log.h"

namespace app {

AnalyticsLog::AnalyticsLog(WriteFunction write) : write_(std::move(write)) {
    if (!write_) write_ = [](int fd, const void* data, size_t size) { return ::write(fd, data, size); };
}

AnalyticsLog::~AnalyticsLog() { Close(); }

void AnalyticsLog::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool AnalyticsLog::WriteWhole(int fd, std::string_view bytes, const WriteFunction& write, int& error) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // errno means nothing after a return of 0, so that case gets ENOSPC.
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool AnalyticsLog::Open(const std::filesystem::path& file, std::string& error) {
    // Opening again drops the earlier file first, so the object holds one descriptor at most.
    Close();
    file_ = file;
    endLineFirst_ = false;
    auto refuse = [&](const std::string& why) {
        error = "cannot write " + file.string() + ": " + why + "; analytics events are not recorded";
        Close();
        return false;
    };
    if (const std::string kind = NotARegularFile(file); !kind.empty())
        return refuse("it is " + kind + ", not a regular file");
    // Non-blocking, in case a FIFO took the file's place since the look above; read too, for the
    // last byte.
    fd_ = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd_ < 0) return refuse(SystemErrorText(errno));
    // Asks the open descriptor, not the path, which may name another file by now.
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return refuse(SystemErrorText(errno));
    if (!S_ISREG(info.st_mode)) return refuse("it is not a regular file");
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    // Starting as a line end makes an empty file, or a failed read of the last byte, count as
    // finished.
    char last = '\n';
    if (info.st_size > 0 && ::pread(fd_, &last, 1, info.st_size - 1) == 1 && last != '\n') {
        int failure = 0;
        if (WriteWhole(fd_, "\n", write_, failure)) {
            engine::Log::Warning("desktop SDK", file.string() +
                                                    " ended in an unfinished line (an earlier run stopped "
                                                    "while writing it); it is ended there and kept as it was");
        } else {
            endLineFirst_ = true;  // the next event's write ends it
        }
    }
    return true;
}

bool AnalyticsLog::Append(std::string_view line, std::string& error) {
    if (fd_ < 0) {
        error = "analytics is not open";
        return false;
    }
    buffer_.clear();
    // Sent in the same write as the line, so a failure cuts both off together.
    if (endLineFirst_) buffer_ += '\n';
    buffer_.append(line);
    buffer_ += '\n';
    // The length before the write is where ftruncate cuts back to after a failure.
    const off_t before = ::lseek(fd_, 0, SEEK_END);
    int failure = 0;
    if (WriteWhole(fd_, buffer_, write_, failure)) {
        endLineFirst_ = false;
        return true;
    }
    // Whatever part reached the file goes again: the file ends where the last whole line did.
    if (before >= 0 && ::ftruncate(fd_, before) != 0) endLineFirst_ = true;
    error = "cannot write analytics to " + file_.string() + ": " + SystemErrorText(failure);
    return false;
}

}  // namespace app
