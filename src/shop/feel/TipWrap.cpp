/*
 * Chooses the wrap width again every frame, so a resized window rewraps; a square one counts as
 * wide.
 */
#include "shop/feel/TipWrap.h"

#include "engine/Scene.h"

namespace shopfloor::shop {

void TipWrap::Apply() {
    if (!label)
        return;
    const glm::vec2 screen = scene().screenSize;
    label->wrapWidth = screen.y > screen.x ? tallWidth : wideWidth;
}

}  // namespace shopfloor::shop
