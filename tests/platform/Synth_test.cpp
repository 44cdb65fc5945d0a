/*
 * Renders short clips from JSON parameter text and judges them by measurement instead of by stored
 * waveforms. Parse turns the text into SynthParams, RenderSynth turns those into a vector of float
 * samples, and small helpers reduce the samples to one number: loudest sample, average level or
 * rough pitch. The tests compare that number with what the parameters call for, within a
 * tolerance. The last test stays at the parsing step and looks at the error text instead.
 */
#include "platform/audio/Synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace qv {
namespace {

double Peak(const std::vector<float>& s) {
    double p = 0.0;
    for (float x : s) p = std::max(p, static_cast<double>(std::fabs(x)));
    return p;
}

// Measures the half-open window from `from` up to `to`, with `to` cut back to the clip's end. An
// empty window, or one starting past the end, gives 0 instead of dividing by zero.
double Rms(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// Counts upward zero crossings per second: a rough pitch of a plain tone.
double CrossingsPerSecond(const std::vector<float>& s, std::size_t from, std::size_t to, int sampleRate) {
    int crossings = 0;
    // Starts one past `from` because each step also reads the sample before it. Unlike in Rms,
    // `to` is not clamped, so it must not exceed the clip's size.
    for (std::size_t i = from + 1; i < to; ++i) {
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) ++crossings;
    }
    // For example, 44 crossings in 4410 samples at 44100 Hz give 440. One crossing more or less
    // moves the result by 10 Hz in such a window.
    return crossings * static_cast<double>(sampleRate) / static_cast<double>(to - from);
}

SynthParams Parse(const char* text) { return SynthParams::FromJson(nlohmann::json::parse(text), "testClip"); }

TEST(SynthTest, SameParamsGiveIdenticalSamplesAndSeedChangesNoise) {
    const char* noisy = R"({"wave":"noise","baseFreq":3000,"sustain":0.1,"decay":0.1,"lowPassCutoff":2000,
                          "lowPassSweep":-2,"lowPassResonance":0.5,"phaserOffset":0.002,"phaserSweep":0.01,
                          "seed":7,"layers":[{"wave":"noise","baseFreq":500,"sustain":0.05,"seed":7}]})";
    const auto a = RenderSynth(Parse(noisy));
    // Parsed and rendered afresh, so state carried over from the first render would show as a
    // difference.
    const auto b = RenderSynth(Parse(noisy));
    ASSERT_EQ(a, b);

    SynthParams other = Parse(noisy);
    other.seed = 8;
    EXPECT_NE(RenderSynth(other), a);
}

TEST(SynthTest, LengthPeakAndFadeFollowTheParams) {
    SynthParams p =
        Parse(R"({"wave":"square","baseFreq":440,"attack":0.01,"sustain":0.2,"decay":0.1,"volume":1.0})");
    const auto s = RenderSynth(p, 44100);
    EXPECT_EQ(s.size(), SynthSampleCount(p, 44100));
    // 0.01 attack + 0.2 sustain + 0.1 decay = 0.31 s.
    EXPECT_NEAR(static_cast<double>(s.size()) / 44100.0, 0.31, 0.001);
    EXPECT_NEAR(Peak(s), kSynthPeak, 1e-4);
    EXPECT_FLOAT_EQ(s.back(), 0.0f);
    EXPECT_LT(std::fabs(s.front()), 0.01f);

    p.volume = 0.25;
    // The peak follows the volume in proportion: a quarter of the volume gives a quarter of
    // kSynthPeak.
    EXPECT_NEAR(Peak(RenderSynth(p)), 0.25 * kSynthPeak, 1e-4);
}

