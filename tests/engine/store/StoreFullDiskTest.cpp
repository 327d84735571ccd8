// A full disk met by a flush, through SQLite's own error path: a file system layer (an SQLite
// VFS over the real one) refuses writes with SQLITE_FULL while the "disk" is full. Runs where a
// small real file system cannot be mounted (StoreWriteFailureTest fills a real one).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The real default VFS with writes refused while `full` is set; the default for as long as it lives.
class FullDiskVfs {
public:
    // Copies the real VFS's struct, so the methods not replaced here stay the real ones. The real
    // VFS has to be looked up before this one is registered as default: afterwards the same lookup
    // would return this one, and Open would call itself.
    FullDiskVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "full-disk-test";
        vfs_.pNext = nullptr;
        // SQLite allocates this many bytes for each file it opens, so the size must cover the
        // header and the real file behind it: an 8-byte header and a real size of 120 would give
        // 128.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = &Open;
        methods_ = {};
        registered_ = sqlite3_vfs_register(&vfs_, 1) == SQLITE_OK;
    }
    // Connections opened through this VFS must be closed by now, since they keep using the struct
    // and its methods.
    ~FullDiskVfs() {
        sqlite3_vfs_unregister(&vfs_);
        // Registering a VFS that is already known only makes it the default again.
        sqlite3_vfs_register(real_, 1);
    }
    // SQLite holds the address of `vfs_`; a copy would be a struct it never registered, and the
    // copy's destructor would make the real VFS the default too early.
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    bool Registered() const { return registered_; }
    // Static because the method table holds plain function pointers, which cannot carry an object.
    // It therefore outlasts an instance, and whoever sets it must clear it.
    static inline bool full = false;

private:
    // The real file follows this header in the memory SQLite hands out.
    struct File {
        // Must stay the first member: SQLite passes an sqlite3_file*, which is cast to File*.
        sqlite3_file base;
        sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->Real(); }

    // Opens the real file in the memory behind the header, then gives SQLite the forwarding table.
    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        sqlite3_file* real = reinterpret_cast<File*>(file)->Real();
        const int rc = real_->xOpen(real_, name, real, flags, outFlags);
        // The test is on pMethods and not on `rc`, because SQLite calls xClose even after a failed
        // open when pMethods is set.
        if (real->pMethods) {
            // One table for every file: the real methods, with writes refused while full.
            methods_ = *real->pMethods;
            // Each forwarder swaps the wrapper for the real file and looks the method up in that
            // file's own table.
            methods_.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
            methods_.xRead = [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
                return Real(f)->pMethods->xRead(Real(f), out, n, at);
            };
            methods_.xWrite = [](sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
                // Only writes are refused, and none of the bytes reach the file. Reads, locks,
                // syncs and truncation go on, so SQLite can still roll back.
                return full ? SQLITE_FULL : Real(f)->pMethods->xWrite(Real(f), in, n, at);
            };
            methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                return Real(f)->pMethods->xTruncate(Real(f), size);
            };
            methods_.xSync = [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); };
            methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                return Real(f)->pMethods->xFileSize(Real(f), size);
            };
            methods_.xLock = [](sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); };
            methods_.xUnlock = [](sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); };
            methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
            };
            methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return Real(f)->pMethods->xFileControl(Real(f), op, arg);
            };
            methods_.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
            methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
                return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
            };
            methods_.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
                return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
            };
            methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
            };
            methods_.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
            methods_.xShmUnmap = [](sqlite3_file* f, int remove) {
                return Real(f)->pMethods->xShmUnmap(Real(f), remove);
            };
            // No memory-mapped reads: every page goes through xRead and xWrite.
            methods_.iVersion = 2;
            methods_.xFetch = nullptr;
            methods_.xUnfetch = nullptr;
            file->pMethods = &methods_;
        } else {
            file->pMethods = nullptr;
        }
        return rc;
    }

    static inline sqlite3_vfs* real_ = nullptr;
    // Every open file points to this table, so it has to outlive them.
    static inline sqlite3_io_methods methods_{};
    sqlite3_vfs vfs_{};
    bool registered_ = false;
};

// One good flush sets the old values, two fail while the disk is full, and a last one succeeds
// once there is room. A second store checks the file in between, and a third at the end.
TEST(StoreFullDisk, AFlushOnAFullDiskSaysSoAndKeepsTheOldValuesAndTheChanges) {
    std::string pattern = (fs::temp_directory_path() / "kvstore-full-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const fs::path path = dir / "prefs.sqlite";
    std::vector<std::string> said;
    {
        // Declared before the store so that it is destroyed after it, when the store's files are
        // closed.
        FullDiskVfs disk;
        ASSERT_TRUE(disk.Registered());
        KeyValueStore store(path, [&said](const std::string& m) { said.push_back(m); });
        store.SetInt("Coin", 100);
        store.SetString("key_skin", R"({"SkinUnlcok":[102],"SkinEquip":[102]})");
        ASSERT_TRUE(store.Flush());

        // Set only after the store is open and flushed, so the failure meets a flush and not the
        // opening.
        FullDiskVfs::full = true;
        store.SetInt("Coin", 5209);
        store.SetString("key_skin", R"({"SkinUnlcok":[102,104],"SkinEquip":[104]})");
        // Enough rows to fill SQLite's page cache, so that pages are written before the commit too.
        for (int i = 0; i < 300; ++i) store.SetString("row" + std::to_string(i), std::string(3000, 'r'));
        EXPECT_FALSE(store.Flush());
        EXPECT_FALSE(store.Flush());
        FullDiskVfs::full = false;
        ASSERT_EQ(said.size(), 1u) << "said once while the disk stays full";
        EXPECT_NE(said[0].find("cannot save store file " + path.string() + ": the disk is full"), std::string::npos)
            << said[0];
        EXPECT_EQ(said[0].find("read-only"), std::string::npos) << said[0];
        {
            // Reads the file through its own connection; the first store's pending values exist
            // only in that store.
            KeyValueStore before(path);
            EXPECT_EQ(before.GetInt("Coin"), 100) << "the old values are intact";
            EXPECT_EQ(before.GetString("key_skin"), R"({"SkinUnlcok":[102],"SkinEquip":[102]})");
            EXPECT_FALSE(before.HasKey("row0"));
        }
        // Takes the bulk back before the retry, so what has to last is the new `Coin` and
        // `key_skin`.
        for (int i = 0; i < 300; ++i) store.DeleteKey("row" + std::to_string(i));
        EXPECT_TRUE(store.Flush()) << "room again: the pending changes go in";
    }
    // The block above has ended, so this store opens through the real VFS again.
    KeyValueStore after(path);
    EXPECT_EQ(after.GetInt("Coin"), 5209);
    EXPECT_EQ(after.GetString("key_skin"), R"({"SkinUnlcok":[102,104],"SkinEquip":[104]})");
    EXPECT_FALSE(after.HasKey("row0"));
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

}  // namespace
}  // namespace engine
