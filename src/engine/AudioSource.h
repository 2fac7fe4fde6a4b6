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
    /// One clip started by `PlayOneShot` until it has run out, or by
    /// `PlayLooping` until it is stopped.
    struct Voice {
        AudioClip clip;
        float volumeScale = 1;
        /// The scene's unscaled time at which the clip has played through;
        /// never for a loop.
        double endsAt = 0;
        /// Unique among all voices of the process, so a platform can tell them apart.
        std::uint64_t id = 0;
        /// Starts again from its beginning each time it ends, without a gap.
        bool loop = false;
    };

    AudioSource() : Component(DataOnly{}) {}

    /// 0 to 1, applied to everything the source plays, also to voices already playing.
    float volume = 1;

    /// Plays `clip` once, on top of whatever the source is playing, at
    /// `volume` × `volumeScale`. While muted, or for the empty clip, nothing plays.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1);
    /// Plays `clip` over and over until `Stop`, on top of whatever the source
    /// is playing. While muted, or for the empty clip, nothing plays.
    void PlayLooping(const AudioClip& clip, float volumeScale = 1);
    /// Stops every voice of the source, loops included.
    void Stop() { voices_.clear(); }

    bool mute() const { return mute_; }
    /// Muting stops every voice at once, so nothing played before comes back on unmuting.
    void SetMute(bool mute);

    /// The voices still playing at the scene's present time.
    std::vector<Voice> voices() const;
    /// Some voice still plays; asked every frame, so it copies nothing.
    bool isPlaying() const;

private:
    bool Sounding(const Voice& voice) const;

    bool mute_ = false;
    std::vector<Voice> voices_;
};

}  // namespace engine
