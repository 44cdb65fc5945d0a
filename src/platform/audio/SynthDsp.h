#pragma once

// Small signal-processing blocks shared by the effect synthesiser and the music sequencer.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/Synth.h"
#include "platform/core/Reflection.h"

namespace qv::dsp {

// Preset reading: a bad value names the clip or song (context) and the key.
[[noreturn]] inline void Fail(const std::string& context, const std::string& key, const std::string& what) {
    throw DataError(context + ": key '" + key + "': " + what);
}

inline double ReadNumber(const nlohmann::json& v, const std::string& context, const std::string& key,
                         double lo, double hi) {
    if (!v.is_number()) Fail(context, key, "expected a number, got " + std::string(v.type_name()));
    double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) {
        Fail(context, key,
             "value " + v.dump() + " is outside [" + nlohmann::json(lo).dump() + ", " +
                 nlohmann::json(hi).dump() + "]");
    }
    return d;
}

inline int ReadInt(const nlohmann::json& v, const std::string& context, const std::string& key, int lo,
                   int hi) {
    if (!v.is_number_integer()) Fail(context, key, "expected an integer, got " + v.dump());
    auto i = v.get<long long>();
    if (i < lo || i > hi) {
        Fail(context, key,
             "value " + v.dump() + " is outside [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
    }
    return static_cast<int>(i);
}

// Deterministic noise source: each voice owns one, seeded from its params.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    // splitmix64: tiny, fast and good enough for audio noise.
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [-1, 1).
    double Bipolar() { return static_cast<double>(Next() >> 11) * (2.0 / 9007199254740992.0) - 1.0; }

  private:
    std::uint64_t state_;
};

// Band-limited step correction for the square and saw edges (polynomial BLEP).
inline double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A phase-accumulating oscillator; noise is sample-and-hold at twice the pitch, so the
// pitch of a noise voice sets how rough or hissy it is.
class Oscillator {
  public:
    Oscillator(Wave wave, std::uint64_t seed) : wave_(wave), rng_(seed) { held_ = rng_.Bipolar(); }

    double Next(double freqHz, double duty, double sampleRate) {
        double dt = std::clamp(freqHz / sampleRate, 1e-7, 0.49);
        double out = 0.0;
        switch (wave_) {
            case Wave::Square: {
                out = phase_ < duty ? 1.0 : -1.0;
                out += PolyBlep(phase_, dt);
                double falling = phase_ - duty;
                if (falling < 0.0) falling += 1.0;
                out -= PolyBlep(falling, dt);
                break;
            }
            case Wave::Sawtooth:
                out = 2.0 * phase_ - 1.0 - PolyBlep(phase_, dt);
                break;
            case Wave::Sine:
                out = std::sin(2.0 * std::numbers::pi * phase_);
                break;
            case Wave::Triangle:
                out = phase_ < 0.5 ? 4.0 * phase_ - 1.0 : 3.0 - 4.0 * phase_;
                break;
            case Wave::Noise:
                out = held_;
                break;
        }
        phase_ += dt;
        if (wave_ == Wave::Noise) {
            // Two new values per period.
            while (phase_ >= 0.5) {
                phase_ -= 0.5;
                held_ = rng_.Bipolar();
            }
        } else if (phase_ >= 1.0) {
            phase_ -= std::floor(phase_);
        }
        return out;
    }

  private:
    Wave wave_;
    Rng rng_;
    double phase_ = 0.0;
    double held_ = 0.0;
};

// Trapezoidal state-variable filter: stays stable while the cutoff sweeps fast.
class StateVariableFilter {
  public:
    struct Out {
        double low, band, high;
    };
    // resonance 0 gives a Butterworth response, 1 a sharp peak.
    Out Process(double x, double cutoffHz, double resonance, double sampleRate) {
        // The tangent is the costly part; a steady cutoff reuses it.
        if (cutoffHz != lastCutoff_ || resonance != lastResonance_) {
            lastCutoff_ = cutoffHz;
            lastResonance_ = resonance;
            double fc = std::clamp(cutoffHz, 10.0, sampleRate * 0.45);
            double g = std::tan(std::numbers::pi * fc / sampleRate);
            k_ = std::numbers::sqrt2 * (1.0 - 0.96 * std::clamp(resonance, 0.0, 1.0));
            a1_ = 1.0 / (1.0 + g * (g + k_));
            a2_ = g * a1_;
            a3_ = g * a2_;
        }
        double v3 = x - ic2_;
        double v1 = a1_ * ic1_ + a2_ * v3;
        double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        return {v2, v1, x - k_ * v1 - v2};
    }

  private:
    double ic1_ = 0.0;
    double ic2_ = 0.0;
    double lastCutoff_ = -1.0, lastResonance_ = -1.0;
    double k_ = 0.0, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
};

class OnePoleHighPass {
  public:
    double Process(double x, double cutoffHz, double sampleRate) {
        double fc = std::clamp(cutoffHz, 1.0, sampleRate * 0.45);
        double g = std::tan(std::numbers::pi * fc / sampleRate);
        double v = (x - s_) * g / (1.0 + g);
        double low = v + s_;
        s_ = low + v;
        return x - low;
    }

  private:
    double s_ = 0.0;
};

inline double SemitonesToRatio(double semitones) { return std::exp2(semitones / 12.0); }

// Scales the samples so the largest magnitude is `peak` (silence stays silence).
inline void NormalisePeak(std::vector<float>& samples, double peak) {
    float maxAbs = 0.0f;
    for (float s : samples) maxAbs = std::max(maxAbs, std::fabs(s));
    if (maxAbs <= 1e-9f) return;
    float gain = static_cast<float>(peak / maxAbs);
    for (float& s : samples) s *= gain;
}

}  // namespace qv::dsp
