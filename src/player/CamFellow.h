#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace shopfloor {

/// Follows `fellowed` exactly every physics step, its height too when `跟随高度`.
class CamFellow : public engine::Component {
public:
    bool 跟随高度 = false;
    engine::Ref<engine::GameObject> fellowed;

    void FixedUpdate() override;
};

}  // namespace shopfloor
