#include "engine/store/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace engine {
namespace {

std::string ErrnoText(int error) { return std::generic_category().message(error); }

// The process id the holder wrote into the lock file, or empty when there is none to read.
std::string HolderOf(int fd) {
    char text[32] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    std::string pid;
    for (ssize_t i = 0; i < got && std::isdigit(static_cast<unsigned char>(text[i])); ++i) pid += text[i];
    return pid;
}

}  // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) : file_(folder / kFileName) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        problem_ = "cannot lock data folder " + folder.string() + ": it cannot be created (" + error.message() + ")";
        return;
    }
    // Non-blocking, so that a FIFO in the lock file's place cannot stall the start.
    fd_ = open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd_ < 0 && (errno == EACCES || errno == EROFS)) {
        // A folder the game may not write still keeps a second game from writing where it can.
        fd_ = open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    }
    if (fd_ < 0) {
        problem_ = "cannot lock data folder " + folder.string() + ": cannot open " + file_.string() + " (" +
                   ErrnoText(errno) + ")";
        return;
    }
    struct stat info {};
    if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem_ = "cannot lock data folder " + folder.string() + ": " + file_.string() + " is not a regular file";
        Release();
        return;
    }
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        if (why == EWOULDBLOCK) {
            state_ = State::InUse;
            const std::string holder = HolderOf(fd_);
            problem_ = "data folder " + folder.string() + " is in use by another game" +
                       (holder.empty() ? std::string() : " (process " + holder + ")");
        } else {
            problem_ = "cannot lock data folder " + folder.string() + ": " + ErrnoText(why);
        }
        Release();
        return;
    }
    state_ = State::Held;
    // Who holds the folder, for the message a second game gives; the lock does not depend on it.
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd_, 0) == 0) {
        [[maybe_unused]] const ssize_t written = pwrite(fd_, pid.data(), pid.size(), 0);
    }
}

DataFolderLock::~DataFolderLock() { Release(); }

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : file_(std::move(other.file_)),
      fd_(std::exchange(other.fd_, -1)),
      state_(std::exchange(other.state_, State::Unavailable)),
      problem_(std::move(other.problem_)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        file_ = std::move(other.file_);
        fd_ = std::exchange(other.fd_, -1);
        state_ = std::exchange(other.state_, State::Unavailable);
        problem_ = std::move(other.problem_);
    }
    return *this;
}

void DataFolderLock::Release() noexcept {
    // Closing the last descriptor of the open file description drops the lock; the file stays
    // (removing it could let a game that has just opened it lock a name nobody else sees).
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

}  // namespace engine
