#pragma once
// A line of text in the world (a sign, a label on a prop): the back end draws it centred on the
// transform, `fontSize` world units high, in `sortingOrder` among the sprites and particles, turned
// and scaled with its object.
#include <string>

#include "platform/core/Object.h"

namespace qv {

class WorldText : public Component {
    QV_COMPONENT(WorldText)
  public:
    std::string text;  // UTF-8, one line
    QV_FIELD(text);
    FontRef font;  // empty: the interface's default font
    QV_FIELD(font);
    float fontSize = 0.5f;  // world units
    QV_FIELD(fontSize, qv::InRange(0.01, 20));
    Color color{1, 1, 1, 1};
    QV_FIELD(color);
    int sortingOrder = 0;
    QV_FIELD(sortingOrder);
    bool outline = false;
    QV_FIELD(outline);
    Color outlineColor{0.114f, 0.102f, 0.169f, 1};
    QV_FIELD(outlineColor);
    float outlineWidth = 0.03f;  // world units
    QV_FIELD(outlineWidth, qv::InRange(0, 1));
};

}  // namespace qv
