/*
 * Tracks what a source is playing as a list of voices with end times. A voice counts as playing
 * while its end lies after the scene's unscaled time, so finished ones vanish from queries before
 * they are removed. Muting empties the list and makes later play calls return early.
 */
#include "engine/AudioSource.h"

#include <algorithm>
#include <limits>

#include "engine/Scene.h"

namespace engine {
namespace {

std::uint64_t nextVoiceId = 1;

}  // namespace

bool AudioSource::Sounding(const Voice& voice) const {
    return voice.endsAt > static_cast<double>(scene().time.unscaledTime);
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (mute_ || clip.empty())
        return;
    // The queries are const and remove nothing, so expired voices are dropped here to keep the
    // list from growing.
    std::erase_if(voices_, [this](const Voice& voice) { return !Sounding(voice); });
    const double now = scene().time.unscaledTime;
    voices_.push_back({clip, volumeScale, now + clip.length(), nextVoiceId++});
}

void AudioSource::PlayLooping(const AudioClip& clip, float volumeScale) {
    if (mute_ || clip.empty())
        return;
    // An infinite end keeps the loop sounding until voices_ is cleared.
    voices_.push_back(
        {clip, volumeScale, std::numeric_limits<double>::infinity(), nextVoiceId++, true});
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    if (mute_)
        Stop();
}

bool AudioSource::isPlaying() const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [this](const Voice& voice) { return Sounding(voice); });
}

std::vector<AudioSource::Voice> AudioSource::voices() const {
    std::vector<Voice> playing;
    std::copy_if(voices_.begin(), voices_.end(), std::back_inserter(playing),
                 [this](const Voice& voice) { return Sounding(voice); });
    return playing;
}

}  // namespace engine
