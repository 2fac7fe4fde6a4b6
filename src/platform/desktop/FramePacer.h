#pragma once
#include <chrono>

namespace platform {

/// Measures real frame times and holds frames to a target rate.
class FramePacer {
public:
    /// The rate used when the game asks for none (a target of -1 or 0).
    static constexpr int kDefaultFrameRate = 60;

    FramePacer();

    /// Real seconds since the previous call (or since the pacer was made).
    float FrameTime();
    /// Sleeps until the next frame is due at `targetFrameRate`. A run that
    /// fell more than a frame behind starts counting afresh instead of
    /// racing to catch up.
    void WaitForNextFrame(int targetFrameRate);

private:
    using Clock = std::chrono::steady_clock;

    Clock::time_point previous_;
    Clock::time_point nextFrame_;
};

}  // namespace platform
