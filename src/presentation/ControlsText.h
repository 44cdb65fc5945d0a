#pragma once
// Shows the controls (mouse, keyboard, gamepad) in the player's language: the entry `textKey` of
// the data folder's texts.json, read once, set on the Text of this object whenever it is shown.
#include <string>

#include "platform/core/Object.h"

namespace qv {

class ControlsText : public Component {
    QV_COMPONENT(ControlsText)
  public:
    std::string textKey = "controlsText";
    QV_FIELD(textKey);

    void OnEnable() override;
};

}  // namespace qv
