#include "engine/resources/ContentFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// Closes the descriptor on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

bool ReadContentFile(const std::filesystem::path& file, std::string& bytes, std::string& error) {
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one.
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0) {
        error = std::string("cannot be opened (") + std::strerror(errno) + ")";
        return false;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        error = std::string("cannot be read (") + std::strerror(errno) + ")";
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "not a regular file (a FIFO, device, socket or folder); content files must be regular files";
        return false;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxContentFileBytes) {
        error = "larger than 64 MB";
        return false;
    }
    std::string read(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    while (done < read.size()) {
        const ssize_t n = ::read(fd.Get(), read.data() + done, read.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::string("cannot be read (") + std::strerror(errno) + ")";
            return false;
        }
        if (n == 0) break;  // shrank while being read: what is there is the file
        done += static_cast<size_t>(n);
    }
    read.resize(done);
    bytes = std::move(read);
    return true;
}

}  // namespace engine
