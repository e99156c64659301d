#include "platform/store/SqliteStore.h"

#include "platform/log/Log.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/MemoryStore.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

namespace eng {
namespace {

// The kind column: which typed getter may read the value. Stored as numbers in the file, so
// they must never be renumbered.
enum Kind : int { KindInt = 1, KindFloat = 2, KindString = 3 };

constexpr int kBusyTimeoutMs = 1000; // a second copy of the game holding the file briefly
constexpr int kMaxAsideNumber = 100000;

// Why an open attempt did not give a usable store. Damaged files are moved aside and replaced;
// anything else (out of memory, disk full, I/O error, locked) may be a healthy file that we
// must not touch, so the game runs on a memory store instead.
enum class Outcome { Ok, Damaged, Failed };

Outcome classify(int rc, bool fileExisted) {
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_ERROR: // a table or column that is not ours: someone else's database
        return Outcome::Damaged;
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return fileExisted ? Outcome::Damaged : Outcome::Failed;
    default:
        return Outcome::Failed;
    }
}

struct Connection {
    sqlite3* db = nullptr;
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        if (db) sqlite3_close_v2(db);
    }
    sqlite3* release() { return std::exchange(db, nullptr); }
};

// Clears a statement after use, whatever path leaves the scope, so that no read transaction is
// left open between calls.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

int bindKey(sqlite3_stmt* statement, std::string_view key) {
    // An empty string_view may carry a null pointer, which SQLite would bind as NULL.
    const char* text = key.data() ? key.data() : "";
    return sqlite3_bind_text64(statement, 1, text, key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

bool pathExists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

std::filesystem::path withSuffix(const std::filesystem::path& p, const std::string& suffix) {
    std::filesystem::path result = p;
    result += suffix;
    return result;
}

// Renames the damaged file and its WAL companions to `<file>.corrupt-<n>` (and -wal, -shm)
// with the first n that names nothing yet. The bytes are kept for whoever wants to look at
// them. (Another process could create the same name between the check and the rename; only a
// second copy of the game damaging-and-repairing the same file at the same instant could.)
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file, std::string& error) {
    static const char* const companions[] = {"-wal", "-shm", "-journal"};
    for (int n = 1; n <= kMaxAsideNumber; ++n) {
        std::filesystem::path target = withSuffix(file, ".corrupt-" + std::to_string(n));
        bool taken = pathExists(target);
        for (const char* c : companions) taken = taken || pathExists(withSuffix(target, c));
        if (taken) continue;

        std::error_code ec;
        std::filesystem::rename(file, target, ec);
        if (ec) {
            error = ec.message();
            return std::nullopt;
        }
        // A stale WAL left beside a fresh file would be replayed into it, so it has to go too.
        for (const char* c : companions) {
            std::filesystem::path from = withSuffix(file, c);
            if (!pathExists(from)) continue;
            std::filesystem::rename(from, withSuffix(target, c), ec);
            if (ec) {
                error = fmt::format("'{}' could not be moved ({})", from.string(), ec.message());
                return std::nullopt;
            }
        }
        return target;
    }
    error = "every .corrupt-<n> name is taken";
    return std::nullopt;
}

} // namespace

struct SqliteStore::Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;

    ~Statements() {
        for (sqlite3_stmt* s : {get, has, set, remove, removeAll}) sqlite3_finalize(s);
    }
};

namespace {

// The integrity report on one log line, short enough to read.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    if (text.size() > 300) text = text.substr(0, 300) + "...";
    return text;
}

struct Attempt {
    Outcome outcome = Outcome::Failed;
    std::string reason;
};

// Runs a statement that may return one text row (a pragma), into `row`.
int runPragma(sqlite3* db, const char* sql, std::string* row) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        if (row) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            *row = text ? reinterpret_cast<const char*>(text) : "";
        }
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return rc;
}

} // namespace

std::filesystem::path SqliteStore::defaultFile() {
    std::filesystem::path dir = DataDirectory::get();
    return dir.empty() ? dir : dir / "save.sqlite";
}

