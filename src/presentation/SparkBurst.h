#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Component.h"

namespace shopfloor::shop {

/// Throws the children of its object outwards from its centre and lets them
/// fall and shrink away: the sparkles and dust of a new desk. A child flies
/// along the way it starts from the centre; it is gone after `lifetime`
/// seconds, when the object is normally destroyed.
class SparkBurst : public engine::Component {
public:
    /// Outward and upward speed at the start, units per second, and the fall.
    float outward = 3.5f;
    float upward = 5;
    float gravity = 12;
    float lifetime = 1.2f;

    void Start() override;
    void LateUpdate() override;

private:
    std::vector<glm::vec3> starts_;
    float age_ = 0;
};

}  // namespace shopfloor::shop
