#include "shop/HandStackLook.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace shopfloor::shop {

float HandStackLook::ScaleFor(int count) const {
    if (count <= fullCount)
        return fullScale;
    // Past the full count the drawn height grows only with the stack's
    // square root.
    return fullScale * std::sqrt(static_cast<float>(fullCount) / static_cast<float>(count));
}

void HandStackLook::LateUpdate() {
    if (!carrying)
        return;
    const float goal = ScaleFor(carrying->currentCount);
    const float now = transform().localScale().x;
    const float t = std::clamp(scene().time.deltaTime * rate, 0.0f, 1.0f);
    transform().SetLocalScale(glm::vec3(now + (goal - now) * t));
}

}  // namespace shopfloor::shop
