/*
 * Closes one open panel per press of Escape. Top() picks the panel and CloseTop() shuts it by that
 * panel's own means.
 */
#include "shop/feel/BackKey.h"

#include "engine/Scene.h"

namespace shopfloor::shop {

void BackKey::Update() {
    if (scene().input.GetKeyDown(engine::KeyCode::Escape))
        CloseTop();
}

// The order of the tests is the closing order: info, options, then staff. An unset reference
// counts as closed.
BackKey::Panel BackKey::Top() const {
    if (infoScreen && infoScreen->panel && infoScreen->panel->activeSelf())
        return Panel::Info;
    if (options && options->PanelShown())
        return Panel::Options;
    if (staffPanel && staffPanel->activeSelf())
        return Panel::Staff;
    return Panel::None;
}

void BackKey::CloseTop() {
    switch (Top()) {
        case Panel::Info:
            // Reached only while the panel is active.
            infoScreen->Toggle();
            break;
        case Panel::Options:
            options->OnClickOption();
            break;
        case Panel::Staff:
            // It opens again when the figure next steps onto the staff mat.
            staffPanel->SetActive(false);
            break;
        case Panel::None:
            break;
    }
}

}  // namespace shopfloor::shop
