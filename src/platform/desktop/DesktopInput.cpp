/*
 * Splits input work between events and frames. HandleEvent updates what is held (the pointer and
 * its button, the stick, the arrow flags, the open pad), and queues key-downs and runs clicks on
 * the spot. QueueJoystick, called once a frame, reads that held state, polls the pad's axes and
 * queues at most one move or stop. One pointer, mouse or finger, owns a press from PointerDown
 * until ReleaseAll, and events from the other are dropped meanwhile. Points are turned into screen
 * pixels with y up before they reach the stick or the interface lookups.
 */
#include "platform/desktop/DesktopInput.h"

#include <algorithm>
#include <optional>

#include <glm/geometric.hpp>

#include "engine/CanvasScaler.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "platform/hud/InterfaceWalk.h"

namespace platform {
namespace {

// Deflections up to this length count as rest, both when QueueJoystick falls through to the next
// source and when it decides between a move and a stop.
constexpr float kRestLength = 1e-3f;

// Gives nothing for a key without an engine code, and HandleKey then queues nothing. W and Up stay
// separate codes here although both steer the same way.
std::optional<engine::KeyCode> KeyFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_w:
            return engine::KeyCode::W;
        case SDLK_a:
            return engine::KeyCode::A;
        case SDLK_s:
            return engine::KeyCode::S;
        case SDLK_d:
            return engine::KeyCode::D;
        case SDLK_UP:
            return engine::KeyCode::Up;
        case SDLK_DOWN:
            return engine::KeyCode::Down;
        case SDLK_LEFT:
            return engine::KeyCode::Left;
        case SDLK_RIGHT:
            return engine::KeyCode::Right;
        case SDLK_SPACE:
            return engine::KeyCode::Space;
        // A phone's back gesture arrives as the back key.
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return engine::KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return engine::KeyCode::Return;
        case SDLK_F1:
            return engine::KeyCode::F1;
        default:
            return std::nullopt;
    }
}

}  // namespace

DesktopInput::DesktopInput() {
    // SDL counts the starts of a subsystem, so this one is paired with a single quit in the
    // destructor, made only when the start succeeded.
    padSubsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!padSubsystem_) {
        engine::Log::Warning("INPUT: no gamepad support: {}", SDL_GetError());
        return;
    }
    OpenFirstPad();
}

// The pad has to be closed while the subsystem that opened it is still running.
DesktopInput::~DesktopInput() {
    if (pad_)
        SDL_GameControllerClose(pad_);
    if (padSubsystem_)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void DesktopInput::OpenFirstPad() {
    // The loop ends at the first pad that opens; a failed open leaves pad_ null, so the next
    // device gets its turn.
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i) {
        if (SDL_IsGameController(i))
            pad_ = SDL_GameControllerOpen(i);
    }
}

// Window points count down from the top, the scene's screen counts up from the bottom. With a
// scale of 2 and a screen 1440 high, a window y of 100 becomes 1440 - 200 = 1240.
glm::vec2 DesktopInput::WindowToScreen(int x, int y, const engine::Scene& scene) const {
    return {static_cast<float>(x) * pixelScale_.x,
            scene.screenSize.y - static_cast<float>(y) * pixelScale_.y};
}

void DesktopInput::HandleEvent(const SDL_Event& event, engine::Scene& scene) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(event.key, scene);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            HandleMouse(event, scene);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleFinger(event.tfinger, scene);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
            HandlePad(event.cdevice);
            break;
        case SDL_WINDOWEVENT:
            // Keys and buttons let go while the window is away never report
            // their release; a figure must not walk on by itself.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                ReleaseAll();
            break;
        default:
            break;
    }
}

void DesktopInput::HandleMouse(const SDL_Event& event, engine::Scene& scene) {
    // Touches also arrive as finger events of their own; their mouse copies are skipped.
    if (event.type == SDL_MOUSEMOTION) {
        if (event.motion.which != SDL_TOUCH_MOUSEID)
            PointerMove(Pointer::Mouse, WindowToScreen(event.motion.x, event.motion.y, scene));
        return;
    }
    if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID)
        return;
    const glm::vec2 point = WindowToScreen(event.button.x, event.button.y, scene);
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        pressedAt_ = event.button.timestamp;
        PointerDown(Pointer::Mouse, point, scene);
    } else {
        PointerUp(Pointer::Mouse, point, scene);
    }
}

