// Audio sources against the headless audio system, which records what was played.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/Engine.h"
#include "support/Frames.h"

namespace {

using qv::test::kFrame;

// One engine with an audio system as its service and one source on an object named SoundManager,
// the name that the records report.
class AudioTest : public ::testing::Test {
  protected:
    AudioTest() {
        // Only the address is passed, so the fixture keeps ownership of the audio system.
        e.SetService<qv::AudioSystem>(&audio);
        go = e.CreateObject("SoundManager");
        source = go->AddComponent<qv::AudioSource>();
    }
    void StepFor(float seconds) {
        // Rounds to the nearest whole number of frames. Plain truncation could lose a frame when
        // the division lands just below an integer.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) e.Step(kFrame);
    }
    qv::Engine e;
    qv::AudioSystem audio;
    qv::GameObject* go;
    qv::AudioSource* source;
};

TEST_F(AudioTest, OneShotsRecordTheSourceVolumeTimesTheScale) {
    struct Case {
        float volume;
        bool mute;
        float scale;
        float recorded;
    };
    // The record is volume times scale, 0 when muted, and capped at 1: 0.5 times 0.5 gives 0.25,
    // while 0.5 times 4 would be 2 and is recorded as 1.
    const Case cases[] = {{0.5f, false, 0.5f, 0.25f},
                          {0.8f, false, 1, 0.8f},
                          {1, true, 1, 0},
                          {0, false, 1, 0},
                          {0.5f, false, 4, 1}};
    for (const auto& c : cases) {
        audio.ClearRecords();
        source->volume = c.volume;
        source->mute = c.mute;
        source->PlayOneShot("sfx_eat", c.scale);
        // Silent plays are recorded too, so the muted and zero-volume cases also expect one
        // record.
        ASSERT_EQ(audio.records().size(), 1u);
        const qv::SoundRecord& r = audio.records()[0];
        EXPECT_EQ(r.clip, "sfx_eat");
        EXPECT_EQ(r.source, "SoundManager");
        EXPECT_FLOAT_EQ(r.volume, c.recorded)
            << "volume " << c.volume << " scale " << c.scale << " mute " << c.mute;
        EXPECT_TRUE(r.oneShot);
    }
}

// A long sitting must not grow: the records stay within their limit and keep the newest plays;
// a player with limit 0 (the program's own) keeps none but still plays.
TEST_F(AudioTest, RecordsStayBoundedAndKeepTheNewest) {
    const std::size_t limit = qv::AudioSystem::kRecordLimit;
    // Five times the limit makes the list overflow repeatedly.
    for (std::size_t i = 0; i < 5 * limit; ++i) source->PlayOneShot("sfx_" + std::to_string(i));
    EXPECT_LE(audio.records().size(), limit);
    // The lower bound lets old records be dropped in bulk, as long as at least half the limit
    // remains.
    EXPECT_GE(audio.records().size(), limit / 2);
    EXPECT_EQ(audio.records().back().clip, "sfx_" + std::to_string(5 * limit - 1));
    // Lowering the limit also discards the records already held, not just future ones.
    audio.SetRecordLimit(0);
    EXPECT_TRUE(audio.records().empty());
    source->PlayOneShot("sfx_eat");
    EXPECT_TRUE(audio.records().empty());
}

TEST_F(AudioTest, PlayLastsTheClipDurationInRealTimeAndLoopsUntilStopped) {
    audio.durations().Set("sfx_gate", 0.5f);
    source->clip = "sfx_gate";
    source->Play();
    ASSERT_EQ(audio.records().size(), 1u);
    EXPECT_FALSE(audio.records()[0].oneShot);
    EXPECT_TRUE(source->isPlaying());
    e.SetTimeScale(0);  // sound does not stop for a pause
    StepFor(0.4f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.4f, 1e-3f);
    // 0.4 s and 0.2 s make 0.6 s, past the 0.5 s duration set above, although game time has stood
    // still.
    StepFor(0.2f);
    EXPECT_FALSE(source->isPlaying());

    source->clip = "bgm_lab";  // unknown duration: one second, but looping keeps it going
    source->loop = true;
    source->Play();
    // Three times the fallback duration, so only looping can explain that the source is still
    // playing.
    StepFor(3);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(audio.records().back().loop);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PlayDelayedWaitsGameTime) {
    source->clip = "bgm_lab";
    source->PlayDelayed(1);
    EXPECT_TRUE(source->isPlaying()) << "a delayed sound counts as playing";
    EXPECT_TRUE(audio.records().empty());
    e.SetTimeScale(0);
    StepFor(2);
    EXPECT_TRUE(audio.records().empty()) << "the delay counts game time";
    e.SetTimeScale(1);
    StepFor(0.9f);
    EXPECT_TRUE(audio.records().empty());
    StepFor(0.1f);
    ASSERT_EQ(audio.records().size(), 1u);
    EXPECT_NEAR(audio.records()[0].gameTime, 1.0, 1e-3);
    // Real time has run for 2 s of pause plus 0.9 s and 0.1 s, while game time counted only the
    // last two, which gives 3.0 against 1.0.
    EXPECT_NEAR(audio.records()[0].realTime, 3.0, 1e-3);
}

TEST_F(AudioTest, PlayDelayedRealtimeStartsWhileTheGameIsPaused) {
    source->clip = "bgm_lab";
    e.SetTimeScale(0);
    source->PlayDelayedRealtime(1);
    EXPECT_TRUE(source->isPlaying()) << "a delayed sound counts as playing";
    StepFor(0.9f);
    EXPECT_TRUE(audio.records().empty());
    StepFor(0.1f);
    ASSERT_EQ(audio.records().size(), 1u) << "the delay counts real time";
    EXPECT_NEAR(audio.records()[0].realTime, 1.0, 1e-3);
    EXPECT_NEAR(audio.records()[0].gameTime, 0.0, 1e-9);
    // A plain delay set afterwards counts game time again.
    source->PlayDelayed(1);
    StepFor(2);
    EXPECT_EQ(audio.records().size(), 1u);
}

TEST_F(AudioTest, InactiveSourcePlaysNothingAndHidingStopsIt) {
    source->clip = "bgm_lab";
    source->loop = true;
    source->Play();
    go->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    source->PlayOneShot("sfx_eat");
    // The single record is the Play() from before the object was hidden; the one-shot added none.
    EXPECT_EQ(audio.records().size(), 1u);
}

TEST_F(AudioTest, PlayOnAwakeFromDataPlaysWhenShown) {
    // The source below is loaded from JSON by type name, which needs the registration. The fixture
    // adds its own source by C++ type.
    qv::RegisterAudioTypes();
    qv::GameObject* music =
        e.InstantiateJson(qv::Json::parse(R"({"name": "Music", "active": false, "components": [
        {"type": "AudioSource", "clip": "bgm_menu", "volume": 0.6, "loop": true, "playOnAwake": true}]})"),
                          "test");
    EXPECT_TRUE(audio.records().empty());
    // The object was created inactive, so playOnAwake waits for this activation.
    music->SetActive(true);
    ASSERT_EQ(audio.RecordsOf("bgm_menu").size(), 1u);
    EXPECT_FLOAT_EQ(audio.RecordsOf("bgm_menu")[0].volume, 0.6f);
    EXPECT_EQ(audio.RecordsOf("bgm_menu")[0].source, "Music");
}

}  // namespace

