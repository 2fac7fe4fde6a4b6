#pragma once
#include "engine/Scene.h"
#include "shop/scene/ShopLayout.h"

namespace shopfloor::shop {

/// The world around the floor of `layout`: a door frame with lamps in the
/// gap of the front (-z) wall where the entrance is, the pavement and the
/// street in front, grass and trees around. Only looks: nothing here
/// collides or is walked on.
void BuildSurroundings(engine::Scene& scene, const ShopLayout& layout);

}  // namespace shopfloor::shop
