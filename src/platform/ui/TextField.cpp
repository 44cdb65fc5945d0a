/*
 * Edits one line of text a frame at a time and draws it with the caret and any unfinished
 * composition. Update feeds typed text through Insert, then handles Backspace, arrows and Enter,
 * and Show turns value and caret_ into the string given to the Text. The caret counts characters
 * while the strings hold bytes, so each cut goes through Utf8Offset.
 */
#include "platform/ui/TextField.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Utf8.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace qv {

QV_DEFINE_FIELDS(TextField);

void TextField::SetValue(const std::string& utf8) {
    value = CleanUtf8(utf8, maxCharacters);
    caret_ = Utf8Length(value);
    Show();
}

void TextField::OnEnable() {
    caret_ = Utf8Length(value);
    // What is typed right after the field appears (before its first step) reaches it.
    engine().WantTextInput();
    Show();
}

void TextField::Insert(const std::string& utf8) {
    // Only the room left is taken: with a bound of 32 and 30 characters held, a paste of five adds
    // two.
    const int room = maxCharacters - Utf8Length(value);
    if (room <= 0) return;
    const std::string add = CleanUtf8(utf8, room);
    value.insert(Utf8Offset(value, caret_), add);
    caret_ += Utf8Length(add);
}

void TextField::Update() {
    if (!Canvas::IsShown(*gameObject())) return;
    engine().WantTextInput();
    InputState& in = engine().input();
    // The value is public and may have been shortened since the last frame, so the caret is pulled
    // back first.
    caret_ = std::min(caret_, Utf8Length(value));
    if (!in.textTyped.empty()) Insert(in.textTyped);
    if (in.KeyDown(InputKey::Backspace) && caret_ > 0) {
        const std::size_t from = Utf8Offset(value, caret_ - 1);
        value.erase(from, Utf8Offset(value, caret_) - from);
        --caret_;
    }
    if (in.KeyDown(InputKey::Left) && caret_ > 0) --caret_;
    if (in.KeyDown(InputKey::Right) && caret_ < Utf8Length(value)) ++caret_;
    Show();
    // Enter comes last, so the button's action finds this frame's typing already in the value.
    if (in.KeyDown(InputKey::Enter))
        if (Button* accept = acceptButton.get(); accept && accept->interactable) accept->Click();
}

void TextField::Show() {
    Text* t = text.get();
    if (!t) return;
    // The composition stands where it will go, the caret after it.
    const std::string composing =
        Canvas::IsShown(*gameObject()) ? CleanUtf8(engine().input().textComposing, 64) : std::string();
    std::string before = value.substr(0, Utf8Offset(value, caret_)) + composing;
    std::string after = value.substr(Utf8Offset(value, caret_));
    if (shownCharacters > 0) {
        // The caret stays in view: the end of what stands before it, then what follows, to the bound.
        const int n = Utf8Length(before);
        // One place goes to the "…": with a bound of 10 and 14 characters before the caret, the
        // last 9 are kept.
        if (n > shownCharacters) before = "…" + before.substr(Utf8Offset(before, n - shownCharacters + 1));
        const int room = std::max(0, shownCharacters - Utf8Length(before));
        if (Utf8Length(after) > room)
            after = room > 0 ? after.substr(0, Utf8Offset(after, room - 1)) + "…" : "";
    }
    std::string s = before + "|" + after;
    if (s != shown_) {
        shown_ = s;
        t->text = std::move(s);
    }
}

}  // namespace qv
