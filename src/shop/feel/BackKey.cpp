#include "shop/feel/BackKey.h"

#include "engine/Scene.h"

namespace shopfloor::shop {

void BackKey::Update() {
    if (scene().input.GetKeyDown(engine::KeyCode::Escape))
        CloseTop();
}

bool BackKey::CloseTop() {
    if (infoScreen && infoScreen->panel && infoScreen->panel->activeSelf()) {
        infoScreen->Toggle();
        return true;
    }
    if (options && options->PanelShown()) {
        options->OnClickOption();
        return true;
    }
    if (staffPanel && staffPanel->activeSelf()) {
        // It opens again when the figure next steps onto the staff mat.
        staffPanel->SetActive(false);
        return true;
    }
    return false;
}

}  // namespace shopfloor::shop