std::unique_ptr<Store> SqliteStore::open(const std::filesystem::path& file, Sync sync) {
    if (file.empty()) {
        Log::error("store: no file to save in; progress is kept in memory only this run");
        return std::make_unique<MemoryStore>();
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

    auto attempt = [&](Connection& connection, std::unique_ptr<Statements>& statements) -> Attempt {
        std::error_code ec2;
        bool existed = pathExists(file);
        if (existed) {
            auto status = std::filesystem::status(file, ec2);
            if (!std::filesystem::is_regular_file(status)) return {Outcome::Damaged, "not a regular file"};
            // SQLite takes an empty file for an empty database, but ours has its first page
            // written before the first value is saved: an empty file where a store was, with no
            // WAL beside it to recover from, means the data was lost.
            std::error_code walError;
            bool walHoldsData = std::filesystem::file_size(withSuffix(file, "-wal"), walError) > 0 && !walError;
            if (std::filesystem::file_size(file, ec2) == 0 && !ec2 && !walHoldsData)
                return {Outcome::Damaged, "empty file"};
        }
        int rc = sqlite3_open_v2(file.c_str(), &connection.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        auto fail = [&](int code, const char* step) -> Attempt {
            const char* message = connection.db ? sqlite3_errmsg(connection.db) : sqlite3_errstr(code);
            return {classify(code, existed), fmt::format("{}: {}", step, message)};
        };
        if (rc != SQLITE_OK) return fail(rc, "cannot open");
        // Until the file has passed its checks, closing must not checkpoint into it or reset its
        // WAL: a damaged file is moved aside with every byte as it was found.
        sqlite3_db_config(connection.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_extended_result_codes(connection.db, 1);
        sqlite3_busy_timeout(connection.db, kBusyTimeoutMs);
        if (sqlite3_db_readonly(connection.db, "main") == 1) return {Outcome::Damaged, "cannot be opened for writing"};

        // The full integrity_check rather than quick_check: the store is a few hundred rows, so
        // the full check costs well under a millisecond at start-up and also catches broken
        // indexes, which quick_check skips.
        std::string check;
        rc = runPragma(connection.db, "PRAGMA integrity_check(3)", &check);
        if (rc != SQLITE_OK) return fail(rc, "integrity check");
        if (check != "ok") return {Outcome::Damaged, "integrity check: " + oneLine(check)};

        // Nothing may be written before the file is known to be ours: a database of some other
        // program is moved aside unchanged. Ours holds the store table and nothing else.
        std::string foreign, ours;
        rc = runPragma(connection.db,
                       "SELECT count(*) FROM sqlite_schema WHERE name <> 'store' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                       &foreign);
        if (rc == SQLITE_OK) rc = runPragma(connection.db, "SELECT count(*) FROM sqlite_schema WHERE name = 'store'", &ours);
        if (rc != SQLITE_OK) return fail(rc, "reading the schema");
        if (foreign != "0") return {Outcome::Damaged, "holds tables that are not the store's"};

        statements = std::make_unique<Statements>();
        auto prepareAll = [&]() -> int {
            struct {
                sqlite3_stmt** slot;
                const char* sql;
            } const prepared[] = {
                {&statements->get, "SELECT kind, value FROM store WHERE key = ?1"},
                {&statements->has, "SELECT 1 FROM store WHERE key = ?1"},
                {&statements->set, "INSERT INTO store (key, kind, value) VALUES (?1, ?2, ?3) "
                                   "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
                {&statements->remove, "DELETE FROM store WHERE key = ?1"},
                {&statements->removeAll, "DELETE FROM store"},
            };
            for (const auto& p : prepared) {
                int code = sqlite3_prepare_v3(connection.db, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.slot, nullptr);
                if (code != SQLITE_OK) return code;
            }
            return SQLITE_OK;
        };
        const bool tableExists = ours != "0";
        // An existing table is checked by preparing every statement against it: a missing column
        // or a key that is not unique fails here.
        if (tableExists && (rc = prepareAll()) != SQLITE_OK) return fail(rc, "unexpected table layout");

        std::string mode;
        rc = runPragma(connection.db, "PRAGMA journal_mode=WAL", &mode);
        if (rc != SQLITE_OK) return fail(rc, "journal mode");
        if (mode != "wal")
            Log::warning("store '{}': WAL journal not available here (journal mode '{}')", file.string(), mode);

        // In WAL mode a commit appends the transaction to the -wal file with write(): once that
        // returns, the bytes are in the kernel's page cache and belong to the file, so killing
        // the process (SIGKILL, Android reclaiming the app, a crash) cannot lose them. NORMAL
        // then fsyncs only at checkpoints; a power cut or OS crash may roll back the last few
        // sets but never corrupts the file. FULL also fsyncs the WAL at every commit, which
        // makes sets survive power loss at the cost of a flash-storage flush on the main thread
        // per set (spending a bullet is a set), hence NORMAL by default.
        rc = runPragma(connection.db, sync == Sync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
                       nullptr);
        if (rc != SQLITE_OK) return fail(rc, "synchronous mode");

        if (!tableExists) {
            rc = runPragma(connection.db,
                           "CREATE TABLE IF NOT EXISTS store ("
                           "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID",
                           nullptr);
            if (rc != SQLITE_OK) return fail(rc, "create table");
            if ((rc = prepareAll()) != SQLITE_OK) return fail(rc, "preparing statements");
        }
        sqlite3_db_config(connection.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return {Outcome::Ok, {}};
    };

    for (int round = 0; round < 2; ++round) {
        Connection connection;
        std::unique_ptr<Statements> statements;
        Attempt result = attempt(connection, statements);
        if (result.outcome == Outcome::Ok)
            return std::unique_ptr<Store>(new SqliteStore(connection.release(), file, std::move(statements)));
        statements.reset();
        sqlite3_close_v2(connection.release()); // release the file before renaming it

        if (result.outcome == Outcome::Damaged && round == 0) {
            std::string error;
            if (auto aside = moveAside(file, error)) {
                Log::error("store '{}' is damaged ({}); moved it to '{}' and started a fresh store", file.string(),
                           result.reason, aside->string());
                continue;
            }
            Log::error("store '{}' is damaged ({}) and could not be moved aside ({}); progress is kept in memory "
                       "only this run",
                       file.string(), result.reason, error);
            return std::make_unique<MemoryStore>();
        }
        Log::error("store '{}' cannot be used ({}); progress is kept in memory only this run", file.string(),
                   result.reason);
        return std::make_unique<MemoryStore>();
    }
    return std::make_unique<MemoryStore>(); // not reached: the second round always returns
}

SqliteStore::SqliteStore(sqlite3* db, std::filesystem::path file, std::unique_ptr<Statements> statements)
    : db_(db), file_(std::move(file)), statements_(std::move(statements)) {}

SqliteStore::~SqliteStore() {
    statements_.reset();
    sqlite3_close_v2(db_);
}

int32_t SqliteStore::getInt(std::string_view key, int32_t fallback) const {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* s = statements_->get;
    ResetOnExit reset{s};
    if (!findRow(s, key)) return fallback;
    if (sqlite3_column_int(s, 0) != KindInt || sqlite3_column_type(s, 1) != SQLITE_INTEGER) return fallback;
    sqlite3_int64 value = sqlite3_column_int64(s, 1);
    // Only this class writes the file, but it is still outside input: out of range is foreign.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return fallback;
    return static_cast<int32_t>(value);
}

float SqliteStore::getFloat(std::string_view key, float fallback) const {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* s = statements_->get;
    ResetOnExit reset{s};
    if (!findRow(s, key)) return fallback;
    if (sqlite3_column_int(s, 0) != KindFloat) return fallback;
    switch (sqlite3_column_type(s, 1)) {
    case SQLITE_FLOAT:
    case SQLITE_INTEGER: return static_cast<float>(sqlite3_column_double(s, 1));
    case SQLITE_NULL: return std::numeric_limits<float>::quiet_NaN(); // SQLite stores a bound NaN as NULL
    default: return fallback;
    }
}

std::string SqliteStore::getString(std::string_view key, std::string_view fallback) const {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* s = statements_->get;
    ResetOnExit reset{s};
    if (!findRow(s, key)) return std::string(fallback);
    if (sqlite3_column_int(s, 0) != KindString || sqlite3_column_type(s, 1) != SQLITE_TEXT) return std::string(fallback);
    const unsigned char* text = sqlite3_column_text(s, 1);
    int size = sqlite3_column_bytes(s, 1);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

bool SqliteStore::findRow(sqlite3_stmt* statement, std::string_view key) const {
    int rc = bindKey(statement, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE && !readErrorLogged_) {
        // Reads happen every frame in places; one line says enough.
        readErrorLogged_ = true;
        Log::error("store '{}': reading key '{}' failed ({}); defaults are returned", file_.string(), key,
                   sqlite3_errmsg(db_));
    }
    return false;
}

bool SqliteStore::has(std::string_view key) const {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* s = statements_->has;
    ResetOnExit reset{s};
    return findRow(s, key);
}

void SqliteStore::write(sqlite3_stmt* statement, std::string_view key, const char* what) {
    ResetOnExit reset{statement};
    int rc = bindKey(statement, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE)
        Log::error("store '{}': {} of key '{}' failed: {}", file_.string(), what, key, sqlite3_errmsg(db_));
}

void SqliteStore::setInt(std::string_view key, int32_t value) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* s = statements_->set;
    sqlite3_bind_int(s, 2, KindInt);
    sqlite3_bind_int64(s, 3, value);
    write(s, key, "saving");
}

void SqliteStore::setFloat(std::string_view key, float value) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* s = statements_->set;
    sqlite3_bind_int(s, 2, KindFloat);
    sqlite3_bind_double(s, 3, static_cast<double>(value));
    write(s, key, "saving");
}

void SqliteStore::setString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* s = statements_->set;
    sqlite3_bind_int(s, 2, KindString);
    sqlite3_bind_text64(s, 3, value.data() ? value.data() : "", value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    write(s, key, "saving");
}

void SqliteStore::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    write(statements_->remove, key, "deleting");
}

void SqliteStore::removeAll() {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* s = statements_->removeAll;
    ResetOnExit reset{s};
    if (sqlite3_step(s) != SQLITE_DONE)
        Log::error("store '{}': deleting every key failed: {}", file_.string(), sqlite3_errmsg(db_));
}

} // namespace eng
