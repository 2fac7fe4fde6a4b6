#include "engine/SqlitePrefs.h"

#include <fcntl.h>
#include <spdlog/fmt/fmt.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// A kill loses at most this plus one commit's duration of writes.
constexpr auto kBatchInterval = std::chrono::milliseconds(50);
// While saving fails (a full disk), the writer tries again at this pace.
constexpr auto kRetryInterval = std::chrono::milliseconds(500);
// Another program (a database browser) may hold SQLite's lock briefly.
constexpr int kBusyTimeoutMs = 2000;
// The store is a few KB: the WAL checkpoints at 64 pages (SQLite's default
// is 1000, 4 MB) and is cut back to 1 MB after a checkpoint. A large WAL on a
// nearly full disk cannot be checkpointed at all once the disk is full (the
// store file needs a few pages more to take it in), and saving would stop
// until the game ends. A checkpoint costs one more sync on the writer
// thread, after a commit is already durable.
constexpr const char* kWalLimits =
    "PRAGMA wal_autocheckpoint=64; PRAGMA journal_size_limit=1048576";
// Files a start builds beside the store and renames into place when whole.
constexpr std::string_view kNewSuffix = ".new";
constexpr std::string_view kBackupSuffix = ".bak";
constexpr std::string_view kBackupTempSuffix = ".bak.tmp";
// SQLite's companions of a database file, moved and removed with it.
constexpr std::string_view kCompanions[] = {"-wal", "-shm", "-journal"};

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY,"
    " type TEXT NOT NULL CHECK(type IN ('int','float','string')),"
    " value NOT NULL)";
// Rows the table's CHECK refuses. A read-only connection's integrity_check
// tests NOT NULL but not CHECK constraints, so the start looks for these
// itself: the backup, written through a writable connection, would fail on
// such a row, and stay as old as it is for good.
constexpr const char* kBadRow = "type NOT IN ('int','float','string')";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

std::string Quoted(const fs::path& path) {
    return fmt::format("'{}'", Log::Clip(path.string()));
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path result = path;
    result += std::string(suffix);
    return result;
}

/// A system error in words a player can act on.
std::string SystemCause(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return "the disk is full";
        case EROFS:
            return "the disk is read-only";
        case EACCES:
        case EPERM:
            return "the folder or file may not be written (permission denied)";
        default:
            return std::strerror(error);
    }
}

bool DiskFull(sqlite3* db) {
    const int rc = sqlite3_errcode(db);
    return rc == SQLITE_FULL || (rc == SQLITE_IOERR && sqlite3_system_errno(db) == ENOSPC);
}

/// Why the last call on `db` failed: SQLite's message, or the system's reason
/// when the disk or the folder is to blame ("disk I/O error" alone says neither).
std::string Cause(sqlite3* db) {
    if (DiskFull(db))
        return "the disk is full";
    if (sqlite3_errcode(db) == SQLITE_READONLY) {
        const char* name = sqlite3_db_filename(db, "main");
        const fs::path file = name && *name ? fs::path(name) : fs::path();
        const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
        if (access(folder.c_str(), W_OK) != 0) {
            return fmt::format(
                "the folder {} may not be written, and the store needs its "
                "working files beside it",
                Quoted(folder));
        }
    }
    const int rc = sqlite3_errcode(db);
    const int error = sqlite3_system_errno(db);
    if ((rc == SQLITE_IOERR || rc == SQLITE_CANTOPEN || rc == SQLITE_READONLY) && error != 0) {
        return fmt::format("{} ({})", sqlite3_errmsg(db), SystemCause(error));
    }
    return sqlite3_errmsg(db);
}

struct Opened {
    Database db;
    std::string why;
};

Opened OpenDatabase(const fs::path& file, int flags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    Database db(raw);
    if (rc != SQLITE_OK)
        return {nullptr, raw ? Cause(raw) : sqlite3_errstr(rc)};
    if ((flags & SQLITE_OPEN_READWRITE) && sqlite3_db_readonly(raw, "main") == 1) {
        return {nullptr, "the file is read-only"};
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    return {std::move(db), {}};
}

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    return Statement(raw);
}

/// Runs a statement that returns no rows and rewinds it for the next use.
bool RunOnce(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

/// The first column of the first row of `sql`, or nothing when it fails.
std::optional<std::string> QueryText(sqlite3* db, const char* sql) {
    Statement statement = Prepare(db, sql);
    if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW)
        return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    return std::string(text ? text : "");
}

