/*
 * Exercises a typed key-value store kept in an SQLite file, from ordinary values to damaged files
 * and paths it cannot use. The fixture gives a test its own temporary folder and gathers the
 * messages the store reports, so both the data and what was said about it can be checked. Changes
 * stay in memory until Flush writes them, which is why many tests change and flush a store in an
 * inner block, let it go, and then open the same file again. Several loops over cases rebuild the
 * folder for each round, and two tests fork a child to be killed or to run without root's rights.
 */
#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <variant>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an empty
// string, not as an error.
std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Replaces the whole file; the bytes are on their way to the system once the stream closes at the
// end of the function, so the path can be opened right after the call.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL against a file with plain SQLite, to build databases the store did not write.
void RunSql(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // The message is copied and the database closed before the assertion, because a failing
    // ASSERT_EQ returns at once and would skip the clean-up.
    const std::string error = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << error;
}

// Tests that loop over cases call TearDown and SetUp themselves to get a new folder per round.
// Neither of them empties errors_, so a loop that counts messages has to clear it too.
class KeyValueStoreTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's in place, so the pattern has to be a mutable
        // string and holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "kvstore-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = dir_ / "prefs.sqlite";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // The callback holds a pointer to the fixture, so the store must not outlive it. Messages from
    // successive stores add up in errors_: a count checked after reopening includes those from the
    // first opening.
    KeyValueStore Open(const fs::path& path) {
        return KeyValueStore(path, [this](const std::string& message) { errors_.push_back(message); });
    }
    KeyValueStore Open() { return Open(path_); }

    // Names in the test folder that start with `prefix`, sorted.
    std::vector<fs::path> FilesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            if (entry.path().filename().string().starts_with(prefix)) {
                found.push_back(entry.path());
            }
        }
        // Directory iteration comes in no specified order, so the names are sorted to give tests a
        // stable one.
        std::sort(found.begin(), found.end());
        return found;
    }
    // The moved-aside store files, without the SQLite companions that may travel with them.
    std::vector<fs::path> AsideFiles() const {
        // The dot before "corrupt" matters: a live store's companions, such as prefs.sqlite-wal,
        // do not match this prefix. Dropping the suffixes below leaves one entry per database
        // moved aside.
        std::vector<fs::path> files = FilesStartingWith("prefs.sqlite.corrupt-");
        std::erase_if(files, [](const fs::path& file) {
            const std::string name = file.string();
            return name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
        });
        return files;
    }

    fs::path dir_;
    fs::path path_;
    std::vector<std::string> errors_;
};

using Value = std::variant<int, float, std::string>;

// The name doubles as the key the value is stored under, so names must differ within the table.
struct StoredCase {
    const char* name;
    Value value;
};

// The values sit at the edges where a conversion would show: the limits of int, a whole number
// held as float, negative zero, NaN and the infinities. The text with a NUL needs the s suffix,
// since a plain literal would be cut to "a" when turned into a string.
std::vector<StoredCase> StoredCases() {
    return {
        {"int zero", 0},
        {"int min", std::numeric_limits<int>::min()},
        {"int max", std::numeric_limits<int>::max()},
        {"int negative", -42},
        {"float fraction", 0.1f},
        {"float negative zero", -0.0f},
        {"float integral", 16777216.0f},
        {"float max", std::numeric_limits<float>::max()},
        {"float smallest denormal", std::numeric_limits<float>::denorm_min()},
        {"float infinity", std::numeric_limits<float>::infinity()},
        {"float minus infinity", -std::numeric_limits<float>::infinity()},
        {"float nan", std::numeric_limits<float>::quiet_NaN()},
        {"text empty", ""s},
        {"text plain", "hello"s},
        {"text chinese", "金币"s},
        {"text with nul", "a\0b"s},
        {"text json", R"({"day":3,"list":[1,2]})"s},
        {"text long", std::string(100000, 'x')},
    };
}

