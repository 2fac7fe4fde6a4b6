#pragma once
#include "engine/AudioClip.h"

namespace shopfloor {

/// The game's short effect sounds.
struct EffectClips {
    engine::AudioClip click;
    /// A falling chirp, for things dropping into the hands.
    engine::AudioClip hold;
    engine::AudioClip success;
    engine::AudioClip failed;
    /// A box picked from a pile, and a device put on a desk.
    engine::AudioClip package;
    engine::AudioClip packagePut;
    engine::AudioClip money;
};

/// Synthesizes every effect clip from tones, chirps and noise bursts under
/// short envelopes. The same samples come out at every call; each clip
/// peaks below 1.
EffectClips SynthesizeEffectClips();

/// Synthesizes the shop's background tune: a gentle loop of a few bars that
/// starts again seamlessly from its end, peaking below 1.
engine::AudioClip SynthesizeMusicLoop();

}  // namespace shopfloor
