/*
 * Turns JSON presets into SynthParams and renders them as mono float samples. FromJson sends each
 * key through a table of readers, and the "layers" reader calls FromJson again, so a preset is a
 * tree of voices. RenderSynth walks that tree with MixVoice, which adds each voice to one shared
 * buffer of doubles, then fades the tail and sets the peak. SynthSampleCount repeats the
 * renderer's rounding without rendering, so the two must change together.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <numbers>
#include <stdexcept>

#include "platform/audio/SynthDsp.h"
#include "platform/core/Reflection.h"

namespace qv {

namespace {

using dsp::Fail;
using dsp::ReadNumber;

// Longest effect we accept; anything longer is a typo in the data.
constexpr double kMaxSeconds = 30.0;
// Shortest rise, so a voice never starts on a step.
constexpr double kMinAttack = 0.001;
// Length of the closing fade over the finished mix, about 176 samples at 44100 Hz.
constexpr double kFadeOutSeconds = 0.004;

// Gain at t seconds into the voice, with each stage subtracting its length before the next is
// tested. With attack 0, sustain 0.1 and sustainPunch 0.5, punch is 1.0: the gain climbs to 2.0 in
// 1 ms, falls to 1.0 over the sustain, then to 0 over the decay. Without a sustain the punch is
// dropped, otherwise the level would jump from the attack's top to the decay's start at 1.0.
double EnvelopeAt(const SynthParams& p, double t) {
    const double attack = std::max(p.attack, kMinAttack);
    const double punch = p.sustain > 0.0 ? 2.0 * p.sustainPunch : 0.0;
    if (t < attack) return (1.0 + punch) * t / attack;
    t -= attack;
    if (t < p.sustain) return 1.0 + punch * (1.0 - t / p.sustain);
    t -= p.sustain;
    if (t < p.decay) return 1.0 - t / p.decay;
    return 0.0;
}

// Uses the same minimum attack as EnvelopeAt; a different one would cut the decay short or leave
// silence at the end.
double VoiceSeconds(const SynthParams& p) { return std::max(p.attack, kMinAttack) + p.sustain + p.decay; }

// Renders one voice (without its layers) at its own volume, starting at index 0.
std::vector<double> RenderVoice(const SynthParams& p, std::uint64_t seed, double sr) {
    const auto count = static_cast<std::size_t>(std::ceil(VoiceSeconds(p) * sr));
    std::vector<double> out(count, 0.0);
    dsp::Oscillator osc(p.wave, seed);
    dsp::StateVariableFilter lowPass;
    dsp::OnePoleHighPass highPass;
    const bool usePhaser = p.phaserOffset > 0.0 || p.phaserSweep != 0.0;
    // Room for 0.06 s of history, above the 0.05 s phaserOffset the loader accepts; a sweep can
    // ask for more, so the delay is also clamped to the buffer below.
    std::vector<double> comb(usePhaser ? static_cast<std::size_t>(sr * 0.06) + 4 : 0, 0.0);
    std::size_t combPos = 0;

    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / sr;
        // The integral of a changing slide: slide 12 and deltaSlide -12 give 12 - 6 = 6 semitones
        // after one second.
        double semis = p.slide * t + 0.5 * p.deltaSlide * t * t;
        if (!p.arpSemitones.empty() && t >= p.arpTime) {
            // With arpTime 0.1, t = 0.25 gives 2 - 1 = 1, the second offset. The t >= arpTime test
            // keeps the subtraction from wrapping below zero.
            auto step = static_cast<std::size_t>(t / p.arpTime) - 1;
            semis += p.arpSemitones[std::min(step, p.arpSemitones.size() - 1)];
        }
        if (p.vibratoDepth > 0.0)
            semis += p.vibratoDepth * std::sin(2.0 * std::numbers::pi * p.vibratoSpeed * t);
        // The loader accepts slides up to a million semitones per second, so this bounds the ratio
        // to 1024 either way before exp2 could overflow.
        semis = std::clamp(semis, -120.0, 120.0);
        const double freq = p.baseFreq * dsp::SemitonesToRatio(semis);
        const double duty = std::clamp(p.duty + p.dutySweep * t, 0.05, 0.95);

        double x = osc.Next(freq, duty, sr);
        if (p.lowPassCutoff > 0.0) {
            // The sweep counts octaves, so the cutoff doubles per unit; the filter itself clamps
            // the result to a usable range.
            double cutoff = p.lowPassCutoff * std::exp2(std::clamp(p.lowPassSweep * t, -12.0, 12.0));
            x = lowPass.Process(x, cutoff, p.lowPassResonance, sr).low;
        }
        if (p.highPassCutoff > 0.0) {
            double cutoff = p.highPassCutoff * std::exp2(std::clamp(p.highPassSweep * t, -12.0, 12.0));
            x = highPass.Process(x, cutoff, sr);
        }
        if (usePhaser) {
            const double delaySamples = std::clamp((p.phaserOffset + p.phaserSweep * t) * sr, 0.0,
                                                   static_cast<double>(comb.size() - 2));
            // Adding the buffer length keeps the position from going negative before it becomes an
            // unsigned index; the modulo below wraps it back.
            const double readPos =
                static_cast<double>(combPos) + static_cast<double>(comb.size()) - delaySamples;
            const auto r0 = static_cast<std::size_t>(readPos);
            const double frac = readPos - std::floor(readPos);
            const double delayed =
                comb[r0 % comb.size()] * (1.0 - frac) + comb[(r0 + 1) % comb.size()] * frac;
            // Stores the input, not the phaser's output, so the comb has no feedback and cannot
            // build up.
            comb[combPos] = x;
            combPos = (combPos + 1) % comb.size();
            x = 0.5 * (x - delayed);
        }
        // Volume is applied per voice to set the balance between layers; the final peak comes from
        // the outermost voice's volume alone.
        out[i] = x * EnvelopeAt(p, t) * p.volume;
    }
    return out;
}

// Adds the voice and, recursively, its layers to mix, which grows to the latest end so far. Here
// p.delay counts from the start of the whole sound.
void MixVoice(const SynthParams& p, std::uint64_t seed, double sr, std::vector<double>& mix) {
    const auto offset = static_cast<std::size_t>(std::llround(p.delay * sr));
    std::vector<double> voice = RenderVoice(p, seed, sr);
    if (mix.size() < offset + voice.size()) mix.resize(offset + voice.size(), 0.0);
    for (std::size_t i = 0; i < voice.size(); ++i) mix[offset + i] += voice[i];
    for (std::size_t l = 0; l < p.layers.size(); ++l) {
        // Layers get their own noise stream even when they share a seed with their parent.
        SynthParams layer = p.layers[l];
        // A layer's delay is relative to its parent: 0.1 under a parent at 0.2 starts at 0.3 s.
        // The sum goes into a copy, leaving the preset unchanged.
        layer.delay += p.delay;
        // The index term separates sibling layers with equal seeds. Unsigned overflow wraps, so
        // the result stays repeatable.
        MixVoice(layer, seed * 31 + l + 1 + layer.seed * 0x100000001B3ull, sr, mix);
    }
}

using KeyReader =
    std::function<void(SynthParams&, const nlohmann::json&, const std::string&, const std::string&)>;

KeyReader Number(double SynthParams::*field, double lo, double hi) {
    return [=](SynthParams& p, const nlohmann::json& v, const std::string& ctx, const std::string& key) {
        p.*field = ReadNumber(v, ctx, key, lo, hi);
    };
}

// Built once on first use. The "layers" reader gets back here through FromJson, but only when it
// runs, after the table is complete.
const std::map<std::string, KeyReader>& KeyReaders() {
    constexpr double kBig = 1e6;
    static const std::map<std::string, KeyReader> readers = {
        {"wave",
         [](SynthParams& p, const nlohmann::json& v, const std::string& ctx, const std::string& key) {
             if (!v.is_string()) Fail(ctx, key, "expected a string, got " + std::string(v.type_name()));
             p.wave = WaveFromName(v.get<std::string>(), ctx + ": key '" + key + "'");
         }},
        {"duty", Number(&SynthParams::duty, 0.0, 1.0)},
        {"dutySweep", Number(&SynthParams::dutySweep, -kBig, kBig)},
        {"attack", Number(&SynthParams::attack, 0.0, kMaxSeconds)},
        {"sustain", Number(&SynthParams::sustain, 0.0, kMaxSeconds)},
        {"sustainPunch", Number(&SynthParams::sustainPunch, 0.0, 1.0)},
        {"decay", Number(&SynthParams::decay, 0.0, kMaxSeconds)},
        {"baseFreq", Number(&SynthParams::baseFreq, 1.0, 20000.0)},
        {"slide", Number(&SynthParams::slide, -kBig, kBig)},
        {"deltaSlide", Number(&SynthParams::deltaSlide, -kBig, kBig)},
        {"vibratoDepth", Number(&SynthParams::vibratoDepth, 0.0, 48.0)},
        {"vibratoSpeed", Number(&SynthParams::vibratoSpeed, 0.0, 1000.0)},
        {"arpSemitones",
         [](SynthParams& p, const nlohmann::json& v, const std::string& ctx, const std::string& key) {
             if (!v.is_array())
                 Fail(ctx, key, "expected an array of numbers, got " + std::string(v.type_name()));
             p.arpSemitones.clear();
             for (std::size_t i = 0; i < v.size(); ++i) {
                 p.arpSemitones.push_back(
                     ReadNumber(v[i], ctx, key + "[" + std::to_string(i) + "]", -96.0, 96.0));
             }
         }},
        {"arpTime", Number(&SynthParams::arpTime, 0.001, kMaxSeconds)},
        {"lowPassCutoff", Number(&SynthParams::lowPassCutoff, 0.0, 30000.0)},
        {"lowPassSweep", Number(&SynthParams::lowPassSweep, -1000.0, 1000.0)},
        {"lowPassResonance", Number(&SynthParams::lowPassResonance, 0.0, 1.0)},
        {"highPassCutoff", Number(&SynthParams::highPassCutoff, 0.0, 30000.0)},
        {"highPassSweep", Number(&SynthParams::highPassSweep, -1000.0, 1000.0)},
        {"phaserOffset", Number(&SynthParams::phaserOffset, 0.0, 0.05)},
        {"phaserSweep", Number(&SynthParams::phaserSweep, -1.0, 1.0)},
        {"volume", Number(&SynthParams::volume, 0.001, 1.0)},
        {"delay", Number(&SynthParams::delay, 0.0, kMaxSeconds)},
        {"seed",
         [](SynthParams& p, const nlohmann::json& v, const std::string& ctx, const std::string& key) {
             // An unsigned value too big for int64 turns negative in the conversion, so the
             // below-zero test rejects it too.
             if (!v.is_number_integer() || v.get<std::int64_t>() < 0 ||
                 v.get<std::int64_t>() > std::numeric_limits<std::uint32_t>::max()) {
                 Fail(ctx, key, "expected an unsigned 32-bit integer, got " + v.dump());
             }
             p.seed = v.get<std::uint32_t>();
         }},
        {"layers",
         [](SynthParams& p, const nlohmann::json& v, const std::string& ctx, const std::string& key) {
             if (!v.is_array())
                 Fail(ctx, key, "expected an array of objects, got " + std::string(v.type_name()));
             p.layers.clear();
             for (std::size_t i = 0; i < v.size(); ++i) {
                 p.layers.push_back(
                     SynthParams::FromJson(v[i], ctx + ": " + key + "[" + std::to_string(i) + "]"));
             }
         }},
    };
    return readers;
}

}  // namespace

Wave WaveFromName(std::string_view name, std::string_view context) {
    static const std::pair<std::string_view, Wave> kNames[] = {{"square", Wave::Square},
                                                               {"sawtooth", Wave::Sawtooth},
                                                               {"sine", Wave::Sine},
                                                               {"triangle", Wave::Triangle},
                                                               {"noise", Wave::Noise}};
    for (const auto& [n, w] : kNames) {
        if (n == name) return w;
    }
    throw DataError(std::string(context) + ": unknown wave '" + std::string(name) +
                    "' (expected square, sawtooth, sine, triangle or noise)");
}

const char* WaveName(Wave wave) {
    switch (wave) {
        case Wave::Square:
            return "square";
        case Wave::Sawtooth:
            return "sawtooth";
        case Wave::Sine:
            return "sine";
        case Wave::Triangle:
            return "triangle";
        case Wave::Noise:
            return "noise";
    }
    return "?";
}

// Recursive, since a layer's own duration already includes its delay: delay 0.2 with a layer of
// delay 0.1 and 0.5 s of voice gives 0.8.
double SynthParams::DurationSeconds() const {
    double longest = delay + VoiceSeconds(*this);
    for (const SynthParams& layer : layers) longest = std::max(longest, delay + layer.DurationSeconds());
    return longest;
}

SynthParams SynthParams::FromJson(const nlohmann::json& j, const std::string& context) {
    if (!j.is_object()) {
        throw DataError(context + ": expected an object of synth params, got " + std::string(j.type_name()));
    }
    SynthParams p;
    const auto& readers = KeyReaders();
    for (const auto& [key, value] : j.items()) {
        auto it = readers.find(key);
        if (it == readers.end()) Fail(context, key, "unknown key");
        it->second(p, value, context, key);
    }
    // Tested on the raw sum because VoiceSeconds is at least 1 ms even for an empty envelope. It
    // waits until the keys are read, as their order is free.
    if (p.attack + p.sustain + p.decay <= 0.0)
        Fail(context, "decay", "attack + sustain + decay must be above 0");
    // Layers passed this test alone, but the parent's delay can still push them over: 20 s plus a
    // 15 s layer fails.
    if (p.DurationSeconds() > kMaxSeconds) Fail(context, "decay", "the sound is longer than 30 s");
    return p;
}

// Rounds the offset and the voice length separately, as MixVoice and RenderVoice do; rounding the
// total duration once could differ by a sample.
std::size_t SynthSampleCount(const SynthParams& params, int sampleRate) {
    const double sr = sampleRate;
    std::size_t count = static_cast<std::size_t>(std::llround(params.delay * sr)) +
                        static_cast<std::size_t>(std::ceil(VoiceSeconds(params) * sr));
    for (SynthParams layer : params.layers) {
        layer.delay += params.delay;
        count = std::max(count, SynthSampleCount(layer, sampleRate));
    }
    return count;
}

std::vector<float> RenderSynth(const SynthParams& params, int sampleRate) {
    if (sampleRate < 8000) throw std::invalid_argument("RenderSynth: sample rate below 8000");
    const double sr = sampleRate;
    std::vector<double> mix;
    MixVoice(params, params.seed, sr, mix);

    const auto fade = std::min(mix.size(), static_cast<std::size_t>(kFadeOutSeconds * sr));
    // Runs backwards from the last sample, whose gain is 0, along a half cosine towards 1. An
    // empty fade skips the loop and so the division.
    for (std::size_t i = 0; i < fade; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(fade);
        mix[mix.size() - 1 - i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * x);
    }
    std::vector<float> out(mix.begin(), mix.end());
    // Comes after the fade, so the peak is measured on the samples actually returned.
    dsp::NormalisePeak(out, kSynthPeak * params.volume);
    return out;
}

}  // namespace qv
