/*
 * Decides anew each frame whether this object's FocusHint is skipped, adding the hint if the
 * object has none.
 */
#include "run/FocusOutsideRun.h"

#include "platform/ui/FocusHint.h"
#include "run/GameManager.h"

namespace qv {

QV_DEFINE_FIELDS(FocusOutsideRun);

void FocusOutsideRun::Update() {
    FocusHint* hint = GetComponent<FocusHint>();
    if (!hint) hint = gameObject()->AddComponent<FocusHint>();
    const GameManager* gm = gameManager.get();
    // cantOpenSetting covers the time between the start button and gameStart.
    hint->skip = GameManager::gameStart || (gm && gm->cantOpenSetting);
}

}  // namespace qv
