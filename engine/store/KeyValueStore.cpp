// The key-value store on SQLite. Sections, in order:
//   - errors: what went wrong (Trouble, StoreError) and how a flush failure is put in words
//   - SQL helpers: Statement, Transaction, the tables' shape and the integrity check
//   - file helpers: stray bytes, names in use, the kill-test hook, URIs, paths that are not regular files
//   - opening: the constructor, Open/OpenForWriting (damage, read-only, full disk), Reconnect
//   - loading: rows read one by one, unreadable rows set aside, damaged files moved aside
//   - reads and writes in memory, staged for the next flush
//   - flushing: Flush, FlushBeforeExit (the bounded last save), WriteChanges
#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {
namespace {

// Written into the meta table so that any other SQLite database is recognised as not a store.
constexpr std::string_view kFormatMarker = "era-runner key-value store 1";
// The game is the only writer; waiting longer would only stall a frame.
constexpr int kBusyTimeoutMs = 200;

enum Kind : sqlite3_int64 { kKindInt = 0, kKindFloat = 1, kKindText = 2 };

using StoredValue = std::variant<int, float, std::string>;

// What went wrong, as far as the store acts on it.
enum class Trouble {
    Other,    // the file or folder cannot be reached or written
    Corrupt,  // the file itself is damaged or is not a store
    Full,     // no room on the disk: passes once room is made
    Busy,     // another program holds the file's write lock: passes once it lets go
};

// Used inside this file only: the public API reports problems instead of throwing.
class StoreError : public std::runtime_error {
public:
    StoreError(const std::string& what, bool corrupt)
        : std::runtime_error(what), trouble_(corrupt ? Trouble::Corrupt : Trouble::Other) {}
    StoreError(const std::string& what, Trouble trouble) : std::runtime_error(what), trouble_(trouble) {}
    bool Corrupt() const { return trouble_ == Trouble::Corrupt; }
    bool Full() const { return trouble_ == Trouble::Full; }
    Trouble Kind() const { return trouble_; }

private:
    Trouble trouble_;
};

// `code` is an extended SQLite result code; `systemError` the errno of SQLite's last failed
// system call, which tells a full disk behind a plain I/O error (a WAL index that cannot grow).
Trouble TroubleOf(int code, int systemError) {
    const int primary = code & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) return Trouble::Corrupt;
    if (primary == SQLITE_FULL) return Trouble::Full;
    if ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && (systemError == ENOSPC || systemError == EDQUOT))
        return Trouble::Full;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return Trouble::Busy;
    return Trouble::Other;
}

Trouble TroubleOf(sqlite3* db, int code) { return TroubleOf(code, db ? sqlite3_system_errno(db) : 0); }

[[noreturn]] void ThrowSqlError(sqlite3* db, const std::string& doing) {
    throw StoreError(doing + ": " + sqlite3_errmsg(db), TroubleOf(db, sqlite3_extended_errcode(db)));
}

// Why a flush failed, in the words a player or a tester can act on.
std::string ReasonOf(const StoreError& error) {
    switch (error.Kind()) {
        case Trouble::Full: return std::string("the disk is full (") + error.what() + ")";
        case Trouble::Busy: return std::string("another program holds its write lock (") + error.what() + ")";
        default: return error.what();
    }
}

const char* FileKindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISSOCK(mode)) return "a socket";
    return "something else";
}

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql) : db_(db) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
        statement_.reset(raw);
        if (rc != SQLITE_OK) {
            ThrowSqlError(db, "preparing \"" + std::string(sql) + "\"");
        }
    }

    void BindText(int index, const std::string& text) {
        Check(sqlite3_bind_text64(statement_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    }
    void BindInt(int index, sqlite3_int64 value) { Check(sqlite3_bind_int64(statement_.get(), index, value)); }
    void BindReal(int index, double value) { Check(sqlite3_bind_double(statement_.get(), index, value)); }

    // True while there is a row to read.
    bool Step() {
        const int rc = sqlite3_step(statement_.get());
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc != SQLITE_DONE) {
            ThrowSqlError(db_, std::string("running \"") + sqlite3_sql(statement_.get()) + "\"");
        }
        return false;
    }
    void Run() {
        while (Step()) {}
    }
    // Ready for the next use; every parameter reads as NULL until bound again.
    void Reset() {
        sqlite3_reset(statement_.get());
        sqlite3_clear_bindings(statement_.get());
    }

    int Type(int column) const { return sqlite3_column_type(statement_.get(), column); }
    sqlite3_int64 Int(int column) const { return sqlite3_column_int64(statement_.get(), column); }
    double Real(int column) const { return sqlite3_column_double(statement_.get(), column); }
    std::string Text(int column) const {
        // Text first, then its length, as SQLite asks; the length keeps embedded NULs.
        const unsigned char* text = sqlite3_column_text(statement_.get(), column);
        const int bytes = sqlite3_column_bytes(statement_.get(), column);
        return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes)) : std::string();
    }

