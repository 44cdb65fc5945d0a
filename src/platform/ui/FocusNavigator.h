#pragma once
// The keyboard and gamepad focus over the interface's buttons. The arrows and the D-pad move it
// by layout to the nearest button in that direction; Enter or pad A presses it (down, then the
// click on release, as the pointer does). Only buttons a click could reach take the focus, so a
// panel shown over others keeps it inside; when the panel closes, the focus returns to the button
// it covered. Inside a ScrollList, moving past the last shown item scrolls the next one into view.
//
// Pad A has two meanings: with a button to press it presses it, with none (a run in play) it holds
// like the pointer, until released. The focus is drawn as a frame (the sprite `ui_focus_frame`)
// once the player uses a key or the pad, and hidden again by a press of the mouse or a finger.
#include <vector>

#include "platform/core/InputKeys.h"
#include "platform/core/Object.h"
#include "platform/core/Rect.h"

namespace qv {

class Button;
class InterfaceInput;
class ScrollList;

class FocusNavigator {
  public:
    // Makes the navigator of this engine and registers its input and drawing hooks (after the
    // pointer's router, which it needs). A second call returns the same navigator.
    static FocusNavigator& Install(Engine& engine);
    static FocusNavigator* Of(const Engine& engine);

    // Buttons the focus may rest on now, in layout order: top to bottom, then left to right.
    std::vector<Button*> Candidates() const;
    bool IsCandidate(const Button& b) const;
    // The focused button (null: none to focus now).
    Button* focused() const { return focus_.get(); }
    // The frame is shown (the player is using keys or the pad).
    bool visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    // Puts the focus on a button (a candidate), keeping nothing of the one before.
    void Focus(Button* b);
    // Moves the focus one step in a direction (Up, Down, Left or Right).
    void Move(InputAction direction);
    // The way back (a KeyShortcut for Back) of the topmost panel that has one a click reaches now.
    Button* TopmostBackButton() const;

    // Seconds a held direction waits before it repeats, and between repeats.
    static constexpr float kRepeatDelay = 0.4f, kRepeatEvery = 0.12f;
    // Seconds a press of Enter or pad A is ignored after a panel took the focus, so a press meant
    // for the run (pad A pressed again just as the card panel opens) does not choose for the player.
    static constexpr float kPanelGuard = 0.25f;
    // Reference pixels the frame stands outside the button.
    static constexpr float kFrameOutset = 14;

  private:
    explicit FocusNavigator(Engine& e) : engine_(e) {}
    void HandleInput();
    void UpdateFrame();
    // Keeps the focus on a candidate: after a panel opened, closed or a list scrolled.
    void Refresh();
    Button* Default(const std::vector<Button*>& candidates) const;
    bool AnyPossibleCandidate() const;
    // Down/Up inside a scrolling list; false when the focus is not in one or the list has no
    // further item to go to.
    bool MoveInList(InputAction direction);
    ScrollList* ListOf(GameObject& go, GameObject** item) const;
    void StartPress();
    void FinishPress();

    Engine& engine_;
    InterfaceInput* router_ = nullptr;
    CompRef<Button> focus_;
    Rect focusRect_;
    // Buttons that had the focus when a panel covered them, newest last.
    std::vector<CompRef<Button>> covered_;
    bool visible_ = false;
    CompRef<Button> pressing_;      // pressed by Enter or pad A, clicked on release
    bool padHoldsPointer_ = false;  // pad A went down with nothing to press
    InputAction repeatDirection_ = InputAction::Count;
    float repeatTimer_ = 0;
    float confirmGuard_ = 0;
    ObjRef frame_;  // the drawn frame, made when first shown
};

}  // namespace qv
