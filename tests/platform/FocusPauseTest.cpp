/*
 * Sends hand-built SDL window events to a FocusPause and checks whether it then reports a pause.
 * Lost focus and a minimised or hidden window count as separate reasons, and the pause ends once
 * neither holds.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/desktop/FocusPause.h"

namespace {

SDL_Event WindowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = id;
    return event;
}

TEST(FocusPauseTest, PausesWhileUnfocusedOrMinimisedUntilBothAreBack) {
    struct Step {
        SDL_WindowEventID event;
        bool paused;
    };
    // One object takes all the steps, so their order matters: step 4 regains focus while still
    // minimised and step 9 restores the window without focus, and both stay paused.
    const Step steps[] = {
        {SDL_WINDOWEVENT_MOVED, false},        {SDL_WINDOWEVENT_FOCUS_LOST, true},
        {SDL_WINDOWEVENT_FOCUS_GAINED, false}, {SDL_WINDOWEVENT_MINIMIZED, true},
        {SDL_WINDOWEVENT_FOCUS_GAINED, true},  {SDL_WINDOWEVENT_RESTORED, false},
        {SDL_WINDOWEVENT_HIDDEN, true},        {SDL_WINDOWEVENT_SHOWN, false},
        {SDL_WINDOWEVENT_FOCUS_LOST, true},    {SDL_WINDOWEVENT_RESTORED, true},
    };
    platform::FocusPause focus;
    EXPECT_FALSE(focus.paused()) << "a new window plays";
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "step " << index++);
        focus.HandleEvent(WindowEvent(step.event));
        EXPECT_EQ(focus.paused(), step.paused);
    }
}

TEST(FocusPauseTest, OtherEventsLeaveThePauseAlone) {
    platform::FocusPause focus;
    // Starts from a pause, because a key event that wrongly cleared it would go unnoticed from the
    // playing state.
    focus.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    focus.HandleEvent(key);
    EXPECT_TRUE(focus.paused());
}

}  // namespace
