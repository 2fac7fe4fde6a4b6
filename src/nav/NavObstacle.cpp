/*
 * Registers the obstacle while it is enabled; the id kept in between is what withdraws it again.
 */
#include "nav/NavObstacle.h"

#include "engine/Scene.h"
#include "nav/NavMeshSystem.h"

namespace nav {

void NavObstacle::OnEnable() {
    navId_ = scene().System<NavMeshSystem>().AddObstacle(*this);
}

void NavObstacle::OnDisable() {
    if (NavMeshSystem* system = scene().FindSystem<NavMeshSystem>())
        system->RemoveObstacle(navId_);
    navId_ = 0;
}

}  // namespace nav
