// The analytics settings file on arbitrary bytes: any JSON or non-JSON text
// must give the keys it holds as text, the rest empty, never a crash.
#include "FuzzInput.h"
#include "analytics/PellSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzing::InputFolder folder;
    shopfloor::PellSettings::Load(folder.Write("Settings.json", data, size));
    return 0;
}
