/*
 * Copies the followed object's position each physics step, keeping its own height unless `跟随高度` is
 * set.
 */
#include "player/CamFellow.h"

namespace shopfloor {

void CamFellow::FixedUpdate() {
    if (!fellowed)
        return;
    const glm::vec3 followed = fellowed->transform().position();
    transform().SetPosition(跟随高度 ? followed
                                     : glm::vec3(followed.x, transform().position().y, followed.z));
}

}  // namespace shopfloor
