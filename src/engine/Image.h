#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {

/// An interface image: a sprite tinted by a colour, drawn up to its fill amount.
class Image : public Component {
public:
    Image() : Component(DataOnly{}) {}
    /// 0 to 1: how much of the image is drawn (a radial fill for rings and gauges).
    float fillAmount = 1;
    Color color = Color::White();
    /// Sprite names; the override, when set, is shown instead of the sprite.
    std::string sprite;
    std::string overrideSprite;
    /// Size in pixels.
    glm::vec2 size{64, 64};

    const std::string& shownSprite() const {
        return overrideSprite.empty() ? sprite : overrideSprite;
    }
};

}  // namespace engine
