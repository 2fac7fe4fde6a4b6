#include "engine/SqlitePrefs.h"

#include <spdlog/fmt/fmt.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <ctime>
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
// Another process (a second game, a database browser) may hold the lock briefly.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY,"
    " type TEXT NOT NULL CHECK(type IN ('int','float','string')),"
    " value NOT NULL)";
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
    return fmt::format("'{}'", path.string());
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path result = path;
    result += std::string(suffix);
    return result;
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
        return {nullptr, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)};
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

enum class FileState { Store, NotAStore, Unreadable };

struct Check {
    FileState state;
    std::string reason;
};

/// Tells damage (the file must go aside) from trouble reading it (the file is
/// left alone: it may be locked, or the disk may be failing).
Check Failed(sqlite3* db) {
    const int rc = sqlite3_errcode(db);
    const bool damaged = rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
    return {damaged ? FileState::NotAStore : FileState::Unreadable, sqlite3_errmsg(db)};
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

/// Whether `db` is a sound store: an empty database, or one whose only table
/// is `prefs` with the store's columns.
Check Verify(sqlite3* db) {
    const std::optional<std::string> quick = QueryText(db, "PRAGMA quick_check");
    if (!quick)
        return Failed(db);
    if (*quick != "ok")
        return {FileState::NotAStore, fmt::format("quick_check says {}", *quick)};
    const std::optional<std::string> tables =
        QueryText(db,
                  "SELECT count(*) || ':' || coalesce(group_concat(name), '') FROM sqlite_schema"
                  " WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    if (!tables)
        return Failed(db);
    if (*tables == "0:" || (*tables == "1:prefs" && HasStoreColumns(db))) {
        return {FileState::Store, {}};
    }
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

/// Writes the backup beside the store through a temporary file, so a good
/// backup is only ever replaced by another complete one.
void RefreshBackup(sqlite3* db, const fs::path& file) {
    const fs::path backup = WithSuffix(file, ".bak");
    const fs::path temp = WithSuffix(backup, ".tmp");
    std::error_code ec;
    fs::remove(temp, ec);
    Opened copy = OpenDatabase(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // The copy takes the store's WAL flag; a one-file backup is easier to restore and to move.
    bool ok = copy.db && CopyDatabase(db, copy.db.get()) &&
              QueryText(copy.db.get(), "PRAGMA journal_mode=DELETE") == "delete";
    std::string why = copy.db ? sqlite3_errmsg(copy.db.get()) : copy.why;
    copy.db.reset();
    if (ok) {
        fs::rename(temp, backup, ec);
        ok = !ec;
        if (ec)
            why = ec.message();
    }
    if (!ok) {
        fs::remove(temp, ec);
        Log::Warning("Prefs: could not refresh the backup {}: {}", Quoted(backup), why);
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

/// Renames the damaged file and its WAL and shared-memory files; a WAL left
/// behind would be replayed into the next store.
Moved MoveAside(const fs::path& file) {
    const fs::path base = WithSuffix(file, fmt::format(".corrupt-{}", UtcStamp()));
    fs::path target = base;
    for (int n = 2; fs::exists(target) || fs::exists(WithSuffix(target, "-wal")); ++n) {
        target = WithSuffix(base, fmt::format("-{}", n));
    }
    for (const char* suffix : {"-wal", "-shm", ""}) {
        const fs::path from = WithSuffix(file, suffix);
        std::error_code ec;
        if (!fs::exists(from, ec))
            continue;
        fs::rename(from, WithSuffix(target, suffix), ec);
        if (ec) {
            return {{},
                    fmt::format("Prefs: {} is damaged and cannot be moved aside: {}", Quoted(file),
                                ec.message())};
        }
    }
    return {target, {}};
}

/// Copies a sound backup into the (now absent) store file; says how it went.
std::string RestoreBackup(const fs::path& file) {
    const fs::path backup = WithSuffix(file, ".bak");
    Opened from = OpenDatabase(backup, SQLITE_OPEN_READONLY);
    if (!from.db || Verify(from.db.get()).state != FileState::Store) {
        return fmt::format("started a new store (no good backup {})", Quoted(backup));
    }
    Opened to = OpenDatabase(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (to.db && CopyDatabase(from.db.get(), to.db.get())) {
        return fmt::format("restored the backup {}", Quoted(backup));
    }
    to.db.reset();
    std::error_code ec;
    fs::remove(file, ec);
    return fmt::format("started a new store (the backup {} could not be copied)", Quoted(backup));
}

/// The value of one row read as its declared type; a value of another kind
/// reads as that type's default and the row stays as it is until rewritten.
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
    if (kind != SQLITE_TEXT)
        return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
    return PrefValue(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 2))));
}

PrefValue DefaultOf(std::string_view type) {
    if (type == "int")
        return 0;
    if (type == "float")
        return 0.0f;
    return std::string();
}

PrefEntries LoadRows(sqlite3* db, const fs::path& file) {
    PrefEntries entries;
    Statement rows = Prepare(db, "SELECT key, type, value FROM prefs");
    while (sqlite3_step(rows.get()) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 1));
        if (!key || !type)
            continue;
        std::optional<PrefValue> value = ReadValue(rows.get(), type);
        if (!value) {
            Log::Warning(
                "Prefs: key '{}' in {} is marked {} but holds another kind of value; "
                "it reads as the default",
                key, Quoted(file), type);
            value = DefaultOf(type);
        }
        entries.emplace_back(key, std::move(*value));
    }
    return entries;
}

/// Commits the store's writes from its own thread. The frame thread only
/// touches the pending map under a mutex that the writer holds just long
/// enough to swap the map out.
class SqlitePrefsBackend final : public PrefsBackend {
public:
    SqlitePrefsBackend(Database db, fs::path file)
        : db_(std::move(db)),
          file_(std::move(file)),
          begin_(Prepare(db_.get(), "BEGIN IMMEDIATE")),
          commit_(Prepare(db_.get(), "COMMIT")),
          rollback_(Prepare(db_.get(), "ROLLBACK")),
          upsert_(Prepare(db_.get(), kUpsert)),
          thread_([this] { Run(); }) {}

    ~SqlitePrefsBackend() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    void Write(const std::string& key, const PrefValue& value) override {
        bool wasIdle = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            wasIdle = pending_.empty();
            pending_.insert_or_assign(key, value);
        }
        // Only the first write of a batch wakes the writer; the rest wait for the batch.
        if (wasIdle)
            wake_.notify_one();
    }

    void Close() override {
        std::unique_lock<std::mutex> lock(mutex_);
        if (pending_.empty() && !committing_)
            return;
        const std::uint64_t ticket = ++flushAsked_;
        wake_.notify_one();
        flushed_.wait(lock, [&] { return flushDone_ >= ticket || finished_; });
    }

private:
    using Batch = std::unordered_map<std::string, PrefValue>;
    using Clock = std::chrono::steady_clock;

    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        Clock::time_point lastSwap = Clock::now() - kBatchInterval;
        for (;;) {
            wake_.wait(lock, [this] { return !pending_.empty() || stopping_; });
            if (pending_.empty())
                break;
            wake_.wait_until(lock, lastSwap + kBatchInterval,
                             [this] { return stopping_ || flushAsked_ > flushDone_; });
            Batch batch;
            batch.swap(pending_);
            const std::uint64_t asked = flushAsked_;
            committing_ = true;
            lastSwap = Clock::now();
            lock.unlock();
            const bool ok = Commit(batch);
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
            if (!ok && stopping_) {
                Log::Error("Prefs: {} changes could not be saved to {}", pending_.size(),
                           Quoted(file_));
                break;
            }
        }
        finished_ = true;
        flushed_.notify_all();
    }

    bool Commit(const Batch& batch) {
        bool ok = RunOnce(begin_.get());
        for (auto it = batch.begin(); ok && it != batch.end(); ++it)
            ok = Upsert(it->first, it->second);
        ok = ok && RunOnce(commit_.get());
        if (!ok) {
            const std::string why = sqlite3_errmsg(db_.get());
            if (!sqlite3_get_autocommit(db_.get()))
                RunOnce(rollback_.get());
            // One line when saving starts failing, not one per retry.
            if (!failing_)
                Log::Error("Prefs: could not save to {}: {}; retrying", Quoted(file_), why);
        } else if (failing_) {
            Log::Info("Prefs: saving to {} works again", Quoted(file_));
        }
        failing_ = !ok;
        return ok;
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
            Log::Warning("Prefs: key '{}' was set to NaN; it is saved as 0", key);
        }
        return 0.0;
    }

    // Declared first so that it closes after the statements are finalized.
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
    bool finished_ = false;

    // Writer thread only.
    bool failing_ = false;
    std::unordered_set<std::string> nanKeys_;

    std::thread thread_;
};

