/*
 * Turns a growing desk count into requests for floor colours, and builds the object that carries
 * both the colour effect and this counter.
 */
#include "shop/feel/FloorRecolour.h"

#include "engine/Image.h"
#include "engine/Scene.h"
#include "floor/CustomerManager.h"
#include "shop/looks/Palette.h"

namespace shopfloor::shop {
namespace {

// Palette 1 of the effect holds the floor colours.
constexpr int kFloorPalette = 1;

}  // namespace

void FloorRecolour::Update() {
    const std::size_t desks =
        CustomerManager::instance ? CustomerManager::instance->desks.size() : 0;
    // One request per desk, even when several come at once: from 2 to 5 asks three times. `desks_`
    // never falls, so desks rebuilt up to the earlier highest count ask for nothing.
    for (; desks_ < desks; ++desks_) {
        if (effect)
            effect->RandomOneColor(kFloorPalette);
    }
}

EffectManager::Palette FloorPalette() {
    return {
        kFloorSky,  kFloorPeach, kFloorLavender, kFloorLemon, kFloorRose,
        kFloorMint,  // the first desk's
    };
}

EffectManager& BuildFloorRecolour(engine::Scene& scene, engine::MeshRenderer& floor,
                                  engine::Image& circle, engine::Camera& view) {
    EffectManager* built = nullptr;
    scene.Build([&] {
        engine::GameObject& object = scene.CreateObject("EffectManager");
        auto& effect = object.AddComponent<EffectManager>();
        effect.randomColorList = FloorPalette();
        effect.floorMesh = floor;
        effect.crricle = circle;
        effect.cam = view;
        object.AddComponent<FloorRecolour>().effect = effect;
        built = &effect;
    });
    // Build must have run the lambda by now, since `built` is null until then.
    return *built;
}

}  // namespace shopfloor::shop
