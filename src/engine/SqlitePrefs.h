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
/// are made; closing the store commits everything. While the disk is full
/// the game goes on from memory and the writer saves again once there is room.
///
/// One game at a time: the store holds a lock on `<file>.lock` while open.
/// A start whose file passes `PRAGMA integrity_check` refreshes the backup
/// `<file>.bak`. A missing store is restored from a sound backup. A file that
/// is not a store is moved to `<file>.corrupt-<UTC time>` (with its -wal,
/// -shm and -journal) and the backup restored, reported in one log line. New
/// stores and restored copies are built beside the target and renamed into
/// place. A path that cannot hold a store, a store that cannot be read and a
/// backup that cannot be restored give `error` and no store, leaving every
/// file as it was; the caller reports it.
SqlitePrefsOpen OpenSqlitePrefs(const std::filesystem::path& file);

}  // namespace engine
