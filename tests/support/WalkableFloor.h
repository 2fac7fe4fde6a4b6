#pragma once
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "nav/NavSurface.h"
#include "physics/BoxCollider.h"

namespace testing_support {

/// A square floor `size` across, centred on the origin: a solid top at
/// height 0 and the navmesh over it. Made within the caller's scene build.
inline void MakeWalkableFloor(engine::Scene& scene, float size) {
    engine::GameObject& floor = scene.CreateObject("Floor");
    floor.transform().SetPosition({0, -0.1f, 0});
    floor.AddComponent<physics::BoxCollider>(
        physics::BoxColliderSettings{{0, 0, 0}, {size, 0.2f, size}, false});
    scene.CreateObject("Walkable").AddComponent<nav::NavSurface>().size = {size, size};
}

}  // namespace testing_support
