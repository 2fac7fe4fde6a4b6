#pragma once
#include <vector>

#include "engine/Camera.h"
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/MeshRenderer.h"
#include "engine/Ref.h"

namespace shopfloor {

/// Recolours the shop: each palette request picks that palette's next colour,
/// and every frame after it the floor, the interface circle and the camera's
/// background blend towards it until the floor has reached it.
class EffectManager : public engine::Component {
public:
    using Palette = std::vector<engine::Color>;

    static engine::Ref<EffectManager> instance;
    /// Palette 1; `Map1` … `Map8` are palettes 4, 5, 3, 2, 6, 7, 8 and 9.
    Palette randomColorList;
    Palette Map1;
    Palette Map2;
    Palette Map3;
    Palette Map4;
    Palette Map5;
    Palette Map6;
    Palette Map7;
    Palette Map8;
    /// The floor; its colour is the floor material's.
    engine::Ref<engine::MeshRenderer> floorMesh;
    /// A particle effect object, restarted by `ShowPart`.
    engine::Ref<engine::GameObject> partc;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Image> crricle;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    /// Chooses palette `map` (1 to 9; any other number keeps the current one)
    /// and starts a change to its next colour: the last one at the first
    /// request, then on through the palette, wrapping round.
    void RandomOneColor(int map);
    /// Restarts the particle effect by switching its object off and on.
    void ShowPart();

    /// Whether a colour change is running.
    bool changing() const { return changeTime; }

private:
    /// How fast the colours close in: the share of the remaining distance
    /// covered per second of real time.
    static constexpr float kBlendRate = 6.6f;

    const Palette* PaletteNumber(int map) const;
    /// One frame of the change; false when a part of it cannot be done.
    bool Blend();

    /// The floor renderer taken when the object is created.
    engine::Ref<engine::MeshRenderer> floorMat;
    bool changeTime = false;
    int aimIndex = 0;
    bool firstin = false;
    const Palette* currentColorList = nullptr;
};

}  // namespace shopfloor
