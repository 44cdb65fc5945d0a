#pragma once
// Routes the pointer's presses and releases (canvas reference pixels) to interface buttons in the
// engine's input phase. A press and a release on the same button click it. Only the topmost shown
// element counts: a shown, interactable, enabled Button is hit; hidden, disabled or
// non-interactable buttons let the pointer through; a raycast-target Image that is not part of a
// button stops it. Topmost = drawn last (canvases by sortingOrder, then depth-first, siblings in order).
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace qv {

class Button;

class InterfaceInput {
  public:
    // Makes the router of this engine and registers its input-phase hook; the engine keeps it
    // alive for its whole life. A second call returns the same router.
    static InterfaceInput& Install(Engine& engine);
    // The installed router, or null.
    static InterfaceInput* Of(const Engine& engine);

    // The button a click at this point would hit (null: none, or blocked by an element above).
    Button* HitTest(Vec2 canvasPoint) const;
    // The topmost element at the point that takes the pointer (a button or a raycast-target image).
    GameObject* ElementAt(Vec2 canvasPoint) const;
    // True when the point is over an element that takes the pointer, so the game should ignore it.
    bool IsOverInterface(Vec2 canvasPoint) const { return ElementAt(canvasPoint) != nullptr; }
    // A click could reach the button now: it is shown, enabled and interactable, has a size, and
    // some part of it (its centre or a point halfway to a corner) is not covered by an element above.
    bool Reachable(const Button& button) const;
    // Buttons with a RectTransform on shown objects of shown canvases, in drawing order (the
    // only ones a click can reach; whether one is covered is for Reachable to say).
    std::vector<Button*> ShownButtons() const;
    // Whether ShownButtons() holds the button, found from the button up without walking the
    // interface: the first button of its object, with a RectTransform, under an enabled root
    // canvas shown in the hierarchy through active, living objects whose canvases are enabled.
    static bool InShownButtons(const Button& button);
    // Press and release at the point now; returns whether a button was clicked.
    bool ClickAt(Vec2 canvasPoint);
    // Clicks a button as the driver's "click PATH" does: fails with a reason when the button is
    // not shown or not interactable.
    static bool ClickButton(Button& button, std::string* why);

    // Lets go of the button under the current press without clicking it (a drag that scrolls a
    // list); the press stays captured by the interface until its release.
    void CancelPress();

    // The current press began over the interface (true until its release).
    bool pointerCaptured() const { return captured_; }
    // When set, engine.input().pointerHeld reads false while the press is captured.
    bool swallowHeldOnInterface = false;
    // While this says yes (a run in play), a button whose panel was shown less than
    // kNewPanelGuardSeconds ago takes no press, so a tap meant for the run cannot choose on a panel
    // the player has not seen yet. (A press begun before it opened never clicks it anyway: a click
    // is a press and a release on the same button.)
    std::function<bool()> guardsNewPanels;
    static constexpr double kNewPanelGuardSeconds = 0.3;

    void HandleEvents();  // the input-phase hook

  private:
    explicit InterfaceInput(Engine& e) : engine_(e) {}
    bool JustShown(const GameObject& go) const;
    Engine& engine_;
    CompRef<Button> pressed_;
    bool captured_ = false;
};

}  // namespace qv