// None of the stored cases uses these three values, so getting one back proves that the default
// was returned and not a converted entry.
constexpr int kIntSentinel = 123456;
constexpr float kFloatSentinel = -777.5f;
constexpr const char* kTextSentinel = "sentinel";

// Reads `key` as the type of `expected` and checks the exact value (bits for floats), and that
// reading it as either other type gives the default.
void ExpectStored(const KeyValueStore& store, const std::string& key, const Value& expected) {
    SCOPED_TRACE(key);
    // Checked first because a missing key would also give the defaults. The assertion leaves only
    // this helper, so the calling test goes on to its next key.
    ASSERT_TRUE(store.HasKey(key));
    if (const int* i = std::get_if<int>(&expected)) {
        EXPECT_EQ(store.GetInt(key, kIntSentinel), *i);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat(key, kFloatSentinel)),
                  std::bit_cast<std::uint32_t>(kFloatSentinel));
        EXPECT_EQ(store.GetString(key, kTextSentinel), kTextSentinel);
    } else if (const float* f = std::get_if<float>(&expected)) {
        // Comparing bits makes NaN equal to itself and tells -0.0f from 0.0f, neither of which ==
        // would do.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat(key, kFloatSentinel)), std::bit_cast<std::uint32_t>(*f));
        EXPECT_EQ(store.GetInt(key, kIntSentinel), kIntSentinel);
        EXPECT_EQ(store.GetString(key, kTextSentinel), kTextSentinel);
    } else {
        EXPECT_EQ(store.GetString(key, kTextSentinel), std::get<std::string>(expected));
        EXPECT_EQ(store.GetInt(key, kIntSentinel), kIntSentinel);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat(key, kFloatSentinel)),
                  std::bit_cast<std::uint32_t>(kFloatSentinel));
    }
}

void Store(KeyValueStore& store, const std::string& key, const Value& value) {
    // The alternative held by the variant picks the setter, so the entry gets the type
    // ExpectStored will ask for. The last branch takes whatever is neither int nor float, so a new
    // alternative in Value would end up in SetString.
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) {
                store.SetInt(key, v);
            } else if constexpr (std::is_same_v<T, float>) {
                store.SetFloat(key, v);
            } else {
                store.SetString(key, v);
            }
        },
        value);
}

TEST_F(KeyValueStoreTest, TypedValuesReadBackExactlyBeforeAndAfterReopen) {
    const std::vector<StoredCase> cases = StoredCases();
    {
        KeyValueStore store = Open();
        ASSERT_TRUE(store.IsPersistent());
        for (const StoredCase& c : cases) {
            Store(store, c.name, c.value);
        }
        // Read in a second loop, after all the writes, so that a later key disturbing an earlier
        // one would show. At this point nothing has been flushed.
        for (const StoredCase& c : cases) {
            ExpectStored(store, c.name, c.value);
        }
        ASSERT_TRUE(store.Flush());
    }
    KeyValueStore reopened = Open();
    for (const StoredCase& c : cases) {
        ExpectStored(reopened, c.name, c.value);
    }
    // One key per case, 18 in all: an extra or merged row would change the count.
    EXPECT_EQ(reopened.Keys().size(), cases.size());
    EXPECT_EQ(errors_, std::vector<std::string>{});
}

TEST_F(KeyValueStoreTest, FloatRowWithoutExactBitsReadsItsRealColumn) {
    // Rows written before floats kept their bits carry the value in the REAL column only.
    {
        KeyValueStore store = Open();
        store.SetFloat("plain", 2.5f);
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        ASSERT_TRUE(store.Flush());
    }
    // This leaves the rows with their REAL column only, as the older rows were. It runs after the
    // block has closed the store, so the edit meets no open connection.
    RunSql(path_, "UPDATE entries SET ivalue = NULL;");
    KeyValueStore reopened = Open();
    EXPECT_EQ(reopened.GetFloat("plain"), 2.5f);
    // SQLite stores a NaN bound as a REAL as NULL, so this row may hold no number at all. The
    // default of 0.0f is passed so that a fallback to it could not pass for NaN.
    EXPECT_TRUE(std::isnan(reopened.GetFloat("nan", 0.0f)));
    EXPECT_EQ(errors_, std::vector<std::string>{});
}

