#include "presentation/AwardJump.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/Animator.h"
#include "engine/Scene.h"

namespace shopfloor::shop {

void AwardJump::Update() {
    if (auto* animator = GetComponent<engine::Animator>();
        animator && animator->ConsumeTrigger("jump"))
        age_ = 0;
    if (!face || !jumping())
        return;
    age_ += scene().time.deltaTime;
    const float t = std::min(age_ / duration, 1.0f);
    // A thrown body's height over its flight; the swell peaks with it.
    const float height = 4 * t * (1 - t);
    face->SetLocalPosition({0, lift * height, 0});
    face->SetLocalScale(glm::vec3(1 + swell * std::sin(glm::pi<float>() * t)));
}

}  // namespace shopfloor::shop
