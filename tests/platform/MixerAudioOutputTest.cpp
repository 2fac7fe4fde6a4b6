/*
 * Checks which voices the SDL-backed audio output plays and how loud their mix gets, on SDL's
 * dummy driver and once on a driver that does not exist. A test picks the driver, opens an output,
 * queues clips on sources in the fixture's scene and hands that scene to Play, which brings the
 * voices in line with the sources. After changing a source the tests call Play again before they
 * read playingCount(), whereas a one-shot that reaches its end drops out of the count by itself.
 */
#include "platform/desktop/MixerAudioOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SceneFixture.h"
#include "engine/AudioSource.h"

namespace {

/// Selects SDL's audio driver for the test's lifetime, then restores the caller's choice.
class AudioDriver {
public:
    // Must be constructed before the output, which then opens under the chosen driver and is
    // destroyed before the old setting returns.
    explicit AudioDriver(const char* name) {
        // Copied into a string, because the pointer getenv returns may not survive the setenv
        // below.
        if (const char* before = std::getenv("SDL_AUDIODRIVER"))
            before_ = before;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (before_)
            setenv("SDL_AUDIODRIVER", before_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

private:
    // Empty when the variable was not set at all, in which case the destructor removes it again.
    std::optional<std::string> before_;
};

class MixerAudioOutputTest : public testing_support::SceneFixture {
protected:
    engine::AudioSource& Source(const char* name) {
        return scene.CreateObject(name).AddComponent<engine::AudioSource>();
    }

    const engine::AudioClip tone{"tone", std::vector<float>(engine::AudioClip::kSampleRate, 0.3f)};
};

// SDL's dummy driver consumes the mix in real time without any hardware.
TEST_F(MixerAudioOutputTest, PlaysEveryVoiceAndStopsThoseItsSourceNoLongerPlays) {
    AudioDriver driver("dummy");
    platform::MixerAudioOutput output;
    if (!output.ready())
        GTEST_SKIP() << "SDL's dummy audio driver is not available here";
    engine::AudioSource& effects = Source("Effects");
    engine::AudioSource& music = Source("Music");
    effects.PlayOneShot(tone);
    effects.PlayOneShot(tone);
    music.PlayOneShot(tone);
    output.Play(scene);
    EXPECT_EQ(output.playingCount(), 3);
    output.Play(scene);
    EXPECT_EQ(output.playingCount(), 3) << "a voice is started once";

    // Muting takes away both effects voices and leaves the music: 3 - 2 = 1.
    effects.SetMute(true);
    output.Play(scene);
    EXPECT_EQ(output.playingCount(), 1);

    music.gameObject().SetActive(false);
    output.Play(scene);
    EXPECT_EQ(output.playingCount(), 0);
    music.gameObject().SetActive(true);
    output.Play(scene);
    EXPECT_EQ(output.playingCount(), 0) << "a stopped voice does not start over";

    // The new voice is queued but its source is destroyed before the next Play, so it must never
    // be heard.
    effects.SetMute(false);
    effects.PlayOneShot(tone);
    scene.Destroy(effects.gameObject());
    output.Play(scene);
    EXPECT_EQ(output.playingCount(), 0);
}

TEST_F(MixerAudioOutputTest, ALoopKeepsItsChannelPastTheClipsEnd) {
    AudioDriver driver("dummy");
    platform::MixerAudioOutput output;
    if (!output.ready())
        GTEST_SKIP() << "SDL's dummy audio driver is not available here";
    // A fiftieth of kSampleRate, 20 ms at that many samples a second, so the one-shot runs out
    // quickly.
    const engine::AudioClip blip{"blip",
                                 std::vector<float>(engine::AudioClip::kSampleRate / 50, 0.3f)};
    engine::AudioSource& music = Source("Music");
    music.PlayLooping(blip);
    Source("Effects").PlayOneShot(blip);
    output.Play(scene);
    EXPECT_EQ(output.playingCount(), 2);
    // The device plays on its own clock: a loaded machine may take a while.
    for (int wait = 0; wait < 100 && output.playingCount() == 2; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(output.playingCount(), 1) << "the one-shot has ended, the loop plays on";
    // Several more lengths of the blip, so a loop that merely ended late would be caught here.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(output.playingCount(), 1);
    music.Stop();
    output.Play(scene);
    EXPECT_EQ(output.playingCount(), 0);
}

// Twenty loud effects started together sum to many times full scale; what
// the device is sent stays under it. A single quiet one is sent as it is.
TEST_F(MixerAudioOutputTest, ManyEffectsAtOnceNeverReachFullScale) {
    AudioDriver driver("dummy");
    struct Case {
        int voices;
        float amplitude;
    };
    for (const Case c : {Case{20, 0.9f}, Case{1, 0.3f}}) {
        // A new output for each case keeps the peaks of the twenty voices out of the single
        // voice's figures.
        platform::MixerAudioOutput output;
        if (!output.ready())
            GTEST_SKIP() << "SDL's dummy audio driver is not available here";
        std::vector<float> samples(engine::AudioClip::kSampleRate / 4);
        // A square wave that flips sign every 50 samples. Voices started by the same Play line up,
        // so their peaks add in full: 20 * 0.9 = 18.
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = (i / 50) % 2 == 0 ? c.amplitude : -c.amplitude;
        const engine::AudioClip loud{"loud", samples};
        engine::AudioSource& effects = Source("Effects");
        for (int i = 0; i < c.voices; ++i)
            effects.PlayOneShot(loud);
        output.Play(scene);
        ASSERT_EQ(output.playingCount(), c.voices);
        // The device plays on its own clock: a loaded machine may take a while.
        for (int wait = 0; wait < 200 && output.playingCount() > 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The peaks are read after the last voice has ended, when the whole clip has gone through
        // the mix.
        ASSERT_EQ(output.playingCount(), 0) << "the effects were heard to their end";
        EXPECT_NEAR(output.loudestMixed(), static_cast<float>(c.voices) * c.amplitude, 0.01f);
        EXPECT_LT(output.loudestSent(), 1.0f) << c.voices << " voices";
        // One voice at 0.3 has to pass unaltered; for twenty, the limit below full scale is what
        // counts.
        if (c.voices == 1) {
            EXPECT_NEAR(output.loudestSent(), c.amplitude, 1e-4f);
        }
        // Destroying the source and stepping a frame clears it away before the next case creates
        // its own "Effects".
        scene.Destroy(effects.gameObject());
        StepFrames(1);
    }
}

TEST_F(MixerAudioOutputTest, WithoutADeviceOneLineAndSilence) {
    AudioDriver driver("no-such-driver");
    platform::MixerAudioOutput output;
    EXPECT_FALSE(output.ready());
    // Exactly one warning is expected: none would hide the missing device, several would flood the
    // log.
    int warnings = 0;
    for (const engine::LogLine& line : log.lines())
        warnings += line.text.starts_with("AUDIO: no audio device") ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    Source("Effects").PlayOneShot(tone);
    output.Play(scene);
    EXPECT_EQ(output.playingCount(), 0);
}

}  // namespace
