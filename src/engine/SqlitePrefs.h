#pragma once
#include "engine/PrefsStore.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

/// The outcome of opening a preference store file: a store, or one line saying
/// why there is none.
struct SqlitePrefsOpen {
    std::unique_ptr<PrefsStore> store;
    std::string error;
};

/// Opens (creating it and its folder when missing) the SQLite store at `file`,
/// normally `prefs.sqlite3`, and loads every key into memory. Writes are
/// committed by a writer thread in one transaction at most 50 ms after they
/// are made; closing the store commits everything.
///
/// Each open whose file passes `PRAGMA quick_check` refreshes the backup
/// `<file>.bak`. A file that is not a store is moved to
/// `<file>.corrupt-<UTC time>` (with its -wal and -shm), the backup restored
/// when it is good, and that reported in one log line. A folder or file that
/// cannot be written gives `error` and no store; the caller reports it.
SqlitePrefsOpen OpenSqlitePrefs(const std::filesystem::path& file);

}  // namespace engine
