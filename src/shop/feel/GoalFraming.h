#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "player/CameraFraming.h"
#include "shop/rules/TutorialProgress.h"

namespace shopfloor::shop {

/// Hands the guide's present goal, and how high its arrow reaches over it,
/// to the camera's framing every frame, so that a new player sees where to
/// go next beside the figure.
class GoalFraming : public engine::Component {
public:
    engine::Ref<CameraFraming> focus;
    engine::Ref<TutorialProgress> progress;

    void Update() override;
};

}  // namespace shopfloor::shop
