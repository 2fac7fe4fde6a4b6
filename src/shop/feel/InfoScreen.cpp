/*
 * Flips the panel's own active flag on F1 or a call to Toggle.
 */
#include "shop/feel/InfoScreen.h"

#include "engine/Scene.h"

namespace shopfloor::shop {

void InfoScreen::Update() {
    if (scene().input.GetKeyDown(engine::KeyCode::F1))
        Toggle();
}

void InfoScreen::Toggle() {
    if (!panel)
        return;
    const bool open = !panel->activeSelf();
    panel->SetActive(open);
    // Filled after the panel is switched on; closing skips it.
    if (open && screen)
        screen->UpdateInfo();
}

}  // namespace shopfloor::shop
