#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Keeps one game per data folder: an advisory lock (flock) on a file in the folder, held while
// this object lives. The system drops it when the process dies however it ends, so a killed
// game never leaves a stale lock. The lock belongs to one open file description: a second lock
// object on the same folder, in this process or another, sees it as held.
class DataFolderLock {
public:
    enum class State {
        Held,         // this object holds the folder
        InUse,        // another game holds it: nothing in the folder may be written
        Unavailable,  // the lock file cannot be made or locked (see Problem()); nothing is held
    };

    // The file the lock lives in, inside `folder`.
    static constexpr const char* kFileName = "era-runner.lock";

    // Never blocks: takes the lock now or reports who has it. Creates the folder if needed.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State GetState() const { return state_; }
    bool Held() const { return state_ == State::Held; }
    // Why the lock is not held, naming the folder (and the holder's process id when it is known);
    // empty while held.
    const std::string& Problem() const { return problem_; }
    const std::filesystem::path& File() const { return file_; }

private:
    void Release() noexcept;

    std::filesystem::path file_;
    int fd_ = -1;
    State state_ = State::Unavailable;
    std::string problem_;
};

}  // namespace engine
