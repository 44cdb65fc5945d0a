/*
 * Checks the bank that turns sounds.json into samples, both on the game's own data and on small
 * inline or damaged songs and clips. The data is parsed and refused at construction, while samples
 * are rendered on request, kept by clip and variant, and can be released again. Durations are
 * available apart from the samples and are copied into SoundDurations under the names the game
 * plays. The tests also cover the WAV encoding of samples and the splitting of names such as
 * "startClip:2". Some tests write broken files into the build directory and load them from there.
 */
#include "platform/audio/SoundBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "platform/audio/SoundDurations.h"
#include "platform/audio/Wav.h"
#include "platform/core/Reflection.h"

namespace qv {
namespace {

// This is the real data file and not a fixture, so removing a clip from it or making one too loud
// fails the tests here.
const std::string kSoundsFile = std::string(QV_SOURCE_DATA_DIR) + "/sounds.json";

struct Level {
    double peak = 0.0, rms = 0.0;
};

// Peak is the largest absolute sample and rms the average loudness. A short click can have a high
// peak and still be hardly heard, so the tests bound both.
Level Measure(const std::vector<float>& s) {
    Level l;
    double sum = 0.0;
    for (float x : s) {
        l.peak = std::max(l.peak, static_cast<double>(std::fabs(x)));
        sum += static_cast<double>(x) * x;
    }
    // An empty buffer gives 0 and not the NaN of 0 / 0, so it fails the loudness check with a
    // readable number.
    l.rms = s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
    return l;
}

// The game's sound manager plays these clips; the arrays need at least this many variants.
TEST(SoundBankTest, GameDataHasEveryClipOfTheSoundManagerAndBothLoops) {
    const SoundBank bank(kSoundsFile);
    const std::pair<const char*, int> clips[] = {
        {"clickClip", 1},         {"errorClip", 1},         {"buyClip", 1},          {"successClip", 1},
        {"playerDeathClip", 1},   {"boosterClip", 2},       {"boxOpenClip", 1},      {"menuChangeClip", 1},
        {"startClip", 1},         {"pistolClip", 1},        {"launcherClip", 1},     {"rocketStartClip", 1},
        {"barricadePassClip", 1}, {"enemyAttackedClip", 1}, {"rebornClip", 1},       {"tongueClip", 1},
        {"flipCardClip", 1},      {"itemUseClip", 1},       {"motherMaggotClip", 1}, {"playerShootClip", 1},
        {"explosionClip", 1},     {"eatMeatClip", 1},       {"resultClip", 2},       {"rottenMaggotClip", 1},
        {"syringeClip", 1},       {"laserClip", 1},         {"chargeClip", 1},       {"pickGoldClip", 1},
        {"airSupportClip", 1}};
    for (const auto& [name, minVariants] : clips) {
        EXPECT_TRUE(bank.Has(name) && !bank.IsMusic(name)) << name;
        EXPECT_GE(bank.VariantCount(name), minVariants) << name;
    }
    // The loop above finds all 29 names in the bank, so equal counts mean that the two sets match.
    // A clip added to the data needs a line in this table.
    EXPECT_EQ(bank.ClipNames().size(), std::size(clips)) << "a clip no sound manager field plays";
    // Compares the order as well as the names.
    EXPECT_EQ(bank.MusicNames(), (std::vector<std::string>{"ingameBGM", "mainBGM"}));
}

// Renders everything once: clips and loops must not clip, must be heard, and loops must join.
TEST(SoundBankTest, EveryClipAndLoopIsAudibleBelowFullScaleAndLoopsJoinSmoothly) {
    SoundBank bank(kSoundsFile);
    for (const std::string& name : bank.ClipNames()) {
        for (int v = 0; v < bank.VariantCount(name); ++v) {
            SCOPED_TRACE(name + " variant " + std::to_string(v));
            const std::vector<float>& s = bank.Samples(name, v);
            const Level level = Measure(s);
            // The peak stays clear of 1.0, where 16-bit output would start to clamp, and the rms
            // floor catches a clip that renders as near silence.
            EXPECT_LT(level.peak, 0.9);
            EXPECT_GT(level.rms, 0.05);
            // The reported duration must give back the exact sample count after rounding, because
            // a run without sound relies on the duration alone.
            EXPECT_EQ(s.size(), static_cast<std::size_t>(
                                    std::lround(bank.DurationSeconds(name, v) * bank.SampleRate())));
            EXPECT_LT(bank.DurationSeconds(name, v), 3.0);
            // A clip has to end close to zero, or stopping there would be heard as a click.
            EXPECT_LT(std::fabs(s.back()), 1e-3f);
        }
    }
    for (const std::string& name : bank.MusicNames()) {
        SCOPED_TRACE(name);
        const std::vector<float>& s = bank.Samples(name);
        const Level level = Measure(s);
        EXPECT_LT(level.peak, 0.9);
        EXPECT_GT(level.rms, 0.05);
        EXPECT_GE(bank.DurationSeconds(name), 8.0);
        EXPECT_LE(bank.DurationSeconds(name), 16.0);
        EXPECT_EQ(s.size(),
                  static_cast<std::size_t>(std::lround(bank.DurationSeconds(name) * bank.SampleRate())));
        // The mean movement on both sides of the join, without the step across it. Real music
        // differs in brightness, so the allowed jump is measured from the loop itself.
        double around = 0.0;
        const std::size_t window = 2000;
        for (std::size_t i = 1; i < window; ++i) {
            around += std::fabs(s[i] - s[i - 1]) + std::fabs(s[s.size() - i] - s[s.size() - i - 1]);
        }
        around /= 2.0 * (window - 1);
        // The added 1e-4 keeps the limit above zero when the music is almost still around the
        // join.
        EXPECT_LT(std::fabs(s.back() - s.front()), 3.0 * around + 1e-4);
    }
}

// Follows one variant through its life: counted, rendered, kept, released and rendered again.
TEST(SoundBankTest, SamplesAreRenderedOnceAndKept) {
    SoundBank bank(
        nlohmann::json::parse(R"({"clips":{"blip":[{"sustain":0.05},{"sustain":0.1,"wave":"sine"}]}})"),
        "inline");
    EXPECT_EQ(bank.VariantCount("blip"), 2);
    // Asking for the count of an unknown clip is allowed and gives 0, whereas asking for its
    // samples throws.
    EXPECT_EQ(bank.VariantCount("nothing"), 0);
    EXPECT_NEAR(bank.DurationSeconds("blip", 1), 0.201, 1e-4);
    const std::vector<float>& first = bank.Samples("blip", 1);
    const std::vector<float>& again = bank.Samples("blip", 1);
    // Compares addresses, not contents: the second call has to return the stored buffer itself.
    EXPECT_EQ(&first, &again);
    bank.Samples("blip", 0);  // rendering another variant leaves the first in place
    // References handed out earlier must survive later renders, so the storage may not move its
    // buffers when another variant is filled in.
    EXPECT_EQ(&first, &bank.Samples("blip", 1));
    // With two variants the valid indexes are 0 and 1, so 2 is the first one out of range.
    EXPECT_THROW(bank.Samples("blip", 2), std::out_of_range);
    EXPECT_THROW(bank.Samples("nothing", 0), std::out_of_range);

    // A released variant is gone from memory and comes back the same when asked for again.
    const std::vector<float> kept = first;
    // The copy in kept is needed because Release empties the very vector that first refers to.
    bank.Release("blip", 1);
    // The reference still points at a live vector, now empty: Release gives back the memory but
    // keeps the slot. A capacity of 0 shows the memory is really gone, which clearing alone would
    // not do.
    EXPECT_TRUE(first.empty() && first.capacity() == 0);
    EXPECT_EQ(bank.Samples("blip", 1), kept);
    EXPECT_THROW(bank.Release("nothing", 0), std::out_of_range);
}

TEST(SoundBankTest, BadDataFailsAtLoadNamingFileClipVariantAndKey) {
    struct Case {
        const char* json;
        std::vector<std::string> expected;
    };
    // Variants count from 0, so the fault in the second entry is reported as variant 1. A clip
    // must be a non-empty array; a single object in its place is refused too.
    const Case cases[] = {
        {R"({"clips":{"clickClip":[{"sustain":0.1},{"baseFrq":300}]}})",
         {"bad.json", "clip 'clickClip'", "variant 1", "'baseFrq'"}},
        {R"({"clips":{"clickClip":[{"volume":"loud"}]}})",
         {"bad.json", "clip 'clickClip'", "variant 0", "'volume'"}},
        {R"({"clips":{"clickClip":[]}})", {"bad.json", "clip 'clickClip'"}},
        {R"({"clips":{"clickClip":{"sustain":0.1}}})", {"bad.json", "clip 'clickClip'"}},
        {R"({"music":{"mainBGM":{"bpm":"fast","tracks":[]}}})", {"bad.json", "music \"mainBGM\"", "bpm:"}},
        {R"({"music":{"mainBGM":{"tracks":[{"name":"lead","pattern":"C9 Z"}]}}})",
         {"bad.json", "music \"mainBGM\"", "track \"lead\"", "pattern:"}},
        {R"({"clip":{}})", {"bad.json", "'clip'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            SoundBank bank(nlohmann::json::parse(c.json), "bad.json");
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            // The parts are looked for one by one, so their order and the words between them may
            // change without failing the test.
            for (const std::string& part : c.expected)
                EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
    }
}

// The music is read through the field tables, so a bad value in it gets the message a scene's
// gets: the file, where in it, the field, and what was wrong with the value.
TEST(SoundBankTest, BadMusicValuesGetTheFieldTablesMessage) {
    const std::filesystem::path fixture = std::filesystem::path(QV_TEST_FIXTURES) / "music/sounds.json";
    const nlohmann::json good = nlohmann::json::parse(std::ifstream(fixture));
    // The unchanged fixture has to load first; otherwise the cases below could fail for a reason
    // other than their own change.
    ASSERT_EQ(SoundBank(good, "sounds.json").MusicNames(), std::vector<std::string>{"loop"});

    struct Case {
        const char* pointer;  // where the fixture is changed
        nlohmann::json value;
        const char* message;  // after "<file>: music "loop": "
    };
    const Case cases[] = {
        {"/music/loop/bpm", 900, "bpm: out of range: 900 (bpm allows 30 to 300)"},
        {"/music/loop/bars", 1.5, "bars: expected integer, found number 1.5"},
        {"/music/loop/swing", 0.2, "unknown field \"swing\""},
        {"/music/loop/tracks/0/volume", "loud",
         "track \"bass\": volume: expected number, found text \"loud\""},
        {"/music/loop/tracks/0/instrument/duty", 2,
         "track \"bass\": instrument: duty: out of range: 2 (duty allows 0.05 to 0.95)"},
        {"/music/loop/tracks/0/instrument/wave", "saw",
         "track \"bass\": instrument: wave: unknown value \"saw\" (expected one of square, sawtooth, sine, "
         "triangle, noise)"},
        {"/music/loop/tracks/0/instrument/echoSteps", 65,
         "track \"bass\": instrument: echoSteps: out of range: 65 (echoSteps allows 0 to 64)"},
        {"/music/loop/tracks/1/type", "bells",
         "track \"beat\": type: unknown value \"bells\" (expected one of notes, drums)"},
        {"/music/loop/tracks/1/kit/kick", -1,
         "track \"beat\": kit: kick: out of range: -1 (kick allows 0 to 4)"},
        {"/music/loop/tracks/1/kit/cowbell", 1, "track \"beat\": kit: unknown field \"cowbell\""},
        {"/music/loop/tracks/1/instrument", nlohmann::json::object(),
         "track \"beat\": instrument: a drum track plays a kit, not an instrument"},
        {"/music/loop/tracks/0/pattern", "C3 X3 - -",
         "track \"bass\": pattern: step 2 'X3': bad note name 'X3' (expected e.g. C3, F#4, Bb2)"},
    };
    const std::filesystem::path file = std::filesystem::path(QV_BINARY_DIR) / "bad_music_test/sounds.json";
    std::filesystem::create_directories(file.parent_path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        // Each case starts from a fresh copy, so that one bad value does not carry over into the
        // next.
        nlohmann::json bad = good;
        // Writing through a JSON pointer creates the last key when it is absent, which is how
        // unknown fields such as "swing" get in; an existing value is replaced.
        bad[nlohmann::json::json_pointer(c.pointer)] = c.value;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the bank opens the file. Opening it again for the next case empties it first.
        std::ofstream(file) << bad.dump(2);
        try {
            SoundBank bank(file.string());
            ADD_FAILURE() << "no error";
        } catch (const DataError& e) {
            // The whole text is compared, starting with the full path that was loaded, so a change
            // of wording in the field tables has to be made here too.
            EXPECT_EQ(e.what(), file.string() + ": music \"loop\": " + c.message);
        }
    }
}

TEST(SoundBankTest, MissingOrBrokenFileNamesThePath) {
    const std::string broken = std::string(QV_BINARY_DIR) + "/broken_sounds_test.json";
    // The text stops in the middle of an object, so this path fails in parsing, while the second
    // path fails because the file does not exist.
    std::ofstream(broken) << "{\"clips\": {";
    for (const std::string& path : {broken, std::string(QV_BINARY_DIR) + "/no_such_sounds.json"}) {
        try {
            SoundBank bank(path);
            ADD_FAILURE() << "no error for " << path;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

TEST(WavTest, EncodesA16BitMonoPcmFile) {
    const std::vector<float> samples = {0.0f, 1.0f, -1.0f, 0.5f, 2.0f};
    const std::vector<std::uint8_t> wav = EncodeWav16(samples, 22050);
    // The header takes 44 bytes and each sample 2, so five samples give 54.
    ASSERT_EQ(wav.size(), 44u + 2 * samples.size());
    // Puts four little-endian bytes together: 22050 is stored as 34, 86, 0, 0, and 34 + 86 * 256 =
    // 22050. The top byte is widened to unsigned before the shift, since shifting it as an int
    // could reach the sign bit.
    auto u32 = [&](std::size_t at) {
        return wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | static_cast<std::uint32_t>(wav[at + 3]) << 24;
    };
    // The cast brings back the sign: bytes 1 and 128 make 32769, which reads as -32767.
    auto i16 = [&](std::size_t at) { return static_cast<std::int16_t>(wav[at] | wav[at + 1] << 8); };
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // The RIFF size leaves out the tag and the size field itself, 8 bytes: 54 - 8 = 46.
    EXPECT_EQ(u32(4), wav.size() - 8);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(i16(20), 1);  // PCM
    EXPECT_EQ(i16(22), 1);  // mono
    EXPECT_EQ(u32(24), 22050u);
    EXPECT_EQ(i16(34), 16);
    EXPECT_EQ(u32(40), 2 * samples.size());
    // Both directions scale by 32767, so -1 becomes -32767 and not -32768. Half scale is 16383.5
    // and rounds to 16384.
    const std::int16_t expected[] = {0, 32767, -32767, 16384, 32767};  // clamped at full scale
    for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(i16(44 + 2 * i), expected[i]) << i;
}

TEST(SoundBankTest, SoundNamesSplitIntoClipAndVariant) {
    const struct {
        const char* name;
        const char* clip;
        int variant;
    } cases[] = {
        {"startClip", "startClip", 0},
        {"startClip:2", "startClip", 2},
        {"startClip:0", "startClip", 0},
        {"startClip:12", "startClip", 12},
        {"a:b", "a:b", 0},
        {"startClip:", "startClip:", 0},
        {"startClip:-1", "startClip:-1", 0},
        {"x:1:2", "x:1", 2},
    };
    for (const auto& c : cases) {
        // The text after the last colon counts as a variant when it is a non-empty run of digits,
        // so "x:1:2" gives clip "x:1" and variant 2. Otherwise the whole name stays the clip, with
        // variant 0.
        const SoundBank::VariantRef ref = SoundBank::SplitVariant(c.name);
        EXPECT_EQ(ref.clip, c.clip) << c.name;
        EXPECT_EQ(ref.variant, c.variant) << c.name;
    }
}

// A headless run ends a sound when its clip would end, under every name the game plays it by.
TEST(SoundBankTest, DurationsCoverPlainNamesVariantsAndLoops) {
    const SoundBank bank(kSoundsFile);
    SoundDurations d;
    bank.FillDurations(d);
    for (const std::string& name : bank.ClipNames()) {
        // The plain name stands for variant 0, so "startClip" and "startClip:0" last equally long.
        EXPECT_FLOAT_EQ(d.Of(name), static_cast<float>(bank.DurationSeconds(name, 0))) << name;
        for (int v = 0; v < bank.VariantCount(name); ++v)
            EXPECT_FLOAT_EQ(d.Of(name + ":" + std::to_string(v)),
                            static_cast<float>(bank.DurationSeconds(name, v)))
                << name << ":" << v;
        // The index one past the last variant must have no entry, which shows that no names beyond
        // the real variants are added.
        EXPECT_FALSE(d.Has(name + ":" + std::to_string(bank.VariantCount(name)))) << name;
    }
    // Loops are entered under their plain names, next to the clips.
    EXPECT_GT(d.Of("mainBGM"), 5.0f);
    EXPECT_GT(d.Of("ingameBGM"), 5.0f);
}

}  // namespace
}  // namespace qv
