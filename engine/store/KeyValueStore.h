#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine {

// Typed entries under text keys; reads and writes are served from memory, Flush() writes changed
// entries (sets and deletes) in one transaction, so the file always holds the state of some
// complete flush, even if the process is killed mid-write.
// Not thread-safe: use one store from one thread.
class KeyValueStore {
public:
    // Opens (or creates) the database file at `path`, creating parent folders. A file that is
    // corrupt or is not a store is reported through `onError`, renamed aside to
    // path + ".corrupt-<YYYYmmdd-HHMMSS>[-N]" (never overwriting anything) and an empty store is
    // started in its place. Rows that cannot be read (a bad kind, a missing value) cost only
    // themselves: they are written, with their keys, to path + ".bad-rows-<time>.txt", removed
    // from the file, reported, and the other entries load. A file or folder the game may not
    // write is loaded read-only and said so once; changes then stay in memory. On a full disk the
    // entries load the same way, the full disk is said, and each flush tries the file again.
    // Only a regular file (or none, which is created) is opened: a FIFO, a device or a folder at
    // the path (or at a companion file's) is named and the store works in memory.
    // Never throws: if no file can be used, the store works in memory only
    // (IsPersistent() is false) and says so through `onError`. Without a callback, errors go to
    // stderr so they are never silently lost.
    // An empty path (or SQLite's ":memory:") asks for a store in memory only: IsPersistent() is
    // false, nothing is reported and Flush() has nothing to write.
    explicit KeyValueStore(std::filesystem::path path, std::function<void(const std::string&)> onError = {});
    // Does not flush: unflushed writes are lost like in a crash; callers flush explicitly.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool HasKey(const std::string& key) const;
    // An entry of another type reads as the default.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes all changes since the last successful flush in one transaction. On failure (including
    // a store that fell back to memory) returns false, reports through onError and keeps the
    // changes pending for the next try.
    // A failure that repeats the previous one is not reported again.
    bool Flush();
    // The last save before the process ends: a flush that fails for a reason that may pass
    // (another program holding the file's write lock, a full disk) is retried until `patience`
    // has passed, counted from the first call, so several calls wait that long in total. When
    // it gives up it reports exactly which keys are not saved.
    static constexpr std::chrono::milliseconds kExitPatience{3000};
    bool FlushBeforeExit(std::chrono::milliseconds patience = kExitPatience);
    // Keys whose changes are not in the file yet, sorted (a DeleteAll() pending shows as
    // DeleteAllPending()).
    std::vector<std::string> UnsavedKeys() const;
    bool DeleteAllPending() const { return clearPending_; }
    bool IsPersistent() const;
    bool IsReadOnly() const { return readOnly_; }
    const std::filesystem::path& Path() const;
    // Sorted by byte order.
    std::vector<std::string> Keys() const;

    using Value = std::variant<int, float, std::string>;
    // Every entry with its typed value, sorted by key (a recording keeps the player's data).
    std::vector<std::pair<std::string, Value>> Entries() const;

private:
    struct DatabaseCloser {
        void operator()(sqlite3* db) const noexcept;
    };
    using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

    void Open();
    void OpenForWriting();
    Database Connect(int flags) const;
    void LoadExisting(Database db);
    void StartFresh();
    void Adopt(Database db, bool createTables);
    void Load(sqlite3* db);
    void SetAsideBadRows();
    bool LoadReadOnly();
    void UseReadOnly();
    // Opens the file for writing again after a full disk kept it from being opened so; throws
    // a StoreError while it still cannot.
    void Reconnect();
    // Notes why a flush failed; reports `message` unless the reason repeats the last one reported.
    void ReportFailure(const std::string& reason, const std::string& message);
    Database ConnectUri(const std::string& uri) const;
    std::filesystem::path MoveAside() const;
    void Set(const std::string& key, Value value);
    // Records a change in pending_, reusing a spare node for a key not pending yet, so that a
    // write in a frame of play allocates nothing (while spare nodes last).
    void Stage(const std::string& key, std::optional<Value> change);
    // Empties pending_, keeping its nodes as spares.
    void DropPending();
    void WriteChanges();
    void Report(const std::string& message) const;

    std::filesystem::path path_;
    std::function<void(const std::string&)> onError_;
    Database db_;
    std::map<std::string, Value> entries_;
    // Asked for by an empty path: a memory-only store that is not a failure.
    bool memoryByRequest_ = false;
    // Changes since the last flush: a value to write, or nullopt for a delete.
    std::map<std::string, std::optional<Value>> pending_;
    std::vector<std::map<std::string, std::optional<Value>>::node_type> spareNodes_;
    std::vector<std::map<std::string, Value>::node_type> spareEntries_;
    // DeleteAll() since the last flush: the flush clears the table before applying pending_.
    bool clearPending_ = false;
    // Loaded from a file the game may not write: changes stay in memory, said once at open.
    bool readOnly_ = false;
    // The disk was full when the store was opened: each flush tries to open the file again.
    bool waitingForRoom_ = false;
    // Why the last flush failed, and the failure last reported (a repeat is not), in a few words.
    std::string lastReason_;
    std::string reportedReason_;
    // Set by the first FlushBeforeExit(): later ones wait no longer than it.
    std::optional<std::chrono::steady_clock::time_point> exitDeadline_;
    std::string lostReported_;
    // Rows the last load could not read, set aside by SetAsideBadRows().
    struct BadRow {
        long long rowid = 0;
        std::string reason;   // names the key
        std::string columns;  // every column as SQL text
    };
    std::vector<BadRow> badRows_;
};

}  // namespace engine
