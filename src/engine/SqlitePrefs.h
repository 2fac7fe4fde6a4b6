#pragma once
#include "engine/PrefsStore.h"

#include <cstddef>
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

/// What a game tells the store about its own saved state.
struct SqlitePrefsSettings {
    /// A new game's first start writes this many keys. A store holding fewer
    /// has lost keys (or never got them); it is played but never replaces
    /// the backup, which may hold the only good copy.
    std::size_t backupMinimumKeys = 0;
};

/// Opens (creating it and its folder when missing) the SQLite store at `file`,
/// normally `prefs.sqlite3`, and loads every key into memory. Writes are
/// committed by a writer thread in one transaction at most 50 ms after they
/// are made; closing the store commits everything. While the disk is full
/// the game goes on from memory and the writer saves again once there is room.
///
/// A store reached through symbolic links is the file they lead to: it is
/// locked, checked, backed up and replaced there, and the links stay. A store
/// with a second name (a hard link) is refused: a second game could reach
/// it by that name.
///
/// One game at a time: the store holds a lock on `<file>.lock` while open.
/// A start whose file passes `PRAGMA integrity_check` and the table's type
/// check refreshes the backup `<file>.bak`. A missing store is restored from
/// a sound backup. A file that is not a store (one with no preference table
/// among them) is moved to `<file>.corrupt-<UTC time>` (with its -wal, -shm
/// and -journal) and the backup restored, reported in one log line. A store
/// whose only fault is rows of a type the table refuses is moved aside too,
/// and a repaired copy put in place: each such row takes the type its value
/// has. New
/// stores and restored copies are built beside the target and renamed into
/// place. A path that cannot hold a store, a store that cannot be read and a
/// backup that cannot be restored give `error` and no store, leaving every
/// file as it was; the caller reports it.
SqlitePrefsOpen OpenSqlitePrefs(const std::filesystem::path& file, SqlitePrefsWriting writing = {},
                                const SqlitePrefsSettings& settings = {});

}  // namespace engine
