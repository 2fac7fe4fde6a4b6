#pragma once
#include <cstdint>
#include <random>

#include <glm/vec3.hpp>

namespace engine {

/// The scene's seeded random source; the same seed gives the same game.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
    void Seed(std::uint64_t seed) { engine_.seed(seed); }

    /// A whole number from `minInclusive` to `maxInclusive`, both ends included.
    /// [Limits: minInclusive <= maxInclusive, else minInclusive is returned]
    int Int(int minInclusive, int maxInclusive);
    /// A float from `min` to `max`, both ends included.
    float Float(float min, float max);
    /// A float from 0 to 1, both ends included.
    float Value() { return Float(0.0f, 1.0f); }
    /// A point inside the sphere of radius 1 around the origin.
    glm::vec3 InsideUnitSphere();

private:
    std::mt19937_64 engine_;
};

}  // namespace engine
