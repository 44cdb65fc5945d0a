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
    std::string text;   // UTF-8
    FontRef font;       // empty: the interface's default font
    int fontSize = 36;  // reference pixels
    Color color{1, 1, 1, 1};
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;     // break lines at the rect's width; else one line per '\n'
    bool outline = true;  // the interface style: white text with an ink outline
    Color outlineColor{0.114f, 0.102f, 0.169f, 1};
    float outlineWidth = 3;  // reference pixels
    float lineSpacing = 1;

    static void Describe(TypeBuilder<Text>& t);
};

}  // namespace qv