private:
    void Check(int rc) const {
        if (rc != SQLITE_OK) {
            ThrowSqlError(db_, "binding a value");
        }
    }

    sqlite3* db_;
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement_;
};

void Execute(sqlite3* db, std::string_view sql) { Statement(db, sql).Run(); }

// Rolls back unless committed, so an error anywhere leaves the file at the last commit.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db) { Execute(db_, "BEGIN IMMEDIATE"); }
    ~Transaction() {
        if (sqlite3_get_autocommit(db_) == 0) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit() { Execute(db_, "COMMIT"); }

private:
    sqlite3* db_;
};

struct Column {
    std::string name;
    std::string type;
    bool notNull = false;
    bool primaryKey = false;
    bool operator==(const Column&) const = default;
};

std::vector<Column> EntryColumns() {
    return {{"key", "TEXT", false, true},
            {"kind", "INTEGER", true, false},
            {"ivalue", "INTEGER", false, false},
            {"fvalue", "REAL", false, false},
            {"svalue", "TEXT", false, false}};
}

std::vector<Column> MetaColumns() { return {{"name", "TEXT", false, true}, {"value", "TEXT", true, false}}; }

std::vector<Column> TableColumns(sqlite3* db, const std::string& table) {
    Statement query(db, "SELECT name, upper(type), \"notnull\", pk FROM pragma_table_info(?1)");
    query.BindText(1, table);
    std::vector<Column> columns;
    while (query.Step()) {
        columns.push_back({query.Text(0), query.Text(1), query.Int(2) != 0, query.Int(3) != 0});
    }
    return columns;
}

void CheckIntegrity(sqlite3* db) {
    Statement check(db, "PRAGMA quick_check");
    if (!check.Step()) {
        throw StoreError("the integrity check gave no answer", true);
    }
    if (const std::string verdict = check.Text(0); verdict != "ok") {
        throw StoreError("the integrity check failed: " + verdict, true);
    }
}

bool HasNoTables(sqlite3* db) {
    Statement count(db, "SELECT count(*) FROM sqlite_master");
    return count.Step() && count.Int(0) == 0;
}

void CheckShape(sqlite3* db) {
    if (TableColumns(db, "entries") != EntryColumns()) {
        throw StoreError("not a key-value store: table 'entries' is missing or has other columns", true);
    }
    if (TableColumns(db, "meta") != MetaColumns()) {
        throw StoreError("not a key-value store: table 'meta' is missing or has other columns", true);
    }
    Statement marker(db, "SELECT value FROM meta WHERE name = 'format'");
    if (!marker.Step() || marker.Type(0) != SQLITE_TEXT || marker.Text(0) != kFormatMarker) {
        throw StoreError("not a key-value store: the format marker is missing or unknown", true);
    }
}

void CreateTables(sqlite3* db) {
    Transaction transaction(db);
    Execute(db,
            "CREATE TABLE entries(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ivalue INTEGER, fvalue REAL, "
            "svalue TEXT)");
    Execute(db, "CREATE TABLE meta(name TEXT PRIMARY KEY, value TEXT NOT NULL)");
    Statement marker(db, "INSERT INTO meta(name, value) VALUES('format', ?1)");
    marker.BindText(1, std::string(kFormatMarker));
    marker.Run();
    transaction.Commit();
}

// SQLite reports a file of exactly one byte as empty (it writes an "S" into new files on one file
// system), so it would silently build a store over any other single byte instead of moving it aside.
void RejectStrayByte(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::file_size(path, error) != 1 || error) {
        return;
    }
    std::ifstream file(path, std::ios::binary);
    char byte = 0;
    if (file.get(byte) && byte != 'S') {
        throw StoreError("the file holds a single byte that does not start a database", true);
    }
}

