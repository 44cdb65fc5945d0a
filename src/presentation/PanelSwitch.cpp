/*
 * Plays the click, if there is a sound manager, then switches its own object on or off, whatever
 * its state was.
 */
#include "presentation/PanelSwitch.h"

#include "presentation/SoundManager.h"

namespace qv {

QV_DEFINE_FIELDS(PanelSwitch);

void PanelSwitch::Open() {
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    gameObject()->SetActive(true);
}

void PanelSwitch::Close() {
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    gameObject()->SetActive(false);
}

}  // namespace qv
