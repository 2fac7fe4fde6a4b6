#pragma once
#include <SDL2/SDL.h>

namespace platform {

/// Whether the game waits: while its window has lost the keyboard focus or
/// is minimised (or hidden), a windowed run neither ticks nor draws, so a
/// shop left in the background keeps its state and costs almost no CPU.
class FocusPause {
public:
    /// Longest sleep between two looks at the event queue while paused, in milliseconds.
    static constexpr int kPausedWaitMs = 250;

    /// Follows the window's focus and minimise events; ignores all others.
    void HandleEvent(const SDL_Event& event);

    bool paused() const { return !focused_ || minimised_; }

private:
    bool focused_ = true;
    bool minimised_ = false;
};

}  // namespace platform
