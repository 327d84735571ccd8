// The store when its file cannot be written for a while (another program holding the write
// lock, a full disk) or is not a file at all (a FIFO, a device): changes stay pending, the next
// flush writes them all, and what is not saved is said.
#include "engine/store/KeyValueStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Gives each test a fresh temporary directory, a store path in it and a list of what the stores
// said. Stores opened through Open() share that list, so a count of `errors_` covers the readers a
// test opens as well as the store under test.
class StoreWriteFailureTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kvstore-fail-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so the string must be writable and is read
        // only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = dir_ / "prefs.sqlite";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    // The callback keeps `this`, so a store from here must not outlive the fixture.
    KeyValueStore Open(const fs::path& path) {
        return KeyValueStore(path, [this](const std::string& message) { errors_.push_back(message); });
    }
    KeyValueStore Open() { return Open(path_); }
    std::string Said() const {
        std::string all;
        for (const std::string& e : errors_) all += e + "\n";
        return all;
    }

    fs::path dir_;
    fs::path path_;
    std::vector<std::string> errors_;
};

// What a played game holds, in short: a counter, a float and the JSON records.
void Earn(KeyValueStore& store, int coins) {
    store.SetInt("Coin", coins);
    // Cycles through 0, 0.25, 0.5 and 0.75, which a float holds exactly, so tests can compare with
    // ==. For 5109 coins the remainder is 1 and the value 0.25; for 200 it is 0.
    store.SetFloat("key_GiftProgress", 0.25f * static_cast<float>(coins % 4));
    store.SetString("key_skin", R"({"owned":[1,2],"equipped":2,"coins":)" + std::to_string(coins) + "}");
}

