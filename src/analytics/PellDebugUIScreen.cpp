/*
 * Lets debug screens work without settings or with unset text fields.
 */
#include "analytics/PellDebugUIScreen.h"

#include <utility>

namespace shopfloor {

const PellSettings& PellDebugUIScreen::Settings() const {
    // Static, so the returned reference outlives the call.
    static const PellSettings none;
    return settings ? *settings : none;
}

void PellDebugUIScreen::SetText(const engine::Ref<engine::Text>& target, std::string value) {
    if (engine::Text* text = target.get())
        text->text = std::move(value);
}

}  // namespace shopfloor
