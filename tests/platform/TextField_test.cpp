// Typing into a text field: whole characters kept to the bound in any script, control characters
// and broken sequences refused, Backspace and the caret by character, an input method's composition
// shown but not typed, Enter accepting while the focus leaves it to the field, Esc still the panel's
// way back. Also the checks of a typed display name and server address.
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Utf8.h"
#include "platform/services/PlayerSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusHint.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITypes.h"
#include "support/Frames.h"

namespace qv {
namespace {

using qv::test::kFrame;

// Builds one panel holding a text field, an Ok button and a Cancel button, and logs clicks by
// button name, so a test can type, press keys and then compare the field's value, the text it
// shows and the clicks.
class TextFieldTest : public ::testing::Test {
  protected:
    TextFieldTest() {
        RegisterUITypes();
        FocusNavigator::Install(e);
        GameObject* canvas = e.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        // The field and both buttons are children of this panel, so switching it off hides them
        // together.
        panel = Element("Panel", canvas, {0, 0, 1920, 1080});
        panel->AddComponent<Image>();
        GameObject* f = Element("Field", panel, {100, 500, 800, 100});
        shown = Element("Value", f, {100, 500, 800, 100})->AddComponent<Text>();
        field = f->AddComponent<TextField>();
        field->text = CompRef<Text>(shown);
        ok = MakeButton("Ok", {100, 100, 300, 100});
        cancel = MakeButton("Cancel", {500, 100, 300, 100});
        cancel->gameObject()->AddComponent<KeyShortcut>()->action = InputAction::Back;
        // The focus starts on Cancel: Enter must still accept, not cancel.
        cancel->gameObject()->AddComponent<FocusHint>()->first = true;
        field->acceptButton = CompRef<Button>(ok);
        Step();
    }
    // Anchors and pivot are all at {0, 0}, so the rect's x and y are a plain offset from the
    // parent's corner and its w and h are the real size.
    GameObject* Element(const std::string& name, GameObject* parent, Rect r) {
        GameObject* go = e.CreateObject(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.w, r.h};
        return go;
    }
    Button* MakeButton(const std::string& name, Rect r) {
        GameObject* go = Element(name, panel, r);
        go->AddComponent<Image>();
        Button* b = go->AddComponent<Button>();
        // The name is captured by value: it may refer to a temporary string that is gone once the
        // button is made, while the listener runs much later.
        b->AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) e.Step(kFrame);
    }
    // Press and release both come before the step, so the key is already up when the frame runs;
    // the press must still count.
    void Tap(InputKey k) {
        e.SetKey(k, true);
        e.SetKey(k, false);
        Step();
    }
    // The whole string arrives in one frame, as an input method delivers a commit, so one call may
    // carry several characters.
    void Type(const std::string& s) {
        e.TypeText(s);
        Step();
    }

