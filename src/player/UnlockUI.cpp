#include "player/UnlockUI.h"

#include <cmath>

#include <glm/common.hpp>

#include "engine/Camera.h"
#include "engine/Scene.h"

namespace shopfloor {
namespace {

// Interface units between the zone's point on screen and the widget.
constexpr float kLift = 90;
// Interface units kept clear along the screen's edges.
constexpr float kMargin = 8;

}  // namespace

void UnlockUI::Init(engine::Transform& pa) {
    unlockparent = pa;
}

void UnlockUI::Update() {
    const engine::Camera* camera = scene().mainCamera();
    if (!unlockparent || !camera)
        return;
    // The layer's scale turns interface units into pixels.
    const engine::Transform* layer = transform().parent();
    const float scale = layer ? std::abs(layer->lossyScale().y) : 1;
    const glm::vec3 point = camera->WorldToScreenPoint(unlockparent->position());
    const glm::vec2 half = (0.5f * size + kMargin) * scale;
    const glm::vec2 screen = scene().screenSize;
    const glm::vec2 high = screen - glm::vec2(half.x, half.y + topBand * scale);
    // On a screen too small for the widget, it keeps to the lower left.
    const glm::vec2 at = glm::max(half, glm::min(glm::vec2(point) + glm::vec2(0, kLift * scale), high));
    transform().SetPosition({at.x, at.y, point.z});
}

}  // namespace shopfloor