/// Flushes a rename to the disk: without it a power cut may undo the rename
/// that put a finished copy in place.
void SyncFolder(const fs::path& file) {
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

void RemoveWithCompanions(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    for (std::string_view suffix : kCompanions)
        fs::remove(WithSuffix(file, suffix), ec);
}

/// Copies a start was building when it was killed. They are never the only
/// copy of anything: each is renamed into place only once it is whole.
void RemoveUnfinishedCopies(const fs::path& file) {
    RemoveWithCompanions(WithSuffix(file, kNewSuffix));
    RemoveWithCompanions(WithSuffix(file, kBackupTempSuffix));
}

// BadRows: a sound file whose only fault is rows the table refuses.
enum class FileState { Missing, Store, BadRows, NotAStore, Unreadable };

struct Check {
    FileState state;
    std::string reason;
    // Unreadable because there is no room for SQLite's working files.
    bool diskFull = false;
};

/// Tells damage (the file must go aside) from trouble reading it (the file is
/// left alone: it may be locked, or the disk may be failing).
Check Failed(sqlite3* db) {
    const int rc = sqlite3_errcode(db);
    const bool damaged = rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
    return {damaged ? FileState::NotAStore : FileState::Unreadable, Cause(db), DiskFull(db)};
}

bool HasStoreColumns(sqlite3* db) {
    struct Column {
        const char* name;
        const char* type;
        bool notNull;
        bool primaryKey;
    };
    static constexpr Column kColumns[] = {
        {"key", "TEXT", false, true}, {"type", "TEXT", true, false}, {"value", "", true, false}};
    Statement info = Prepare(db, "PRAGMA table_info(prefs)");
    for (const Column& column : kColumns) {
        if (sqlite3_step(info.get()) != SQLITE_ROW)
            return false;
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 2));
        if (std::string_view(name ? name : "") != column.name ||
            std::string_view(type ? type : "") != column.type ||
            (sqlite3_column_int(info.get(), 3) != 0) != column.notNull ||
            (sqlite3_column_int(info.get(), 5) != 0) != column.primaryKey) {
            return false;
        }
    }
    return sqlite3_step(info.get()) == SQLITE_DONE;
}

/// SQLite's multi-line report as one line.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

Check CheckRows(sqlite3* db) {
    const std::optional<std::string> bad =
        QueryText(db, fmt::format("SELECT count(*) FROM prefs WHERE {}", kBadRow).c_str());
    if (!bad)
        return Failed(db);
    if (*bad == "0")
        return {FileState::Store, {}};
    return {FileState::BadRows,
            fmt::format("{} {} of a type the table refuses", *bad, *bad == "1" ? "row" : "rows")};
}

/// Whether `db` is a sound store: its only table is `prefs` with the store's
/// columns, and every row passes the table's checks (unless the caller
/// checks them as it loads them). A database with no
/// table at all is no store: the game never leaves one (a new store is made
/// whole beside the target), but SQLite reads a file cut down to a byte as
/// one. The full integrity check also compares the key index with the
/// table: a quick check passes a store whose index has lost a key, and every
/// later write of that key would add a second row.
Check Verify(sqlite3* db, bool checkRows = true) {
    const std::optional<std::string> integrity = QueryText(db, "PRAGMA integrity_check");
    if (!integrity)
        return Failed(db);
    if (*integrity != "ok") {
        return {FileState::NotAStore,
                fmt::format("integrity_check says {}", Log::Clip(OneLine(*integrity)))};
    }
    const std::optional<std::string> tables =
        QueryText(db,
                  "SELECT count(*) || ':' || coalesce(group_concat(name), '') FROM sqlite_schema"
                  " WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    if (!tables)
        return Failed(db);
    if (*tables == "0:")
        return {FileState::NotAStore, "it holds no preference table"};
    if (*tables == "1:prefs" && HasStoreColumns(db))
        return checkRows ? CheckRows(db) : Check{FileState::Store, {}};
    return {FileState::NotAStore, "it holds other tables than the preference table"};
}

/// Copies every page of `from` into the file `to` in one transaction.
bool CopyDatabase(sqlite3* from, sqlite3* to) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        return false;
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    return rc == SQLITE_DONE;
}

/// Changes a copy before it is checked; false when it failed.
using FixUp = std::function<bool(sqlite3* copy)>;

/// Runs `fixUp` on a fresh copy with the copy in rollback-journal mode, so
/// that its changes are in the file itself when it is renamed into place: a
/// copy of a WAL store is a WAL database too, and a WAL left behind by a
/// checkpoint that failed on closing would not follow the file's new name.
bool FixUpInPlace(sqlite3* copy, const FixUp& fixUp) {
    return QueryText(copy, "PRAGMA journal_mode=delete") == "delete" && fixUp(copy);
}