// Another program's connection holding the file's write lock (as `sqlite3 prefs.sqlite
// 'BEGIN EXCLUSIVE; ...'` left open does) until Release().
class WriteLockHolder {
public:
    explicit WriteLockHolder(const fs::path& path) {
        EXPECT_EQ(sqlite3_open(path.string().c_str(), &db_), SQLITE_OK);
        // EXCLUSIVE takes the lock at once and not at the first write, so it is held when the
        // constructor returns. EXPECT is used because ASSERT returns from the function, which a
        // constructor does not allow.
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    }
    ~WriteLockHolder() {
        Release();
        sqlite3_close(db_);
    }
    void Release() {
        // Autocommit is off only inside a transaction, so a second call, such as the destructor's
        // after an explicit release, does nothing.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }

private:
    sqlite3* db_ = nullptr;
};

// `LevelID` goes from 1 to 2 while blocked and to 3 afterwards, so the final check shows that the
// latest value is written and not one kept from a failed flush.
TEST_F(StoreWriteFailureTest, AFlushBlockedByAnotherProgramKeepsEverythingForTheNextOne) {
    {
        KeyValueStore store = Open();
        Earn(store, 100);
        store.SetInt("LevelID", 1);
        store.SetString("doomed", "deleted while blocked");
        ASSERT_TRUE(store.Flush());
        {
            WriteLockHolder holder(path_);
            Earn(store, 200);
            store.DeleteKey("doomed");
            EXPECT_FALSE(store.Flush());
            // More play while the file is still blocked: a second failure, said once only.
            store.SetInt("LevelID", 2);
            store.SetString("new", "first written while blocked");
            EXPECT_FALSE(store.Flush());
            ASSERT_EQ(errors_.size(), 1u) << Said();
            EXPECT_NE(errors_[0].find(path_.string()), std::string::npos) << errors_[0];
            EXPECT_NE(errors_[0].find("another program holds its write lock"), std::string::npos) << errors_[0];
            // The list covers changes from before and after the first failed flush, and the
            // deleted key counts as unsaved too. Names come in byte order, capitals first.
            EXPECT_EQ(store.UnsavedKeys(),
                      (std::vector<std::string>{"Coin", "LevelID", "doomed", "key_GiftProgress", "key_skin", "new"}));
            // The file keeps the last flush meanwhile.
            KeyValueStore reader = Open();
            // Reading works beside the open exclusive transaction, which SQLite allows in
            // write-ahead log mode.
            EXPECT_EQ(reader.GetInt("Coin"), 100);
            EXPECT_EQ(reader.GetInt("LevelID"), 1);
            EXPECT_TRUE(reader.HasKey("doomed"));
        }
        // The holder went out of scope with the block above, so the lock is free here.
        store.SetInt("LevelID", 3);
        ASSERT_TRUE(store.Flush()) << Said();
        EXPECT_TRUE(store.UnsavedKeys().empty());
    }
    KeyValueStore reopened = Open();
    EXPECT_EQ(reopened.GetInt("Coin"), 200);
    EXPECT_EQ(reopened.GetFloat("key_GiftProgress"), 0.0f);
    EXPECT_EQ(reopened.GetString("key_skin"), R"({"owned":[1,2],"equipped":2,"coins":200})");
    EXPECT_EQ(reopened.GetInt("LevelID"), 3);
    EXPECT_EQ(reopened.GetString("new"), "first written while blocked");
    EXPECT_FALSE(reopened.HasKey("doomed"));
    // Still the one message from the blocked flush: neither the successful flush nor the reopening
    // added any.
    EXPECT_EQ(errors_.size(), 1u) << Said();
}

TEST_F(StoreWriteFailureTest, TheLastSaveWaitsForALockThatIsLetGo) {
    KeyValueStore store = Open();
    Earn(store, 1);
    ASSERT_TRUE(store.Flush());
    auto holder = std::make_unique<WriteLockHolder>(path_);
    Earn(store, 5109);
    // Lets go after 600 ms, well within the 5000 ms the save may wait, so the save must keep
    // trying past its first refusal.
    std::thread release([&holder] {
        std::this_thread::sleep_for(600ms);
        holder->Release();
    });
    const bool saved = store.FlushBeforeExit(5000ms);
    // Joined before the holder is reset, because the thread uses it, and before any check on the
    // result.
    release.join();
    holder.reset();
    EXPECT_TRUE(saved) << Said();
    // A second store reads the file itself, so the value cannot come from the first store's
    // memory.
    EXPECT_EQ(Open().GetInt("Coin"), 5109);
}

TEST_F(StoreWriteFailureTest, TheLastSaveGivesUpInBoundedTimeAndNamesTheLostKeys) {
    KeyValueStore store = Open();
    Earn(store, 1);
    store.SetInt("LevelID", 1);
    ASSERT_TRUE(store.Flush());
    // Declared after the store, so the lock is released before the store is destroyed.
    WriteLockHolder holder(path_);
    Earn(store, 5109);
    store.SetInt("LevelID", 4);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(store.FlushBeforeExit(500ms));
    // A second call (the game's quit, then the application's) waits no longer in total.
    EXPECT_FALSE(store.FlushBeforeExit(500ms));
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lower bound shows that the first call used its whole 500 ms; the upper one leaves room
    // for a slow machine.
    EXPECT_GE(waited, 500ms);
    EXPECT_LT(waited, 2000ms);
    // Two messages for two calls: the last one gives up and names the keys, and the second call
    // repeats neither.
    ASSERT_EQ(errors_.size(), 2u) << Said();
    const std::string& lost = errors_[1];
    EXPECT_NE(lost.find("store file " + path_.string() + ": gave up saving: another program holds its write lock"),
              std::string::npos)
        << lost;
    EXPECT_NE(lost.find(R"("Coin", "LevelID", "key_GiftProgress", "key_skin")"), std::string::npos) << lost;
}

TEST_F(StoreWriteFailureTest, TheLastSaveOfAStoreInMemoryNamesTheLostKeysAtOnce) {
    fs::create_directories(path_);  // a folder where the file should be
    KeyValueStore store = Open();
    ASSERT_FALSE(store.IsPersistent());
    // Set, delete all, set again: the message must name `Coin` as a change of its own and the
    // deletion for everything else.
    store.SetInt("Coin", 7);
    store.DeleteAll();
    store.SetInt("Coin", 8);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(store.FlushBeforeExit(2000ms));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms) << "nothing to wait for";
    ASSERT_FALSE(errors_.empty());
    EXPECT_NE(errors_.back().find(R"(not saved: the store is in memory only; these changes are lost: "Coin" and )"
                                  "the deletion of every other entry"),
              std::string::npos)
        << errors_.back();
}