bool Occupied(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    // A name that cannot even be inspected is treated as taken: never risk overwriting it.
    return status.type() != std::filesystem::file_type::not_found;
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// SQLite keeps recent commits and crash recovery data beside the file under these names.
constexpr std::string_view kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Fault injection for the kill tests (tools/reliability.py): with ERA_STORE_STOP_AT_WRITE=N the
// process stops itself (SIGSTOP) just before its Nth row write, inside a flush's transaction, so
// that the test can read what is committed and kill the process exactly there.
void StopHereForKillTests() {
    static const long stopAt = [] {
        const char* value = std::getenv("ERA_STORE_STOP_AT_WRITE");
        return value ? std::strtol(value, nullptr, 10) : 0L;
    }();
    static long writes = 0;
    if (stopAt > 0 && ++writes == stopAt) {
        std::raise(SIGSTOP);
    }
}

// A file name as the path part of an SQLite URI: the characters the URI syntax gives a meaning
// are escaped.
std::string UriPath(const std::filesystem::path& path) {
    std::string out;
    for (const char c : std::filesystem::absolute(path).string()) {
        if (c == '%' || c == '?' || c == '#') {
            static const char kHex[] = "0123456789ABCDEF";
            out += '%';
            out += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            out += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
    return std::filesystem::path(path.string() + std::string(suffix));
}

// Why the store file (or a companion SQLite keeps beside it) must not be opened, or nothing:
// only a regular file or a missing one will do. A FIFO blocks the first read for ever, a device
// reads as endless zeros or takes no writes. stat() only: opening a FIFO could itself block.
std::optional<std::string> NotARegularFile(const std::filesystem::path& path) {
    for (const std::string_view suffix :
         {std::string_view(), kCompanionSuffixes[0], kCompanionSuffixes[1], kCompanionSuffixes[2]}) {
        const std::string name = path.string() + std::string(suffix);
        struct stat info {};
        // Missing (a dangling link included) is fine; a name that cannot be looked at is the open's to report.
        if (stat(name.c_str(), &info) != 0 || S_ISREG(info.st_mode)) continue;
        std::string what = name;
        std::error_code error;
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(name, error)))
            what += " (a link to " + std::filesystem::read_symlink(name, error).string() + ")";
        return what + " is " + FileKindOf(info.st_mode) + ", not a regular file";
    }
    return std::nullopt;
}

}  // namespace

void KeyValueStore::DatabaseCloser::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }

KeyValueStore::KeyValueStore(std::filesystem::path path, std::function<void(const std::string&)> onError)
    : path_(std::move(path)), onError_(std::move(onError)) {
    // Spare nodes for pending changes and for new keys, made up front with room for a usual key.
    constexpr int kSpareNodes = 16;
    spareNodes_.reserve(64);
    spareEntries_.reserve(kSpareNodes);
    for (int i = 0; i < kSpareNodes; ++i) {
        std::string key(48, ' ');
        key += std::to_string(i);
        spareNodes_.push_back(pending_.extract(pending_.emplace(key, std::nullopt).first));
        spareEntries_.push_back(entries_.extract(entries_.emplace(std::move(key), 0).first));
    }
    // SQLite would open a temporary file for an empty name, which looks persistent but is
    // deleted on close.
    if (path_.empty() || path_ == ":memory:") {
        memoryByRequest_ = true;
        return;
    }
    if (const std::optional<std::string> problem = NotARegularFile(path_)) {
        Report(*problem + "; progress is kept in memory only");
        return;
    }
    try {
        Open();
    } catch (const std::exception& error) {
        db_.reset();
        Report("cannot use store file " + path_.string() + " (" + error.what() +
               "); working in memory only, changes will not be saved");
    }
}

KeyValueStore::~KeyValueStore() = default;

void KeyValueStore::Open() {
    if (path_.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(path_.parent_path(), error);
        if (error) {
            throw StoreError("cannot create folder " + path_.parent_path().string() + ": " + error.message(), false);
        }
    }
    try {
        OpenForWriting();
    } catch (const StoreError& error) {
        if (!error.Full()) {
            throw;
        }
        // A full disk passes: the entries load without writing, and each flush tries again.
        db_.reset();
        if (Occupied(path_) && !LoadReadOnly()) {
            throw;
        }
        waitingForRoom_ = true;
        lastReason_ = ReasonOf(error);
        reportedReason_ = lastReason_;  // a flush failing the same way says nothing new
        Report("cannot open store file " + path_.string() + " for writing: " + lastReason_ +
               "; its entries are loaded and changes are kept until there is room");
        SetAsideBadRows();
    }
}

