#pragma once

namespace engine {
class Scene;
}

namespace shopfloor::shop {

/// `count` customers of the eight looks in rows over the front half of the
/// floor, every other one walking in place: a crowd the size of a busy shop
/// for what the drawing costs, with none of their errands.
void AddStandingCrowd(engine::Scene& scene, int count);

}  // namespace shopfloor::shop