// Not a file the store can use: said with what it is, and the game goes on in memory without
// blocking on it.
TEST_F(StoreWriteFailureTest, OnlyARegularFileIsOpened) {
    struct Case {
        const char* name;
        const char* atSuffix;  // where the odd file is: the store path or a companion
        // A plain function pointer, so the lambdas in the table capture nothing and get the path
        // as an argument.
        void (*make)(const fs::path& at);
        const char* said;
    };
    const Case cases[] = {
        {"a FIFO", "", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }, "is a FIFO"},
        {"a link to /dev/zero", "", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
         "(a link to /dev/zero) is a character device"},
        {"a link to /dev/full", "", [](const fs::path& at) { fs::create_symlink("/dev/full", at); },
         "(a link to /dev/full) is a character device"},
        {"a FIFO as the write-ahead log", "-wal", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); },
         "is a FIFO"},
        {"a FIFO as the rollback journal", "-journal",
         [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }, "is a FIFO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts in a new directory, so an odd file left by one case cannot affect the
        // next.
        TearDown();
        SetUp();
        errors_.clear();
        // The suffix is added to the whole name, giving for example `prefs.sqlite-wal`.
        const fs::path at = path_.string() + c.atSuffix;
        c.make(at);
        // Looks at a link itself and not at its target, so the comparison at the end notices a
        // link that was replaced by a file.
        const fs::file_status before = fs::symlink_status(at);
        // The store opens in a child with an alarm, so that one that blocks fails the test
        // instead of hanging it.
        const fs::path saidFile = dir_ / "said.txt";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // SIGALRM ends a child that is still blocked after 10 seconds; the parent then sees a
            // signal and not an exit, and WIFEXITED is false.
            alarm(10);
            std::ofstream log(saidFile);
            KeyValueStore store(path_, [&log](const std::string& m) { log << m << '\n' << std::flush; });
            store.SetInt("Coin", 3);
            // _exit runs no destructors and none of the test framework's cleanup in the child,
            // which is why the log is flushed after each message.
            _exit(store.IsPersistent() ? 1 : store.GetInt("Coin") != 3 ? 2 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "opening the store blocked";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the store is persistent, 2: a change was not kept in memory";
        std::vector<std::string> said;
        std::ifstream in(saidFile);
        for (std::string line; std::getline(in, line);) said.push_back(line);
        ASSERT_EQ(said.size(), 1u) << (said.empty() ? "" : said.back());
        // The space after the path matters: for a companion file the message must name
        // `prefs.sqlite-wal`, not just the store.
        EXPECT_NE(said[0].find(at.string() + " "), std::string::npos) << said[0];
        EXPECT_NE(said[0].find(std::string(c.said) + ", not a regular file; progress is kept in memory only"),
                  std::string::npos)
            << said[0];
        EXPECT_EQ(fs::symlink_status(at).type(), before.type()) << "left as it was";
        // The dot sets apart a file renamed to `prefs.sqlite.` plus something; companions continue
        // with a dash and do not match.
        for (const auto& entry : fs::directory_iterator(dir_))
            EXPECT_FALSE(entry.path().filename().string().starts_with("prefs.sqlite."))
                << "moved aside: " << entry.path();
    }
}

