#include "player/UnlockUI.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/Scene.h"

namespace shopfloor {
namespace {

// Interface units between the zone's point on screen and the widget.
constexpr float kLift = 90;

}  // namespace

void UnlockUI::Init(engine::Transform& pa) {
    unlockparent = pa;
}

void UnlockUI::Update() {
    const engine::Camera* camera = scene().mainCamera();
    if (!unlockparent || !camera)
        return;
    // The layer's scale turns interface units into pixels. The widget goes
    // where its zone is, even off screen: it is never pushed aside.
    const engine::Transform* layer = transform().parent();
    const float scale = layer ? std::abs(layer->lossyScale().y) : 1;
    const glm::vec3 point = camera->WorldToScreenPoint(unlockparent->position());
    transform().SetPosition(point + glm::vec3(0, kLift * scale, 0));
}

}  // namespace shopfloor