/// Writes `to` as a copy of `from` (or as a new empty store) under a temporary
/// name beside it, checks it and renames it into place, so a kill at any
/// moment leaves the old file or a whole new one: never an empty file, a half
/// copy or a hot journal. `journalMode` is the copy's: the store runs in WAL
/// mode, the backup is one file that is easy to restore and to move.
std::string WriteBeside(sqlite3* from, const fs::path& to, std::string_view suffix,
                        const char* journalMode, const FixUp& fixUp = {}) {
    const fs::path temp = WithSuffix(to, suffix);
    RemoveWithCompanions(temp);
    std::string why;
    {
        Opened copy = OpenDatabase(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        sqlite3* db = copy.db.get();
        if (!db) {
            why = copy.why;
        } else if (!(from ? CopyDatabase(from, db) : Exec(db, kCreateTable)) ||
                   (fixUp && !FixUpInPlace(db, fixUp)) ||
                   QueryText(db, fmt::format("PRAGMA journal_mode={}", journalMode).c_str()) !=
                       journalMode) {
            why = Cause(db);
        } else if (Check check = Verify(db); check.state != FileState::Store) {
            why = check.reason;
        }
    }
    std::error_code ec;
    if (why.empty()) {
        fs::rename(temp, to, ec);
        if (ec)
            why = SystemCause(ec.value());
    }
    if (!why.empty()) {
        RemoveWithCompanions(temp);
        return why;
    }
    SyncFolder(to);
    return {};
}

/// Refreshes the backup beside the store; a good backup is only ever
/// replaced by another complete one, and never by a store that holds fewer
/// keys than a new game writes at its first start.
void RefreshBackup(sqlite3* db, const fs::path& file, std::size_t keys, std::size_t minimumKeys) {
    const fs::path backup = WithSuffix(file, kBackupSuffix);
    if (keys < minimumKeys) {
        Log::Info(
            "Prefs: the backup {} is kept: the store holds {} keys, fewer than a new "
            "game's {}",
            Quoted(backup), keys, minimumKeys);
        return;
    }
    if (std::string why = WriteBeside(db, backup, ".tmp", "delete"); !why.empty()) {
        Log::Warning("Prefs: could not refresh the backup {}: {}; the old one is kept",
                     Quoted(backup), why);
    }
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

struct Moved {
    fs::path to;
    std::string error;
};

/// Renames a damaged file with its WAL, shared-memory and journal files; a
/// WAL or journal left behind would be replayed into the next store.
Moved MoveAside(const fs::path& file) {
    const fs::path base = WithSuffix(file, fmt::format(".corrupt-{}", UtcStamp()));
    fs::path target = base;
    for (int n = 2; fs::exists(target) || fs::exists(WithSuffix(target, "-wal")); ++n) {
        target = WithSuffix(base, fmt::format("-{}", n));
    }
    for (std::string_view suffix : {"-wal", "-shm", "-journal", ""}) {
        const fs::path from = WithSuffix(file, suffix);
        std::error_code ec;
        if (!fs::exists(from, ec))
            continue;
        fs::rename(from, WithSuffix(target, suffix), ec);
        if (ec) {
            return {{},
                    fmt::format("Prefs: {} is damaged and cannot be moved aside: {}", Quoted(file),
                                SystemCause(ec.value()))};
        }
    }
    SyncFolder(file);
    return {target, {}};
}

bool HasLeftovers(const fs::path& file) {
    std::error_code ec;
    return fs::exists(WithSuffix(file, "-wal"), ec) || fs::exists(WithSuffix(file, "-journal"), ec);
}

/// Mends the rows of a copy that the table refuses: each takes the type its
/// value was written with (the writer binds ints as integers, floats as
/// reals, texts as text; a blob reads as text). Gives how many it mended, or
/// -1 when that failed.
int RepairRows(sqlite3* copy) {
    const std::string sql = fmt::format(
        "UPDATE prefs SET type = CASE typeof(value) WHEN 'integer' THEN 'int'"
        " WHEN 'real' THEN 'float' ELSE 'string' END WHERE {}",
        kBadRow);
    return Exec(copy, sql.c_str()) ? sqlite3_changes(copy) : -1;
}

struct Replacement {
    // What was put in place, for the report line; empty for a first start.
    std::string outcome;
    // Set when nothing could be put in place.
    std::string error;
};

Replacement NewStore(const fs::path& file, std::string outcome) {
    const std::string why = WriteBeside(nullptr, file, kNewSuffix, "wal");
    if (!why.empty())
        return {{}, fmt::format("could not create a new store: {}", why)};
    return {std::move(outcome), {}};
}

/// Puts a copy of a sound backup where the store is missing, else a new
/// store. A backup that cannot be read or copied is kept untouched and the
/// start refused: a new empty store would replace that backup at the next start.
Replacement RestoreOrCreate(const fs::path& file) {
    const fs::path backup = WithSuffix(file, kBackupSuffix);
    std::error_code ec;
    if (!fs::exists(backup, ec))
        return NewStore(file, fmt::format("started a new store (no backup {})", Quoted(backup)));
    Opened from = OpenDatabase(backup, SQLITE_OPEN_READONLY);
    const Check check = from.db ? Verify(from.db.get()) : Check{FileState::Unreadable, from.why};
    if (check.state == FileState::NotAStore) {
        from.db.reset();
        const Moved moved = MoveAside(backup);
        if (!moved.error.empty())
            return {{}, moved.error};
        return NewStore(file, fmt::format("started a new store (the backup {} is damaged too "
                                          "({}); moved it to {})",
                                          Quoted(backup), check.reason, Quoted(moved.to)));
    }
    std::string why = check.reason;
    // A backup with rows the table refuses is restored mended, as a store is.
    if (check.state == FileState::Store) {
        why = WriteBeside(from.db.get(), file, kNewSuffix, "wal");
    } else if (check.state == FileState::BadRows) {
        why = WriteBeside(from.db.get(), file, kNewSuffix, "wal",
                          [](sqlite3* copy) { return RepairRows(copy) >= 0; });
    }
    if (!why.empty()) {
        return {{},
                fmt::format("could not restore the backup {}: {}; the backup is kept as it is",
                            Quoted(backup), why)};
    }
    return {fmt::format("restored the backup {}", Quoted(backup)), {}};
}

/// Moves a store with rows the table refuses aside (it stays for the player)
/// and puts a repaired copy of it in place: every key keeps the value this
/// store holds, which is newer than the backup's.
std::string RepairStore(const fs::path& file, const Check& check) {
    const Moved moved = MoveAside(file);
    if (!moved.error.empty())
        return moved.error;
    int repaired = 0;
    std::string why;
    {
        Opened from = OpenDatabase(moved.to, SQLITE_OPEN_READONLY);
        why = from.db
                  ? WriteBeside(from.db.get(), file, kNewSuffix, "wal",
                                [&](sqlite3* copy) { return (repaired = RepairRows(copy)) >= 0; })
                  : from.why;
    }
    const std::string what =
        fmt::format("{} holds {}; moved it to {}", Quoted(file), check.reason, Quoted(moved.to));
    if (!why.empty()) {
        const Replacement replaced = RestoreOrCreate(file);
        if (!replaced.error.empty())
            return fmt::format("Prefs: {}; {}", what, replaced.error);
        Log::Warning("Prefs: {}; it could not be repaired ({}); {}", what, why, replaced.outcome);
        return {};
    }
    Log::Warning(
        "Prefs: {}; put a repaired copy in place, each row with the type of its value "
        "({} mended)",
        what, repaired);
    return {};
}

/// The value of one row read as its declared type; a value that is not a
/// number under a number key reads as that type's default, and the row stays
/// as it is until rewritten.
std::optional<PrefValue> ReadValue(sqlite3_stmt* row, std::string_view type) {
    const int kind = sqlite3_column_type(row, 2);
    if (type == "int") {
        if (kind != SQLITE_INTEGER)
            return std::nullopt;
        const sqlite3_int64 v = sqlite3_column_int64(row, 2);
        const bool fits =
            v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
        return fits ? std::optional<PrefValue>(static_cast<int>(v)) : std::nullopt;
    }
    if (type == "float") {
        if (kind == SQLITE_FLOAT || kind == SQLITE_INTEGER) {
            return PrefValue(static_cast<float>(sqlite3_column_double(row, 2)));
        }
        return std::nullopt;
    }
    // A number or a blob under a text key (written by another tool) reads as
    // its text: "Money" stored as the number 5000 is still 5000.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
    if (!text)
        return std::nullopt;
    return PrefValue(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 2))));
}

