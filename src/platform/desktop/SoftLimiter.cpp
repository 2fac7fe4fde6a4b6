#include "platform/desktop/SoftLimiter.h"

#include <cmath>

namespace platform {

void SoftLimiter::Process(float* samples, std::size_t count) {
    // The share of the way back to 1 the gain goes each sample.
    const float recovery = 1 - std::exp(-1 / (releaseSeconds * static_cast<float>(sampleRate_)));
    for (std::size_t i = 0; i < count; ++i) {
        // Up slowly, down at once: the mix does not pump back to full
        // loudness between beats, and a loud onset never passes the ceiling.
        gain_ += (1 - gain_) * recovery;
        const float level = std::abs(samples[i]);
        if (level * gain_ > ceiling)
            gain_ = ceiling / level;
        samples[i] *= gain_;
    }
}

}  // namespace platform