SqlitePrefsOpen Fail(std::string error) {
    return {nullptr, std::move(error)};
}

/// Checks the file through a read-only connection: a writable one would
/// checkpoint or drop a damaged file's WAL on closing, changing what is moved aside.
Check Probe(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec))
        return {FileState::Store, {}};
    // SQLite takes an empty file for an empty database, but the game never
    // leaves one: it is a store that lost its contents.
    if (fs::file_size(file, ec) == 0 && !ec)
        return {FileState::NotAStore, "the file is empty"};
    Opened probe = OpenDatabase(file, SQLITE_OPEN_READONLY);
    if (!probe.db)
        return {FileState::Unreadable, probe.why};
    return Verify(probe.db.get());
}

/// Moves a damaged file aside and puts the backup, or nothing, in its place.
std::string ReplaceDamaged(const fs::path& file, const std::string& reason) {
    Moved moved = MoveAside(file);
    if (!moved.error.empty())
        return moved.error;
    const std::string outcome = RestoreBackup(file);
    Log::Warning("Prefs: {} is not a preference store ({}); moved it to {} and {}", Quoted(file),
                 reason, Quoted(moved.to), outcome);
    return {};
}

}  // namespace

SqlitePrefsOpen OpenSqlitePrefs(const fs::path& file) {
    std::error_code ec;
    if (!file.parent_path().empty())
        fs::create_directories(file.parent_path(), ec);
    if (ec) {
        return Fail(fmt::format("Prefs: cannot create the folder {}: {}",
                                Quoted(file.parent_path()), ec.message()));
    }
    Check check = Probe(file);
    if (check.state == FileState::NotAStore) {
        if (std::string error = ReplaceDamaged(file, check.reason); !error.empty()) {
            return Fail(error);
        }
        check = Probe(file);
    }
    if (check.state != FileState::Store) {
        return Fail(fmt::format("Prefs: cannot read {}: {}", Quoted(file), check.reason));
    }
    Opened opened = OpenDatabase(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!opened.db)
        return Fail(fmt::format("Prefs: cannot open {}: {}", Quoted(file), opened.why));
    sqlite3* db = opened.db.get();
    // FULL syncs the WAL at each commit: with at most 20 commits a second on
    // the writer thread it costs the frame nothing, and the 100 ms promise
    // then holds through a power cut too, not only through a killed process.
    if (QueryText(db, "PRAGMA journal_mode=WAL") != "wal" || !Exec(db, "PRAGMA synchronous=FULL") ||
        !Exec(db, kCreateTable)) {
        return Fail(fmt::format("Prefs: cannot prepare {}: {}", Quoted(file), sqlite3_errmsg(db)));
    }
    PrefEntries entries = LoadRows(db, file);
    RefreshBackup(db, file);
    auto backend = std::make_unique<SqlitePrefsBackend>(std::move(opened.db), file);
    return {std::make_unique<PrefsStore>(std::move(entries), std::move(backend)), {}};
}

}  // namespace engine