PrefValue DefaultOf(std::string_view type) {
    if (type == "int")
        return 0;
    if (type == "float")
        return 0.0f;
    return std::string();
}

struct Loaded {
    PrefEntries entries;
    // Rows of a type the table refuses, which the store must not keep.
    int refusedTypes = 0;
};

bool StoreType(std::string_view type) {
    return type == "int" || type == "float" || type == "string";
}

Loaded LoadRows(sqlite3* db, const fs::path& file) {
    Loaded loaded;
    PrefEntries& entries = loaded.entries;
    Statement rows = Prepare(db, "SELECT key, type, value FROM prefs");
    while (sqlite3_step(rows.get()) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 1));
        if (!key || !type)
            continue;
        loaded.refusedTypes += !StoreType(type);
        std::optional<PrefValue> value = ReadValue(rows.get(), type);
        if (!value) {
            Log::Warning(
                "Prefs: key '{}' in {} is marked {} but holds another kind of value; "
                "it reads as the default",
                Log::Clip(key), Quoted(file), Log::Clip(type));
            value = DefaultOf(type);
        }
        entries.emplace_back(key, std::move(*value));
    }
    return loaded;
}

/// An advisory lock on the file beside the store, held while the store is
/// open; the system lets go of it however the game ends.
class SaveLock {
public:
    explicit SaveLock(int fd) : fd_(fd) {}
    SaveLock(SaveLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    SaveLock& operator=(SaveLock&&) = delete;
    ~SaveLock() {
        if (fd_ >= 0)
            close(fd_);
    }

private:
    int fd_;
};

/// Commits the store's writes from its own thread, or, without one, when
/// the game asks. The frame thread only touches the pending map under a
/// mutex that the writer holds just long enough to swap the map out.
class SqlitePrefsBackend final : public PrefsBackend {
public:
    SqlitePrefsBackend(Database db, fs::path file, SaveLock lock, SqlitePrefsWriting writing)
        : lock_(std::move(lock)),
          db_(std::move(db)),
          file_(std::move(file)),
          begin_(Prepare(db_.get(), "BEGIN IMMEDIATE")),
          commit_(Prepare(db_.get(), "COMMIT")),
          rollback_(Prepare(db_.get(), "ROLLBACK")),
          upsert_(Prepare(db_.get(), kUpsert)),
          committed_(std::move(writing.committed)) {
        if (writing.ownThread)
            thread_ = std::thread([this] { Run(); });
    }

