/*
 * Feeds hand-made SDL events to DesktopInput and checks what the scene receives: keys, button
 * clicks, long presses and joystick deflections. Events go straight to HandleEvent, which settles
 * presses and clicks at once, while deflections and stops arrive when Frame queues the joystick
 * and ticks the scene. StickProbe collects them, so the size of its list tells in how many frames
 * the stick moved. The last two tests check the gamepad and floating stick arithmetic without a
 * scene.
 */
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "platform/desktop/DesktopInput.h"

namespace {

/// Records the joystick events the scene hands out.
class StickProbe : public engine::Component {
public:
    void Awake() override {
        // Deflections and stops have callbacks of their own, so a test can tell a stick that stays
        // still from one that was let go.
        scene().input.BindJoystick(
            *this, [this](glm::vec2 deflection) { moves.push_back(deflection); },
            [this] { ++stops; });
    }
    std::vector<glm::vec2> moves;
    int stops = 0;
};

class DesktopInputTest : public testing_support::SceneFixture {
protected:
    DesktopInputTest() {
        // With this size a finger at (0.25, 0.5) is window point (200, 300), which lets finger and
        // mouse tests expect the same places.
        scene.screenSize = {800, 600};
        probe = &scene.CreateObject("Player").AddComponent<StickProbe>();
    }

    // Window points have their origin top-left; with a pixel scale of 1 a
    // point (x, y) is the screen pixel (x, 600 - y).
    void Mouse(Uint32 type, int x, int y, Uint32 timestamp = 0) {
        SDL_Event event{};
        event.type = type;
        event.common.timestamp = timestamp;
        // `motion` and `button` overlap in the SDL_Event union, so just the one that fits the type
        // is filled. The timestamp lies in the header they share and survives either branch.
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        input.HandleEvent(event, scene);
    }

    // Finger places are fractions of the window from its top-left.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        input.HandleEvent(event, scene);
    }

    // A nonzero `repeat` marks the key-downs the system sends by itself while a key stays held.
    void Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.type = type;
        event.key.keysym.sym = key;
        event.key.repeat = repeat;
        input.HandleEvent(event, scene);
    }

    /// One frame as the windowed run drives it: joystick queued, then the tick.
    void Frame() {
        input.QueueJoystick(scene);
        StepFrames(1);
    }

    // Created on first use and shared by later calls, so tests without widgets run with no canvas
    // at all.
    engine::GameObject& Canvas() {
        if (!canvas) {
            canvas = &scene.CreateObject("Canvas");
            canvas->AddComponent<engine::Canvas>();
        }
        return *canvas;
    }

    // `at` is the panel's centre in screen pixels, counted from the bottom: at x = 400 a width of
    // 200 covers 300 to 500.
    engine::Image& AddPanel(engine::GameObject& layer, glm::vec2 at, glm::vec2 size) {
        engine::GameObject& object = scene.CreateObject("Panel", &layer.transform());
        object.transform().SetPosition({at.x, at.y, 0});
        engine::Image& image = object.AddComponent<engine::Image>();
        image.size = size;
        return image;
    }

    engine::Button& AddButton(glm::vec2 at, glm::vec2 size, int& clicks) {
        engine::GameObject& object = scene.CreateObject("Button", &Canvas().transform());
        object.transform().SetPosition({at.x, at.y, 0});
        engine::Button& button = object.AddComponent<engine::Button>();
        button.size = size;
        // The counter is captured by reference, so it must outlive every event the test still
        // sends to this button.
        button.onClick = [&clicks] { ++clicks; };
        return button;
    }

    platform::DesktopInput input;
    StickProbe* probe = nullptr;
    engine::GameObject* canvas = nullptr;
};

