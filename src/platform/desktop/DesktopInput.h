#pragma once
#include <SDL2/SDL.h>
#include <glm/vec2.hpp>

#include "engine/Button.h"
#include "engine/Ref.h"
#include "platform/hud/FloatingJoystick.h"

namespace engine {
class Scene;
}

namespace platform {

/// Turns desktop input into the scene's input: keys become key-downs; the
/// floating on-screen stick (mouse or one finger), the arrow keys (and WASD)
/// and the first gamepad's left stick feed the one joystick deflection; a
/// press on an interface button clicks it when released over the same button
/// (or, held long on a button that has a long press, runs that instead), and
/// a press on any other interface image (a panel) starts nothing.
class DesktopInput {
public:
    /// Radial dead zone of the gamepad stick, as a fraction of its travel.
    static constexpr float kGamepadDeadZone = 0.15f;

    /// Opens SDL's game-controller subsystem; without it the gamepad is simply not read.
    DesktopInput();
    ~DesktopInput();
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    /// Screen pixels per window point (drawable size over window size).
    void SetPixelScale(glm::vec2 scale) { pixelScale_ = scale; }

    void HandleEvent(const SDL_Event& event, engine::Scene& scene);
    /// Queues this frame's joystick event: a move while a source is deflected
    /// (the on-screen stick first, then the arrows, then the gamepad), and one
    /// stop when the deflection returns to rest. A button held long enough
    /// gets its long press now.
    void QueueJoystick(engine::Scene& scene);

    const FloatingJoystick& stick() const { return stick_; }

    /// A stick's raw axes (SDL's range, y pointing down) as a deflection:
    /// x right, y forward, zero inside the dead zone, rescaled beyond it to reach 1.
    static glm::vec2 GamepadDeflection(int axisX, int axisY);

private:
    enum class Pointer { None, Mouse, Finger };

    glm::vec2 WindowToScreen(int x, int y, const engine::Scene& scene) const;
    void HandleMouse(const SDL_Event& event, engine::Scene& scene);
    void HandleFinger(const SDL_TouchFingerEvent& finger, engine::Scene& scene);
    void HandlePad(const SDL_ControllerDeviceEvent& device);
    void PointerDown(Pointer pointer, glm::vec2 point, engine::Scene& scene);
    void PointerMove(Pointer pointer, glm::vec2 point);
    void PointerUp(Pointer pointer, glm::vec2 point, engine::Scene& scene);
    void HandleKey(const SDL_KeyboardEvent& key, engine::Scene& scene);
    void ReleaseAll();
    /// Runs the pressed button's long press once it has been held long enough by `now` (SDL ticks).
    void CheckLongPress(Uint32 now);
    glm::vec2 ArrowDeflection() const;
    void OpenFirstPad();

    FloatingJoystick stick_;
    engine::Ref<engine::Button> pressedButton_;
    Pointer pointer_ = Pointer::None;
    SDL_FingerID finger_ = 0;
    glm::vec2 pixelScale_{1, 1};
    bool arrowLeft_ = false, arrowRight_ = false, arrowUp_ = false, arrowDown_ = false;
    SDL_GameController* pad_ = nullptr;
    bool padSubsystem_ = false;
    bool moving_ = false;
    // When the present press began, in SDL ticks, and whether it has turned into a long press.
    Uint32 pressedAt_ = 0;
    bool longPressed_ = false;
};

}  // namespace platform
