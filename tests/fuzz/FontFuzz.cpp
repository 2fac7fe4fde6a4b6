// The HUD's font loader on arbitrary file bytes: a damaged font must give the
// built-in font and one line, never a crash.
#include <imgui.h>

#include "FuzzInput.h"
#include "platform/hud/HudFonts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzing::InputFolder folder;
    const platform::HudFonts fonts(folder.Write("font.ttf", data, size).string());
    if (!fonts.atlas().IsBuilt())
        abort();
    return 0;
}
