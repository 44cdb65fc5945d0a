#pragma once
// Passes one ad point without code of its own: when its scene starts, each time its object is
// shown, or each time its object's button is clicked.
#include "ads/ADManager.h"

namespace qv {

class ADMaker : public Component {
    QV_COMPONENT(ADMaker)
  public:
    enum class ADShowPoint { Start, Enable, Click };
    ADShowPoint ShowTime = ADShowPoint::Enable;
    QV_FIELD(ShowTime);
    ADManager::ADName AD = ADManager::ADName::None;
    QV_FIELD(AD);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
};

}  // namespace qv

QV_ENUM_NAMES(qv::ADMaker::ADShowPoint, "Start", "Enable", "Click")
