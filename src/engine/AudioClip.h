#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// A named sound: mono float samples at `kSampleRate`, normally -1 to 1.
/// Copies share the samples, so clips are passed around by value.
class AudioClip {
public:
    static constexpr int kSampleRate = 44100;
    /// Makes a clip's samples.
    using Maker = std::function<std::vector<float>()>;

    /// The empty clip: no name, no samples; playing it does nothing.
    AudioClip() = default;
    AudioClip(std::string name, std::vector<float> samples);
    /// A clip whose samples `make` gives the first time anyone asks for them
    /// (a platform that plays it), kept from then on for every copy: a run
    /// that plays nothing, such as a headless one, never makes them. `make`
    /// gives exactly `sampleCount` samples.
    AudioClip(std::string name, std::size_t sampleCount, Maker make);

    const std::string& name() const;
    /// Makes them first when they are not made yet.
    std::span<const float> samples() const;
    bool empty() const { return sampleCount() == 0; }
    std::size_t sampleCount() const;
    /// Seconds the clip lasts, known without making the samples.
    double length() const;
    /// Whether the samples are made (always, for a clip given them).
    bool samplesMade() const;
    /// The same samples for every copy of one clip: platforms key their
    /// converted copies on it. Null for the empty clip.
    const void* id() const { return data_.get(); }

private:
    struct Data;
    std::shared_ptr<const Data> data_;
};

}  // namespace engine
