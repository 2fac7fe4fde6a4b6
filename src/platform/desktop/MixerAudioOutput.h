#pragma once
#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioOutput.h"
#include "engine/AudioSource.h"
#include "platform/desktop/SoftLimiter.h"

struct Mix_Chunk;

namespace platform {

/// The scene's sounds through SDL_mixer: every voice of every active audio
/// source gets a mixer channel at the source's volume, and loses it as soon
/// as its source stops playing it (muted, switched off or destroyed).
/// The channels are mixed in floating point, so their sum may pass full
/// scale, and a soft limiter brings it back under before the device
/// hears it: no mix of effects clips.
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
    /// The loudest sample of the channels' sum so far, and the loudest the
    /// device was sent after the limiter, as shares of full scale.
    float loudestMixed() const { return loudestMixed_.load(); }
    float loudestSent() const { return loudestSent_.load(); }

private:
    /// A clip as the mixer takes it (float samples kept in range), kept while the output lives.
    struct Converted {
        engine::AudioClip clip;
        std::vector<float> pcm;
        Mix_Chunk* chunk = nullptr;
    };

    Mix_Chunk* ChunkFor(const engine::AudioClip& clip);
    void Start(const engine::AudioSource::Voice& voice);
    /// The mixer's last step, on its audio thread: limits the mixed samples.
    static void LimitMix(void* output, unsigned char* stream, int bytes);

    bool subsystem_ = false;
    bool open_ = false;
    bool paused_ = false;
    std::unordered_map<const void*, Converted> chunks_;
    // The voice on each mixer channel; 0 for none.
    std::vector<std::uint64_t> channelVoice_;
    // Voices already started, so a voice is never heard twice from its beginning.
    std::unordered_set<std::uint64_t> started_;
    // Used on the audio thread only, once the device is open.
    SoftLimiter limiter_{engine::AudioClip::kSampleRate};
    std::atomic<float> loudestMixed_{0};
    std::atomic<float> loudestSent_{0};
};

}  // namespace platform