void KeyValueStore::OpenForWriting() {
    if (!Occupied(path_)) {
        StartFresh();
        return;
    }
    std::string damage;
    try {
        RejectStrayByte(path_);
        LoadExisting(Connect(SQLITE_OPEN_READWRITE));
        return;
    } catch (const StoreError& error) {
        if (!error.Corrupt()) {
            // A file or folder the game may not write: its entries still load.
            if (!error.Full() && LoadReadOnly()) {
                UseReadOnly();
                return;
            }
            throw;
        }
        damage = error.what();
    }
    const std::filesystem::path aside = MoveAside();
    Report("store file " + path_.string() + " is damaged (" + damage + "); kept it as " + aside.string() +
           " and started an empty store");
    StartFresh();
}

void KeyValueStore::Reconnect() {
    Database db = Connect(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    CheckIntegrity(db.get());
    const bool empty = HasNoTables(db.get());
    if (!empty) {
        CheckShape(db.get());
    }
    Adopt(std::move(db), empty);
    waitingForRoom_ = false;
}

KeyValueStore::Database KeyValueStore::Connect(int flags) const {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path_.string().c_str(), &raw, flags, nullptr);
    Database db(raw);
    if (rc != SQLITE_OK) {
        throw StoreError(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc), TroubleOf(raw, rc));
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    return db;
}

void KeyValueStore::LoadExisting(Database db) {
    sqlite3* raw = db.get();
    // A damaged file is moved aside together with its WAL exactly as found, so closing this
    // connection must not checkpoint into it first.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    CheckIntegrity(raw);
    // No tables at all is what a process killed while creating a store leaves: there is nothing to keep.
    const bool empty = HasNoTables(raw);
    if (!empty) {
        CheckShape(raw);
        Load(raw);
    }
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, static_cast<int*>(nullptr));
    if (sqlite3_db_readonly(raw, "main") == 1) {
        UseReadOnly();
        return;
    }
    Adopt(std::move(db), empty);
    SetAsideBadRows();
}

void KeyValueStore::UseReadOnly() {
    readOnly_ = true;
    lastReason_ = "the file is read-only";
    Report("store file " + path_.string() + " is read-only; its entries are loaded but changes will not be saved");
    SetAsideBadRows();
}

bool KeyValueStore::LoadReadOnly() {
    // Plain read-only first; a store in WAL mode inside a folder the game may not write cannot
    // make its shared-memory file, so it is then read as an unchanging file.
    for (const bool immutable : {false, true}) {
        try {
            Database db =
                immutable ? ConnectUri("file:" + UriPath(path_) + "?immutable=1") : Connect(SQLITE_OPEN_READONLY);
            CheckIntegrity(db.get());
            if (!HasNoTables(db.get())) {
                CheckShape(db.get());
                Load(db.get());
            }
            return true;
        } catch (const StoreError&) {}
    }
    return false;
}

KeyValueStore::Database KeyValueStore::ConnectUri(const std::string& uri) const {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    Database db(raw);
    if (rc != SQLITE_OK) {
        throw StoreError(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc), TroubleOf(raw, rc));
    }
    sqlite3_extended_result_codes(raw, 1);
    return db;
}

void KeyValueStore::StartFresh() { Adopt(Connect(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), true); }

void KeyValueStore::Adopt(Database db, bool createTables) {
    // WAL with synchronous=FULL keeps exactly the last committed flush whenever the process dies.
    // Where the file system cannot do WAL, SQLite stays on its rollback journal, which with
    // synchronous=FULL gives the same guarantee.
    Execute(db.get(), "PRAGMA journal_mode=WAL");
    Execute(db.get(), "PRAGMA synchronous=FULL");
    if (createTables) {
        CreateTables(db.get());
    }
    db_ = std::move(db);
}