void ExpectNear(glm::vec2 actual, glm::vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST_F(DesktopInputTest, KeyDownCountsOncePerPressAndNotOnRepeat) {
    Key(SDL_KEYDOWN, SDLK_w);
    Frame();
    EXPECT_TRUE(scene.input.GetKeyDown(engine::KeyCode::W));

    Key(SDL_KEYDOWN, SDLK_w, 1);
    Frame();
    EXPECT_FALSE(scene.input.GetKeyDown(engine::KeyCode::W));

    // One key goes up and another down within a single frame; only the newly pressed one may
    // count.
    Key(SDL_KEYUP, SDLK_w);
    Key(SDL_KEYDOWN, SDLK_RETURN);
    Frame();
    EXPECT_TRUE(scene.input.GetKeyDown(engine::KeyCode::Return));
    EXPECT_FALSE(scene.input.GetKeyDown(engine::KeyCode::W));
}

TEST_F(DesktopInputTest, EscapeAndThePhonesBackGestureAreBothTheBackKey) {
    for (const SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        Key(SDL_KEYDOWN, key);
        Frame();
        EXPECT_TRUE(scene.input.GetKeyDown(engine::KeyCode::Escape)) << key;
        // Both keys map to the same KeyCode, so the first must be released before the second can
        // count as a new press.
        Key(SDL_KEYUP, key);
        Frame();
    }
}

TEST_F(DesktopInputTest, MouseDragDeflectsTheFloatingStickAndReleaseStopsOnce) {
    Mouse(SDL_MOUSEBUTTONDOWN, 200, 300);
    Frame();
    EXPECT_TRUE(input.stick().held());
    EXPECT_TRUE(probe->moves.empty()) << "a press alone does not move";

    // The stick is sized like the interface: 600 high and 800 wide is 0.625 of 1280x720.
    EXPECT_FLOAT_EQ(input.stick().radius(), platform::FloatingJoystick::kRadius * 0.625f);
    // The radius is 80 * 0.625 = 50 pixels here, so a drag of 25 pixels to the right is a
    // deflection of 0.5.
    Mouse(SDL_MOUSEMOTION, 225, 300);
    Frame();
    ASSERT_EQ(probe->moves.size(), 1u);
    ExpectNear(probe->moves.back(), {0.5f, 0});

    // Up the window is forward; far beyond the radius is still a full deflection.
    Mouse(SDL_MOUSEMOTION, 200, 0);
    Frame();
    Frame();
    ASSERT_EQ(probe->moves.size(), 3u) << "a held stick moves every frame";
    ExpectNear(probe->moves.back(), {0, 1});
    ExpectNear(input.stick().base(), {200, 300});
    ExpectNear(input.stick().knob(), {200, 300 + input.stick().radius()});

    Mouse(SDL_MOUSEBUTTONUP, 200, 0);
    Frame();
    // The second frame after the release shows that the stop is sent once and not for as long as
    // the stick is idle.
    Frame();
    EXPECT_EQ(probe->stops, 1);
    EXPECT_EQ(probe->moves.size(), 3u);
    EXPECT_FALSE(input.stick().held());
}

TEST_F(DesktopInputTest, FirstFingerDrivesTheStickAndOthersAreIgnored) {
    Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
    Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);
    // 0.28125 * 800 is 225, 25 pixels right of the press at 200 and so half the radius. The motion
    // of finger 8 in between must leave no trace.
    Finger(SDL_FINGERMOTION, 7, 0.28125f, 0.5f);
    Frame();
    ExpectNear(input.stick().base(), {200, 300});
    ASSERT_EQ(probe->moves.size(), 1u);
    ExpectNear(probe->moves.back(), {0.5f, 0});

    // Lifting the other finger must not let go of the stick, so releases are matched by finger id
    // too.
    Finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    EXPECT_TRUE(input.stick().held());
    Finger(SDL_FINGERUP, 7, 0.28125f, 0.5f);
    Frame();
    EXPECT_EQ(probe->stops, 1);
}

