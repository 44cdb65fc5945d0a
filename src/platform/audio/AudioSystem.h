#pragma once
// Where audio sources send their sounds. Install one with engine.SetService<qv::AudioSystem>.
// This class is the headless player: it records the plays (the latest kRecordLimit of them) for
// the tests that read them. The desktop back end derives from it and overrides the Output* calls
// to make sound. The program's own players keep no records (SetRecordLimit(0)), so a long
// sitting does not grow.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/SoundDurations.h"

namespace qv {

class Engine;

struct SoundRecord {
    std::string clip;
    std::string source;  // path of the source's object
    float volume = 1;    // as played: source volume x scale, 0 when muted
    double gameTime = 0;
    double realTime = 0;
    bool oneShot = false;
    bool loop = false;
};

class AudioSystem {
  public:
    using Channel = uint64_t;  // one per AudioSource; 0 is none

    virtual ~AudioSystem() = default;

    // Called by AudioSource. Each records, then calls the matching Output* of the back end.
    // volume is the source's volume x the shot's scale. The channel's volume (SetVolume, always
    // sent before a shot when it changed) scales the shots still sounding by its change since.
    void PlayOneShot(const Engine& e, Channel ch, const std::string& clip, float volume,
                     const std::string& sourcePath);
    void Play(const Engine& e, Channel ch, const std::string& clip, float volume, bool loop,
              const std::string& sourcePath);
    void Stop(Channel ch) { OutputStop(ch); }
    void SetVolume(Channel ch, float volume) { OutputSetVolume(ch, volume); }
    Channel NewChannel() { return nextChannel_++; }

    const std::vector<SoundRecord>& records() const { return records_; }
    // Records kept at most; when full, the older half goes. 0 keeps none.
    static constexpr std::size_t kRecordLimit = 4096;
    void SetRecordLimit(std::size_t limit);
    std::size_t recordLimit() const { return recordLimit_; }
    void ClearRecords() { records_.clear(); }
    // Records of one clip, in order (tests).
    std::vector<SoundRecord> RecordsOf(const std::string& clip) const;

    // Clip lengths for the headless end of a sound; the sound bank fills them.
    SoundDurations& durations() { return durations_; }
    const SoundDurations& durations() const { return durations_; }

    // The installed system, or null (sources then play silently and record nothing).
    static AudioSystem* Of(const Engine& e);

  protected:
    // Back-end output; the headless player makes no sound.
    virtual void OutputOneShot(Channel /*ch*/, const std::string& /*clip*/, float /*volume*/) {}
    virtual void OutputPlay(Channel /*ch*/, const std::string& /*clip*/, float /*volume*/, bool /*loop*/) {}
    virtual void OutputStop(Channel /*ch*/) {}
    virtual void OutputSetVolume(Channel /*ch*/, float /*volume*/) {}

  private:
    void Keep(SoundRecord record);

    std::vector<SoundRecord> records_;
    std::size_t recordLimit_ = kRecordLimit;
    SoundDurations durations_;
    Channel nextChannel_ = 1;
};

}  // namespace qv
