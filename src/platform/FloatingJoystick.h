#pragma once
#include <glm/vec2.hpp>

namespace platform {

/// The on-screen stick that appears wherever the player presses: its base
/// stays at the press, its knob follows the pointer up to `kRadius` pixels
/// away. Points are screen pixels, origin bottom-left.
class FloatingJoystick {
public:
    /// Pixels of drag for a full deflection.
    static constexpr float kRadius = 80;

    void Press(glm::vec2 point);
    /// Moves the knob; ignored while not pressed.
    void Drag(glm::vec2 point);
    void Release();

    bool held() const { return held_; }
    glm::vec2 base() const { return base_; }
    /// Where the knob is drawn: the base moved by the deflection.
    glm::vec2 knob() const { return base_ + deflection_ * kRadius; }
    /// x to the right, y up the screen (forward); length 0 to 1, zero when not held.
    glm::vec2 deflection() const { return deflection_; }

private:
    bool held_ = false;
    glm::vec2 base_{0};
    glm::vec2 deflection_{0};
};

}  // namespace platform