    ~SqlitePrefsBackend() override {
        if (!thread_.joinable()) {
            Close();
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    void Write(const std::string& key, const PrefValue& value) override {
        Pend([&] { pending_.insert_or_assign(key, value); });
    }

    // The writer swaps the whole pending map out under the mutex, so a group
    // put in under one lock is never split between two commits.
    void WriteGroup(const PrefEntries& group) override {
        Pend([&] {
            for (const auto& [key, value] : group)
                pending_.insert_or_assign(key, value);
        });
    }

    bool Close() override {
        std::unique_lock<std::mutex> lock(mutex_);
        if (pending_.empty() && !committing_)
            return true;
        // A second try at once, as a failed commit's writes are pending
        // again: a disk that was full a moment ago may have room now.
        Flush(lock);
        if (!pending_.empty())
            Flush(lock);
        if (pending_.empty())
            return true;
        // Said here, at the clean exit that asked; the writer's last try at
        // shutdown would only fail the same way.
        if (!unsavedReported_) {
            Log::Error("Prefs: {} changes could not be saved to {}", pending_.size(),
                       Quoted(file_));
            unsavedReported_ = true;
        }
        return false;
    }

    void CommitDue() override {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!thread_.joinable() && !pending_.empty() && Clock::now() >= NextSwap())
            CommitPending(lock);
    }

private:
    using Batch = std::unordered_map<std::string, PrefValue>;
    using Clock = std::chrono::steady_clock;

    /// One commit attempt of everything written so far, on the writer thread
    /// or, without one, here.
    void Flush(std::unique_lock<std::mutex>& lock) {
        if (!thread_.joinable()) {
            CommitPending(lock);
            return;
        }
        const std::uint64_t ticket = ++flushAsked_;
        wake_.notify_one();
        flushed_.wait(lock, [&] { return flushDone_ >= ticket || finished_; });
    }

    Clock::time_point NextSwap() const {
        return lastSwap_ + (failing_ ? kRetryInterval : kBatchInterval);
    }

    template <class Put>
    void Pend(const Put& put) {
        bool wasIdle = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            wasIdle = pending_.empty();
            put();
            unsavedReported_ = false;
        }
        // Only the first write of a batch wakes the writer; the rest wait for the batch.
        if (wasIdle)
            wake_.notify_one();
    }

    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !pending_.empty() || stopping_; });
            if (pending_.empty() || (stopping_ && unsavedReported_))
                break;
            wake_.wait_until(lock, NextSwap(),
                             [this] { return stopping_ || flushAsked_ > flushDone_; });
            const bool ok = CommitPending(lock);
            if (!ok && stopping_) {
                if (!unsavedReported_) {
                    Log::Error("Prefs: {} changes could not be saved to {}", pending_.size(),
                               Quoted(file_));
                }
                break;
            }
        }
        finished_ = true;
        flushed_.notify_all();
    }

    /// Commits the pending writes as one batch, the mutex let go meanwhile;
    /// a failed batch stays pending for the next try.
    bool CommitPending(std::unique_lock<std::mutex>& lock) {
        Batch batch;
        batch.swap(pending_);
        const std::uint64_t asked = flushAsked_;
        committing_ = true;
        lastSwap_ = Clock::now();
        lock.unlock();
        const bool ok = Commit(batch);
        if (ok && committed_)
            committed_();
        lock.lock();
        committing_ = false;
        // Writes made during a failed commit are newer and win.
        if (!ok) {
            for (auto& [key, value] : batch)
                pending_.try_emplace(key, std::move(value));
        }
        // Nothing pending means every write before any waiting Close is in.
        flushDone_ = pending_.empty() ? flushAsked_ : asked;
        flushed_.notify_all();
        return ok;
    }

    bool Commit(const Batch& batch) {
        bool ok = RunOnce(begin_.get());
        for (auto it = batch.begin(); ok && it != batch.end(); ++it)
            ok = Upsert(it->first, it->second);
        ok = ok && RunOnce(commit_.get());
        if (!ok)
            Failing();
        else if (failing_)
            Log::Info("Prefs: saving to {} works again", Quoted(file_));
        failing_ = !ok;
        return ok;
    }

    /// Rolls a failed commit back and says so once, not once per retry. On a
    /// full disk the WAL is cut back to nothing, which may be all the room the
    /// next commit needs; the game goes on from memory meanwhile.
    void Failing() {
        const bool full = DiskFull(db_.get());
        const std::string why = Cause(db_.get());
        if (!sqlite3_get_autocommit(db_.get()))
            RunOnce(rollback_.get());
        if (full) {
            sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                      nullptr);
        }
        if (failing_)
            return;
        if (full) {
            Log::Error(
                "Prefs: cannot save to {}: the disk is full; the game goes on and saves "
                "its changes once there is room",
                Quoted(file_));
        } else {
            Log::Error("Prefs: could not save to {}: {}; retrying", Quoted(file_), why);
        }
    }

    bool Upsert(const std::string& key, const PrefValue& value) {
        sqlite3_stmt* s = upsert_.get();
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_text(s, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int(s, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            sqlite3_bind_text(s, 2, "float", -1, SQLITE_STATIC);
            sqlite3_bind_double(s, 3, SavedFloat(key, *f));
        } else {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_text(s, 2, "string", -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        return RunOnce(s);
    }

    /// SQLite stores NaN as NULL, which the table refuses; it is saved as 0.
    double SavedFloat(const std::string& key, float value) {
        if (!std::isnan(value))
            return value;
        if (nanKeys_.insert(key).second) {
            Log::Warning("Prefs: key '{}' was set to NaN; it is saved as 0", Log::Clip(key));
        }
        return 0.0;
    }

    // Let go of last, once the database is closed.
    SaveLock lock_;
    // Declared before the statements so that it closes after they are finalized.
    Database db_;
    fs::path file_;
    Statement begin_;
    Statement commit_;
    Statement rollback_;
    Statement upsert_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable flushed_;
    Batch pending_;
    // Each Close takes a ticket; the writer commits at once and marks the
    // tickets whose writes have had a commit attempt.
    std::uint64_t flushAsked_ = 0;
    std::uint64_t flushDone_ = 0;
    bool committing_ = false;
    bool stopping_ = false;
    // The pending writes were reported as unsaved; none has come since.
    bool unsavedReported_ = false;
    bool finished_ = false;

    // Writer only (its thread, or the frame's without one).
    bool failing_ = false;
    Clock::time_point lastSwap_ = Clock::now() - kBatchInterval;
    std::unordered_set<std::string> nanKeys_;
    std::function<void()> committed_;

    std::thread thread_;
};

SqlitePrefsOpen Fail(std::string error) {
    return {nullptr, std::move(error)};
}

struct Resolved {
    fs::path file;
    std::string error;
};

/// The file that `file` leads to through its symbolic links, which may not
/// exist yet. Working on it (not on the link) keeps one lock for every way
/// to the store, and renames a new store over the file, not over the link.
/// A file with a second name is refused: that name would take another lock.
Resolved FollowLinks(const fs::path& file) {
    // The kernel's own bound on links followed in one path.
    constexpr int kMostLinks = 40;
    fs::path at = file;
    for (int links = 0; links <= kMostLinks; ++links) {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(at, ec);
        if (!fs::is_symlink(status)) {
            if (fs::is_regular_file(status) && fs::hard_link_count(at, ec) > 1 && !ec) {
                return {{},
                        fmt::format("Prefs: {} has another name (a hard link), by which a "
                                    "second game could open it too; give the saved game a "
                                    "file of its own",
                                    Quoted(file))};
            }
            return {at, {}};
        }
        const fs::path target = fs::read_symlink(at, ec);
        if (ec) {
            return {{},
                    fmt::format("Prefs: cannot follow the link {}: {}", Quoted(at),
                                SystemCause(ec.value()))};
        }
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return {{},
            fmt::format("Prefs: {} is a link that leads round in a loop (or through more "
                        "than {} links)",
                        Quoted(file), kMostLinks)};
}

/// Refuses a save path that cannot hold a store, naming what is there instead.
std::optional<std::string> RefuseSavePath(const fs::path& file) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (fs::is_directory(status))
        return fmt::format("Prefs: {} is a folder, not a saved game", Quoted(file));
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        return fmt::format("Prefs: {} is a device or another special file, not a saved game",
                           Quoted(file));
    }
    // A bare file name lives in the current folder, which is there.
    if (file.parent_path().empty())
        return std::nullopt;
    std::error_code made;
    fs::create_directories(file.parent_path(), made);
    if (made) {
        return fmt::format("Prefs: cannot create the folder {}: {}", Quoted(file.parent_path()),
                           SystemCause(made.value()));
    }
    return std::nullopt;
}

struct Locked {
    std::optional<SaveLock> lock;
    std::string error;
};

/// Keeps a second game off a save that one is playing: both would write it
/// and the last writer would win.
Locked LockSave(const fs::path& file) {
    const fs::path lockFile = WithSuffix(file, ".lock");
    const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return {std::nullopt, fmt::format("Prefs: cannot lock {} with {}: {}", Quoted(file),
                                          Quoted(lockFile), SystemCause(errno))};
    }
    SaveLock lock(fd);
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        return {std::move(lock), {}};
    if (errno == EWOULDBLOCK) {
        return {std::nullopt,
                fmt::format("Prefs: {} is in use by another running game; close that one first",
                            Quoted(file))};
    }
    return {std::nullopt,
            fmt::format("Prefs: cannot lock {}: {}", Quoted(lockFile), SystemCause(errno))};
}

