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
    /// Runs instead of a click when the button is held for `kLongPressSeconds`; none: held
    /// presses click like short ones.
    std::function<void()> onLongPress;
    static constexpr float kLongPressSeconds = 0.6f;
    glm::vec2 size{120, 60};
    /// Held down: a press began on it and has not been let go. The input
    /// source sets it, and the interface draws the button pressed meanwhile.
    bool pressed = false;

    void Click() const {
        if (onClick && isActiveAndEnabled())
            onClick();
    }
    void LongPress() const {
        if (onLongPress && isActiveAndEnabled())
            onLongPress();
    }
};

}  // namespace engine