TEST_F(DesktopInputTest, ButtonPressClicksOnReleaseOverItInsteadOfStartingTheStick) {
    int clicks = 0;
    // Screen (400, 500) is window point (400, 100).
    const engine::Button& button = AddButton({400, 500}, {120, 60}, clicks);

    // In window points the button covers x 340 to 460 and y 70 to 130. The press belongs to it
    // even while the pointer strays to x = 300, and because the release at (440, 90) is inside
    // again, it clicks.
    Mouse(SDL_MOUSEBUTTONDOWN, 450, 110);
    EXPECT_TRUE(button.pressed) << "drawn pressed while held";
    Mouse(SDL_MOUSEMOTION, 300, 110);
    Frame();
    EXPECT_FALSE(input.stick().held());
    EXPECT_TRUE(probe->moves.empty());
    Mouse(SDL_MOUSEBUTTONUP, 440, 90);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.pressed);

    // Let go away from the button: no click.
    Mouse(SDL_MOUSEBUTTONDOWN, 400, 100);
    Mouse(SDL_MOUSEBUTTONUP, 400, 300);
    EXPECT_EQ(clicks, 1);

    // Just outside the rectangle the press starts the stick.
    Mouse(SDL_MOUSEBUTTONDOWN, 461, 100);
    EXPECT_TRUE(input.stick().held());
    Mouse(SDL_MOUSEBUTTONUP, 461, 100);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopInputTest, ArrowKeysDeflectWhileHeldDiagonalsAtFullLength) {
    Key(SDL_KEYDOWN, SDLK_UP);
    Key(SDL_KEYDOWN, SDLK_RIGHT);
    Frame();
    ASSERT_EQ(probe->moves.size(), 1u);
    // Two keys together would give (1, 1) with length 1.41; scaled to length 1, each part is 1 /
    // sqrt(2), so diagonals are no faster.
    ExpectNear(probe->moves.back(), {0.70710678f, 0.70710678f});

    Key(SDL_KEYUP, SDLK_UP);
    Frame();
    ExpectNear(probe->moves.back(), {1, 0});

    Key(SDL_KEYUP, SDLK_RIGHT);
    Frame();
    // With no key held, further frames add neither a deflection nor a second stop.
    Frame();
    EXPECT_EQ(probe->moves.size(), 2u);
    EXPECT_EQ(probe->stops, 1);
}

TEST_F(DesktopInputTest, AButtonHeldLongRunsItsLongPressInsteadOfAClick) {
    int clicks = 0;
    int longPresses = 0;
    engine::Button& button = AddButton({400, 500}, {120, 60}, clicks);
    button.onLongPress = [&longPresses] { ++longPresses; };

    // Pressed a second ago: the long press runs while it is still held.
    Mouse(SDL_MOUSEBUTTONDOWN, 400, 100, SDL_GetTicks() - 1000);
    Frame();
    Frame();
    EXPECT_EQ(longPresses, 1);
    // The long press has used up this press, so letting go over the button must not click as well.
    Mouse(SDL_MOUSEBUTTONUP, 400, 100);
    EXPECT_EQ(clicks, 0);

    Mouse(SDL_MOUSEBUTTONDOWN, 400, 100, SDL_GetTicks());
    Frame();
    Mouse(SDL_MOUSEBUTTONUP, 400, 100);
    EXPECT_EQ(longPresses, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopInputTest, APressOnAPanelDoesNotMoveTheFigure) {
    // Screen (400, 300) is window point (400, 300); the panel spans 300..500 across.
    AddPanel(Canvas(), {400, 300}, {200, 160});
    Mouse(SDL_MOUSEBUTTONDOWN, 450, 320);
    // The press at window (450, 320) is screen (450, 280), inside the panel. Dragging off it
    // afterwards must not start the stick, since the place of the press decides who owns it.
    Mouse(SDL_MOUSEMOTION, 700, 100);
    Frame();
    EXPECT_FALSE(input.stick().held());
    EXPECT_TRUE(probe->moves.empty());
    Mouse(SDL_MOUSEBUTTONUP, 700, 100);

    // A layer of widgets over the world lets the press through to the stick.
    engine::GameObject& widgets = scene.CreateObject("Widgets");
    widgets.AddComponent<engine::Canvas>().blocksRaycasts = false;
    AddPanel(widgets, {100, 100}, {100, 100});
    // Window (100, 500) is screen (100, 100), the middle of the second panel, so the press really
    // does land on a widget that lets it through.
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 500);
    Mouse(SDL_MOUSEMOTION, 125, 500);
    Frame();
    ASSERT_EQ(probe->moves.size(), 1u);
    ExpectNear(probe->moves.back(), {0.5f, 0});
}

