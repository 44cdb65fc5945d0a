/*
 * Tracks one source's playback in time and passes its sounds to the AudioSystem. Play and a delay
 * that has run out in Update meet in StartNow, which notes the real start time and the clip's
 * length; isPlaying and time work from those two, without asking the back end. Without an
 * installed system the timing still runs. Update must run for delayed sounds to start, and it
 * keeps the channel's volume up to date.
 */
#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace qv {

QV_DEFINE_FIELDS(AudioSource);

AudioSystem* AudioSource::audio() const { return AudioSystem::Of(engine()); }

void AudioSource::Play() {
    delayed_ = false;
    StartNow();
}

void AudioSource::PlayDelayed(float seconds) { Delay(seconds, false); }

void AudioSource::PlayDelayedRealtime(float seconds) { Delay(seconds, true); }

void AudioSource::Delay(float seconds, bool realTime) {
    if (seconds <= 0) {
        Play();
        return;
    }
    if (playing_) Stop();
    if (!isActiveAndEnabled()) {
        engine().log().Write("AudioSource on " + gameObject()->Path() + ": cannot play while inactive");
        return;
    }
    delayed_ = true;
    delayReal_ = realTime;
    // The due time is on the chosen clock, so Update must compare it with the same one; delayReal_
    // remembers which.
    delayDue_ = (realTime ? engine().time().realtimeSinceStartup : engine().time().time) + seconds;
}

void AudioSource::StartNow() {
    if (!isActiveAndEnabled()) {
        engine().log().Write("AudioSource on " + gameObject()->Path() + ": cannot play while inactive");
        return;
    }
    if (clip.empty()) return;
    AudioSystem* a = audio();
    if (playing_ && a) a->Stop(channel_);
    // The channel is taken on first use and then kept; 0 means none yet.
    if (a && channel_ == 0) channel_ = a->NewChannel();
    playing_ = true;
    startReal_ = engine().time().realtimeSinceStartup;
    clipSeconds_ = a ? a->durations().Of(clip.name) : SoundDurations::kDefaultSeconds;
    lastVolume_ = effectiveVolume();
    lastMute_ = mute;
    if (a) a->Play(engine(), channel_, clip.name, lastVolume_, loop, gameObject()->Path());
}

void AudioSource::PlayOneShot(SoundRef oneShotClip, float volumeScale) {
    if (oneShotClip.empty()) return;
    if (!isActiveAndEnabled()) {
        engine().log().Write("AudioSource on " + gameObject()->Path() + ": cannot play while inactive");
        return;
    }
    AudioSystem* a = audio();
    if (!a) return;
    if (channel_ == 0) channel_ = a->NewChannel();
    if (effectiveVolume() != lastVolume_) {  // the back end knows the channel's volume before each shot
        lastVolume_ = effectiveVolume();
        a->SetVolume(channel_, lastVolume_);
    }
    // The shot leaves playing_ and the start time alone, so isPlaying tells nothing about
    // one-shots.
    a->PlayOneShot(engine(), channel_, oneShotClip.name,
                   Clamp01(effectiveVolume() * std::max(0.0f, volumeScale)), gameObject()->Path());
}

void AudioSource::Stop() {
    delayed_ = false;
    if (!playing_) return;
    playing_ = false;
    if (AudioSystem* a = audio()) a->Stop(channel_);
}

bool AudioSource::isPlaying() const {
    if (delayed_) return true;
    if (!playing_) return false;
    // Computed from the clock, so it turns false at the clip's end even before Update clears
    // playing_.
    return loop || engine().time().realtimeSinceStartup - startReal_ < clipSeconds_;
}

float AudioSource::time() const {
    if (!isPlaying() || delayed_) return 0;
    const float t = static_cast<float>(engine().time().realtimeSinceStartup - startReal_);
    // A 2 s loop started 5 s ago is 1 s in.
    return loop && clipSeconds_ > 0 ? std::fmod(t, clipSeconds_) : t;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Update() {
    const double now = delayReal_ ? engine().time().realtimeSinceStartup : engine().time().time;
    // The small margin lets a clock that falls just short of the due time through rounding still
    // start the sound this frame.
    if (delayed_ && now + 1e-9 >= delayDue_) {
        delayed_ = false;
        StartNow();
    }
    if (playing_ && !isPlaying()) playing_ = false;
    // The channel's volume also scales one-shots still sounding, so follow it even when idle.
    const float v = effectiveVolume();
    if (v != lastVolume_ && channel_ != 0) {
        lastVolume_ = v;
        if (AudioSystem* a = audio()) a->SetVolume(channel_, v);
    }
}

}  // namespace qv