// Fractions scale straight to screen pixels, so pixelScale_ plays no part: on a 1920 x 1080 screen
// (0.25, 0.25) becomes (480, 810).
void DesktopInput::HandleFinger(const SDL_TouchFingerEvent& finger, engine::Scene& scene) {
    // Finger places are fractions of the window, from its top-left.
    const glm::vec2 point{finger.x * scene.screenSize.x, (1 - finger.y) * scene.screenSize.y};
    if (finger.type == SDL_FINGERDOWN) {
        // Checked before finger_ is written: a second finger would otherwise replace the id, and
        // the first one's release would no longer match.
        if (pointer_ != Pointer::None)
            return;
        finger_ = finger.fingerId;
        pressedAt_ = finger.timestamp;
        PointerDown(Pointer::Finger, point, scene);
    } else if (finger.fingerId == finger_) {
        // finger_ keeps its id after ReleaseAll, so PointerMove and PointerUp also compare
        // pointer_; that drops the rest of a touch whose press was already ended by a loss of
        // focus.
        if (finger.type == SDL_FINGERMOTION) {
            PointerMove(Pointer::Finger, point);
        } else {
            PointerUp(Pointer::Finger, point, scene);
        }
    }
}

void DesktopInput::HandlePad(const SDL_ControllerDeviceEvent& device) {
    if (device.type == SDL_CONTROLLERDEVICEADDED) {
        // For an added pad `which` is its device index.
        if (padSubsystem_ && !pad_)
            pad_ = SDL_GameControllerOpen(device.which);
        return;
    }
    // For a removed one it is the instance id.
    if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == device.which) {
        SDL_GameControllerClose(pad_);
        // Must be null before the search, because OpenFirstPad does nothing while a pad is set.
        // Another pad still plugged in takes over here.
        pad_ = nullptr;
        OpenFirstPad();
    }
}

void DesktopInput::HandleKey(const SDL_KeyboardEvent& key, engine::Scene& scene) {
    const bool down = key.type == SDL_KEYDOWN;
    // WASD steers like the arrows and still counts as key-downs of its own.
    switch (key.keysym.sym) {
        case SDLK_LEFT:
        case SDLK_a:
            arrowLeft_ = down;
            break;
        case SDLK_RIGHT:
        case SDLK_d:
            arrowRight_ = down;
            break;
        case SDLK_UP:
        case SDLK_w:
            arrowUp_ = down;
            break;
        case SDLK_DOWN:
        case SDLK_s:
            arrowDown_ = down;
            break;
        default:
            break;
    }
    // Releases have done their work on the flags above. Key repeats stop here too, so a key held
    // down is queued once.
    if (!down || key.repeat != 0)
        return;
    if (const auto code = KeyFor(key.keysym.sym))
        scene.input.QueueKeyDown(*code);
}

void DesktopInput::PointerDown(Pointer pointer, glm::vec2 point, engine::Scene& scene) {
    // The first pointer down keeps the press; a second one cannot move the stick or change the
    // pressed button.
    if (pointer_ != Pointer::None)
        return;
    pointer_ = pointer;
    pressedButton_ = ButtonAt(scene, point);
    if (pressedButton_)
        pressedButton_->pressed = true;
    longPressed_ = false;
    // A press on a panel or a button belongs to the interface, never to the stick.
    if (!pressedButton_ && !InterfaceAt(scene, point))
        stick_.Press(point, engine::CanvasScaler::ScaleFor(scene.screenSize));
}

void DesktopInput::PointerMove(Pointer pointer, glm::vec2 point) {
    // A mouse moving with no button held also ends here, since pointer_ is then None.
    if (pointer == pointer_)
        stick_.Drag(point);
}

