#pragma once

namespace engine {
class PrefsStore;
}

namespace platform {

/// The saved game in a page. Its folder lives in the browser's IndexedDB,
/// copied into memory by the page before the game starts; SQLite then works
/// on that copy as on a disk, and each commit is copied back.

/// Asks the page to copy the save folder to IndexedDB; copies asked for
/// while one is under way make one more after it. For the store's commit hook.
void KeepSaveCopy();

/// Commits the store's due writes from a timer every 50 ms between frames
/// (a build without threads has no writer thread), and everything at once
/// when the page is hidden, which may be the last the game hears before the
/// browser drops it. For the page's life.
void KeepCommitting(engine::PrefsStore& store);

}  // namespace platform
