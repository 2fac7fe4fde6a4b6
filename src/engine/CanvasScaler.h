#pragma once
#include <glm/vec2.hpp>

#include "engine/Component.h"

namespace engine {

/// Scales an interface layer with the screen, so the interface looks the
/// same on every screen: sits on a canvas root at the origin and gives it a
/// uniform scale, which its objects' sizes, font sizes, hit areas and
/// anchor offsets all follow. The interface is laid out for a 1280x720
/// screen (720x1280 when the window stands taller than wide); the scale is
/// the largest that fits that reference into the screen. Screen sizes are
/// drawable pixels, so a high-density display's own scale is already in it.
class CanvasScaler : public Component {
public:
    static constexpr float kReferenceShortSide = 720;
    static constexpr float kReferenceLongSide = 1280;

    /// The interface scale for a screen of `screenSize` pixels; 1 for a
    /// size that is not a usable screen (zero, negative or not finite).
    static float ScaleFor(glm::vec2 screenSize);

    void Awake() override { Apply(); }
    void Update() override { Apply(); }

private:
    void Apply();
};

}  // namespace engine
