#include "platform/ui/KeyShortcut.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/InterfaceInput.h"

namespace qv {

QV_DEFINE_FIELDS(KeyShortcut);

void KeyShortcut::Update() {
    // Back goes to the topmost panel's way back only: the focus navigator presses it.
    if (action == InputAction::Back || !engine().input().ActionDown(action)) return;
    Button* button = GetComponent<Button>();
    InterfaceInput* router = InterfaceInput::Of(engine());
    if (button && router && router->Reachable(*button)) button->Click();
}

}  // namespace qv
