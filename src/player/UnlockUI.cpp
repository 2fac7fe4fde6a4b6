#include "player/UnlockUI.h"

#include "engine/Camera.h"
#include "engine/Scene.h"

namespace shopfloor {
namespace {

// Screen pixels between the zone's point on screen and the widget.
constexpr float kLift = 90;

}  // namespace

void UnlockUI::Init(engine::Transform& pa) {
    unlockparent = pa;
}

void UnlockUI::Update() {
    const engine::Camera* camera = scene().mainCamera();
    if (!unlockparent || !camera)
        return;
    transform().SetPosition(camera->WorldToScreenPoint(unlockparent->position()) +
                            glm::vec3(0, kLift, 0));
}

}  // namespace shopfloor
