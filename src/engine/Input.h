#pragma once
#include <deque>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {

enum class KeyCode { W, A, S, D, Up, Down, Left, Right, Space, Escape, Return, F1 };

/// The scene's input for the current frame. A platform (or a test) queues key
/// presses and joystick events; the scene hands them out at the frame's
/// input step.
class Input {
public:
    /// True during the one frame in which `key` went down.
    bool GetKeyDown(KeyCode key) const;

    void QueueKeyDown(KeyCode key);
    /// A joystick deflection: x to the right, y forward.
    void QueueMove(glm::vec2 deflection);
    void QueueStopMove();

    /// Binds the joystick's move and release events to handlers of `owner`;
    /// they stop when the owner is destroyed.
    void BindJoystick(Component& owner, std::function<void(glm::vec2)> move,
                      std::function<void()> stopMove);

    /// The frame's input step: queued keys become this frame's, joystick events are delivered.
    void BeginFrame();

private:
    struct JoystickEvent {
        bool release;
        glm::vec2 deflection;
    };
    struct Binding {
        Ref<Component> owner;
        std::function<void(glm::vec2)> move;
        std::function<void()> stopMove;
    };

    std::vector<KeyCode> queuedKeys_;
    std::vector<KeyCode> keysDown_;
    std::vector<JoystickEvent> queuedEvents_;
    std::vector<JoystickEvent> deliveringEvents_;
    // A deque: a handler may bind more handlers, and must not move while it runs.
    std::deque<Binding> bindings_;
};

}  // namespace engine