TEST_F(KeyValueStoreTest, MissingKeyReadsTheDefault) {
    KeyValueStore store = Open();
    EXPECT_FALSE(store.HasKey("absent"));
    EXPECT_EQ(store.GetInt("absent", 7), 7);
    EXPECT_EQ(store.GetFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("absent", "fallback"), "fallback");
}

TEST_F(KeyValueStoreTest, SettingAnotherTypeReplacesTheEntry) {
    {
        KeyValueStore store = Open();
        store.SetInt("key", 5);
        // Flushing here puts the int row in the file first, so the text has to replace a stored
        // row and not just a pending change.
        ASSERT_TRUE(store.Flush());
        store.SetString("key", "five");
        ASSERT_TRUE(store.Flush());
    }
    KeyValueStore reopened = Open();
    ExpectStored(reopened, "key", "five"s);
    EXPECT_EQ(reopened.Keys(), std::vector<std::string>{"key"});
}

TEST_F(KeyValueStoreTest, DeletesPersistAfterFlush) {
    {
        KeyValueStore store = Open();
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetInt("c", 3);
        ASSERT_TRUE(store.Flush());
        store.DeleteKey("b");
        // Deleting a key that was never stored must neither fail the flush nor report anything;
        // errors_ is checked at the end.
        store.DeleteKey("never-stored");
        EXPECT_FALSE(store.HasKey("b"));
        ASSERT_TRUE(store.Flush());
    }
    {
        KeyValueStore store = Open();
        EXPECT_EQ(store.Keys(), (std::vector<std::string>{"a", "c"}));
        store.DeleteAll();
        EXPECT_TRUE(store.Keys().empty());
        ASSERT_TRUE(store.Flush());
    }
    EXPECT_TRUE(Open().Keys().empty());
    EXPECT_EQ(errors_, std::vector<std::string>{});
}

TEST_F(KeyValueStoreTest, ChangesAfterADeleteInTheSameFlushWin) {
    {
        KeyValueStore store = Open();
        store.SetInt("kept", 1);
        store.SetInt("gone", 2);
        store.SetInt("back", 3);
        ASSERT_TRUE(store.Flush());
        // The order of calls decides the result: back, gone and kept are in the file, DeleteAll
        // drops all three, then new is added and back returns as text. Applying the deletion after
        // the sets would leave nothing.
        store.DeleteAll();
        store.SetInt("new", 4);
        store.DeleteKey("back");
        store.SetString("back", "again");
        ASSERT_TRUE(store.Flush());
    }
    KeyValueStore reopened = Open();
    EXPECT_EQ(reopened.Keys(), (std::vector<std::string>{"back", "new"}));
    ExpectStored(reopened, "back", "again"s);
    ExpectStored(reopened, "new", 4);
}

TEST_F(KeyValueStoreTest, UnflushedChangesAreLostOnDestruction) {
    {
        KeyValueStore store = Open();
        store.SetInt("a", 1);
        store.SetString("b", "two");
        ASSERT_TRUE(store.Flush());
        // An overwrite, a deletion and a new key are left pending together; destruction must write
        // none of them, so the next store still finds a as 1 and b as "two".
        store.SetInt("a", 10);
        store.DeleteKey("b");
        store.SetFloat("c", 3.0f);
    }
    {
        KeyValueStore store = Open();
        EXPECT_EQ(store.Keys(), (std::vector<std::string>{"a", "b"}));
        ExpectStored(store, "a", 1);
        ExpectStored(store, "b", "two"s);
        store.DeleteAll();
    }
    // The DeleteAll in the block above was never flushed either, so both keys are still there.
    EXPECT_EQ(Open().Keys().size(), 2u);
}