    Engine e;
    GameObject* panel = nullptr;
    Text* shown = nullptr;
    TextField* field = nullptr;
    Button* ok = nullptr;
    Button* cancel = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(TextFieldTest, KeepsWholeCharactersToItsBoundAndRefusesControlCharacters) {
    // Pieces are typed one per frame. The half character "\xe4\xb8" is dropped, not kept to join
    // the next piece. Of "\x1b[2J" the escape byte goes but the printable "[2J" stays, and
    // "\xc2\x85" is a control character of two bytes.
    const struct {
        const char* name;
        std::vector<std::string> typed;
        int most;
        std::string value;
    } cases[] = {
        {"latin", {"Ann ", "Smith"}, 24, "Ann Smith"},
        {"hangul and han by an input method", {"김민준", "王"}, 24, "김민준王"},
        {"cut between characters, not bytes", {"日本語テスト"}, 4, "日本語テ"},
        {"a character outside the basic plane", {"😀", "x"}, 1, "😀"},
        {"control characters and escapes dropped", {"a\tb\x1b[2J", "\n", "c\x7f\xc2\x85"}, 24, "ab[2Jc"},
        {"broken and overlong sequences dropped", {"\xe4\xb8", "ok\xc0\xaf", "\xed\xa0\x80!"}, 24, "ok!"},
        {"Romanian letters", {"Ștefan Țurcanu"}, 24, "Ștefan Țurcanu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field->maxCharacters = c.most;
        field->SetValue("");
        Step();
        for (const std::string& t : c.typed) Type(t);
        EXPECT_EQ(field->value, c.value);
        // The caret bar follows the last character and does not count towards the bound: four
        // characters are kept and shown with the bar after them.
        EXPECT_EQ(shown->text, c.value + "|");
    }
}

// Each of these syllables takes three bytes, so a step or deletion by byte would leave a broken
// sequence. The caret goes from 2 to 1, X lands there, and the caret moves on to 2.
TEST_F(TextFieldTest, BackspaceAndTheArrowsWorkByCharacter) {
    Type("가나다");
    Tap(InputKey::Backspace);
    EXPECT_EQ(field->value, "가나");
    Tap(InputKey::Left);
    Type("X");
    EXPECT_EQ(field->value, "가X나");
    EXPECT_EQ(shown->text, "가X|나");
    Tap(InputKey::Left);
    Tap(InputKey::Left);
    Tap(InputKey::Left);  // past the start: stays there
    Tap(InputKey::Backspace);
    EXPECT_EQ(field->value, "가X나");
    // One Right reaches position 1 because the extra Left was not remembered, so this Backspace
    // removes the first syllable.
    Tap(InputKey::Right);
    Tap(InputKey::Backspace);
    EXPECT_EQ(field->value, "X나");
}

// The ellipsis uses one of the ten places and the caret bar none: nine characters of the value are
// seen at either end. The value has 29 characters, so 25 steps left put the caret at 4, after
// "http".
TEST_F(TextFieldTest, ALongValueShowsThePartAroundTheCaret) {
    field->maxCharacters = 200;
    field->shownCharacters = 10;
    Type("http://games.example.org:8080");
    EXPECT_EQ(shown->text, "….org:8080|");
    for (int i = 0; i < 25; ++i) Tap(InputKey::Left);
    EXPECT_EQ(shown->text, "http|://ga…");
    EXPECT_EQ(field->value, "http://games.example.org:8080");
}

// Each composing string replaces the one before and leaves the value alone. The commit clears it
// and types the final syllable within the same frame, so the syllable shows once.
TEST_F(TextFieldTest, TheCompositionIsShownAtTheCaretUntilCommitted) {
    Type("Kim ");
    e.SetTextComposing("ㅁ");
    Step();
    EXPECT_EQ(field->value, "Kim ");
    EXPECT_EQ(shown->text, "Kim ㅁ|");
    e.SetTextComposing("민");
    Step();
    EXPECT_EQ(shown->text, "Kim 민|");
    e.SetTextComposing("");
    Type("민");
    EXPECT_EQ(field->value, "Kim 민");
    EXPECT_EQ(shown->text, "Kim 민|");
}

TEST_F(TextFieldTest, EnterAcceptsWhereverTheFocusIsAndEscIsThePanelsWayBack) {
    Type("Ann");
    Tap(InputKey::Enter);
    Step(2);
    EXPECT_EQ(clicks, std::vector<std::string>{"Ok"});
    // Emptied so that the next check sees what Escape alone clicked.
    clicks.clear();
    Tap(InputKey::Escape);
    EXPECT_EQ(clicks, std::vector<std::string>{"Cancel"});
}

TEST_F(TextFieldTest, TextTypedWithNoFieldShownIsDropped) {
    panel->SetActive(false);
    Step(2);
    EXPECT_FALSE(e.textInputAsked());
    // Typed and stepped while the panel is hidden, so the text must not be stored and turn up when
    // the field returns.
    e.TypeText("lost");
    Step();
    panel->SetActive(true);
    Step();
    EXPECT_TRUE(e.textInputWanted());
    EXPECT_EQ(field->value, "");
    // Typed right after the field appears (before its first step), it arrives.
    panel->SetActive(false);
    Step(2);
    panel->SetActive(true);
    e.TypeText("kept");
    Step();
    EXPECT_EQ(field->value, "kept");
}

// CutUtf8 is given bytes, CleanUtf8 characters. Seven bytes hold two three-byte syllables and one
// byte of the third, so the cut falls back to six. The tail "\xe4\xb8" goes although it fits in
// four bytes, because the character is incomplete.
TEST(Utf8, CutsBetweenWholeCharacters) {
    EXPECT_EQ(CutUtf8("가나다", 7), "가나");
    EXPECT_EQ(CutUtf8("ab\xe4\xb8", 4), "ab");
    EXPECT_EQ(Utf8Length("가a😀"), 3);
    EXPECT_EQ(CleanUtf8("가a😀", 2), "가a");
}

// An empty problem means the name is accepted. Outer white space is trimmed first, including the
// ideographic and no-break spaces, so blanks with a tab count as empty, not as a control
// character. A refused name is still handed back, uncut: 25 letters are too long and return whole.
TEST(PlayerSettingsChecks, DisplayNames) {
    const struct {
        const char* typed;
        const char* problem;
        const char* name;
    } cases[] = {
        {"  Ann Smith  ", "", "Ann Smith"},
        {"\xe3\x80\x80김민준\xc2\xa0", "", "김민준"},
        {"王小明", "", "王小明"},
        {"", "nameEmpty", ""},
        {"   \t ", "nameEmpty", ""},
        {"Ann\nSmith", "nameControl", "Ann\nSmith"},
        {"Ann\x1b[31m", "nameControl", "Ann\x1b[31m"},
        {"bad\xff", "nameControl", "bad\xff"},
        {"abcdefghijklmnopqrstuvwxy", "nameLong", "abcdefghijklmnopqrstuvwxy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string name;
        EXPECT_EQ(CheckDisplayName(c.typed, &name), c.problem);
        EXPECT_EQ(name, c.name);
    }
}

// The flag says whether https can be used; without it such an address gives urlTls. The scheme is
// matched in any case and written back in lower case. An empty address is accepted, and one
// without a scheme is refused even when its host and port look right.
TEST(PlayerSettingsChecks, ServerAddresses) {
    const struct {
        const char* typed;
        bool tls;
        const char* problem;
        const char* url;
    } cases[] = {
        {" http://127.0.0.1:8080 ", false, "", "http://127.0.0.1:8080"},
        {"HTTP://games.example:80/quorvid", false, "", "http://games.example:80/quorvid"},
        {"https://games.example", true, "", "https://games.example"},
        {"https://games.example", false, "urlTls", "https://games.example"},
        {"", false, "", ""},
        {"ftp://games.example", false, "urlScheme", "ftp://games.example"},
        {"file:///etc/passwd", false, "urlScheme", "file:///etc/passwd"},
        {"javascript:alert(1)", true, "urlScheme", "javascript:alert(1)"},
        {"games.example:8080", false, "urlScheme", "games.example:8080"},
        {"http://", false, "urlHost", "http://"},
        {"http://:8080", false, "urlHost", "http://:8080"},
        {"http://a b:80", false, "urlHost", "http://a b:80"},
        {"http://ex\x01ample", false, "urlHost", "http://ex\x01ample"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string url;
        EXPECT_EQ(CheckServicesUrl(c.typed, c.tls, &url), c.problem);
        EXPECT_EQ(url, c.url);
    }
}

}  // namespace
}  // namespace qv