namespace {

// Reads the row under `rows` into `loaded`; throws a StoreError naming the key when it cannot.
void ReadRow(const Statement& rows, std::map<std::string, StoredValue>& loaded) {
    if (rows.Type(0) != SQLITE_TEXT) {
        throw StoreError("an entry has a key that is not text", true);
    }
    std::string key = rows.Text(0);
    const auto bad = [&key](const std::string& what) { return StoreError("entry '" + key + "' " + what, true); };
    if (rows.Type(1) != SQLITE_INTEGER) {
        throw bad("has a kind that is not a number");
    }
    StoredValue value;
    switch (rows.Int(1)) {
        case kKindInt: {
            const sqlite3_int64 number = rows.Int(2);
            if (rows.Type(2) != SQLITE_INTEGER || number < std::numeric_limits<int>::min() ||
                number > std::numeric_limits<int>::max()) {
                throw bad("is an int without a valid int value");
            }
            value = static_cast<int>(number);
            break;
        }
        case kKindFloat:
            // The bits are exact; REAL alone loses the sign of zero and stores NaN as NULL.
            // Rows without bits (older files) fall back to the REAL column.
            if (rows.Type(2) == SQLITE_INTEGER) {
                const sqlite3_int64 bits = rows.Int(2);
                if (bits < 0 || bits > std::numeric_limits<std::uint32_t>::max()) {
                    throw bad("is a float with invalid bits");
                }
                value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
            } else if (rows.Type(2) != SQLITE_NULL) {
                throw bad("is a float with invalid bits");
            } else if (rows.Type(3) == SQLITE_NULL) {
                value = std::numeric_limits<float>::quiet_NaN();
            } else if (rows.Type(3) == SQLITE_FLOAT) {
                value = static_cast<float>(rows.Real(3));
            } else {
                throw bad("is a float without a float value");
            }
            break;
        case kKindText:
            if (rows.Type(4) != SQLITE_TEXT) {
                throw bad("is text without a text value");
            }
            value = rows.Text(4);
            break;
        default: throw bad("has unknown kind " + std::to_string(rows.Int(1)));
    }
    if (!loaded.emplace(key, std::move(value)).second) {
        throw bad("appears twice");
    }
}

}  // namespace

void KeyValueStore::Load(sqlite3* db) {
    std::map<std::string, Value> loaded;
    badRows_.clear();
    Statement rows(db,
                   "SELECT key, kind, ivalue, fvalue, svalue, rowid, quote(key), quote(kind), quote(ivalue), "
                   "quote(fvalue), quote(svalue) FROM entries");
    while (rows.Step()) {
        // One row that cannot be read costs that row only: it is set aside and the rest loads.
        try {
            ReadRow(rows, loaded);
        } catch (const StoreError& error) {
            BadRow row;
            row.rowid = rows.Int(5);
            row.reason = error.what();
            row.columns = "key=" + rows.Text(6) + " kind=" + rows.Text(7) + " ivalue=" + rows.Text(8) +
                          " fvalue=" + rows.Text(9) + " svalue=" + rows.Text(10);
            badRows_.push_back(std::move(row));
        }
    }
    entries_ = std::move(loaded);
}

void KeyValueStore::SetAsideBadRows() {
    if (badRows_.empty()) {
        return;
    }
    // A person can read what was lost and put it back by hand; the file is never overwritten.
    const std::string base = path_.string() + ".bad-rows-" + TimeStamp();
    std::filesystem::path aside = base + ".txt";
    for (int n = 1; Occupied(aside); ++n) {
        aside = base + "-" + std::to_string(n) + ".txt";
    }
    std::ofstream out(aside, std::ios::binary);
    for (const BadRow& row : badRows_) {
        out << row.reason << "\n    " << row.columns << "\n";
    }
    out.flush();
    const bool kept = static_cast<bool>(out);
    out.close();
    std::string what;
    for (const BadRow& row : badRows_) {
        what += (what.empty() ? "" : "; ") + row.reason;
    }
    if (!kept) {
        std::error_code ignored;
        std::filesystem::remove(aside, ignored);
    }
    if (!kept || !db_) {
        // Without a copy elsewhere (or a file it may change) the rows stay; this run goes without them.
        Report("store file " + path_.string() + " has entries that cannot be read (" + what +
               "); they are skipped and left in the file");
        badRows_.clear();
        return;
    }
    try {
        Transaction transaction(db_.get());
        Statement remove(db_.get(), "DELETE FROM entries WHERE rowid = ?1");
        for (const BadRow& row : badRows_) {
            remove.BindInt(1, row.rowid);
            remove.Run();
            remove.Reset();
        }
        transaction.Commit();
    } catch (const StoreError& error) {
        Report("store file " + path_.string() + ": cannot remove unreadable entries (" + error.what() + ")");
    }
    Report("store file " + path_.string() + " has entries that cannot be read (" + what + "); kept them in " +
           aside.string() + " and loaded the other entries");
    badRows_.clear();
}

