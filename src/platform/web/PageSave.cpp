#include "platform/web/PageSave.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "engine/PrefsStore.h"

namespace platform {
namespace {

// The page's script (shopfloor-page.js) does the copying; a page without it
// (the program under node) keeps the save in memory only.
EM_JS(void, AskPageForSaveCopy, (), {
    if (Module.copySaveToLastingStorage)
        Module.copySaveToLastingStorage();
});

constexpr double kCommitIntervalMs = 50;

void CommitDue(void* store) {
    static_cast<engine::PrefsStore*>(store)->CommitDue();
}

EM_BOOL CommitAllWhenHidden(int, const EmscriptenVisibilityChangeEvent* visibility, void* store) {
    if (visibility->hidden)
        static_cast<engine::PrefsStore*>(store)->Close();
    return EM_FALSE;
}

}  // namespace

void KeepSaveCopy() {
    AskPageForSaveCopy();
}

void KeepCommitting(engine::PrefsStore& store) {
    emscripten_set_interval(CommitDue, kCommitIntervalMs, &store);
    emscripten_set_visibilitychange_callback(&store, EM_FALSE, CommitAllWhenHidden);
}

}  // namespace platform
