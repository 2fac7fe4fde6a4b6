#pragma once
#include <cstddef>

namespace platform {

/// Keeps a mix of sounds under full scale without clipping it: a peak
/// limiter that turns the whole mix down at the very sample that would pass
/// `ceiling`, and lets it come back up smoothly once the loud part is over.
/// A mix that stays under the ceiling passes unchanged.
class SoftLimiter {
public:
    /// The loudest a sample leaves the limiter, as a share of full scale
    /// (-1 dBFS). [Limits: 0 < value <= 1]
    float ceiling = 0.89f;
    /// Seconds for the gain to win back about two thirds of what it gave up.
    float releaseSeconds = 0.15f;

    explicit SoftLimiter(int sampleRate) : sampleRate_(sampleRate) {}

    /// Limits `count` mono samples in place.
    void Process(float* samples, std::size_t count);
    /// The gain the last sample got: 1 when nothing was loud of late.
    float gain() const { return gain_; }

private:
    int sampleRate_;
    float gain_ = 1;
};

}  // namespace platform
