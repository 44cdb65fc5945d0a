#pragma once

namespace qv {

// Registers the component types of audio/: the sound sources. Called from the program's one list
// (app/Registration.cpp); safe to call more than once.
void RegisterAudioTypes();

}  // namespace qv
