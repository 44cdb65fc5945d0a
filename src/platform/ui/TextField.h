#pragma once
// A line of text the player types: the system's text input (an input method's composition shown
// at the caret until it is committed, so names in any script can be typed), Backspace, the arrows
// to move the caret, Enter to accept (it clicks `acceptButton`). Esc is the panel's way back, as
// everywhere. The value is kept to `maxCharacters` characters, cut only between whole characters;
// control characters are never taken. Takes typing while it is shown. Within one frame the text
// typed goes in before a Backspace takes a character out.
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

namespace qv {

class Button;
class Text;

class TextField : public Component {
    QV_COMPONENT(TextField)
  public:
    CompRef<Text> text;  // where the value, the composition and the caret are drawn
    QV_FIELD(text);
    CompRef<Button> acceptButton;  // pressed by Enter
    QV_FIELD(acceptButton);
    int maxCharacters = 32;
    QV_FIELD(maxCharacters, ::qv::InRange(1, 1000));
    std::string value;  // UTF-8
    QV_FIELD(value);
    // Above 0: at most this many characters are drawn, the part around the caret, the rest given
    // as "…" (a long address in a field one line high).
    int shownCharacters = 0;
    QV_FIELD(shownCharacters, ::qv::AtLeast(0));

    // Sets the value (cut to the bound and cleaned like typing) with the caret at its end.
    void SetValue(const std::string& utf8);
    int caret() const { return caret_; }

    void OnEnable() override;
    void Update() override;

  private:
    void Insert(const std::string& utf8);
    void Show();
    int caret_ = 0;  // in characters
    std::string shown_;
};

}  // namespace qv
