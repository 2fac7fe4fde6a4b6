/*
 * Start records where each child rests, and LateUpdate works out each pose from that record and
 * the total age, so no error builds up from frame to frame.
 */
#include "presentation/SparkBurst.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace shopfloor::shop {

void SparkBurst::Start() {
    starts_.clear();
    for (std::size_t i = 0; i < transform().childCount(); ++i)
        starts_.push_back(transform().GetChild(i)->localPosition());
}

void SparkBurst::LateUpdate() {
    age_ += scene().time.deltaTime;
    const float life = std::clamp(age_ / std::max(lifetime, 1e-3f), 0.0f, 1.0f);
    const float size = 1 - life * life;
    for (std::size_t i = 0; i < starts_.size() && i < transform().childCount(); ++i) {
        const glm::vec3 start = starts_[i];
        glm::vec3 away(start.x, 0, start.z);
        const float length = glm::length(away);
        away = length > 1e-4f ? away / length : glm::vec3(0);
        // The lower bound -start.y stops a spark at local height 0; with the default speeds a
        // child starting there lands after 2 * 5 / 12, about 0.83 s.
        const float rise = std::max(upward * age_ - gravity * age_ * age_ / 2, -start.y);
        engine::Transform& spark = *transform().GetChild(i);
        spark.SetLocalPosition(start + away * (outward * age_) + glm::vec3(0, rise, 0));
        spark.SetLocalScale(glm::vec3(size));
    }
}

}  // namespace shopfloor::shop
