/*
 * Runs sine tones through the limiter in place and checks the peaks that come out and the gain it
 * settles on. Tone makes the input and Peak measures the result. The gain carries over from one
 * Process call to the next, so each amplitude gets a limiter of its own, while the recovery test
 * feeds one limiter three times in a row.
 */
#include "platform/desktop/SoftLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kRate = 44100;

/// A sine of `amplitude` at 440 Hz for `seconds`.
std::vector<float> Tone(float amplitude, float seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * std::sin(6.2831853f * 440.0f * static_cast<float>(i) / kRate);
    return samples;
}

// Starting at `from` leaves out the opening samples, where the gain may still be on its way down.
float Peak(const std::vector<float>& samples, std::size_t from = 0) {
    float peak = 0;
    for (std::size_t i = from; i < samples.size(); ++i)
        peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

TEST(SoftLimiterTest, AMixUnderTheCeilingPassesUnchangedAndALouderOneNeverPassesIt) {
    struct Case {
        const char* name;
        float amplitude;
    };
    for (const Case& c : {Case{"quiet", 0.3f}, Case{"just under", 0.88f}, Case{"two loud", 1.8f},
                          Case{"twenty loud", 18.0f}}) {
        platform::SoftLimiter limiter(kRate);
        const std::vector<float> in = Tone(c.amplitude, 0.5f);
        std::vector<float> out = in;
        limiter.Process(out.data(), out.size());
        EXPECT_LE(Peak(out), limiter.ceiling + 1e-6f) << c.name;
        if (c.amplitude < limiter.ceiling) {
            EXPECT_EQ(out, in) << c.name;
        } else {
            // Held just under the ceiling once it has turned down.
            EXPECT_GT(Peak(out, out.size() / 2), 0.95f * limiter.ceiling) << c.name;
        }
    }
}

TEST(SoftLimiterTest, AfterALoudBurstTheGainComesBackSmoothly) {
    platform::SoftLimiter limiter(kRate);
    std::vector<float> burst = Tone(4, 0.1f);
    limiter.Process(burst.data(), burst.size());
    // A tone of amplitude 4 needs a gain of ceiling / 4 for its peaks to land on the ceiling.
    EXPECT_NEAR(limiter.gain(), limiter.ceiling / 4, 0.01f);
    std::vector<float> quiet = Tone(0.2f, 1);
    limiter.Process(quiet.data(), quiet.size() / 10);
    const float early = limiter.gain();
    EXPECT_LT(early, 0.8f) << "not back at once";
    // Goes on at the sample where the first tenth (4410 samples, 0.1 s) ended, so the limiter
    // hears one unbroken second.
    limiter.Process(quiet.data() + quiet.size() / 10, quiet.size() - quiet.size() / 10);
    EXPECT_GT(limiter.gain(), 0.99f) << "back after a second";
}

}  // namespace
