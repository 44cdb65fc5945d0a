/*
 * Checks the path from a song's JSON to a loop of samples: note names become MIDI numbers,
 * patterns become timed notes, and RenderMusic turns the whole song into one buffer. The helpers
 * build one-bar songs whose step positions are known in samples, so the tests can point at exact
 * places in the result. Rendering is held to an exact length, a smooth join, repeatable output and
 * a fixed peak. Bad songs must be refused while loading, with a message that leads to the faulty
 * track and key.
 */
#include "platform/audio/Sequencer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace qv {
namespace {

// Mean sample-to-sample movement over the `window` samples on each side of the loop's join.
double MeanStepAroundJoin(const std::vector<float>& s, std::size_t window) {
    // Leaves out the step from the last sample to the first, which is what the caller compares
    // with this mean. The sum holds 2 * (window - 1) differences, so window must be at least 2 and
    // no larger than the buffer.
    double sum = 0.0;
    for (std::size_t i = 1; i < window; ++i)
        sum += std::fabs(s[i] - s[i - 1]) + std::fabs(s[s.size() - i] - s[s.size() - i - 1]);
    return sum / static_cast<double>(2 * (window - 1));
}

// Covers the half-open range from `from` up to but not including `to`; an empty range would divide
// by zero.
double RmsOver(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// One bar of 8 steps at 120 bpm: 2 s, 11025 samples a step at 44.1 kHz.
nlohmann::json OneBar(const nlohmann::json& tracks) {
    return {{"bpm", 120}, {"stepsPerBeat", 2}, {"beatsPerBar", 4}, {"bars", 1}, {"tracks", tracks}};
}

// A pattern used with OneBar must have a step count that divides 8, since it is repeated to fill
// the bar. The release is in seconds and may run past the loop's end.
nlohmann::json SineTrack(const std::string& pattern, double release) {
    return {
        {"name", "tone"},
        {"pattern", pattern},
        {"instrument", {{"wave", "sine"}, {"attack", 0.01}, {"sustainLevel", 1.0}, {"release", release}}}};
}

TEST(SequencerTest, NoteNamesMapToMidi) {
    // C4 is 60 and an octave is 12, so Db3 is 48 + 1 = 49, the same as C#3. Cb4 drops below its
    // octave to 59. C-1 and G9 are the two ends of the MIDI range, 0 and 127.
    const std::pair<const char*, int> cases[] = {{"C4", 60}, {"A4", 69},  {"C#3", 49}, {"Db3", 49},
                                                 {"B2", 47}, {"Cb4", 59}, {"C-1", 0},  {"G9", 127}};
    for (const auto& [name, midi] : cases) EXPECT_EQ(NoteNameToMidi(name), midi) << name;
    // G#9 would be 128, one past the range; the others lack an octave, or have a wrong letter,
    // accidental, order or octave number.
    for (const char* bad : {"H3", "C", "C#", "Cx3", "C333", "G#9", "3C"}) {
        EXPECT_THROW(NoteNameToMidi(bad), std::runtime_error) << bad;
    }
}

TEST(SequencerTest, PatternStepsBecomeNotesWithHoldsRestsAndRepeats) {
    const Song song = Song::FromJson(
        OneBar(nlohmann::json::array(
            {SineTrack("C4 . - E4+G4", 0.05), {{"name", "beat"}, {"type", "drums"}, {"pattern", "k+h s"}}})),
        "test");
    ASSERT_EQ(song.tracks.size(), 2u);
    const auto& tone = song.tracks[0].notes;  // the 4-step pattern plays twice
    ASSERT_EQ(tone.size(), 4u);
    EXPECT_EQ(tone[0].startStep, 0);
    // The dot holds C4 through step 1, giving length 2. The dash at step 2 is a rest and makes no
    // note, so the chord is the second note, at step 3.
    EXPECT_EQ(tone[0].lengthSteps, 2);
    EXPECT_EQ(tone[0].midi, std::vector<int>{60});
    EXPECT_EQ(tone[1].startStep, 3);
    EXPECT_EQ(tone[1].midi, (std::vector<int>{64, 67}));
    EXPECT_EQ(tone[2].startStep, 4);
    const auto& beat = song.tracks[1].notes;
    // The two-step drum pattern plays four times in the bar. Letters joined by a plus become one
    // entry, "kh", and odd steps play "s".
    ASSERT_EQ(beat.size(), 8u);
    EXPECT_EQ(beat[0].hits, "kh");
    EXPECT_EQ(beat[7].hits, "s");
}

TEST(SequencerTest, LoopLengthIsExactInSamples) {
    struct Case {
        double bpm;
        int bars, rate;
        std::size_t samples;
    };
    // 8 beats each; 130 bpm does not divide the rate, so the whole loop is rounded once.
    const Case cases[] = {
        {120, 2, 44100, 176400}, {96, 2, 44100, 220500}, {130, 2, 44100, 162831}, {120, 2, 22050, 88200}};
    for (const Case& c : cases) {
        nlohmann::json j = {{"bpm", c.bpm},
                            {"beatsPerBar", 4},
                            {"bars", c.bars},
                            {"tracks", {{{"name", "beat"}, {"type", "drums"}, {"pattern", "k - h -"}}}}};
        EXPECT_EQ(RenderMusic(j, c.rate).size(), c.samples) << c.bpm << " bpm at " << c.rate;
    }
}

TEST(SequencerTest, TailsWrapOntoTheStartSoTheLoopJoinsSmoothly) {
    // A long tone in the last step (not a whole number of periods) rings 0.4 s past the loop
    // end; the first step is silent.
    const auto loop = RenderMusic(OneBar(nlohmann::json::array({SineTrack("- - - - - - - D3", 0.4)})), 44100);
    ASSERT_EQ(loop.size(), 88200u);
    const double jump = std::fabs(loop.back() - loop.front());
    // A tail cut off at the loop's end would leave a jump from full tone to silence here, far
    // above the usual movement between neighbouring samples.
    EXPECT_LT(jump, 2.5 * MeanStepAroundJoin(loop, 1000));
    // The folded tail sounds at the start, then dies away before the second step.
    EXPECT_GT(RmsOver(loop, 0, 2205), 0.2);
    // The 0.4 s release is 17640 samples, so the tail is over by 20000. The tone itself starts at
    // step 7, sample 7 * 11025 = 77175, just after this range.
    EXPECT_LT(RmsOver(loop, 20000, 77000), 1e-6);
}

TEST(SequencerTest, EchoesAndDrumsAreDeterministicAndBelowFullScale) {
    nlohmann::json tracks =
        nlohmann::json::array({{{"name", "lead"},
                                {"pattern", "C5 - E5 - G5 . . C6"},
                                {"instrument",
                                 {{"wave", "square"},
                                  {"detuneCents", 8},
                                  {"lowPassCutoff", 1200},
                                  {"filterEnvOctaves", 2},
                                  {"echoSteps", 3}}}},
                               {{"name", "beat"}, {"type", "drums"}, {"pattern", "K+h h s+o c"}}});
    const auto a = RenderMusic(OneBar(tracks));
    // The samples must be equal exactly, with no tolerance, so rendering may not depend on the
    // clock or on random state carried over from an earlier call.
    EXPECT_EQ(a, RenderMusic(OneBar(tracks)));
    double peak = 0.0;
    for (float x : a) peak = std::max(peak, static_cast<double>(std::fabs(x)));
    // The mix is scaled so that its loudest sample lands on kSynthPeak; staying below it would not
    // pass.
    EXPECT_NEAR(peak, kSynthPeak, 1e-4);
}

TEST(SequencerTest, BadSongsNameTheTrackAndTheKey) {
    struct Case {
        nlohmann::json track;
        const char* expected;
    };
    const Case cases[] = {
        {{{"name", "bass"}, {"pattern", "C3 - -"}}, "pattern: 3 steps"},  // 3 does not divide 8
        {{{"name", "bass"}, {"pattern", ". C3"}}, "hold with no note"},
        {{{"name", "bass"}, {"pattern", "C3 Q3"}}, "Q3"},
        {{{"name", "bass"}, {"pattern", "C3 -"}, {"instrument", {{"cutoff", 1}}}},
         "instrument: unknown field \"cutoff\""},
        {{{"name", "bass"}, {"pattern", "C3 -"}, {"instrument", {{"attack", "slow"}}}},
         "instrument: attack: expected number"},
        {{{"name", "bass"}, {"pattern", "C3 -"}, {"loud", true}}, "unknown field \"loud\""},
        {{{"name", "bass"}, {"type", "drums"}, {"pattern", "k x"}}, "drum letters"},
        {{{"name", "bass"}, {"type", "drums"}, {"pattern", "k -"}, {"kit", {{"cowbell", 1}}}},
         "kit: unknown field \"cowbell\""},
        {{{"name", "bass"}}, "pattern: missing"},
        {{{"name", "bass"}, {"pattern", "C3 -"}, {"instrument", {{"duty", 2}}}}, "duty allows"},
        {{{"name", "bass"}, {"pattern", "C3 -"}, {"kit", {{"kick", 1}}}}, "kit: a notes track plays"},
    };
    // Each track is sound except for one fault, and the message must hold both the source name
    // with the track and the text for that fault.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track.dump());
        try {
            Song::FromJson(OneBar(nlohmann::json::array({c.track})), "song 'x'");
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("song 'x': track \"bass\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
    // The unknown key sits on the song, outside the tracks, so there is no track to name and just
    // the exception type is checked.
    EXPECT_THROW(Song::FromJson({{"bpm", 120}, {"tempo", 3}, {"tracks", {SineTrack("C4", 0.1)}}}, "x"),
                 std::runtime_error);
}

}  // namespace
}  // namespace qv
