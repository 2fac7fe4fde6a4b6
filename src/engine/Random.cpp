#include "engine/Random.h"

#include <glm/geometric.hpp>

namespace engine {

// The standard distributions are not the same across library versions; these
// are written out so that a seed replays the same game everywhere.

int Random::Int(int minInclusive, int maxInclusive) {
    if (maxInclusive <= minInclusive)
        return minInclusive;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxInclusive) - minInclusive) + 1;
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t draw;
    do {
        draw = engine_();
    } while (draw >= limit);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(draw % span));
}

float Random::Float(float min, float max) {
    // 24 random bits over 2^24 - 1 steps reach both ends exactly.
    const double unit = static_cast<double>(engine_() >> 40) / static_cast<double>((1u << 24) - 1);
    return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

glm::vec3 Random::InsideUnitSphere() {
    while (true) {
        const glm::vec3 p(Float(-1, 1), Float(-1, 1), Float(-1, 1));
        if (glm::dot(p, p) <= 1.0f)
            return p;
    }
}

}  // namespace engine
