#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Text.h"

namespace shopfloor::shop {

/// A short text that rises from a point of the shop and fades, drawn on an
/// interface layer where the camera sees that point ("+$50" over a paying
/// customer). Removes its object when it has faded.
class RisingText : public engine::Component {
public:
    engine::Ref<engine::Text> text;
    /// Where it starts, in the world.
    glm::vec3 from{0};
    /// How far it rises, in world units, over its life in seconds.
    float rise = 1.6f;
    float lifetime = 1.1f;

    void LateUpdate() override;

    /// Shows `words` rising from `from` on the interface layer `layer`.
    static void Show(engine::Transform& layer, glm::vec3 from, const std::string& words,
                     engine::Color color);

private:
    /// The screen point `at`, moved in just enough for the whole text to show.
    glm::vec2 KeptOnScreen(glm::vec2 at) const;

    float age_ = 0;
};

}  // namespace shopfloor::shop
