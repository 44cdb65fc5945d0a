#pragma once
// What a finger and an eye meet in an interface tree: every shown button with its rect and every
// shown, non-empty text with the size it is drawn at, in canvas reference pixels. The phone
// layout's checks (native and in the browser) compare these with the screen's points.
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Rect.h"

namespace qv {

struct ShownElement {
    std::string path;  // from the root given, "Root/Child/..."
    Rect rect;         // on the canvas
    bool button = false;
    float fontSize = 0;  // texts: the smallest size it may be drawn at, scales applied
    std::string text;
};

std::vector<ShownElement> ShownElements(const GameObject& root);

}  // namespace qv
