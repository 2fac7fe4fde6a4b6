#include "shop/feel/HandStackLook.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace shopfloor::shop {
namespace {
// A carried box's place above the one under it, and a box's height in its place.
constexpr float kStepUnits = 0.15f;
constexpr float kBoxHeightUnits = 0.15f;
}  // namespace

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

float HandStackLook::Top() const {
    const int count = carrying ? carrying->currentCount : 0;
    const float boxes =
        static_cast<float>(count) * kStepUnits + (count > 0 ? kBoxHeightUnits : 0.0f);
    return transform().position().y + transform().localScale().y * boxes;
}

void HandStackLook::LateUpdate() {
    if (!carrying)
        return;
    const glm::vec3 goal = ScaleFor(carrying->currentCount);
    const glm::vec3 now = transform().localScale();
    const float t = std::clamp(scene().time.deltaTime * rate, 0.0f, 1.0f);
    transform().SetLocalScale(now + (goal - now) * t);
    if (framing)
        framing->figureTop = std::max(Top(), figureHeight);
}

}  // namespace shopfloor::shop
