#include "shop/feel/HandStackLook.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace shopfloor::shop {

glm::vec3 HandStackLook::ScaleFor(int count) const {
    if (count <= fullCount || fullCount <= 0)
        return glm::vec3(fullScale);
    const float growth = static_cast<float>(count) / static_cast<float>(fullCount);
    // The drawn height is the count times each box's height: for it to grow
    // as growth^heightGrowth, each box flattens as growth^(heightGrowth - 1).
    const float up = fullScale * std::pow(growth, heightGrowth - 1);
    const float across = fullScale * std::pow(growth, -widthFall);
    return {across, up, across};
}

void HandStackLook::LateUpdate() {
    if (!carrying)
        return;
    const glm::vec3 goal = ScaleFor(carrying->currentCount);
    const glm::vec3 now = transform().localScale();
    const float t = std::clamp(scene().time.deltaTime * rate, 0.0f, 1.0f);
    transform().SetLocalScale(now + (goal - now) * t);
}

}  // namespace shopfloor::shop
