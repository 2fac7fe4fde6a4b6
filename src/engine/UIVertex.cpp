#include "engine/UIVertex.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::uint8_t Channel(float value) {
    // NaN compares false both ways, so it lands on 0 rather than wrapping.
    const float clamped = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
    return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}

}  // namespace

Color32 Color32::From(const Color& color) {
    return {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
}

}  // namespace engine