void DesktopInput::PointerUp(Pointer pointer, glm::vec2 point, engine::Scene& scene) {
    if (pointer != pointer_)
        return;
    // Both values are copied out first because ReleaseAll clears them. It runs before the click,
    // so the button's handler finds the press already over.
    engine::Button* pressed = pressedButton_.get();
    const bool longPressed = longPressed_;
    ReleaseAll();
    // Sliding off the button before letting go cancels the click, and a press that already ran its
    // long press does not click as well.
    if (pressed && !longPressed && ButtonAt(scene, point) == pressed)
        pressed->Click();
}

// Called from QueueJoystick every frame, since a button held still sends no events that could
// trigger it.
void DesktopInput::CheckLongPress(Uint32 now) {
    engine::Button* pressed = pressedButton_.get();
    if (!pressed || !pressed->onLongPress || longPressed_)
        return;
    // Unsigned subtraction stays right when the tick counter wraps: pressed at 4294967290 and now
    // at 10 gives 16 ms.
    const auto heldMs = static_cast<float>(now - pressedAt_);
    if (heldMs >= engine::Button::kLongPressSeconds * 1000) {
        // Set before the call, so the long press runs once per press and PointerUp sees that it
        // happened.
        longPressed_ = true;
        pressed->LongPress();
    }
}

// Leaves moving_ alone on purpose of the next QueueJoystick: it still sees the fall to rest and
// queues the one stop.
void DesktopInput::ReleaseAll() {
    if (pressedButton_)
        pressedButton_->pressed = false;
    pointer_ = Pointer::None;
    pressedButton_ = nullptr;
    longPressed_ = false;
    stick_.Release();
    arrowLeft_ = arrowRight_ = arrowUp_ = arrowDown_ = false;
}

// Opposite keys cancel out. Diagonals are shortened to length 1, so up and right give about (0.71,
// 0.71) and not a faster (1, 1); the zero case skips the division.
glm::vec2 DesktopInput::ArrowDeflection() const {
    const glm::vec2 direction{static_cast<float>(arrowRight_) - static_cast<float>(arrowLeft_),
                              static_cast<float>(arrowUp_) - static_cast<float>(arrowDown_)};
    const float length = glm::length(direction);
    return length > 0 ? direction / length : direction;
}

glm::vec2 DesktopInput::GamepadDeflection(int axisX, int axisY) {
    // SDL's axes run from -32768 to 32767, so the lowest value lands just past -1 and is clamped.
    // The sign of y is flipped to make forward positive.
    const glm::vec2 raw{std::clamp(static_cast<float>(axisX) / 32767.0f, -1.0f, 1.0f),
                        std::clamp(-static_cast<float>(axisY) / 32767.0f, -1.0f, 1.0f)};
    const float length = glm::length(raw);
    if (length <= kGamepadDeadZone)
        return {0, 0};
    // Starts from 0 at the edge of the dead zone, so there is no jump: an axisX of 16384 is a
    // length of 0.5 and comes out as 0.35 / 0.85, about 0.41. The upper limit matters in the
    // corners, where (1, 1) has length 1.41 and would give 1.49.
    const float rescaled = std::min((length - kGamepadDeadZone) / (1 - kGamepadDeadZone), 1.0f);
    return raw * (rescaled / length);
}

void DesktopInput::QueueJoystick(engine::Scene& scene) {
    // Comes first, so a long press that falls due is run before this frame's move is queued.
    CheckLongPress(SDL_GetTicks());
    // The sources are tried in order and never added together; each later one is read only while
    // those before it are at rest.
    glm::vec2 deflection = stick_.deflection();
    if (glm::length(deflection) <= kRestLength)
        deflection = ArrowDeflection();
    if (glm::length(deflection) <= kRestLength && pad_) {
        deflection = GamepadDeflection(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX),
                                       SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY));
    }
    const bool moving = glm::length(deflection) > kRestLength;
    if (moving) {
        scene.input.QueueMove(deflection);
    } else if (moving_) {
        scene.input.QueueStopMove();
    }
    // Remembering the last state is what makes the stop a single event: further frames at rest
    // queue nothing.
    moving_ = moving;
}

}  // namespace platform
