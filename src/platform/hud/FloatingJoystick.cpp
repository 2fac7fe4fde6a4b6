/*
 * Turns a press, drags and a release into a deflection of length 0 to 1 from the pressed point.
 */
#include "platform/hud/FloatingJoystick.h"

#include <glm/geometric.hpp>

namespace platform {

void FloatingJoystick::Press(glm::vec2 point, float scale) {
    held_ = true;
    // Keeps radius() above zero, since Drag divides by it.
    scale_ = scale > 0 ? scale : 1;
    base_ = point;
    deflection_ = {0, 0};
}

void FloatingJoystick::Drag(glm::vec2 point) {
    if (!held_)
        return;
    const glm::vec2 offset = (point - base_) / radius();
    const float length = glm::length(offset);
    deflection_ = length > 1 ? offset / length : offset;
}

void FloatingJoystick::Release() {
    held_ = false;
    deflection_ = {0, 0};
}

}  // namespace platform
