#pragma once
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

    /// The empty clip: no name, no samples; playing it does nothing.
    AudioClip() = default;
    AudioClip(std::string name, std::vector<float> samples);

    const std::string& name() const;
    std::span<const float> samples() const;
    bool empty() const { return samples().empty(); }
    /// Seconds the clip lasts.
    double length() const;
    /// The same samples for every copy of one clip: platforms key their
    /// converted copies on it. Null for the empty clip.
    const void* id() const { return data_.get(); }

private:
    struct Data {
        std::string name;
        std::vector<float> samples;
    };
    std::shared_ptr<const Data> data_;
};

}  // namespace engine
