#pragma once
#include <cstddef>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Ref.h"
#include "presentation/EffectManager.h"

namespace shopfloor::shop {

/// Gives the shop a new look with every desk built: each new desk asks the
/// floor colour effect for its palette's next colour, so the floor, the ring
/// round the wallet and the sky blend over to it. The colour follows the
/// number of desks, so a restarted shop blends back to the colour it had.
class FloorRecolour : public engine::Component {
public:
    engine::Ref<EffectManager> effect;

    void Update() override;

private:
    std::size_t desks_ = 0;
};

/// The shop's floor colours in the order the desks bring them: the first
/// desk brings the last one, then the palette runs from its start.
EffectManager::Palette FloorPalette();

/// The colour effect on a new object, blending `floor`, the wallet's ring
/// `circle` and the view's background, driven by the desks being built.
EffectManager& BuildFloorRecolour(engine::Scene& scene, engine::MeshRenderer& floor,
                                  engine::Image& circle, engine::Camera& view);

}  // namespace shopfloor::shop