TEST_F(KeyValueStoreTest, FlushedChangesSurviveTheProcessBeingKilled) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // No test assertions here: the child only writes and dies without any clean-up.
        {
            // A reported problem ends the child with code 2 and a failed flush with 3; the parent
            // prints the code if the child did not die by the signal.
            KeyValueStore store(path_, [](const std::string&) { _exit(2); });
            store.SetInt("first", 1);
            if (!store.Flush()) {
                _exit(3);
            }
            store.SetInt("first", 2);
            store.SetString("second", "two");
            if (!store.Flush()) {
                _exit(3);
            }
            store.SetInt("unflushed", 3);
            // SIGKILL cannot be caught, so no destructor runs and SQLite never closes the file:
            // what the parent finds is what Flush alone had secured.
            std::raise(SIGKILL);
        }
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    KeyValueStore store = Open();
    // Whatever the killed process left beside the database must count as a sound store: no
    // message, and nothing moved aside. The value 2 for first comes from the second flush.
    EXPECT_EQ(errors_, std::vector<std::string>{});
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"first", "second"}));
    ExpectStored(store, "first", 2);
    ExpectStored(store, "second", "two"s);
    EXPECT_TRUE(AsideFiles().empty());
}

// The maker is a plain function pointer, so the lambdas in the table cannot capture and work from
// the path alone.
struct DamageCase {
    const char* name;
    // Writes the damaged file at the path it is given.
    void (*make)(const fs::path& path);
};

// The fixed start value gives the same bytes on every run, so a failure can be repeated. The
// unsigned arithmetic wraps at 32 bits and the top byte of the state is taken: the first state is
// 87628868, which gives the byte 5. A shorter request is a prefix of a longer one.
std::string PseudoRandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The cases run from bytes that are no database to sound databases that are not this store. The
// last one closes its store in an inner block before the marker is changed, and its ASSERT_TRUE is
// allowed because the lambda returns void.
const DamageCase kDamageCases[] = {
    {"a single stray byte", [](const fs::path& path) { WriteBytes(path, "x"); }},
    {"random bytes", [](const fs::path& path) { WriteBytes(path, PseudoRandomBytes(5000)); }},
    {"an SQLite header over garbage",
     [](const fs::path& path) { WriteBytes(path, "SQLite format 3\0"s + PseudoRandomBytes(4096)); }},
    {"another program's database",
     [](const fs::path& path) {
         RunSql(path, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);");
     }},
    {"a store with an unknown format marker",
     [](const fs::path& path) {
         {
             KeyValueStore store(path);
             store.SetInt("coins", 5);
             ASSERT_TRUE(store.Flush());
         }
         RunSql(path, "UPDATE meta SET value = 'something else' WHERE name = 'format';");
     }},
};

TEST_F(KeyValueStoreTest, DamagedFileIsMovedAsideAndAnEmptyStoreStarts) {
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        errors_.clear();
        c.make(path_);
        // With a companion file present, part of the content could sit outside the main file, and
        // comparing that file alone would prove too little.
        ASSERT_TRUE(FilesStartingWith("prefs.sqlite-").empty()) << "the case should leave no companion files";
        // Read before the store opens, since opening moves the file and puts a new one at the
        // path.
        const std::string original = ReadBytes(path_);

        {
            KeyValueStore store = Open();
            EXPECT_TRUE(store.IsPersistent());
            EXPECT_TRUE(store.Keys().empty());
            const std::vector<fs::path> aside = AsideFiles();
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(ReadBytes(aside[0]), original);
            ASSERT_EQ(errors_.size(), 1u);
            // The message has to name the new place of the file, so that a person can find the old
            // data.
            EXPECT_NE(errors_[0].find(aside[0].string()), std::string::npos) << errors_[0];
            store.SetInt("fresh", 1);
            ASSERT_TRUE(store.Flush());
        }
        KeyValueStore reopened = Open();
        ExpectStored(reopened, "fresh", 1);
        // Still the one message from the first opening: the replacement store opens without
        // complaint.
        EXPECT_EQ(errors_.size(), 1u);
    }
}

