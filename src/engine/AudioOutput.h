#pragma once

namespace engine {

class Scene;

/// What a platform implements to make a scene's audio sources heard.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    /// Brings what is heard in line with every `AudioSource` of `scene`:
    /// starts the voices it has not started yet, keeps each playing voice at
    /// its source's present volume, and stops at once every voice its source
    /// no longer plays (muted, or the source gone). Called once per frame,
    /// after the frame's tick.
    virtual void Play(const Scene& scene) = 0;
};

}  // namespace engine
