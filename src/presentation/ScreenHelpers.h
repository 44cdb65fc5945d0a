#pragma once
// Small helpers the game's screens share.
#include <vector>

#include "persistence/SaveAndLoad.h"
#include "platform/core/Engine.h"
#include "presentation/SoundManager.h"

namespace qv {

// The language index for the data's text tables: 0 English, 1 Korean, 2 Romanian, 3 Chinese; any
// other index reads English.
inline int Lang() {
    const int l = SaveAndLoad::languageNum;
    return l >= 1 && l <= 3 ? l : 0;
}

inline void Show(const ObjRef& o, bool on = true) {
    if (GameObject* g = o.get()) g->SetActive(on);
}

// Plays one of the sound manager's sounds, when there is one.
inline void Sound(void (SoundManager::*play)()) {
    if (SoundManager* s = SoundManager::Instance()) (s->*play)();
}
inline void Click() { Sound(&SoundManager::ClickSound); }

// Element i of a list, or null when i is outside it.
template <class T>
T* At(std::vector<T>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? &v[static_cast<std::size_t>(i)] : nullptr;
}
template <class T>
const T* At(const std::vector<T>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? &v[static_cast<std::size_t>(i)] : nullptr;
}

}  // namespace qv