// One row the store cannot read: the other rows load, the bad one goes to a text file a person
// can read (with its key) and leaves the database.
TEST_F(KeyValueStoreTest, AnUnreadableRowCostsThatRowOnly) {
    struct Case {
        const char* sql;
        const char* reason;
        // Text keys are shown in quotes; a key stored as a blob is shown as a hex literal, so its
        // bytes survive.
        const char* keyColumn;  // how the aside file shows the key
    };
    // Each statement spoils the row that held the int 7 in one way. For example, 99999999999 is
    // beyond the int maximum of 2147483647, -5 is no unsigned 32-bit pattern for a float, and
    // x'626164' is the word bad stored as a blob instead of text.
    const Case cases[] = {
        {"UPDATE entries SET kind = 9 WHERE key = 'bad'", "entry 'bad' has unknown kind 9", "key='bad'"},
        {"UPDATE entries SET kind = 'x' WHERE key = 'bad'", "entry 'bad' has a kind that is not a number", "key='bad'"},
        {"UPDATE entries SET ivalue = 99999999999 WHERE key = 'bad'", "entry 'bad' is an int without a valid int value",
         "key='bad'"},
        {"UPDATE entries SET kind = 2, svalue = NULL WHERE key = 'bad'", "entry 'bad' is text without a text value",
         "key='bad'"},
        {"UPDATE entries SET kind = 1, ivalue = -5 WHERE key = 'bad'", "entry 'bad' is a float with invalid bits",
         "key='bad'"},
        {"UPDATE entries SET key = x'626164' WHERE key = 'bad'", "an entry has a key that is not text",
         "key=X'626164'"},
    };
    for (const auto& [sql, reason, keyColumn] : cases) {
        SCOPED_TRACE(sql);
        TearDown();
        SetUp();
        errors_.clear();
        {
            KeyValueStore store = Open();
            store.SetInt("coins", 5);
            store.SetInt("bad", 7);
            store.SetString("name", "金币");
            ASSERT_TRUE(store.Flush());
        }
        RunSql(path_, sql);
        {
            KeyValueStore store = Open();
            EXPECT_TRUE(store.IsPersistent());
            ExpectStored(store, "coins", 5);
            ExpectStored(store, "name", "金币"s);
            EXPECT_FALSE(store.HasKey("bad"));
            EXPECT_TRUE(AsideFiles().empty()) << "the database itself stays in place";
            // These files have their own prefix, so AsideFiles does not count them.
            const std::vector<fs::path> kept = FilesStartingWith("prefs.sqlite.bad-rows-");
            ASSERT_EQ(kept.size(), 1u);
            const std::string text = ReadBytes(kept[0]);
            EXPECT_NE(text.find(reason), std::string::npos) << text;
            EXPECT_NE(text.find(keyColumn), std::string::npos) << "the key is kept: " << text;
            ASSERT_EQ(errors_.size(), 1u);
            EXPECT_NE(errors_[0].find(kept[0].string()), std::string::npos) << errors_[0];
            // Dropping a row must leave the store writable: the 6 is read back after reopening.
            store.SetInt("coins", 6);
            ASSERT_TRUE(store.Flush());
        }
        KeyValueStore reopened = Open();
        ExpectStored(reopened, "coins", 6);
        EXPECT_EQ(errors_.size(), 1u) << "the bad row left the file: nothing more to report";
    }
}

