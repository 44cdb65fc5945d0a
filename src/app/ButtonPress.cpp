#include "app/ButtonPress.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceInput.h"
#include "platform/ui/RectTransform.h"

namespace qv {

namespace {

// A canvas drawn above the button's whose root catches every touch (a screen-filling image that
// is a touch target, as a break or a modal screen has): a player cannot reach the button.
const Canvas* CoveringCanvas(const Engine& engine, const GameObject& go) {
    const Canvas* own = Canvas::Of(go);
    const auto order = Canvas::InDrawOrder(engine);
    auto at = std::find(order.begin(), order.end(), own);
    if (at == order.end()) return nullptr;
    for (auto it = at + 1; it != order.end(); ++it) {
        const GameObject& root = *(*it)->gameObject();
        const Image* image = root.GetComponent<Image>();
        const RectTransform* rect = root.GetComponent<RectTransform>();
        if (image && image->enabled() && image->raycastTarget && rect && rect->anchorMin == Vec2{0, 0} &&
            rect->anchorMax == Vec2{1, 1})
            return *it;
    }
    return nullptr;
}

}  // namespace

bool PressButton(Engine& engine, GameObject& go, std::string* why) {
    Button* button = go.GetComponent<Button>();
    if (!button) {
        if (why) *why = go.Path() + ": not a button (it has no Button component)";
        return false;
    }
    if (const Canvas* cover = CoveringCanvas(engine, go)) {
        if (why) *why = go.Path() + ": covered by " + cover->gameObject()->Path();
        return false;
    }
    return InterfaceInput::ClickButton(*button, why);
}

bool ButtonPressable(Engine& engine, GameObject& go) {
    Button* button = go.GetComponent<Button>();
    return button && Canvas::IsShown(go) && button->enabled() && button->interactable &&
           !CoveringCanvas(engine, go);
}

}  // namespace qv