/// A kill in the middle of a rollback-journal transaction (an older version
/// of the game, or an older store's switch to WAL) leaves a hot journal,
/// which a read-only connection cannot roll back: a writable one does so on
/// its first read.
Check RollBackJournal(const fs::path& file) {
    std::error_code ec;
    const auto journalSize = fs::file_size(WithSuffix(file, "-journal"), ec);
    if (ec || journalSize == 0 || !fs::exists(file, ec))
        return {FileState::Store, {}};
    Opened opened = OpenDatabase(file, SQLITE_OPEN_READWRITE);
    if (!opened.db)
        return {FileState::Unreadable, opened.why};
    if (!QueryText(opened.db.get(), "SELECT count(*) FROM sqlite_schema")) {
        Check failed = Failed(opened.db.get());
        failed.reason = fmt::format("its rollback journal cannot be replayed: {}", failed.reason);
        return failed;
    }
    return {FileState::Store, {}};
}

/// Checks the file through a read-only connection: a writable one would
/// checkpoint or drop a damaged file's WAL on closing, changing what is moved aside.
Check Probe(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec))
        return {FileState::Missing, {}};
    // SQLite takes an empty file for an empty database, but the game never
    // leaves one: it is a store that lost its contents.
    if (fs::file_size(file, ec) == 0 && !ec)
        return {FileState::NotAStore, "the file is empty"};
    const fs::path shm = WithSuffix(file, "-shm");
    const bool hadShm = fs::exists(shm, ec);
    Check check;
    {
        Opened probe = OpenDatabase(file, SQLITE_OPEN_READONLY);
        // The rows' types are checked as the start loads them.
        check = probe.db ? Verify(probe.db.get(), false) : Check{FileState::Unreadable, probe.why};
    }
    // A probe that found no room for the shared-memory file leaves a stub of
    // it; no other program has the store open (the save lock is ours).
    if (check.diskFull && !hadShm)
        fs::remove(shm, ec);
    return check;
}

