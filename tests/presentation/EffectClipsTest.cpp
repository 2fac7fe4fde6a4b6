/*
 * Checks the synthesized sounds as raw sample data, without playing them. The short effects are
 * tested for level, length, fade-out and repeatability, and the music loop for its exact duration
 * and a quiet seam.
 */
#include "presentation/EffectClips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace {

using shopfloor::EffectClips;

std::vector<engine::AudioClip> All(const EffectClips& clips) {
    return {clips.click,   clips.hold,       clips.success, clips.failed,
            clips.package, clips.packagePut, clips.money};
}

TEST(EffectClipsTest, EveryClipIsShortAudibleAndWithinFullScale) {
    std::set<std::string> names;
    // The vector holds its own clips and lives for the whole loop, although the struct they came
    // from is gone by then.
    for (const engine::AudioClip& clip : All(shopfloor::SynthesizeEffectClips())) {
        names.insert(clip.name());
        ASSERT_FALSE(clip.empty()) << clip.name();
        EXPECT_LT(clip.length(), 1.0) << clip.name();
        float peak = 0;
        for (float sample : clip.samples()) {
            ASSERT_TRUE(std::isfinite(sample)) << clip.name();
            peak = std::max(peak, std::abs(sample));
        }
        EXPECT_LE(peak, 1.0f) << clip.name();
        EXPECT_GT(peak, 0.05f) << clip.name() << " is audible";
        // Every clip fades out instead of ending on a click.
        EXPECT_LT(std::abs(clip.samples().back()), 0.01f) << clip.name();
    }
    // Seven distinct names also show that no two clips share one.
    EXPECT_EQ(names.size(), 7u);
}

TEST(EffectClipsTest, SameSamplesOnEveryCall) {
    const auto first = All(shopfloor::SynthesizeEffectClips());
    const auto second = All(shopfloor::SynthesizeEffectClips());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Each call makes new clips with fresh ids, so equality has to be judged on the samples.
        EXPECT_NE(first[i].id(), second[i].id());
        EXPECT_TRUE(std::ranges::equal(first[i].samples(), second[i].samples())) << first[i].name();
    }
}

TEST(EffectClipsTest, TheTuneIsWholeBarsAudibleAndQuietAtItsSeam) {
    // Sixteen beats of 60 / 100 s each make 9.6 s.
    const engine::AudioClip tune = shopfloor::SynthesizeMusicLoop();
    // Four bars of four beats at 100 a minute.
    EXPECT_NEAR(tune.length(), 9.6, 1e-3);
    const auto samples = tune.samples();
    float peak = 0;
    for (float sample : samples)
        peak = std::max(peak, std::abs(sample));
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.05f);
    // The loop starts again from its end without a click: the last notes have died away.
    const std::size_t tail = engine::AudioClip::kSampleRate / 20;
    for (std::size_t i = samples.size() - tail; i < samples.size(); ++i)
        ASSERT_LT(std::abs(samples[i]), 0.05f * peak) << "sample " << i;
    EXPECT_LT(std::abs(samples.front()), 0.01f);
}

}  // namespace
