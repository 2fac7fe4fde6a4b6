#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Text.h"

namespace shopfloor::shop {

/// Gives a tip the width its place on screen has: a narrow column beside the
/// shop in a window wider than tall, a wide plate under it in a taller one.
class TipWrap : public engine::Component {
public:
    engine::Ref<engine::Text> label;
    float wideWidth = 280;
    float tallWidth = 680;

    void Awake() override { Apply(); }
    void LateUpdate() override { Apply(); }

private:
    void Apply();
};

}  // namespace shopfloor::shop
