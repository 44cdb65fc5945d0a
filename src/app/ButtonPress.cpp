#include "app/ButtonPress.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceInput.h"
#include "platform/ui/RectTransform.h"

namespace qv {

namespace {

// A press at the button's centre goes through the same hit test as a real pointer's: the topmost
// element there that takes the pointer must be the button or a part of it. Returns what is wrong
// (empty when a player could press it).
std::string WhyNotReachable(Engine& engine, Button& button) {
    const GameObject& go = *button.gameObject();
    const InterfaceInput* input = InterfaceInput::Of(engine);
    if (!input) return "the program has no interface input";
    const RectTransform* rt = go.GetComponent<RectTransform>();
    if (!rt) return "not on a canvas (it has no RectTransform)";
    const Rect r = rt->CanvasRect();
    if (r.w <= 0 || r.h <= 0) return "has no size on screen";
    const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    if (input->HitTest(centre) == &button) return "";
    const GameObject* top = input->ElementAt(centre);
    if (!top) return "nothing takes the pointer at its centre";
    return "covered at its centre by " + top->Path();
}

}  // namespace

bool PressButton(Engine& engine, GameObject& go, std::string* why) {
    Button* button = go.GetComponent<Button>();
    if (!button) {
        if (why) *why = go.Path() + ": not a button (it has no Button component)";
        return false;
    }
    // Shown, enabled and interactable first: those reasons say more than "covered".
    if (!go.activeInHierarchy() || !Canvas::IsShown(go) || !button->enabled() || !button->interactable)
        return InterfaceInput::ClickButton(*button, why);
    if (const std::string reason = WhyNotReachable(engine, *button); !reason.empty()) {
        if (why) *why = go.Path() + ": " + reason;
        return false;
    }
    return InterfaceInput::ClickButton(*button, why);
}

bool ButtonPressable(Engine& engine, GameObject& go) {
    Button* button = go.GetComponent<Button>();
    return button && go.activeInHierarchy() && Canvas::IsShown(go) && button->enabled() &&
           button->interactable && WhyNotReachable(engine, *button).empty();
}

}  // namespace qv
