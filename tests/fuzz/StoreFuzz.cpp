// The preference store's loader on arbitrary file bytes: whatever lies at the
// save path, opening it must give a store or a one-line error, never a crash.
#include "FuzzInput.h"
#include "engine/SqlitePrefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzing::InputFolder folder;
    const std::filesystem::path file = folder.Write("prefs.sqlite3", data, size);
    engine::SqlitePrefsOpen opened = engine::OpenSqlitePrefs(file);
    if (opened.store) {
        for (const auto& [key, value] : opened.store->Entries())
            opened.store->GetFloatWithin(key, -1, 1, 0);
        opened.store->SetString("Money", "810");
        opened.store->Close();
    }
    return 0;
}
