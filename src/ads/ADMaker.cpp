/*
 * Each engine callback compares ShowTime with its own moment, so one component reacts to a single
 * trigger and passes AD on to ADManager.
 */
#include "ads/ADMaker.h"

#include "platform/ui/Button.h"

namespace qv {

QV_DEFINE_FIELDS(ADMaker);

void ADMaker::Awake() {
    if (ShowTime != ADShowPoint::Click) return;
    if (Button* b = gameObject()->GetComponent<Button>()) {
        // The listener keeps a copy, so it does not depend on this component staying alive.
        const ADManager::ADName point = AD;
        b->AddListener([point] { ADManager::ShowAD(point, nullptr); });
    }
}

void ADMaker::Start() {
    if (ShowTime == ADShowPoint::Start) ADManager::ShowAD(AD, nullptr);
}

void ADMaker::OnEnable() {
    if (ShowTime == ADShowPoint::Enable) ADManager::ShowAD(AD, nullptr);
}

}  // namespace qv
