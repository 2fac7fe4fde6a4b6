/*
 * Recomputes the interface scale on waking and on each Update, so a resized window is followed.
 */
#include "engine/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/Scene.h"

namespace engine {

float CanvasScaler::ScaleFor(glm::vec2 screenSize) {
    const float shortSide = std::min(screenSize.x, screenSize.y);
    const float longSide = std::max(screenSize.x, screenSize.y);
    if (!std::isfinite(longSide) || shortSide <= 0)
        return 1;
    // For 2000x720 the ratios are 1 and 1.5625; taking 1 keeps the layout inside the short side.
    return std::min(shortSide / kReferenceShortSide, longSide / kReferenceLongSide);
}

void CanvasScaler::Apply() {
    transform().SetLocalScale(glm::vec3(ScaleFor(scene().screenSize)));
}

}  // namespace engine
