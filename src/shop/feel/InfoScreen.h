#pragma once
#include "analytics/PellDebugUIScreenInfo.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace shopfloor::shop {

/// Opens and closes the information screen: F1, a long press on the options
/// button, or a tap on the open screen. Each opening refreshes its texts.
class InfoScreen : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<PellDebugUIScreenInfo> screen;

    void Update() override;
    void Toggle();
};

}  // namespace shopfloor::shop
