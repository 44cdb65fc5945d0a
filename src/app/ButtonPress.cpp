#include "app/ButtonPress.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InterfaceInput.h"

namespace qv {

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
    return button && Canvas::IsShown(go) && button->enabled() && button->interactable;
}

}  // namespace qv
