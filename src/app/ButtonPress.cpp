#include "app/ButtonPress.h"

#include "platform/Object.h"

namespace qv {

// INTERFACE: once platform/InterfaceInput.h and platform/Button.h are on main, look up the
// object's Button and call InterfaceInput::ClickButton(button, why); ButtonPressable checks
// activeInHierarchy, enabled and interactable.
bool PressButton(Engine&, GameObject&, std::string* why) {
    if (why) *why = "interface not available";
    return false;
}

bool ButtonPressable(Engine&, GameObject&) { return false; }

}  // namespace qv
