#include "presentation/EffectClips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace shopfloor {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kPeak = 0.8f;

enum class Wave { Sine, Square, Noise };

/// One sound event inside a clip: a tone gliding from `fromHz` to `toHz`
/// (or a noise burst), with a 4 ms attack and an exponential decay.
struct Note {
    double start;
    double duration;
    double fromHz;
    double toHz;
    float amplitude;
    Wave wave = Wave::Sine;
    /// Seconds for the level to fall to 1/e after the attack.
    double decay = 0.08;
};

// A fixed linear congruential generator: the noise is the same on every run and platform.
class Noise {
public:
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

private:
    std::uint32_t state_ = 0x5eed1234u;
};

void AddNote(std::vector<float>& samples, const Note& note, Noise& noise) {
    const double rate = engine::AudioClip::kSampleRate;
    const auto first = static_cast<std::size_t>(note.start * rate);
    const auto count = static_cast<std::size_t>(note.duration * rate);
    samples.resize(std::max(samples.size(), first + count), 0.0f);
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double along = t / note.duration;
        const double hz = note.fromHz + (note.toHz - note.fromHz) * along;
        phase += kTwoPi * hz / rate;
        const double attack = std::min(1.0, t / 0.004);
        // The last 3 ms fade out, so a note never ends on a click.
        const double release = std::min(1.0, (note.duration - t) / 0.003);
        const double level = attack * release * std::exp(-t / note.decay);
        double value = 0;
        switch (note.wave) {
            case Wave::Sine:
                value = std::sin(phase);
                break;
            case Wave::Square:
                // A soft square: the first two odd harmonics.
                value = std::sin(phase) + std::sin(3 * phase) / 3;
                break;
            case Wave::Noise:
                value = noise.Next();
                break;
        }
        samples[first + i] += static_cast<float>(value * level * note.amplitude);
    }
}

engine::AudioClip Synthesize(std::string name, std::initializer_list<Note> notes) {
    std::vector<float> samples;
    Noise noise;
    for (const Note& note : notes)
        AddNote(samples, note, noise);
    float loudest = 0;
    for (float sample : samples)
        loudest = std::max(loudest, std::abs(sample));
    if (loudest > kPeak) {
        for (float& sample : samples)
            sample *= kPeak / loudest;
    }
    return engine::AudioClip(std::move(name), std::move(samples));
}

}  // namespace

EffectClips SynthesizeEffectClips() {
    EffectClips clips;
    clips.click = Synthesize("click", {{0, 0.035, 2200, 1800, 0.5f, Wave::Sine, 0.01},
                                       {0, 0.02, 0, 0, 0.3f, Wave::Noise, 0.005}});
    clips.hold = Synthesize("hold", {{0, 0.22, 700, 220, 0.6f, Wave::Sine, 0.1}});
    clips.success = Synthesize("success", {{0.0, 0.1, 523.25, 523.25, 0.5f, Wave::Square, 0.06},
                                           {0.09, 0.1, 659.25, 659.25, 0.5f, Wave::Square, 0.06},
                                           {0.18, 0.1, 783.99, 783.99, 0.5f, Wave::Square, 0.06},
                                           {0.27, 0.3, 1046.5, 1046.5, 0.5f, Wave::Square, 0.12}});
    clips.failed = Synthesize("failed", {{0.0, 0.16, 330, 300, 0.55f, Wave::Square, 0.1},
                                         {0.17, 0.3, 220, 180, 0.55f, Wave::Square, 0.14}});
    clips.package = Synthesize("package", {{0, 0.09, 300, 900, 0.6f, Wave::Sine, 0.05}});
    clips.packagePut = Synthesize("package put", {{0, 0.12, 180, 90, 0.7f, Wave::Sine, 0.05},
                                                  {0, 0.03, 0, 0, 0.25f, Wave::Noise, 0.01}});
    clips.money = Synthesize("money", {{0.0, 0.07, 1320, 1320, 0.45f, Wave::Sine, 0.04},
                                       {0.06, 0.35, 1760, 1760, 0.45f, Wave::Sine, 0.12},
                                       {0.06, 0.35, 2640, 2640, 0.2f, Wave::Sine, 0.08},
                                       {0.0, 0.04, 0, 0, 0.2f, Wave::Noise, 0.01}});
    return clips;
}

}  // namespace shopfloor