TEST(SynthTest, PitchSlideAndArpeggioMoveThePitch) {
    struct Case {
        const char* json;
        double earlyHz, lateHz;
    };
    // A slide of 12 semitones per second has risen an eighth of an octave at 0.125 s, about 480
    // Hz, and seven eighths at 0.875 s, about 807 Hz. The arpeggio jumps at 0.5 s, between the two
    // windows.
    const Case cases[] = {
        {R"({"wave":"sine","baseFreq":440,"sustain":1.0,"decay":0.0})", 440, 440},
        // One octave up over the second.
        {R"({"wave":"sine","baseFreq":440,"slide":12,"sustain":1.0,"decay":0.0})", 440 * std::exp2(0.125),
         440 * std::exp2(0.875)},
        {R"({"wave":"sine","baseFreq":440,"arpSemitones":[12],"arpTime":0.5,"sustain":1.0,"decay":0.0})", 440,
         880},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto s = RenderSynth(Parse(c.json), 44100);
        // Windows of 0.1 s around 0.125 s and 0.875 s.
        EXPECT_NEAR(CrossingsPerSecond(s, 3307, 7717, 44100), c.earlyHz, c.earlyHz * 0.05);
        EXPECT_NEAR(CrossingsPerSecond(s, 36382, 40792, 44100), c.lateHz, c.lateHz * 0.05);
    }
}

TEST(SynthTest, LowPassTakesOutTheHighs) {
    // Sample-to-sample movement tracks high-frequency content.
    auto roughness = [](const std::vector<float>& s) {
        double sum = 0.0;
        for (std::size_t i = 1; i < s.size(); ++i) sum += std::fabs(s[i] - s[i - 1]);
        // Dividing by the level cancels loudness. The sum still grows with length, so only clips
        // of equal duration can be compared.
        return sum / Rms(s);
    };
    const auto open = RenderSynth(Parse(R"({"wave":"noise","baseFreq":20000,"sustain":0.2})"));
    const auto dark =
        RenderSynth(Parse(R"({"wave":"noise","baseFreq":20000,"sustain":0.2,"lowPassCutoff":400})"));
    EXPECT_LT(roughness(dark), 0.2 * roughness(open));
}

TEST(SynthTest, LayersAreMixedAfterTheirDelay) {
    SynthParams p = Parse(R"({"wave":"sine","baseFreq":300,"sustain":0.05,"decay":0.0,
                            "layers":[{"wave":"sine","baseFreq":600,"sustain":0.05,"decay":0.0,"delay":0.2}]})");
    EXPECT_NEAR(p.DurationSeconds(), 0.251, 1e-9);
    const auto s = RenderSynth(p, 44100);
    EXPECT_EQ(s.size(), SynthSampleCount(p, 44100));
    EXPECT_GT(Rms(s, 0, 2205), 0.1);
    EXPECT_LT(Rms(s, 4410, 8820), 1e-6);  // the gap between the voices
    // The second voice starts at sample 8820 (0.2 s), and this window lies inside its 0.05 s.
    EXPECT_GT(Rms(s, 8900, 10800), 0.1);
}

TEST(SynthTest, BadParamsNameTheClipAndTheKey) {
    struct Case {
        const char* json;
        const char* key;
    };
    const Case cases[] = {
        {R"({"wobble":1})", "wobble"},
        {R"({"baseFreq":"high"})", "baseFreq"},
        {R"({"wave":"chirp"})", "wave"},
        {R"({"wave":3})", "wave"},
        {R"({"duty":1.5})", "duty"},
        {R"({"decay":-0.1})", "decay"},
        {R"({"seed":1.5})", "seed"},
        {R"({"arpSemitones":[4,"x"]})", "arpSemitones[1]"},
        {R"({"layers":[{"sustain":0.1,"volumee":0.5}]})", "volumee"},
        {R"({"attack":0,"sustain":0,"decay":0})", "decay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            Parse(c.json);
            // This records a failure without throwing, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("testClip"), std::string::npos) << message;
            // The quotes are part of the search, so a key inside a longer word does not count.
            EXPECT_NE(message.find(std::string("'") + c.key + "'"), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace qv
