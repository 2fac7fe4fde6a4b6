#pragma once
#include <glm/vec2.hpp>

namespace platform {

/// The on-screen stick that appears wherever the player presses: its base
/// stays at the press, its knob follows the pointer up to `radius()` pixels
/// away. Points are screen pixels, origin bottom-left.
class FloatingJoystick {
public:
    /// Pixels of drag for a full deflection on the interface's reference screen.
    static constexpr float kRadius = 80;

    /// Starts the stick at `point`, sized like the interface at `scale`.
    void Press(glm::vec2 point, float scale = 1);
    /// Moves the knob; ignored while not pressed.
    void Drag(glm::vec2 point);
    void Release();

    bool held() const { return held_; }
    glm::vec2 base() const { return base_; }
    /// Where the knob is drawn: the base moved by the deflection.
    glm::vec2 knob() const { return base_ + deflection_ * radius(); }
    /// Pixels of drag for a full deflection.
    float radius() const { return kRadius * scale_; }
    /// x to the right, y up the screen (forward); length 0 to 1, zero when not held.
    glm::vec2 deflection() const { return deflection_; }

private:
    bool held_ = false;
    float scale_ = 1;
    glm::vec2 base_{0};
    glm::vec2 deflection_{0};
};

}  // namespace platform