TEST_F(DesktopInputTest, WasdSteersLikeTheArrows) {
    struct Case {
        SDL_Keycode key;
        glm::vec2 deflection;
    };
    const Case cases[] = {{SDLK_w, {0, 1}}, {SDLK_a, {-1, 0}}, {SDLK_s, {0, -1}}, {SDLK_d, {1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        Key(SDL_KEYDOWN, c.key);
        Frame();
        ASSERT_FALSE(probe->moves.empty());
        ExpectNear(probe->moves.back(), c.deflection);
        Key(SDL_KEYUP, c.key);
        Frame();
    }
    // Every key is held for one frame and released for one, which makes four deflections and four
    // stops.
    EXPECT_EQ(probe->moves.size(), 4u);
    EXPECT_EQ(probe->stops, 4);
}

TEST_F(DesktopInputTest, LosingFocusLetsGoOfEverything) {
    Key(SDL_KEYDOWN, SDLK_LEFT);
    Frame();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // No key-up follows for the left arrow, so the loss of focus itself has to release it, or the
    // figure would keep walking.
    input.HandleEvent(focus, scene);
    Frame();
    EXPECT_EQ(probe->moves.size(), 1u);
    EXPECT_EQ(probe->stops, 1);
}

TEST(GamepadDeflectionTest, DeadZoneThenRescaledToFullTravel) {
    struct Case {
        int x, y;
        glm::vec2 expected;
    };
    // The vertical axis grows downwards in SDL, so its sign is flipped. The last row implies a
    // dead zone of 0.15: (0.575 - 0.15) / (1 - 0.15) = 0.5. The value -32768 lies one step beyond
    // 32767 and must still give exactly full travel.
    const Case cases[] = {
        {0, 0, {0, 0}},        {3000, -2000, {0, 0}},  // inside the dead zone
        {32767, 0, {1, 0}},                            // full right
        {0, -32768, {0, 1}},                           // pushed away: forward, clamped
        {0, 32767, {0, -1}},                           // pulled back
        {18841, 0, {0.5f, 0}},  // 0.575 of travel is half way past the dead zone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "axes " << c.x << ", " << c.y);
        ExpectNear(platform::DesktopInput::GamepadDeflection(c.x, c.y), c.expected);
    }
}

TEST(FloatingJoystickTest, DeflectionIsTheDragOverTheRadiusCappedAtOne) {
    platform::FloatingJoystick stick;
    // A drag without a press before it is ignored and leaves the stick at rest.
    stick.Drag({500, 500});
    EXPECT_FALSE(stick.held());
    ExpectNear(stick.deflection(), {0, 0});

    stick.Press({100, 100});
    // 40 over the unscaled radius of 80 is 0.5 on each axis.
    stick.Drag({100 - 40, 100 + 40});
    ExpectNear(stick.deflection(), {-0.5f, 0.5f});
    // This drag is 500 long. The cap shortens it to 1 and keeps its direction: 300 / 500 and -400
    // / 500.
    stick.Drag({100 + 300, 100 - 400});
    ExpectNear(stick.deflection(), {0.6f, -0.8f});

    stick.Release();
    ExpectNear(stick.deflection(), {0, 0});
    ExpectNear(stick.knob(), stick.base());
}

}  // namespace
