/*
 * Checks which voices a source holds as clips are started, overlapped, looped, muted and left to
 * run out, and how copies of a clip share its samples. Nothing has to be heard: the list of voices
 * and isPlaying are the evidence, and stepping frames moves the time on which voices end.
 */
#include "engine/AudioSource.h"

#include <gtest/gtest.h>

#include <vector>

#include "SceneFixture.h"
#include "engine/AudioClip.h"
#include "engine/GameObject.h"

namespace engine {
namespace {

// A clip of `seconds` of silence-free samples.
AudioClip Clip(const char* name, double seconds) {
    return AudioClip(name, std::vector<float>(
                               static_cast<std::size_t>(seconds * AudioClip::kSampleRate), 0.25f));
}

class AudioSourceTest : public testing_support::SceneFixture {
protected:
    AudioSource& source = scene.CreateObject("Speaker").AddComponent<AudioSource>();
};

TEST(AudioClipTest, CopiesShareSamplesAndTheEmptyClipHasNone) {
    // 22050 samples last 0.5 s, so a second holds 44100.
    const AudioClip clip("beep", std::vector<float>(22050, 0.5f));
    const AudioClip copy = clip;
    EXPECT_EQ(copy.id(), clip.id());
    EXPECT_EQ(copy.name(), "beep");
    EXPECT_DOUBLE_EQ(copy.length(), 0.5);
    // The same address shows that copying a clip copies no samples.
    EXPECT_EQ(copy.samples().data(), clip.samples().data());

    const AudioClip none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.id(), nullptr);
    EXPECT_EQ(none.name(), "");
}

TEST_F(AudioSourceTest, AClipMadeOnDemandIsMadeOnceWhenFirstAskedForAndSharedByCopies) {
    int made = 0;
    // The sample count is given up front, so length and emptiness can be answered without running
    // the maker: 4410 samples are 0.1 s.
    const AudioClip clip("chime", 4410, [&] {
        ++made;
        return std::vector<float>(4410, 0.5f);
    });
    // Playing needs only its length; a platform that sounds it asks for the samples.
    source.PlayOneShot(clip);
    EXPECT_EQ(source.voices().size(), 1u);
    EXPECT_DOUBLE_EQ(clip.length(), 0.1);
    EXPECT_FALSE(clip.empty());
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(clip.samplesMade());

    // Copied before any samples exist. Asking the copy for them fills the original too, and the
    // maker still runs just once.
    const AudioClip copy = clip;
    ASSERT_EQ(copy.samples().size(), 4410u);
    EXPECT_EQ(copy.samples()[100], 0.5f);
    EXPECT_EQ(clip.samples().data(), copy.samples().data());
    EXPECT_TRUE(clip.samplesMade());
    EXPECT_EQ(made, 1);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEndOnRealTimeWhateverTheTimeScale) {
    // Game time stands still here, so only real time can end a voice.
    scene.time.timeScale = 0;
    source.PlayOneShot(Clip("long", 0.5), 0.5f);
    // Twelve frames of 1/120 s are 0.1 s, so the short clip runs from 0.1 s to 0.3 s and the long
    // one to 0.5 s.
    StepFrames(12);
    source.PlayOneShot(Clip("short", 0.2));
    ASSERT_EQ(source.voices().size(), 2u);
    EXPECT_EQ(source.voices()[0].clip.name(), "long");
    EXPECT_FLOAT_EQ(source.voices()[0].volumeScale, 0.5f);
    EXPECT_NE(source.voices()[0].id, source.voices()[1].id);

    StepFrames(30);  // 0.35 s after the first: the short one is done
    ASSERT_EQ(source.voices().size(), 1u);
    EXPECT_EQ(source.voices()[0].clip.name(), "long");
    // 62 frames in all are about 0.52 s, just past the long clip's end.
    StepFrames(20);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, MutingStopsPlayingVoicesAndSilencesNewOnes) {
    const AudioClip clip = Clip("tone", 1);
    source.PlayOneShot(clip);
    StepFrames(6);
    source.SetMute(true);
    EXPECT_TRUE(source.mute());
    EXPECT_FALSE(source.isPlaying());
    // A one-shot asked for while muted is dropped, not kept for later: after unmuting, the source
    // is still silent until the next call.
    source.PlayOneShot(clip);
    EXPECT_FALSE(source.isPlaying());

    source.SetMute(false);
    EXPECT_FALSE(source.isPlaying()) << "a stopped voice does not come back";
    source.PlayOneShot(clip);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, ALoopPlaysOnPastItsEndUntilStopped) {
    source.PlayLooping(Clip("tune", 0.2), 0.3f);
    source.PlayOneShot(Clip("beep", 0.1));
    // Long enough for the 0.2 s tune to go round five times, while the 0.1 s beep ends and leaves
    // the list.
    StepSeconds(1);
    ASSERT_EQ(source.voices().size(), 1u);
    EXPECT_EQ(source.voices()[0].clip.name(), "tune");
    EXPECT_TRUE(source.voices()[0].loop);
    EXPECT_FLOAT_EQ(source.voices()[0].volumeScale, 0.3f);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());

    // Muting turns away a new loop just as it does a one-shot.
    source.SetMute(true);
    source.PlayLooping(Clip("tune", 0.2));
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, TheEmptyClipPlaysNothing) {
    source.PlayOneShot(AudioClip());
    EXPECT_FALSE(source.isPlaying());
}

}  // namespace
}  // namespace engine
