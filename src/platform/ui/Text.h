#pragma once
// A text in the interface, drawn by the back end inside its RectTransform's rect.
#include <string>

#include "platform/core/Object.h"

namespace qv {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

}  // namespace qv

QV_ENUM_NAMES(qv::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
              "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")

namespace qv {

class Text : public Component {
    QV_COMPONENT(Text)
  public:
    std::string text;  // UTF-8
    QV_FIELD(text);
    FontRef font;  // empty: the interface's default font
    QV_FIELD(font);
    int fontSize = 36;  // reference pixels
    QV_FIELD(fontSize);
    Color color{1, 1, 1, 1};
    QV_FIELD(color);
    TextAnchor alignment = TextAnchor::MiddleCenter;
    QV_FIELD(alignment);
    bool wrap = true;  // break lines at the rect's width; else one line per '\n'
    QV_FIELD(wrap);
    bool outline = true;  // the interface style: white text with an ink outline
    QV_FIELD(outline);
    Color outlineColor{0.114f, 0.102f, 0.169f, 1};
    QV_FIELD(outlineColor);
    float outlineWidth = 3;  // reference pixels
    QV_FIELD(outlineWidth);
    float lineSpacing = 1;
    QV_FIELD(lineSpacing);
    // Above 0: a text that does not fit its rect at fontSize (too wide, too tall, or a word cut
    // between its letters) is drawn at the largest size down to this one at which it fits. For
    // texts filled in at run time (names, levels, explanations), whose longest form the layout
    // cannot know.
    int minFontSize = 0;
    QV_FIELD(minFontSize, ::qv::AtLeast(0));
};

}  // namespace qv
