/*
 * Keeps a clip's name, sample count and samples in one block that its copies share. A clip is
 * built with its samples, or with a maker and a promised count, so name and length never need the
 * samples. The first samples() call runs the maker; later calls return the stored result.
 */
#include "engine/AudioClip.h"

#include <mutex>

#include "engine/Assert.h"

namespace engine {

struct AudioClip::Data {
    std::string name;
    std::size_t sampleCount = 0;
    // Made at most once, on whichever thread asks first.
    mutable std::once_flag made;
    mutable Maker make;
    mutable std::vector<float> samples;
};

AudioClip::AudioClip(std::string name, std::vector<float> samples) {
    auto data = std::make_shared<Data>();
    data->name = std::move(name);
    // Read before the move below empties the vector.
    data->sampleCount = samples.size();
    data->samples = std::move(samples);
    data_ = std::move(data);
}

AudioClip::AudioClip(std::string name, std::size_t sampleCount, Maker make) {
    auto data = std::make_shared<Data>();
    data->name = std::move(name);
    data->sampleCount = sampleCount;
    data->make = std::move(make);
    data_ = std::move(data);
}

const std::string& AudioClip::name() const {
    static const std::string none;
    return data_ ? data_->name : none;
}

std::size_t AudioClip::sampleCount() const {
    return data_ ? data_->sampleCount : 0;
}

std::span<const float> AudioClip::samples() const {
    if (!data_)
        return {};
    const Data& data = *data_;
    // If the maker throws, the flag stays unset and the next call tries again.
    std::call_once(data.made, [&] {
        if (!data.make)
            return;
        data.samples = data.make();
        // Frees whatever the maker captured and turns samplesMade() true.
        data.make = nullptr;
        SHOPFLOOR_ASSERT(data.samples.size() == data.sampleCount,
                         "a clip's maker gave another number of samples than it said");
        // Whatever the maker gave, the clip is as long as it said.
        data.samples.resize(data.sampleCount, 0.0f);
    });
    return data.samples;
}

bool AudioClip::samplesMade() const {
    return !data_ || !data_->make;
}

double AudioClip::length() const {
    // The cast keeps fractions: 22050 samples give 0.5 seconds.
    return static_cast<double>(sampleCount()) / kSampleRate;
}

}  // namespace engine