namespace {

// A back end that only notes what it was asked to do.
class NotingOutput : public qv::AudioSystem {
  public:
    // One line per output call, in order, which lets a test compare the entire sequence at once.
    std::vector<std::string> calls;

  protected:
    void OutputOneShot(Channel ch, const std::string& clip, float v) override { Note("shot", ch, clip, v); }
    void OutputPlay(Channel ch, const std::string& clip, float v, bool loop) override {
        // The loop flag is folded into the first word, so a looping start reads "loop" and a
        // single one "play".
        Note(loop ? "loop" : "play", ch, clip, v);
    }
    void OutputStop(Channel ch) override { Note("stop", ch, "", 0); }
    void OutputSetVolume(Channel ch, float v) override { Note("volume", ch, "", v); }

  private:
    // Builds "what channel clip volume", leaving the clip out when it is empty: "loop 1 bgm_lab
    // 0.65" but "stop 1 0.00".
    void Note(const char* what, Channel ch, const std::string& clip, float v) {
        char buf[32];
        // Two decimals hide float rounding, so the lines can be compared as exact strings.
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
        calls.push_back(std::string(what) + " " + std::to_string(ch) + (clip.empty() ? "" : " " + clip) +
                        " " + buf);
    }
};

TEST(AudioBackEndTest, VolumeChangesAndStopsReachTheChannelOfTheSource) {
    qv::Engine e;
    NotingOutput out;
    e.SetService<qv::AudioSystem>(&out);
    qv::GameObject* go = e.CreateObject("BGM");
    auto* music = go->AddComponent<qv::AudioSource>();
    music->clip = "bgm_lab";
    music->loop = true;
    music->volume = 0.65f;
    music->Play();
    // Nothing has changed since Play(), so this frame must send no volume call.
    e.Step(kFrame);
    // Volume is a plain field; the new value reaches the channel during the next Step(), not at
    // the assignment.
    music->volume = 0.3f;  // a fade step, even during a pause
    e.SetTimeScale(0);
    e.Step(kFrame);
    music->mute = true;
    e.Step(kFrame);
    music->PlayOneShot("sfx_click");
    music->Stop();
    // Comparing the full list also catches extra, repeated or reordered calls. The one-shot uses
    // the channel of its source and goes out at 0.00 because the source is still muted.
    EXPECT_EQ(out.calls, (std::vector<std::string>{"loop 1 bgm_lab 0.65", "volume 1 0.30", "volume 1 0.00",
                                                   "shot 1 sfx_click 0.00", "stop 1 0.00"}));
}

}  // namespace
