#pragma once
#include "engine/PrefsStore.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {

/// The outcome of opening a preference store file: a store, or one line saying
/// why there is none.
struct SqlitePrefsOpen {
    std::unique_ptr<PrefsStore> store;
    std::string error;
};

/// Who commits a store's writes.
struct SqlitePrefsWriting {
    /// A writer thread of the store's own. Without one (a build with no
    /// threads) the store commits only in Close and in CommitDue, which the
    /// game then calls between frames, as often as it likes: a batch goes
    /// out once its 50 ms are over.
    bool ownThread = true;
    /// Called after each commit that reached the file, on the committing thread.
    std::function<void()> committed;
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
SqlitePrefsOpen OpenSqlitePrefs(const std::filesystem::path& file, SqlitePrefsWriting writing = {});

}  // namespace engine
