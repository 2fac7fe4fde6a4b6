/*
 * Colour changes run in two halves: RandomOneColor stores a palette pointer, an index and a
 * running flag, and Update works them off frame by frame through Blend. The floor is compared with
 * the aim only after Blend has moved all three targets. Awake has to come first, as it fills the
 * floor reference both use.
 */
#include "presentation/EffectManager.h"

#include "engine/Scene.h"

namespace shopfloor {
namespace {

// The squared distance under which two colours count as the same.
constexpr float kSameColour = 9.9999994e-11f;

bool SameColour(const engine::Color& a, const engine::Color& b) {
    const float r = a.r - b.r;
    const float g = a.g - b.g;
    const float bl = a.b - b.b;
    const float al = a.a - b.a;
    // Squared distance needs no root: one channel off by 0.0001 gives 1e-8 and still differs, off
    // by 0.000001 gives 1e-12 and matches.
    return r * r + g * g + bl * bl + al * al < kSameColour;
}

}  // namespace

engine::Ref<EffectManager> EffectManager::instance;

void EffectManager::Awake() {
    instance = this;
    floorMat = floorMesh;
}

void EffectManager::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

const EffectManager::Palette* EffectManager::PaletteNumber(int map) const {
    switch (map) {
        case 1:
            return &randomColorList;
        case 2:
            return &Map4;
        case 3:
            return &Map3;
        case 4:
            return &Map1;
        case 5:
            return &Map2;
        case 6:
            return &Map5;
        case 7:
            return &Map6;
        case 8:
            return &Map7;
        case 9:
            return &Map8;
        default:
            return currentColorList;
    }
}

void EffectManager::RandomOneColor(int map) {
    currentColorList = PaletteNumber(map);
    // Before any palette was chosen there is none: it counts as empty.
    const int length = currentColorList ? static_cast<int>(currentColorList->size()) : 0;
    if (!firstin) {
        firstin = true;
        // An empty palette gives -1 here, which Blend refuses. With three colours, successive
        // requests aim at 2, 0, 1 and 2 again.
        aimIndex = length - 1;
    } else {
        ++aimIndex;
        if (aimIndex >= length)
            aimIndex -= length;
    }
    changeTime = true;
}

void EffectManager::ShowPart() {
    if (engine::GameObject* particles = partc.get()) {
        particles->SetActive(false);
        particles->SetActive(true);
    }
}

void EffectManager::Update() {
    // A step that cannot be done is tried again next frame.
    if (changeTime && Blend())
        changeTime = !SameColour(floorMat->color, (*currentColorList)[aimIndex]);
}

// A true result also vouches for the floor and the index, which Update then uses unchecked.
bool EffectManager::Blend() {
    if (!currentColorList || aimIndex < 0 ||
        aimIndex >= static_cast<int>(currentColorList->size())) {
        return false;
    }
    const engine::Color target = (*currentColorList)[aimIndex];
    // A 0.02 s frame gives a step of 0.132 of what is left, so the change slows as it nears the
    // aim.
    const auto step = [this] { return scene().time.unscaledDeltaTime * kBlendRate; };
    engine::MeshRenderer* floor = floorMat.get();
    if (!floor)
        return false;
    floor->color = engine::Lerp(floor->color, target, step());
    engine::Image* circle = crricle.get();
    if (!circle)
        return false;
    circle->color = engine::Lerp(circle->color, target, step());
    engine::Camera* camera = cam.get();
    if (!camera)
        return false;
    // The background aims at 40 % of the colour, opaque: (1, 0.5, 0) becomes (0.4, 0.2, 0).
    const engine::Color shade{0.4f * target.r, 0.4f * target.g, 0.4f * target.b, 1};
    camera->backgroundColor = engine::Lerp(camera->backgroundColor, shade, step());
    return true;
}

}  // namespace shopfloor
