/*
 * Keeps name and samples in one immutable shared block; the empty clip has none, so accessors
 * handle null.
 */
#include "engine/AudioClip.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : data_(std::make_shared<const Data>(Data{std::move(name), std::move(samples)})) {}

const std::string& AudioClip::name() const {
    // Static, so the returned reference outlives the call.
    static const std::string none;
    return data_ ? data_->name : none;
}

std::span<const float> AudioClip::samples() const {
    if (!data_)
        return {};
    return data_->samples;
}

double AudioClip::length() const {
    return static_cast<double>(samples().size()) / kSampleRate;
}

}  // namespace engine