/// Puts a store where there is none or where a damaged one stood (moved
/// aside first), and says so in one line; a first start says nothing.
std::string ReplaceStore(const fs::path& file, const Check& check) {
    std::error_code ec;
    bool report = fs::exists(WithSuffix(file, kBackupSuffix), ec);
    std::string what = fmt::format("{} is missing", Quoted(file));
    if (check.state == FileState::NotAStore || HasLeftovers(file)) {
        const Moved moved = MoveAside(file);
        if (!moved.error.empty())
            return moved.error;
        report = true;
        what = check.state == FileState::NotAStore
                   ? fmt::format("{} is not a preference store ({}); moved it to {}", Quoted(file),
                                 check.reason, Quoted(moved.to))
                   : fmt::format("{} is missing; moved its leftover WAL or journal to {}",
                                 Quoted(file), Quoted(moved.to));
    }
    const Replacement replaced = RestoreOrCreate(file);
    if (!replaced.error.empty())
        return fmt::format("Prefs: {}; {}", what, replaced.error);
    if (report)
        Log::Warning("Prefs: {}; {}", what, replaced.outcome);
    return {};
}

/// WAL mode with a full sync of each commit: with at most 20 commits a second
/// on the writer thread it costs the frame nothing, and the 100 ms promise
/// then holds through a power cut too, not only through a killed process.
bool PrepareForWriting(sqlite3* db) {
    return QueryText(db, "PRAGMA journal_mode=WAL") == "wal" &&
           Exec(db, "PRAGMA synchronous=FULL") && Exec(db, kWalLimits) && Exec(db, kCreateTable);
}

