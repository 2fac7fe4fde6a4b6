/*
 * Collects key and joystick events between frames and releases them together in BeginFrame. Each
 * queue has a current-frame twin that it is swapped with, so handlers can queue events without
 * changing the vector being walked. Bindings whose owner is gone are dropped before delivery
 * starts.
 */
#include "engine/Input.h"

#include <algorithm>

namespace engine {

bool Input::GetKeyDown(KeyCode key) const {
    return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}

void Input::QueueKeyDown(KeyCode key) {
    queuedKeys_.push_back(key);
}

void Input::QueueMove(glm::vec2 deflection) {
    queuedEvents_.push_back({false, deflection});
}

void Input::QueueStopMove() {
    queuedEvents_.push_back({true, {}});
}

void Input::BindJoystick(Component& owner, std::function<void(glm::vec2)> move,
                         std::function<void()> stopMove) {
    bindings_.push_back({Ref<Component>(owner), std::move(move), std::move(stopMove)});
}

void Input::BeginFrame() {
    // The swap leaves last frame's keys in the queue, so the clear must follow it; a press thus
    // lasts one frame.
    keysDown_.swap(queuedKeys_);
    queuedKeys_.clear();
    std::erase_if(bindings_, [](const Binding& binding) { return !binding.owner; });
    // A handler may queue more events; those wait for the next frame.
    deliveringEvents_.swap(queuedEvents_);
    queuedEvents_.clear();
    // Handlers bound during delivery hear from the next frame on.
    const std::size_t bound = bindings_.size();
    for (const JoystickEvent& event : deliveringEvents_) {
        for (std::size_t i = 0; i < bound; ++i) {
            // A handler called earlier in this loop may have destroyed this owner.
            if (!bindings_[i].owner)
                continue;
            if (event.release) {
                if (bindings_[i].stopMove)
                    bindings_[i].stopMove();
            } else if (bindings_[i].move) {
                bindings_[i].move(event.deflection);
            }
        }
    }
    deliveringEvents_.clear();
}

}  // namespace engine
