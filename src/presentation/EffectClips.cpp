#include "presentation/EffectClips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

std::size_t FirstSample(const Note& note) {
    return static_cast<std::size_t>(note.start * engine::AudioClip::kSampleRate);
}

std::size_t SampleCount(const Note& note) {
    return static_cast<std::size_t>(note.duration * engine::AudioClip::kSampleRate);
}

// The notes' samples are added in; `samples` holds them all already.
void AddNote(std::vector<float>& samples, const Note& note, Noise& noise) {
    const double rate = engine::AudioClip::kSampleRate;
    const std::size_t first = FirstSample(note);
    const std::size_t count = SampleCount(note);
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

// Long enough for every note, and at least `seconds`, so that a loop keeps
// its beat to the end.
std::size_t MixLength(const std::vector<Note>& notes, double seconds) {
    std::size_t length = static_cast<std::size_t>(seconds * engine::AudioClip::kSampleRate);
    for (const Note& note : notes)
        length = std::max(length, FirstSample(note) + SampleCount(note));
    return length;
}

// The notes mixed and brought under full scale.
std::vector<float> Mix(const std::vector<Note>& notes, double seconds) {
    std::vector<float> samples(MixLength(notes, seconds), 0.0f);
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
    return samples;
}

// Mixed only when something plays the clip: a run without sound never does.
engine::AudioClip Synthesize(std::string name, std::vector<Note> notes, double seconds = 0) {
    const std::size_t length = MixLength(notes, seconds);
    return engine::AudioClip(std::move(name), length,
                             [notes = std::move(notes), seconds] { return Mix(notes, seconds); });
}

// The shop's tune: four bars of C, A minor, F and G at 100 beats a minute,
// a soft bass on the first and third beats under a plucked arpeggio in
// eighths, and a faint shaker on the off-beats.
constexpr double kBeatSeconds = 0.6;
constexpr int kBars = 4;

struct Chord {
    double bassHz;
    double toneHz[4];  // root, third, fifth, octave
};

constexpr Chord kChords[kBars] = {
    {130.81, {261.63, 329.63, 392.00, 523.25}},  // C
    {110.00, {220.00, 261.63, 329.63, 440.00}},  // A minor
    {87.31, {174.61, 220.00, 261.63, 349.23}},   // F
    {98.00, {196.00, 246.94, 293.66, 392.00}},   // G
};

// Which chord tone each eighth of a bar plucks; the tune's very last eighth
// rests, so every note has died away when the loop starts again.
constexpr int kArpeggio[8] = {0, 1, 2, 3, 2, 1, 2, 1};

// A little fanfare: a rising arpeggio of two slightly detuned voices, like
// a pair of brass players, landing on a held chord.
engine::AudioClip Fanfare() {
    constexpr double kDetune = 1.004;
    std::vector<Note> notes;
    const double steps[] = {523.25, 659.25, 783.99};
    for (int i = 0; i < 3; ++i) {
        for (const double voice : {1.0, kDetune})
            notes.push_back(
                {0.09 * i, 0.1, steps[i] * voice, steps[i] * voice, 0.3f, Wave::Square, 0.06});
    }
    for (const double hz : {523.25, 659.25, 783.99, 1046.5}) {
        for (const double voice : {1.0, kDetune})
            notes.push_back({0.27, 0.4, hz * voice, hz * voice, 0.16f, Wave::Square, 0.15});
    }
    return Synthesize("success", notes);
}

}  // namespace

engine::AudioClip SynthesizeMusicLoop() {
    std::vector<Note> notes;
    for (int bar = 0; bar < kBars; ++bar) {
        const double start = bar * 4 * kBeatSeconds;
        const Chord& chord = kChords[bar];
        for (const double beat : {0.0, 2.0})
            notes.push_back({start + beat * kBeatSeconds, 1.1, chord.bassHz, chord.bassHz, 0.5f,
                             Wave::Sine, 0.45});
        for (int eighth = 0; eighth < 8; ++eighth) {
            if (bar == kBars - 1 && eighth == 7)
                continue;
            const double at = start + eighth * kBeatSeconds / 2;
            const double hz = chord.toneHz[kArpeggio[eighth]];
            notes.push_back({at, 0.45, hz, hz, 0.28f, Wave::Sine, 0.16});
            // A quiet octave above gives the pluck its edge.
            notes.push_back({at, 0.2, 2 * hz, 2 * hz, 0.06f, Wave::Sine, 0.06});
            if (eighth % 2 == 1)
                notes.push_back({at, 0.03, 0, 0, 0.05f, Wave::Noise, 0.008});
        }
    }
    return Synthesize("music", notes, kBars * 4 * kBeatSeconds);
}

EffectClips SynthesizeEffectClips() {
    EffectClips clips;
    clips.click = Synthesize("click", {{0, 0.035, 2200, 1800, 0.5f, Wave::Sine, 0.01},
                                       {0, 0.02, 0, 0, 0.3f, Wave::Noise, 0.005}});
    clips.hold = Synthesize("hold", {{0, 0.22, 700, 220, 0.6f, Wave::Sine, 0.1}});
    clips.success = Fanfare();
    clips.failed = Synthesize("failed", {{0.0, 0.16, 330, 300, 0.55f, Wave::Square, 0.1},
                                         {0.17, 0.3, 220, 180, 0.55f, Wave::Square, 0.14}});
    // A whoosh up with the dull knock of a cardboard box.
    clips.package = Synthesize("package", {{0, 0.09, 300, 900, 0.6f, Wave::Sine, 0.05},
                                           {0, 0.06, 140, 110, 0.35f, Wave::Sine, 0.02},
                                           {0, 0.025, 0, 0, 0.15f, Wave::Noise, 0.008}});
    clips.packagePut = Synthesize("package put", {{0, 0.12, 180, 90, 0.7f, Wave::Sine, 0.05},
                                                  {0, 0.03, 0, 0, 0.25f, Wave::Noise, 0.01}});
    // A coin: two strikes, the second ringing with a metal's out-of-tune partial.
    clips.money = Synthesize("money", {{0.0, 0.07, 1320, 1320, 0.45f, Wave::Sine, 0.04},
                                       {0.06, 0.35, 1760, 1760, 0.45f, Wave::Sine, 0.12},
                                       {0.06, 0.35, 2640, 2640, 0.2f, Wave::Sine, 0.08},
                                       {0.06, 0.2, 4857.6, 4857.6, 0.08f, Wave::Sine, 0.04},
                                       {0.0, 0.04, 0, 0, 0.2f, Wave::Noise, 0.01}});
    return clips;
}

}  // namespace shopfloor