std::filesystem::path KeyValueStore::MoveAside() const {
    const std::string base = path_.string() + ".corrupt-" + TimeStamp();
    const auto taken = [](const std::filesystem::path& candidate) {
        if (Occupied(candidate)) {
            return true;
        }
        for (const std::string_view suffix : kCompanionSuffixes) {
            if (Occupied(WithSuffix(candidate, suffix))) {
                return true;
            }
        }
        return false;
    };
    std::filesystem::path aside = base;
    for (int n = 1; taken(aside); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    // Companions first: a stale WAL left next to a fresh store would be replayed into it.
    for (const std::string_view suffix : kCompanionSuffixes) {
        const std::filesystem::path companion = WithSuffix(path_, suffix);
        if (!Occupied(companion)) {
            continue;
        }
        std::error_code error;
        std::filesystem::rename(companion, WithSuffix(aside, suffix), error);
        if (error) {
            throw StoreError("it is damaged but " + companion.string() + " cannot be moved aside: " + error.message(),
                             false);
        }
    }
    std::error_code error;
    std::filesystem::rename(path_, aside, error);
    if (error) {
        throw StoreError("it is damaged but cannot be moved aside to " + aside.string() + ": " + error.message(),
                         false);
    }
    return aside;
}

bool KeyValueStore::HasKey(const std::string& key) const { return entries_.contains(key); }

int KeyValueStore::GetInt(const std::string& key, int defaultValue) const {
    const auto found = entries_.find(key);
    const int* value = found == entries_.end() ? nullptr : std::get_if<int>(&found->second);
    return value ? *value : defaultValue;
}

float KeyValueStore::GetFloat(const std::string& key, float defaultValue) const {
    const auto found = entries_.find(key);
    const float* value = found == entries_.end() ? nullptr : std::get_if<float>(&found->second);
    return value ? *value : defaultValue;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto found = entries_.find(key);
    const std::string* value = found == entries_.end() ? nullptr : std::get_if<std::string>(&found->second);
    return value ? *value : defaultValue;
}

void KeyValueStore::SetInt(const std::string& key, int value) { Set(key, value); }

void KeyValueStore::SetFloat(const std::string& key, float value) { Set(key, value); }

void KeyValueStore::SetString(const std::string& key, const std::string& value) { Set(key, value); }

namespace {
// map[key] = value; a key not there yet takes a spare node while there are spares (a key
// written for the first time, a new player's first coin say, then allocates nothing).
template <class Map, class V>
void Upsert(Map& map, std::vector<typename Map::node_type>& spares, const std::string& key, V&& value) {
    if (const auto found = map.find(key); found != map.end()) {
        found->second = std::forward<V>(value);
        return;
    }
    if (spares.empty()) {
        map.emplace(key, std::forward<V>(value));
        return;
    }
    auto node = std::move(spares.back());
    spares.pop_back();
    node.key().assign(key);
    node.mapped() = std::forward<V>(value);
    map.insert(std::move(node));
}
}  // namespace

void KeyValueStore::Set(const std::string& key, Value value) {
    Stage(key, value);
    Upsert(entries_, spareEntries_, key, std::move(value));
}

void KeyValueStore::Stage(const std::string& key, std::optional<Value> change) {
    Upsert(pending_, spareNodes_, key, std::move(change));
}

void KeyValueStore::DropPending() {
    while (!pending_.empty()) spareNodes_.push_back(pending_.extract(pending_.begin()));
}

void KeyValueStore::DeleteKey(const std::string& key) {
    // A key missing from memory is missing from the file too, or its delete is already pending.
    if (entries_.erase(key) > 0) {
        Stage(key, std::nullopt);
    }
}

void KeyValueStore::DeleteAll() {
    entries_.clear();
    DropPending();
    clearPending_ = true;
}

bool KeyValueStore::Flush() {
    if (pending_.empty() && !clearPending_) {
        return true;
    }
    if (!db_ && memoryByRequest_) {
        DropPending();
        clearPending_ = false;
        return true;
    }
    if (!db_ && readOnly_) {
        return false;  // said once when the store was opened
    }
    if (!db_ && !waitingForRoom_) {
        ReportFailure("the store is in memory only",
                      "changes to store file " + path_.string() + " are not saved: the store is in memory only");
        return false;
    }
    // Whatever fails, pending_ and clearPending_ stay as they are: the next flush writes them all.
    try {
        if (!db_) {
            Reconnect();
        }
        WriteChanges();
    } catch (const StoreError& error) {
        const std::string reason = ReasonOf(error);
        ReportFailure(reason, "cannot save store file " + path_.string() + ": " + reason +
                                  "; the changes are kept for the next flush");
        return false;
    } catch (const std::exception& error) {
        ReportFailure(error.what(), "cannot save store file " + path_.string() + " (" + error.what() +
                                        "); the changes are kept for the next flush");
        return false;
    }
    DropPending();
    clearPending_ = false;
    lastReason_.clear();
    reportedReason_.clear();
    return true;
}

bool KeyValueStore::FlushBeforeExit(std::chrono::milliseconds patience) {
    using Clock = std::chrono::steady_clock;
    // Between tries; each try also waits up to kBusyTimeoutMs for a write lock.
    constexpr std::chrono::milliseconds kPause{100};
    if (!exitDeadline_) {
        exitDeadline_ = Clock::now() + patience;
    }
    while (!Flush()) {
        const Clock::duration left = *exitDeadline_ - Clock::now();
        // Only a file that may take writes again is worth waiting for.
        if ((!db_ && !waitingForRoom_) || left <= Clock::duration::zero()) {
            std::string keys;
            for (const std::string& key : UnsavedKeys()) {
                keys += (keys.empty() ? "\"" : ", \"") + key + "\"";
            }
            if (clearPending_) {
                keys += keys.empty() ? "the deletion of every entry" : " and the deletion of every other entry";
            }
            const std::string lost = "store file " + path_.string() + ": " +
                                     (db_ || waitingForRoom_ ? "gave up saving: " : "not saved: ") + lastReason_ +
                                     "; these changes are lost: " + keys;
            if (lost != lostReported_) {
                lostReported_ = lost;
                Report(lost);
            }
            return false;
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(left, kPause));
    }
    return true;
}

std::vector<std::string> KeyValueStore::UnsavedKeys() const {
    std::vector<std::string> keys;
    keys.reserve(pending_.size());
    for (const auto& entry : pending_) {
        keys.push_back(entry.first);
    }
    return keys;
}

void KeyValueStore::ReportFailure(const std::string& reason, const std::string& message) {
    lastReason_ = reason;
    if (reason == reportedReason_) {
        return;
    }
    reportedReason_ = reason;
    Report(message);
}

void KeyValueStore::WriteChanges() {
    sqlite3* db = db_.get();
    Transaction transaction(db);
    if (clearPending_) {
        Execute(db, "DELETE FROM entries");
    }
    // Unbound parameters are NULL, so each row carries only the column of its kind (a float also
    // carries its exact bits in ivalue, a readable copy in fvalue).
    Statement upsert(db,
                     "INSERT OR REPLACE INTO entries(key, kind, ivalue, fvalue, svalue) VALUES(?1, ?2, ?3, ?4, ?5)");
    Statement remove(db, "DELETE FROM entries WHERE key = ?1");
    for (const auto& [key, change] : pending_) {
        StopHereForKillTests();
        if (!change) {
            remove.BindText(1, key);
            remove.Run();
            remove.Reset();
            continue;
        }
        upsert.BindText(1, key);
        std::visit(
            [&upsert](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, int>) {
                    upsert.BindInt(2, kKindInt);
                    upsert.BindInt(3, value);
                } else if constexpr (std::is_same_v<T, float>) {
                    upsert.BindInt(2, kKindFloat);
                    upsert.BindInt(3, std::bit_cast<std::uint32_t>(value));
                    upsert.BindReal(4, value);
                } else {
                    upsert.BindInt(2, kKindText);
                    upsert.BindText(5, value);
                }
            },
            *change);
        upsert.Run();
        upsert.Reset();
    }
    transaction.Commit();
}

bool KeyValueStore::IsPersistent() const { return db_ != nullptr; }

const std::filesystem::path& KeyValueStore::Path() const { return path_; }

std::vector<std::string> KeyValueStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& entry : entries_) {
        keys.push_back(entry.first);
    }
    return keys;
}

std::vector<std::pair<std::string, KeyValueStore::Value>> KeyValueStore::Entries() const {
    return {entries_.begin(), entries_.end()};
}

void KeyValueStore::Report(const std::string& message) const {
    if (onError_) {
        onError_(message);
    } else {
        std::cerr << "KeyValueStore: " << message << '\n';
    }
}

}  // namespace engine
