/*
 * Tracks focus and minimising as two separate flags, because their events arrive independently: a
 * window restored without regaining focus stays paused, and so does one that gains focus while
 * still minimised or hidden.
 */
#include "platform/desktop/FocusPause.h"

namespace platform {

void FocusPause::HandleEvent(const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT)
        return;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            minimised_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            minimised_ = false;
            break;
        default:
            break;
    }
}

}  // namespace platform
