/*
 * Replaces and reads whole files, accepting only regular ones, and turns errno values into text
 * for the error messages. ReplaceFile fills a temporary file through WriteAll and renames it over
 * the target, with a Descriptor owning the open file until it is closed by hand. ReadRegularFile
 * leaves the reading to the engine and puts its failures into words. No state is kept between
 * calls.
 */
#include "app/SafeFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/resources/ContentFile.h"

namespace app {

namespace {

// Gives an empty string for a regular file, which NotARegularFile passes on as "nothing wrong".
std::string KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    return S_ISREG(mode) ? std::string() : "not a regular file";
}

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    // Hands the descriptor over and leaves -1 behind, so the destructor does not close it a second
    // time.
    int Release() { return std::exchange(fd, -1); }
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // A write may take only part: of 10 bytes it may accept 4, and the loop goes on with the
        // other 6.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;  // a regular file that takes nothing has no room
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

std::string SystemErrorText(int error) {
    if (error == ENOSPC) return "disk full";
    if (error == EDQUOT) return "disk quota exceeded";
    if (error == EFBIG) return "file too large for this system's limit";
    return std::strerror(error);
}

std::string NotARegularFile(const std::filesystem::path& path) {
    struct stat info {};
    // A failed stat gives the same empty answer as a regular file; the caller's own open then
    // reports the reason.
    if (::stat(path.c_str(), &info) != 0) return {};
    return KindOf(info.st_mode);
}

bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes, const std::string& what,
                 std::string& error) {
    namespace fs = std::filesystem;
    // A link stays a link: the file it points at is the one replaced.
    fs::path target = file;
    // The error_code overloads report failure through ec instead of throwing.
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(file, ec))) {
        const fs::path resolved = fs::weakly_canonical(file, ec);
        if (!ec) target = resolved;
    }
    const std::string name = what + " " + file.string();
    struct stat info {};
    const bool existed = ::stat(target.c_str(), &info) == 0;
    if (existed && !S_ISREG(info.st_mode)) {
        error = name + " is " + KindOf(info.st_mode) + ", not a regular file; nothing was written to it";
        return false;
    }
    // It stands in the target's own folder because rename works only within one file system. For
    // report.json and process 4242 the name is .report.json.tmp-4242.
    const fs::path temp =
        target.parent_path() / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()));
    ::unlink(temp.c_str());  // one left by an earlier run of the same process id
    // O_EXCL makes the open fail if anything, even a link, already has this name.
    Descriptor out{::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)};
    if (out.fd < 0) {
        error = "cannot write " + name + ": " + SystemErrorText(errno);
        return false;
    }
    // The && chain stops at the first failing step, so errno belongs to that step. An existing
    // file's permissions are carried over, and fsync comes before the rename so that the new name
    // never stands for data not yet flushed.
    const bool written =
        WriteAll(out.fd, bytes) && (!existed || ::fchmod(out.fd, info.st_mode & 07777) == 0) && ::fsync(out.fd) == 0;
    // Saved now, because the close below may overwrite errno.
    const int writeErrno = errno;
    // Closed by hand, since close can still report a failed write, which the destructor would
    // ignore.
    const bool closed = ::close(out.Release()) == 0;
    if (!written || !closed || ::rename(temp.c_str(), target.c_str()) != 0) {
        // When the writing went well, errno comes from the close or the rename and must be read
        // before unlink changes it.
        const int failure = !written ? writeErrno : errno;
        ::unlink(temp.c_str());
        error = "cannot write " + name + ": " + SystemErrorText(failure) +
                (existed ? "; the old file is left as it was" : std::string());
        return false;
    }
    return true;
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, int64_t maxBytes, const std::string& what,
                                           std::string& error) {
    const std::string name = what + " " + file.string();
    std::string text;
    // A negative limit becomes 0; cast directly to the unsigned type, -1 would turn into a huge
    // limit.
    const engine::FileReadFailure failure =
        engine::ReadBoundedRegularFile(file, static_cast<std::uintmax_t>(std::max<int64_t>(maxBytes, 0)), text);
    switch (failure.kind) {
        case engine::FileReadFailure::Kind::None: return text;
        case engine::FileReadFailure::Kind::CannotOpen:
        case engine::FileReadFailure::Kind::CannotRead:
            error = "cannot read " + name + ": " + SystemErrorText(failure.error);
            break;
        case engine::FileReadFailure::Kind::NotRegular:
            error = name + " is " + KindOf(static_cast<mode_t>(failure.mode)) + ", not a regular file";
            break;
        case engine::FileReadFailure::Kind::TooLarge:
            error = name + " is " + std::to_string(failure.size) + " bytes; it may be at most " +
                    std::to_string(maxBytes) + " bytes";
            break;
    }
    return std::nullopt;
}

bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t code = 0;
        uint32_t least = 0;
        // The lead byte gives the length, its payload bits and the least code that needs this
        // length. For C3 A9 the payload is 3, and the next byte makes it (3 << 6) | 0x29 = 0xE9.
        if ((c & 0xE0) == 0xC0) {
            length = 2, code = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, code = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, code = c & 0x07, least = 0x10000;
        } else {
            // A continuation byte in lead position, or F8 and above.
            return false;
        }
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // C0 80 decodes to 0, below 0x80, so it is overlong; ED A0 80 gives the surrogate 0xD800;
        // F4 90 80 80 gives 0x110000, past the end.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

}  // namespace app
