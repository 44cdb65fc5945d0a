/*
 * Records each play with its game and real time, then hands it to the back end's Output call. The
 * records form a bounded list in play order, trimmed from the front.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/core/Engine.h"

namespace qv {

AudioSystem* AudioSystem::Of(const Engine& e) { return e.service<AudioSystem>(); }

void AudioSystem::PlayOneShot(const Engine& e, Channel ch, const std::string& clip, float volume,
                              const std::string& sourcePath) {
    Keep({clip, sourcePath, volume, e.time().time, e.time().realtimeSinceStartup, true, false});
    OutputOneShot(ch, clip, volume);
}

void AudioSystem::Play(const Engine& e, Channel ch, const std::string& clip, float volume, bool loop,
                       const std::string& sourcePath) {
    Keep({clip, sourcePath, volume, e.time().time, e.time().realtimeSinceStartup, false, loop});
    OutputPlay(ch, clip, volume, loop);
}

void AudioSystem::SetRecordLimit(std::size_t limit) {
    recordLimit_ = limit;
    // Drops the oldest: 10 records under a new limit of 4 lose the first 6.
    if (records_.size() > limit) records_.erase(records_.begin(), records_.end() - static_cast<std::ptrdiff_t>(limit));
    if (limit == 0) records_.shrink_to_fit();
}

void AudioSystem::Keep(SoundRecord record) {
    if (recordLimit_ == 0) return;
    // Dropping half at once spares a shift of the whole list on each play: with a limit of 4096, a
    // full list shrinks to 2048 before the new record.
    if (records_.size() >= recordLimit_)
        records_.erase(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(records_.size() - recordLimit_ / 2));
    records_.push_back(std::move(record));
}

std::vector<SoundRecord> AudioSystem::RecordsOf(const std::string& clip) const {
    std::vector<SoundRecord> out;
    for (const auto& r : records_)
        if (r.clip == clip) out.push_back(r);
    return out;
}

}  // namespace qv
