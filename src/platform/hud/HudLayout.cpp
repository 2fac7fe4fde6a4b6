/*
 * Measures the screen rectangles of the interface from the scene and the fonts, without drawing.
 * LayOut walks the interface objects and adds a box for a visible image, for a button without an
 * image and for a visible text. Images and buttons are measured by RectOn, texts by TextRect,
 * which builds the glyph mesh into a scratch buffer that the next text overwrites.
 */
#include "platform/hud/HudLayout.h"

#include <cmath>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/hud/InterfaceWalk.h"

namespace platform {

float HudLayout::TextPixels(const engine::Text& text) {
    return text.fontSize * std::abs(text.transform().lossyScale().y);
}

HudRect HudLayout::RectOn(const engine::GameObject& object, glm::vec2 size) {
    const glm::vec2 centre(object.transform().position());
    const glm::vec2 half = 0.5f * ScaledSize(object, size);
    return {centre - half, centre + half};
}

HudRect HudLayout::TextRect(const engine::Text& text) {
    scratch_.clear();
    // The font is picked for the size on screen, but the rectangle comes back in the text's own
    // units and is scaled below.
    const HudRect local = builder_.Build(text, fonts_.FontFor(TextPixels(text)), scratch_);
    const glm::vec2 at(text.transform().position());
    const float scale = std::abs(text.transform().lossyScale().y);
    return {at + local.min * scale, at + local.max * scale};
}

std::vector<HudBox> HudLayout::LayOut(const engine::Scene& scene) {
    std::vector<HudBox> boxes;
    ForEachInterfaceObject(scene, [&](const engine::GameObject& object) {
        const auto* image = object.GetComponent<engine::Image>();
        if (image && image->enabled() && image->fillAmount > 0 && image->color.a > 0)
            boxes.push_back({&object, RectOn(object, image->size)});
        const auto* button = object.GetComponent<engine::Button>();
        if (button && button->enabled() && !image)
            boxes.push_back({&object, RectOn(object, button->size)});
        const auto* text = object.GetComponent<engine::Text>();
        if (text && text->enabled() && !text->text.empty() && text->color.a > 0)
            boxes.push_back({&object, TextRect(*text), TextPixels(*text)});
    });
    return boxes;
}

}  // namespace platform
