#include "platform/audio/AudioSystem.h"

#include "platform/core/Engine.h"

namespace qv {

AudioSystem* AudioSystem::Of(const Engine& e) { return e.service<AudioSystem>(); }

void AudioSystem::PlayOneShot(const Engine& e, Channel ch, const std::string& clip, float volume,
                              const std::string& sourcePath) {
    records_.push_back({clip, sourcePath, volume, e.time().time, e.time().realtimeSinceStartup, true, false});
    OutputOneShot(ch, clip, volume);
}

void AudioSystem::Play(const Engine& e, Channel ch, const std::string& clip, float volume, bool loop,
                       const std::string& sourcePath) {
    records_.push_back({clip, sourcePath, volume, e.time().time, e.time().realtimeSinceStartup, false, loop});
    OutputPlay(ch, clip, volume, loop);
}

std::vector<SoundRecord> AudioSystem::RecordsOf(const std::string& clip) const {
    std::vector<SoundRecord> out;
    for (const auto& r : records_)
        if (r.clip == clip) out.push_back(r);
    return out;
}

}  // namespace qv
