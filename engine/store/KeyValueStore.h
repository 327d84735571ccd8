#pragma once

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
    // write is loaded read-only and said so once; changes then stay in memory.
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
    bool Flush();
    bool IsPersistent() const;
    bool IsReadOnly() const { return readOnly_; }
    const std::filesystem::path& Path() const;
    // Sorted by byte order.
    std::vector<std::string> Keys() const;

private:
    using Value = std::variant<int, float, std::string>;

    struct DatabaseCloser {
        void operator()(sqlite3* db) const noexcept;
    };
    using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

    void Open();
    Database Connect(int flags) const;
    void LoadExisting(Database db);
    void StartFresh();
    void Adopt(Database db, bool createTables);
    void Load(sqlite3* db);
    void SetAsideBadRows();
    bool LoadReadOnly();
    void UseReadOnly();
    Database ConnectUri(const std::string& uri) const;
    std::filesystem::path MoveAside() const;
    void Set(const std::string& key, Value value);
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
    // DeleteAll() since the last flush: the flush clears the table before applying pending_.
    bool clearPending_ = false;
    // Loaded from a file the game may not write: changes stay in memory, said once at open.
    bool readOnly_ = false;
    // Rows the last load could not read, set aside by SetAsideBadRows().
    struct BadRow {
        long long rowid = 0;
        std::string reason;   // names the key
        std::string columns;  // every column as SQL text
    };
    std::vector<BadRow> badRows_;
};

} // namespace engine
