/*
 * Reads whole files into memory under a size bound, and turns the reasons for refusal into text
 * for content errors. ReadBoundedRegularFile opens first and then asks the open descriptor for
 * type and size, so the checks apply to the very file that is read. ReadContentFile wraps it with
 * the content limit and words each failure.
 */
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
    // A negative descriptor from a failed open is accepted and not closed. Copying is deleted
    // because two owners would close the same number twice.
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

FileReadFailure Failed(FileReadFailure::Kind kind, int error = 0) {
    FileReadFailure f;
    f.kind = kind;
    f.error = error;
    return f;
}

FileReadFailure TooLarge(std::uintmax_t size) {
    FileReadFailure f;
    f.kind = FileReadFailure::Kind::TooLarge;
    f.size = size;
    return f;
}

}  // namespace

FileReadFailure ReadBoundedRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes, std::string& bytes) {
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one.
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0) return Failed(FileReadFailure::Kind::CannotOpen, errno);
    struct stat info {};
    // The failure, errno included, is built before fd's destructor runs, so close cannot overwrite
    // the error code.
    if (::fstat(fd.Get(), &info) != 0) return Failed(FileReadFailure::Kind::CannotRead, errno);
    if (!S_ISREG(info.st_mode)) {
        FileReadFailure f = Failed(FileReadFailure::Kind::NotRegular);
        f.mode = info.st_mode;
        return f;
    }
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > maxBytes) return TooLarge(size);
    std::string read(static_cast<size_t>(size), '\0');
    size_t got = 0;
    // Reads one block past the size seen: a file that grew meanwhile is still held to the bound.
    for (;;) {
        // A full buffer does not prove the end of the file; only a read of 0 does. A file of 10000
        // bytes fills the buffer, which grows to 14096, and the next read returns 0. An empty file
        // grows the buffer before its first read.
        if (got == read.size()) {
            if (read.size() > maxBytes) return TooLarge(read.size());
            read.resize(read.size() + 4096);
        }
        const ssize_t n = ::read(fd.Get(), read.data() + got, read.size() - got);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) return Failed(FileReadFailure::Kind::CannotRead, errno);
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    // The last block may reach past the bound without being filled, so the bytes really read are
    // checked once more.
    if (got > maxBytes) return TooLarge(got);
    read.resize(got);
    bytes = std::move(read);
    return {};
}

// `error` is written only on failure; Resources::ReadText and its callers rely on that.
bool ReadContentFile(const std::filesystem::path& file, std::string& bytes, std::string& error) {
    const FileReadFailure failure = ReadBoundedRegularFile(file, kMaxContentFileBytes, bytes);
    switch (failure.kind) {
        case FileReadFailure::Kind::None: return true;
        case FileReadFailure::Kind::CannotOpen:
            error = std::string("cannot be opened (") + std::strerror(failure.error) + ")";
            break;
        case FileReadFailure::Kind::CannotRead:
            error = std::string("cannot be read (") + std::strerror(failure.error) + ")";
            break;
        case FileReadFailure::Kind::NotRegular:
            error = "not a regular file (a FIFO, device, socket or folder); content files must be regular files";
            break;
        // This text repeats the value of kMaxContentFileBytes, so the two must change together.
        case FileReadFailure::Kind::TooLarge: error = "larger than 64 MB"; break;
    }
    return false;
}

// A path without a slash comes back whole; one that ends in a slash gives an empty name.
std::string LastPathSegment(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace engine
