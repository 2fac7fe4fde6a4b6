#pragma once
#include <cstdint>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Component.h"

namespace engine {

/// A sound player on an object. It keeps the list of one-shots it is playing
/// now; the platform's `AudioOutput` makes that list heard, frame by frame.
/// Playback runs on real (unscaled) time.
class AudioSource : public Component {
public:
    /// One clip started by `PlayOneShot`, until it has run out.
    struct Voice {
        AudioClip clip;
        float volumeScale = 1;
        /// The scene's unscaled time at which the clip has played through.
        double endsAt = 0;
        /// Unique among all voices of the process, so a platform can tell them apart.
        std::uint64_t id = 0;
    };

    AudioSource() : Component(DataOnly{}) {}

    /// 0 to 1, applied to everything the source plays, also to voices already playing.
    float volume = 1;

    /// Plays `clip` once, on top of whatever the source is playing, at
    /// `volume` × `volumeScale`. While muted, or for the empty clip, nothing plays.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1);

    bool mute() const { return mute_; }
    /// Muting stops every voice at once, so nothing played before comes back on unmuting.
    void SetMute(bool mute);

    /// The voices still playing at the scene's present time.
    std::vector<Voice> voices() const;
    bool isPlaying() const { return !voices().empty(); }

private:
    bool Sounding(const Voice& voice) const;

    bool mute_ = false;
    std::vector<Voice> voices_;
};

}  // namespace engine
