/*
 * Times frames and sleeps between them on a steady clock, which changes to the system time do not
 * disturb.
 */
#include "platform/desktop/FramePacer.h"

#include <thread>

namespace platform {

FramePacer::FramePacer() : previous_(Clock::now()), nextFrame_(previous_) {}

float FramePacer::FrameTime() {
    const Clock::time_point now = Clock::now();
    const std::chrono::duration<float> elapsed = now - previous_;
    previous_ = now;
    return elapsed.count();
}

void FramePacer::WaitForNextFrame(int targetFrameRate) {
    const int rate = targetFrameRate > 0 ? targetFrameRate : kDefaultFrameRate;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    // Counted from the last due time, not from now, so a late wake-up shortens the next sleep and
    // the average rate holds.
    nextFrame_ += period;
    const Clock::time_point now = Clock::now();
    // At 60 frames a second this means over 16.7 ms late.
    if (nextFrame_ + period < now) {
        nextFrame_ = now;
        return;
    }
    std::this_thread::sleep_until(nextFrame_);
}

}  // namespace platform