struct Writable {
    Database db;
    Loaded loaded;
    std::string error;
};

/// The store opened for the game's writes, with every row loaded.
Writable OpenForWriting(const fs::path& file) {
    Opened opened = OpenDatabase(file, SQLITE_OPEN_READWRITE);
    if (!opened.db)
        return {nullptr, {}, fmt::format("Prefs: cannot open {}: {}", Quoted(file), opened.why)};
    sqlite3* db = opened.db.get();
    if (!PrepareForWriting(db))
        return {nullptr, {}, fmt::format("Prefs: cannot prepare {}: {}", Quoted(file), Cause(db))};
    Loaded loaded = LoadRows(db, file);
    return {std::move(opened.db), std::move(loaded), {}};
}

}  // namespace

SqlitePrefsOpen OpenSqlitePrefs(const fs::path& given, SqlitePrefsWriting writing,
                                const SqlitePrefsSettings& settings) {
    const Resolved resolved = FollowLinks(given);
    if (!resolved.error.empty())
        return Fail(resolved.error);
    const fs::path& file = resolved.file;
    if (std::optional<std::string> refused = RefuseSavePath(file))
        return Fail(std::move(*refused));
    Locked locked = LockSave(file);
    if (!locked.lock)
        return Fail(std::move(locked.error));
    RemoveUnfinishedCopies(file);
    Check check = RollBackJournal(file);
    if (check.state == FileState::Store)
        check = Probe(file);
    if (check.state == FileState::Unreadable && check.diskFull) {
        return Fail(fmt::format(
            "Prefs: cannot start from {}: the disk is full, and the store needs a little room "
            "beside it for its working files; free some space and start again",
            Quoted(file)));
    }
    if (check.state == FileState::Unreadable)
        return Fail(fmt::format("Prefs: cannot read {}: {}", Quoted(file), check.reason));
    // The backup is refreshed only from a store that was already here and
    // passed the check, never from one this start created, repaired or restored.
    bool foundSound = check.state == FileState::Store;
    if (!foundSound) {
        if (std::string error = ReplaceStore(file, check); !error.empty())
            return Fail(std::move(error));
    }
    Writable store = OpenForWriting(file);
    if (store.db && store.loaded.refusedTypes > 0) {
        const Check refused{
            FileState::BadRows,
            fmt::format("{} {} of a type the table refuses", store.loaded.refusedTypes,
                        store.loaded.refusedTypes == 1 ? "row" : "rows")};
        store.db.reset();
        if (std::string error = RepairStore(file, refused); !error.empty())
            return Fail(std::move(error));
        store = OpenForWriting(file);
        foundSound = false;
    }
    if (!store.db)
        return Fail(std::move(store.error));
    if (foundSound)
        RefreshBackup(store.db.get(), file, store.loaded.entries.size(),
                      settings.backupMinimumKeys);
    auto backend = std::make_unique<SqlitePrefsBackend>(
        std::move(store.db), file, std::move(*locked.lock), std::move(writing));
    return {std::make_unique<PrefsStore>(std::move(store.loaded.entries), std::move(backend)), {}};
}

}  // namespace engine