// A store the game may not write (a read-only folder, a read-only file): loaded, used, said once.
TEST_F(KeyValueStoreTest, AReadOnlyStoreIsLoadedAndUsedReadOnly) {
    {
        KeyValueStore store = Open();
        store.SetInt("coins", 42);
        store.SetString("name", "金币");
        ASSERT_TRUE(store.Flush());
    }
    fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The folder loses its write permission too, since SQLite creates its journal files beside the
    // database. Read and execute for others are needed because mkdtemp gives access to the owner
    // only, and the child may run as another user.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Permissions do not stop root: the check runs as an unprivileged user then.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user id has changed, the process no longer has the right
        // to change its group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        std::vector<std::string> said;
        // Assertions failing in the child would not reach the parent's test result, so each check
        // has its own exit code, which the parent explains below.
        KeyValueStore store(path_, [&](const std::string& m) { said.push_back(m); });
        if (store.GetInt("coins") != 42 || store.GetString("name") != "金币") _exit(11);
        if (!store.IsReadOnly()) _exit(12);
        store.SetInt("coins", 43);
        if (store.GetInt("coins") != 43) _exit(13);
        store.Flush();
        store.Flush();
        // Opening, changing a value and flushing twice may together produce just one message.
        if (said.size() != 1 || said[0].find("read-only") == std::string::npos) _exit(14);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Write permission comes back before the child's result is judged, because TearDown cannot
    // empty a read-only folder and a failed assertion would leave it so.
    fs::permissions(dir_, fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: cannot drop root, 11: entries not loaded, 12: not read-only, "
                                         "13: changes not kept in memory, 14: not said exactly once";
}

TEST_F(KeyValueStoreTest, MovingAsideNeverOverwritesEarlierDamage) {
    WriteBytes(path_, "first damage, long enough to be read as a database header");
    { KeyValueStore store = Open(); }
    // The same path is damaged again after the first file has moved, so the second move needs a
    // name that is not taken.
    WriteBytes(path_, "second damage, long enough to be read as a database header");
    { KeyValueStore store = Open(); }

    const std::vector<fs::path> aside = AsideFiles();
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents{ReadBytes(aside[0]), ReadBytes(aside[1])};
    // The order of the aside names need not follow the order of the damage, so the contents are
    // sorted before they are compared.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents[0], "first damage, long enough to be read as a database header");
    EXPECT_EQ(contents[1], "second damage, long enough to be read as a database header");
}

TEST_F(KeyValueStoreTest, LeftoverWriteAheadLogMovesAsideWithTheDamagedFile) {
    // A log left next to a fresh store would be replayed into it.
    const std::string damaged = PseudoRandomBytes(4096);
    WriteBytes(path_, damaged);
    // These are the first 777 bytes of the damaged content, since the generator starts anew; the
    // differing length is what tells the two files apart.
    const std::string staleLog = PseudoRandomBytes(777);
    WriteBytes(fs::path(path_.string() + "-wal"), staleLog);
    {
        KeyValueStore store = Open();
        ASSERT_TRUE(store.IsPersistent());
        store.SetInt("fresh", 1);
        ASSERT_TRUE(store.Flush());
    }
    const std::vector<fs::path> aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), damaged);
    // The log takes the new database name plus its own suffix, so the pair still belongs together
    // for anyone trying to recover it.
    EXPECT_EQ(ReadBytes(fs::path(aside[0].string() + "-wal")), staleLog);
    KeyValueStore reopened = Open();
    EXPECT_EQ(reopened.Keys(), std::vector<std::string>{"fresh"});
}

TEST_F(KeyValueStoreTest, FileWithNothingInItStartsAStoreInPlace) {
    // What a process killed while creating the store leaves behind; SQLite's own placeholder
    // byte is the same.
    for (const std::string& content : {""s, "S"s}) {
        SCOPED_TRACE("content size " + std::to_string(content.size()));
        TearDown();
        SetUp();
        // The lone S is accepted here, while the lone x in kDamageCases is moved aside: the
        // content decides, not the size. errors_ needs no clearing in this loop because neither
        // round may report anything.
        WriteBytes(path_, content);
        {
            KeyValueStore store = Open();
            EXPECT_TRUE(store.IsPersistent());
            store.SetInt("fresh", 1);
            ASSERT_TRUE(store.Flush());
        }
        ExpectStored(Open(), "fresh", 1);
        EXPECT_TRUE(AsideFiles().empty());
        EXPECT_EQ(errors_, std::vector<std::string>{});
    }
}

