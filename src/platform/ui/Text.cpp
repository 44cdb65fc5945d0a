#include "platform/ui/Text.h"

namespace qv {

void Text::Describe(TypeBuilder<Text>& t) {
    t.field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap)
        .field("outline", &Text::outline)
        .field("outlineColor", &Text::outlineColor)
        .field("outlineWidth", &Text::outlineWidth)
        .field("lineSpacing", &Text::lineSpacing);
}

}  // namespace qv
