/*
 * Reports floors coming and going; a disabled floor stays listed and the next build skips it.
 */
#include "nav/NavSurface.h"

#include "engine/Scene.h"
#include "nav/NavMeshSystem.h"

namespace nav {

void NavSurface::OnEnable() {
    scene().System<NavMeshSystem>().AddSurface(*this);
}

void NavSurface::OnDisable() {
    if (NavMeshSystem* system = scene().FindSystem<NavMeshSystem>())
        system->SurfacesChanged();
}

}  // namespace nav
