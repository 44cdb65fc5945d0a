/*
 * Adds AudioSource to the component types registered with the engine.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioSource.h"

namespace qv {

void RegisterAudioTypes() { RegisterType<AudioSource>(); }

}  // namespace qv
