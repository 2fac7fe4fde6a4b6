#pragma once
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "engine/Prefab.h"
#include "engine/Scene.h"
#include "player/UnlockManager.h"

namespace shopfloor::shop {

/// The widget floating over an unlock zone: a money icon, the missing amount
/// and a progress ring.
engine::Prefab UnlockWidget();
/// A burst of bright shapes where a zone has just turned into its desk.
engine::Prefab UnlockEffect();

/// An unlock zone at `position` that sells `desk` for `price` in `steps`
/// payments, its progress saved under `savestr`: a floor mat over the desk's
/// place and the stand in front of it (-z), where its trigger volume lies.
/// It needs an interface root tagged "UIRoot2" by its first frame.
/// Where the figure stands to pay the zone at `zonePosition`: the middle of
/// its volume, which is also inside the volume of a desk built there.
glm::vec3 ZoneStand(glm::vec3 zonePosition);

UnlockManager& BuildUnlockZone(engine::Scene& scene, glm::vec3 position, std::string savestr,
                               std::int64_t price, engine::Prefab desk, int steps = 10);

}  // namespace shopfloor::shop
