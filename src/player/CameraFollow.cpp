/*
 * Start records the horizontal offset from the target, and Update closes part of the remaining gap
 * each frame.
 */
#include "player/CameraFollow.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace shopfloor {

void CameraFollow::Start() {
    if (!target)
        return;
    XOffset = transform().position().x - target->position().x;
    ZOffset = transform().position().z - target->position().z;
}

void CameraFollow::Update() {
    if (!target)
        return;
    // A 0.02 s frame covers 0.4 of the gap; from 0.05 s the clamp prevents overshoot.
    const float t = std::clamp(scene().time.deltaTime * 20, 0.0f, 1.0f);
    const glm::vec3 own = transform().position();
    const glm::vec3 goal(target->position().x + XOffset, own.y, target->position().z + ZOffset);
    transform().SetPosition(own + (goal - own) * t);
}

}  // namespace shopfloor
