#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "engine/UIVertex.h"
#include "platform/hud/HudFonts.h"
#include "platform/hud/TextMeshBuilder.h"

namespace engine {
class GameObject;
class Scene;
class Text;
}  // namespace engine

namespace platform {

/// One drawn piece of the interface: an image, a button face or a text,
/// and the screen rectangle it covers (pixels, origin bottom-left).
struct HudBox {
    const engine::GameObject* object = nullptr;
    HudRect rect;
    /// A text's line height on screen in pixels; 0 for images and buttons.
    float textPixels = 0;
};

/// Where everything of the interface lands on screen, measured exactly as
/// the HUD draws it, from the scene and the fonts alone: no window or
/// OpenGL context is needed, so layouts can be checked for any screen.
class HudLayout {
public:
    explicit HudLayout(const HudFonts& fonts) : fonts_(fonts) {}

    /// Every visible image, button face and text under the canvas roots, in drawing order.
    std::vector<HudBox> LayOut(const engine::Scene& scene);

    /// The screen rectangle a text fills.
    HudRect TextRect(const engine::Text& text);

    /// A text's height on screen in pixels: its font size times its object's scale.
    static float TextPixels(const engine::Text& text);
    /// The screen rectangle of `size` (in the object's units) centred on `object`.
    static HudRect RectOn(const engine::GameObject& object, glm::vec2 size);

private:
    const HudFonts& fonts_;
    TextMeshBuilder builder_;
    std::vector<engine::UIVertex> scratch_;
};

}  // namespace platform
