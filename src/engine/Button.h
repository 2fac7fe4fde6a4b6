#pragma once
#include <functional>

#include <glm/vec2.hpp>

#include "engine/Component.h"

namespace engine {

/// An interface button: a screen rectangle centred on its object's position.
class Button : public Component {
public:
    Button() : Component(DataOnly{}) {}
    std::function<void()> onClick;
    glm::vec2 size{120, 60};

    void Click() const {
        if (onClick && isActiveAndEnabled())
            onClick();
    }
};

}  // namespace engine