// A small real file system filled to the last byte, in a mount namespace of a child process so
// that nothing outlives the test. Skipped where mounting is refused.
TEST_F(StoreWriteFailureTest, AFullDiskIsSaidAsSuchAndTheChangesWaitForRoom) {
    const fs::path disk = dir_ / "disk";
    fs::create_directories(disk);
    const fs::path said = dir_ / "said.txt";
    const fs::path file = disk / "prefs.sqlite";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A mount namespace alone needs privileges; with a new user namespace as well, an ordinary
        // user may get one where the system permits it.
        if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(77);
        // Makes the mounts private first, so that the small disk does not spread back to the
        // parent's namespace.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(77);
        if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0) _exit(77);
        std::ofstream log(said);
        const auto record = [&log](const std::string& m) { log << m << '\n' << std::flush; };
        const fs::path filler = disk / "filler";
        // To the last byte: a page at a time, then a byte at a time.
        const auto fill = [&filler] {
            // Each loop ends at the first write that fails or is cut short. The single bytes then
            // use up what was too small for a whole block.
            const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const std::string block(4096, 'x');
            for (const std::size_t size : {block.size(), std::size_t{1}}) {
                while (write(fd, block.data(), size) == static_cast<ssize_t>(size)) {}
            }
            close(fd);
        };
        {
            KeyValueStore store(file, record);
            Earn(store, 1);
            store.SetInt("LevelID", 1);
            if (!store.Flush()) _exit(10);
        }
        // The first store is closed by now, so the next one has to open its file with no room
        // left.
        fill();
        record("-- open on the full disk");
        {
            KeyValueStore store(file, record);
            // A full disk must not stop the old values from being read.
            if (store.GetInt("Coin") != 1 || store.GetInt("LevelID") != 1) _exit(11);
            Earn(store, 3);
            // 200 rows of 2000 characters are about 400 KB, on a disk of 1 MB that is already
            // full.
            for (int i = 0; i < 200; ++i) store.SetString("row" + std::to_string(i), std::string(2000, 'r'));
            if (store.Flush()) _exit(12);
            for (int i = 0; i < 200; ++i) store.DeleteKey("row" + std::to_string(i));
            // The rows are gone again, but the filler is still there, so even the few small
            // changes find no room.
            if (store.Flush()) _exit(13);
            record("-- room made");
            fs::remove(filler);
            store.SetInt("LevelID", 2);
            if (!store.Flush()) _exit(14);
            record("-- full again while open");
            // Fills the disk again under an open store, so this time the failure comes from a
            // flush and not from opening.
            fill();
            Earn(store, 4);
            for (int i = 0; i < 200; ++i) store.SetString("row" + std::to_string(i), std::string(2000, 'r'));
            if (store.Flush()) _exit(15);
            fs::remove(filler);
            for (int i = 0; i < 200; ++i) store.DeleteKey("row" + std::to_string(i));
            if (!store.Flush()) _exit(16);
        }
        KeyValueStore store(file, record);
        // `Coin` is from the last round and `LevelID` from the one before, so both successful
        // flushes are checked.
        if (store.GetInt("Coin") != 4 || store.GetInt("LevelID") != 2 || store.HasKey("row0")) _exit(17);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Comes before the checks on the log, which has no messages when mounting was refused.
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot mount a small file system here";
    std::ifstream in(said);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    ASSERT_EQ(WEXITSTATUS(status), 0) << "10: the first flush failed, 11: the old values are not intact, 12 and 13: a "
                                         "flush on the full disk succeeded, 14: the flush after room was made failed, "
                                         "15: a flush succeeded on the disk full again, 16: the flush after that "
                                         "failed, 17: not everything was written\n"
                                      << all;
    EXPECT_EQ(all.find("read-only"), std::string::npos) << all;
    // Three markers and two messages: one for the opening on the full disk, one for the flush
    // after the second filling. The failed flushes of the first round add none.
    ASSERT_EQ(lines.size(), 5u) << all;
    EXPECT_EQ(lines[0], "-- open on the full disk");
    EXPECT_NE(lines[1].find("cannot open store file " + file.string() + " for writing: the disk is full"),
              std::string::npos)
        << all;
    EXPECT_EQ(lines[2], "-- room made") << "a repeated failure is said once";
    EXPECT_EQ(lines[3], "-- full again while open");
    EXPECT_NE(lines[4].find("cannot save store file " + file.string() + ": the disk is full"), std::string::npos)
        << all;
}

}  // namespace
}  // namespace engine
