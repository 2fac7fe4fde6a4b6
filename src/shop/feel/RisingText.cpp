#include "shop/feel/RisingText.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "shop/looks/Shapes.h"

namespace shopfloor::shop {
namespace {
constexpr float kFontSize = 34;
// A glyph of the bold face is at most this wide for its size, digits and signs
// included, and an outline adds this much round it.
constexpr float kGlyphWidth = 0.75f;
constexpr float kOutlinePixels = 4;
// The text fades over the last part of its life.
constexpr float kFadeFrom = 0.6f;
}  // namespace

void RisingText::Show(engine::Transform& layer, glm::vec3 from, const std::string& words,
                      engine::Color color) {
    engine::GameObject& object = Child(layer.gameObject(), "RisingText", {0, -1000, 0});
    auto& rising = object.AddComponent<RisingText>();
    rising.text = AddLabel(object, words, kFontSize, color);
    rising.from = from;
    rising.LateUpdate();
}

glm::vec2 RisingText::KeptOnScreen(glm::vec2 at) const {
    if (!text)
        return at;
    // A text rising at an edge of the picture is moved in, never cut.
    const float scale = std::abs(transform().lossyScale().y);
    const auto glyphs = static_cast<float>(text->text.size());
    const glm::vec2 half =
        glm::vec2(kGlyphWidth * glyphs, 1.0f) * (0.5f * text->fontSize * scale) + kOutlinePixels;
    const glm::vec2 screen = scene().screenSize;
    if (screen.x < 2 * half.x || screen.y < 2 * half.y)
        return at;
    return glm::clamp(at, half, screen - half);
}

void RisingText::LateUpdate() {
    age_ += scene().time.deltaTime;
    const float life = std::clamp(age_ / std::max(lifetime, 1e-3f), 0.0f, 1.0f);
    if (const engine::Camera* camera = scene().mainCamera()) {
        const glm::vec3 at = camera->WorldToScreenPoint(from + glm::vec3(0, rise * life, 0));
        transform().SetPosition({KeptOnScreen(at), 0});
    }
    if (text)
        text->color.a = 1 - glm::smoothstep(kFadeFrom, 1.0f, life);
    if (age_ >= lifetime)
        scene().Destroy(gameObject());
}

}  // namespace shopfloor::shop
