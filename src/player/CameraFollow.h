#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace shopfloor {

/// Trails `target` smoothly on the ground plane, keeping its own height and
/// the horizontal offset it had before its first frame.
class CameraFollow final : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    float XOffset = 0;
    float ZOffset = 0;

    void Start() override;
    void Update() override;
};

}  // namespace shopfloor
