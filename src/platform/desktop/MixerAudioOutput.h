#pragma once
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioOutput.h"
#include "engine/AudioSource.h"

struct Mix_Chunk;

namespace platform {

/// The scene's sounds through SDL_mixer: every voice of every active audio
/// source gets a mixer channel at the source's volume, and loses it as soon
/// as its source stops playing it (muted, switched off or destroyed).
/// Without an audio device it says so in one log line and stays silent.
class MixerAudioOutput : public engine::AudioOutput {
public:
    /// Voices heard at once; more are skipped until a channel is free.
    static constexpr int kChannels = 32;

    MixerAudioOutput();
    ~MixerAudioOutput() override;
    MixerAudioOutput(const MixerAudioOutput&) = delete;
    MixerAudioOutput& operator=(const MixerAudioOutput&) = delete;

    /// Whether an audio device is open.
    bool ready() const { return open_; }
    void Play(const engine::Scene& scene) override;
    /// Holds every sound where it is (true) or lets it go on (false).
    void SetPaused(bool paused);
    /// Mixer channels sounding now.
    int playingCount() const;

private:
    /// A clip converted to the device's 16-bit samples, kept while the output lives.
    struct Converted {
        engine::AudioClip clip;
        std::vector<std::int16_t> pcm;
        Mix_Chunk* chunk = nullptr;
    };

    Mix_Chunk* ChunkFor(const engine::AudioClip& clip);
    void Start(const engine::AudioSource::Voice& voice);

    bool subsystem_ = false;
    bool open_ = false;
    bool paused_ = false;
    std::unordered_map<const void*, Converted> chunks_;
    // The voice on each mixer channel; 0 for none.
    std::vector<std::uint64_t> channelVoice_;
    // Voices already started, so a voice is never heard twice from its beginning.
    std::unordered_set<std::uint64_t> started_;
};

}  // namespace platform
