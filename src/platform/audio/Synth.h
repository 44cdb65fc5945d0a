#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Oscillator shapes of the effect synthesiser.
enum class Wave { Square, Sawtooth, Sine, Triangle, Noise };

// Parses "square", "sawtooth", "sine", "triangle", "noise"; throws DataError otherwise.
Wave WaveFromName(std::string_view name, std::string_view context);
const char* WaveName(Wave wave);

// One synthesised effect voice. Units are physical (seconds, Hz, semitones) so a preset
// reads the same at any sample rate. Defaults give a short, plain square blip.
struct SynthParams {
    Wave wave = Wave::Square;
    double duty = 0.5;       // square only: high fraction of the period, 0..1
    double dutySweep = 0.0;  // duty change per second

    double attack = 0.0;        // seconds, linear rise
    double sustain = 0.1;       // seconds at full level
    double sustainPunch = 0.0;  // extra level at sustain start, fading out over the sustain
    double decay = 0.1;         // seconds, linear fall to silence

    double baseFreq = 440.0;  // Hz
    double slide = 0.0;       // pitch change in semitones per second
    double deltaSlide = 0.0;  // change of the slide in semitones per second squared

    double vibratoDepth = 0.0;  // semitones
    double vibratoSpeed = 6.0;  // Hz

    // Arpeggio: every arpTime seconds the pitch steps to the next offset (semitones over
    // baseFreq); the last offset holds. Empty means no arpeggio.
    std::vector<double> arpSemitones;
    double arpTime = 0.1;

    double lowPassCutoff = 0.0;     // Hz; 0 leaves the filter open
    double lowPassSweep = 0.0;      // octaves per second
    double lowPassResonance = 0.0;  // 0..1
    double highPassCutoff = 0.0;    // Hz; 0 leaves the filter off
    double highPassSweep = 0.0;     // octaves per second

    double phaserOffset = 0.0;  // seconds of comb delay; 0 with no sweep means no phaser
    double phaserSweep = 0.0;   // delay change per second

    double volume = 0.5;  // 0..1; the rendered peak is volume * kSynthPeak
    double delay = 0.0;   // seconds of silence before the voice (useful for layers)
    std::uint32_t seed = 1;

    // Further voices mixed into this one before the peak is set (a thump under a crackle).
    std::vector<SynthParams> layers;

    // Attack + sustain + decay + delay, over the layers too.
    double DurationSeconds() const;

    // Reads every key it knows, keeps the default for the others and throws DataError
    // (a std::runtime_error) naming `context` (the clip) and the key on unknown keys, wrong
    // types or values out of range.
    static SynthParams FromJson(const nlohmann::json& j, const std::string& context);
};

// The highest peak RenderSynth and RenderMusic produce, kept under full scale.
inline constexpr double kSynthPeak = 0.89;

// The exact number of samples RenderSynth gives for these params, without rendering.
std::size_t SynthSampleCount(const SynthParams& params, int sampleRate = 44100);

// Mono samples in [-kSynthPeak, kSynthPeak]; the same params always give the same samples.
std::vector<float> RenderSynth(const SynthParams& params, int sampleRate = 44100);

}  // namespace qv
