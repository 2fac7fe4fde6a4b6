/*
 * Matches the mixer's channels to the scene's voices. Each Play gathers the voices listed by the
 * audio sources, starts the new ones, then sets the volume of channels still heard and halts the
 * rest. Clips are converted once and kept, since the mixer plays straight from their memory.
 * Meanwhile the mixer's audio thread calls LimitMix on every mixed block; it shares just the two
 * atomic peaks with the game's thread.
 */
#include "platform/desktop/MixerAudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/AudioSource.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace platform {
namespace {

constexpr int kChunkFrames = 1024;

// Rounds to the nearest of the mixer's steps from 0 to 128: 0.7 gives 89.6 and becomes 90.
int MixerVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

MixerAudioOutput::MixerAudioOutput() {
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    // The device takes the clips' own format, floats, which the mixer sums
    // without clipping; SDL converts if the hardware wants another.
    open_ = subsystem_ && Mix_OpenAudioDevice(engine::AudioClip::kSampleRate, AUDIO_F32SYS, 1,
                                              kChunkFrames, nullptr, 0) == 0;
    if (!open_) {
        engine::Log::Warning("AUDIO: no audio device, the game plays without sound: {}",
                             SDL_GetError());
        return;
    }
    Mix_AllocateChannels(kChannels);
    channelVoice_.assign(kChannels, 0);
    Mix_SetPostMix(&MixerAudioOutput::LimitMix, this);
}

MixerAudioOutput::~MixerAudioOutput() {
    if (open_) {
        // The hook holds a pointer to this object, so it is removed first; channels are then
        // halted before the chunks they play from are freed.
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);
        // Chunks made from memory leave the samples to their owner: only the chunk is freed.
        for (auto& [id, converted] : chunks_)
            Mix_FreeChunk(converted.chunk);
        Mix_CloseAudio();
    }
    if (subsystem_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioOutput::ChunkFor(const engine::AudioClip& clip) {
    if (auto found = chunks_.find(clip.id()); found != chunks_.end())
        return found->second.chunk;
    Converted converted{clip, {}, nullptr};
    converted.pcm.reserve(clip.samples().size());
    for (float sample : clip.samples())
        converted.pcm.push_back(std::clamp(sample, -1.0f, 1.0f));
    // The chunk borrows the samples in pcm, so it is made from the entry in its final place; map
    // entries stay put as the map grows, and pcm must not change afterwards. A failed load is kept
    // as null, so its warning is logged once.
    auto& kept = chunks_.emplace(clip.id(), std::move(converted)).first->second;
    kept.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(kept.pcm.data()),
                                   static_cast<Uint32>(kept.pcm.size() * sizeof(float)));
    if (!kept.chunk)
        engine::Log::Warning("AUDIO: cannot load clip \"{}\": {}", clip.name(), Mix_GetError());
    return kept.chunk;
}

void MixerAudioOutput::Start(const engine::AudioSource::Voice& voice) {
    // Marked before anything can fail: a voice that finds no free channel or has no chunk is not
    // tried again on later frames.
    started_.insert(voice.id);
    Mix_Chunk* chunk = ChunkFor(voice.clip);
    if (!chunk)
        return;
    // The mixer repeats a loop itself, sample-exact.
    const int channel = Mix_PlayChannel(-1, chunk, voice.loop ? -1 : 0);
    // The mixer answers -1 when all channels are busy.
    if (channel >= 0 && channel < kChannels)
        channelVoice_[static_cast<std::size_t>(channel)] = voice.id;
}

void MixerAudioOutput::Play(const engine::Scene& scene) {
    if (!open_)
        return;
    std::unordered_map<std::uint64_t, float> heard;
    // Wider than heard: it includes voices of sources that are switched off. Those are halted
    // below but stay in started_, so switching the source back on does not replay them.
    std::unordered_set<std::uint64_t> listed;
    scene.ForEachObject([&](const engine::GameObject& object) {
        const auto* source = object.GetComponent<engine::AudioSource>();
        if (!source)
            return;
        const bool on = source->isActiveAndEnabled();
        for (const engine::AudioSource::Voice& voice : source->voices()) {
            listed.insert(voice.id);
            if (!on)
                continue;
            heard[voice.id] = source->volume * voice.volumeScale;
            if (!started_.contains(voice.id))
                Start(voice);
        }
    });
    for (std::size_t channel = 0; channel < channelVoice_.size(); ++channel) {
        const std::uint64_t voice = channelVoice_[channel];
        if (voice == 0)
            continue;
        const int number = static_cast<int>(channel);
        if (auto found = heard.find(voice); found != heard.end()) {
            // Voices started a moment ago get their volume here too, as Start leaves the channel
            // at whatever its last voice used.
            Mix_Volume(number, MixerVolume(found->second));
        } else {
            Mix_HaltChannel(number);
            channelVoice_[channel] = 0;
        }
    }
    // Forgets voices that no source lists any more, which keeps the set from growing for the whole
    // run.
    std::erase_if(started_, [&](std::uint64_t voice) { return !listed.contains(voice); });
}

void MixerAudioOutput::LimitMix(void* output, unsigned char* stream, int bytes) {
    auto& self = *static_cast<MixerAudioOutput*>(output);
    float* samples = reinterpret_cast<float*>(stream);
    // The device was opened with float samples and no changes allowed, so the byte stream can be
    // read as floats: 4096 bytes are 1024 samples.
    const auto count = static_cast<std::size_t>(bytes) / sizeof(float);
    float mixed = 0;
    for (std::size_t i = 0; i < count; ++i)
        mixed = std::max(mixed, std::abs(samples[i]));
    self.limiter_.Process(samples, count);
    // Measured in a second pass because the limiter rewrites the samples in place.
    float sent = 0;
    for (std::size_t i = 0; i < count; ++i)
        sent = std::max(sent, std::abs(samples[i]));
    // Only this thread raises them.
    self.loudestMixed_.store(std::max(self.loudestMixed_.load(), mixed));
    self.loudestSent_.store(std::max(self.loudestSent_.load(), sent));
}

void MixerAudioOutput::SetPaused(bool paused) {
    if (!open_ || paused == paused_)
        return;
    paused_ = paused;
    if (paused_) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

int MixerAudioOutput::playingCount() const {
    // The mixer counts paused channels as playing, so SetPaused does not lower this number.
    return open_ ? Mix_Playing(-1) : 0;
}

}  // namespace platform
