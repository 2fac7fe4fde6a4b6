/*
 * Blends two colours channel by channel, alpha included.
 */
#include "engine/Color.h"

#include <algorithm>

namespace engine {

Color Lerp(const Color& from, const Color& to, float t) {
    // Without the clamp, t = 1.5 would overshoot to.
    t = std::clamp(t, 0.0f, 1.0f);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

}  // namespace engine