struct UnusableCase {
    const char* name;
    // Builds what is in the way inside `dir` and returns the store path to use.
    fs::path (*make)(const fs::path& dir);
};

// Neither obstacle is a damaged store: one is a folder in the file's place, the other a file that
// prevents the folder from being created.
const UnusableCase kUnusableCases[] = {
    {"a directory at the store path",
     [](const fs::path& dir) {
         fs::create_directories(dir / "prefs.sqlite");
         return dir / "prefs.sqlite";
     }},
    {"a file where the folder should be",
     [](const fs::path& dir) {
         WriteBytes(dir / "data", "not a folder");
         return dir / "data" / "prefs.sqlite";
     }},
};

TEST_F(KeyValueStoreTest, UnusablePathFallsBackToMemoryAndSaysSo) {
    for (const UnusableCase& c : kUnusableCases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        errors_.clear();
        const fs::path path = c.make(dir_);

        KeyValueStore store = Open(path);
        EXPECT_FALSE(store.IsPersistent());
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find(path.string()), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[0].find("memory"), std::string::npos) << errors_[0];

        store.SetInt("coins", 5);
        EXPECT_EQ(store.GetInt("coins"), 5);
        // The caller asked for a file, so a flush that keeps nothing returns false and adds a
        // second message; the value stays readable in memory.
        EXPECT_FALSE(store.Flush());
        EXPECT_EQ(errors_.size(), 2u);
        EXPECT_EQ(store.GetInt("coins"), 5);
        // What stands in the way is left where it is and not moved aside as damage.
        EXPECT_TRUE(AsideFiles().empty());
    }
}

TEST_F(KeyValueStoreTest, EmptyPathIsAQuietMemoryStore) {
    for (const char* path : {"", ":memory:"}) {
        SCOPED_TRACE(path);
        KeyValueStore store = Open(path);
        EXPECT_FALSE(store.IsPersistent());
        store.SetString("name", "value");
        EXPECT_EQ(store.GetString("name"), "value");
        // Unlike the fallback above, memory was asked for here, so Flush succeeds and nothing is
        // reported.
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(store.GetString("name"), "value");
    }
    EXPECT_EQ(errors_, std::vector<std::string>{});
}

TEST_F(KeyValueStoreTest, KeysAreStoredLiterally) {
    // Keys holding quotes, SQL or placeholder signs would break or change a statement built by
    // joining text. The list also has an empty key, one with a NUL inside, and a pair differing
    // only in case. "Key" must stay last, as pop_back below removes it to match the deletion.
    std::vector<std::string> keys = {
        "'; DROP TABLE entries; --",
        "\"double\" and 'single' quotes",
        "Robert'); DELETE FROM meta WHERE ('1'='1",
        "100% _like_ patterns",
        "?1 :name @param $var",
        "line\nbreak",
        "",
        "entries",
        "中文键",
        "nul\0inside"s,
        "key",
        "Key",
    };
    {
        KeyValueStore store = Open();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            store.SetString(keys[i], "value of " + keys[i] + " SELECT * FROM entries;");
        }
        ASSERT_TRUE(store.Flush());
        // A comparison that ignored case would delete "key" as well, and the list read back would
        // be one short.
        store.DeleteKey("Key");
        ASSERT_TRUE(store.Flush());
    }
    keys.pop_back();
    // Keys returns its names in sorted order, so the expected list is sorted the same way.
    std::sort(keys.begin(), keys.end());

    KeyValueStore reopened = Open();
    EXPECT_EQ(errors_, std::vector<std::string>{});
    EXPECT_EQ(reopened.Keys(), keys);
    for (const std::string& key : keys) {
        ExpectStored(reopened, key, "value of " + key + " SELECT * FROM entries;");
    }
}

}  // namespace
}  // namespace engine
