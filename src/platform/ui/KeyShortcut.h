#pragma once
// Presses the button on this object when a key of `action` goes down, as a click of the pointer
// would: only while the button is shown, interactable and not covered by another element. For Back
// the button is its panel's way back (close, cancel, no, resume): Esc and pad B press the one of the
// topmost panel only (FocusNavigator).
#include "platform/core/InputKeys.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

QV_ENUM_NAMES(qv::InputAction, "Back", "Puff", "Up", "Down", "Left", "Right", "Confirm")

namespace qv {

class KeyShortcut : public Component {
    QV_COMPONENT(KeyShortcut)
  public:
    InputAction action = InputAction::Puff;
    QV_FIELD(action);

    void Update() override;
};

}  // namespace qv
