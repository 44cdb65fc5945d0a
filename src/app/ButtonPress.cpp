#include "app/ButtonPress.h"

#include "platform/Engine.h"

// The interface models join the build with their headers; until then "click" reports that the
// program has no interface.
#if __has_include("platform/InterfaceInput.h") && __has_include("platform/Button.h")
#define QV_HAVE_INTERFACE 1
#include "platform/Button.h"
#include "platform/InterfaceInput.h"
#endif

namespace qv {

#ifdef QV_HAVE_INTERFACE
bool PressButton(Engine&, GameObject& go, std::string* why) {
    Button* button = go.GetComponent<Button>();
    if (!button) {
        if (why) *why = go.Path() + ": not a button (it has no Button component)";
        return false;
    }
    return InterfaceInput::ClickButton(*button, why);
}

bool ButtonPressable(Engine&, GameObject& go) {
    Button* button = go.GetComponent<Button>();
    return button && !go.destroyed() && go.activeInHierarchy() && button->enabled() && button->interactable;
}
#else
bool PressButton(Engine&, GameObject&, std::string* why) {
    if (why) *why = "interface not available";
    return false;
}

bool ButtonPressable(Engine&, GameObject&) { return false; }
#endif

}  // namespace qv
