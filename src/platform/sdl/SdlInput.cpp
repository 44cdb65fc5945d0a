// The back end's input: window events, mouse, touch, keys and gamepads to the engine, through the
// letterbox.
#include <optional>

#include "platform/core/Engine.h"
#include "platform/sdl/DrawGeometry.h"
#include "platform/sdl/SdlBackend.h"

namespace qv {

// Turns SDL's event queue into calls on the engine. PumpEvents is the entry point: it attaches the
// engine, brings text input in step with what the engine wants, then drains the queue and hands
// gamepad events to PadEvent. Mouse and touch positions pass through the letterbox into canvas
// coordinates before the engine sees them. Mouse button, space bar and fingers are merged into one
// held pointer, and d-pad and left stick into one set of direction keys, so both merges depend on
// state kept between events. SetPaused clears that state when the window loses focus or is
// minimised.
Vec2 SdlBackend::WindowToCanvas(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    return qv::WindowToCanvas(letterbox_, {x, y}, ww, wh);
}

// Has to follow every change to one of the three sources. The pointer counts as held until the
// last source lets go: with the mouse button and space both down, releasing the mouse still
// reports true.
void SdlBackend::UpdateHeld(Engine& engine) {
    engine.SetPointerHeld(mouseHeld_ || spaceHeld_ || !fingers_.empty());
}

namespace {
// Keyboard keys the game listens to, besides space (the pointer) and F11 (full screen).
std::optional<InputKey> KeyOf(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_ESCAPE:
            return InputKey::Escape;
        case SDLK_UP:
            return InputKey::Up;
        case SDLK_DOWN:
            return InputKey::Down;
        case SDLK_LEFT:
            return InputKey::Left;
        case SDLK_RIGHT:
            return InputKey::Right;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return InputKey::Enter;
        case SDLK_p:
            return InputKey::P;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return InputKey::Shift;
        case SDLK_BACKSPACE:
            return InputKey::Backspace;
        default:
            // Callers drop a key that has no mapping, so it never reaches the engine.
            return std::nullopt;
    }
}

std::optional<InputKey> PadKeyOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return InputKey::PadA;
        case SDL_CONTROLLER_BUTTON_B:
            return InputKey::PadB;
        case SDL_CONTROLLER_BUTTON_X:
            return InputKey::PadX;
        case SDL_CONTROLLER_BUTTON_Y:
            return InputKey::PadY;
        case SDL_CONTROLLER_BUTTON_START:
            return InputKey::PadStart;
        case SDL_CONTROLLER_BUTTON_BACK:
            return InputKey::PadBack;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return InputKey::PadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return InputKey::PadRightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return InputKey::PadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return InputKey::PadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return InputKey::PadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return InputKey::PadRight;
        default:
            return std::nullopt;
    }
}

// The position in this table is the direction number used throughout: 0 up, 1 down, 2 left, 3
// right. dpad_, stick_ and the numbers passed in PadEvent rely on the same order.
constexpr InputKey kPadDirections[4] = {InputKey::PadUp, InputKey::PadDown, InputKey::PadLeft,
                                        InputKey::PadRight};
// Axis values past which a stick or trigger counts as pressed, and back under which it is let go.
constexpr int kAxisPress = 20000, kAxisRelease = 12000;
}  // namespace

// Records the state of one source and reports the two combined. If the d-pad and the stick both
// hold up and the stick springs back, stick_[0] turns false but dpad_[0] keeps the key pressed.
void SdlBackend::SetPadDirection(Engine& engine, int direction, bool dpad, bool held) {
    auto& mine = dpad ? dpad_ : stick_;
    const auto i = static_cast<std::size_t>(direction);
    // A moving stick sends a stream of axis events; those that do not change the pressed state
    // stop here.
    if (mine[i] == held) return;
    mine[i] = held;
    engine.SetKey(kPadDirections[i], dpad_[i] || stick_[i]);
}

// Lets go of every engine key, the keyboard's included, not just those of one pad. The loop needs
// the key values to run from 0 to kInputKeyCount - 1.
void SdlBackend::ReleaseKeys(Engine& engine) {
    for (std::size_t i = 0; i < kInputKeyCount; ++i) engine.SetKey(static_cast<InputKey>(i), false);
    // The remembered pad state has to be cleared along with the keys. A direction left marked as
    // held would make SetPadDirection take the next press for no change and drop it.
    dpad_ = {};
    stick_ = {};
    triggers_ = {};
}

void SdlBackend::PadEvent(Engine& engine, const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device, `which` is a device index, while removal reports an instance
            // id. The id is therefore read from the opened pad and used as the map key, so that
            // the removal can find it.
            if (SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which)) {
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                // Opening a controller that is already open only adds a reference, so the close
                // gives back that one and the pointer in the map stays valid.
                if (pads_.count(id))
                    SDL_GameControllerClose(pad);  // already open (seen at start and as an event)
                else
                    pads_[id] = pad;
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(ev.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
                // Its buttons can no longer come up: let go of everything it held.
                ReleaseKeys(engine);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
            const auto key = PadKeyOf(ev.cbutton.button);
            if (!key) break;
            // Needs the four direction keys to have consecutive values in the order of
            // kPadDirections: PadUp gives 0 and PadRight 3. Anything outside 0 to 3 is an ordinary
            // button and goes straight to the engine.
            const int dir = static_cast<int>(*key) - static_cast<int>(InputKey::PadUp);
            if (dir >= 0 && dir < 4)
                SetPadDirection(engine, dir, true, down);
            else
                engine.SetKey(*key, down);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const int v = ev.caxis.value;
            // Two thresholds keep a value hovering near one limit from flickering. Starting
            // released, 15000 does nothing and 20001 presses; falling back to 15000 keeps it
            // pressed, and 12000 lets go.
            auto past = [&](bool was, int value) { return was ? value > kAxisRelease : value > kAxisPress; };
            switch (ev.caxis.axis) {
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
                    const bool left = ev.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
                    bool& was = triggers_[left ? 0 : 1];
                    const bool now = past(was, v);
                    if (now != was) {
                        was = now;
                        engine.SetKey(left ? InputKey::PadLeftTrigger : InputKey::PadRightTrigger, now);
                    }
                    break;
                }
                case SDL_CONTROLLER_AXIS_LEFTY:  // y grows downwards
                    // Both directions are tested on each event, so a swing from -25000 to 25000 in
                    // one step releases up and presses down. A full push up of -32768 negates to
                    // 32768, which fits because v is an int.
                    SetPadDirection(engine, 0, false, past(stick_[0], -v));
                    SetPadDirection(engine, 1, false, past(stick_[1], v));
                    break;
                case SDL_CONTROLLER_AXIS_LEFTX:
                    SetPadDirection(engine, 2, false, past(stick_[2], -v));
                    SetPadDirection(engine, 3, false, past(stick_[3], v));
                    break;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
}

void SdlBackend::SetPaused(Engine& engine, bool paused) {
    // Losing focus and being minimised can both arrive for the same departure; only the first gets
    // through.
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        // A release while away is never seen: let go of everything held.
        mouseHeld_ = spaceHeld_ = false;
        fingers_.clear();
        UpdateHeld(engine);
        ReleaseKeys(engine);
    }
    // Comes after the releases, so the engine has been told that nothing is held before it hears
    // of the pause. Nothing is pressed again on return.
    engine.RaiseApplicationPause(paused);
}

void SdlBackend::PumpEvents(Engine& engine) {
    // Returns at once when this engine is already attached, so calling it on every pump costs
    // little.
    Attach(engine);
    // The system's text input (an input method, a phone's or a page's keyboard) is on only while a
    // text field asks for it; otherwise keys are the game's alone.
    if (engine.textInputWanted() != typing_) {
        typing_ = engine.textInputWanted();
        if (typing_) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
            // With typing_ now false, later editing events are ignored, so an unfinished
            // composition has to be cleared here.
            engine.SetTextComposing("");
        }
    }
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        SetPaused(engine, true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                        SetPaused(engine, false);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // Done as the event is met, so pointer events later in the queue are
                        // converted with the new letterbox.
                        UpdateLetterbox();
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        quit_ = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                // Held keys repeat in the focus's own rhythm, not the system's.
                // Backspace repeats as the system's does while typing; nothing else does.
                if (ev.key.repeat && !(typing_ && ev.key.keysym.sym == SDLK_BACKSPACE)) break;
                // Only Backspace while typing gets this far as a repeat. The release followed by a
                // press turns each repeat into a fresh key press.
                if (ev.key.repeat) {
                    engine.SetKey(InputKey::Backspace, false);
                    engine.SetKey(InputKey::Backspace, true);
                    break;
                }
                // While typing, the space bar types a space (a text event) instead of holding.
                if (ev.key.keysym.sym == SDLK_SPACE && typing_) break;
                if (ev.key.keysym.sym == SDLK_SPACE) {
                    spaceHeld_ = true;
                    UpdateHeld(engine);
                } else if (ev.key.keysym.sym == SDLK_F11) {
                    // Repeats were dropped above, so holding F11 switches once.
                    SetFullscreen(!fullscreen_);
                } else if (const auto key = KeyOf(ev.key.keysym.sym)) {
                    engine.SetKey(*key, true);
                }
                break;
            case SDL_TEXTINPUT:
                if (typing_) engine.TypeText(ev.text.text);
                // Committed text ends the composition; left in place, the preview would stand
                // beside the typed text.
                engine.SetTextComposing("");
                break;
            case SDL_TEXTEDITING:
                if (typing_) engine.SetTextComposing(ev.edit.text);
                break;
            case SDL_KEYUP:
                if (ev.key.keysym.sym == SDLK_SPACE) {
                    // Not tied to typing_: a space held since before a text field opened must
                    // still be let go.
                    spaceHeld_ = false;
                    UpdateHeld(engine);
                } else if (const auto key = KeyOf(ev.key.keysym.sym)) {
                    engine.SetKey(*key, false);
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
            case SDL_CONTROLLERAXISMOTION:
                PadEvent(engine, ev);
                break;
            case SDL_MOUSEMOTION:
                // Mouse events made from touches are skipped, since the finger events already
                // report them.
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                engine.input().pointerPosition =
                    WindowToCanvas(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
                break;
            case SDL_MOUSEWHEEL:
                // A flipped wheel reports the opposite sign, so -1 becomes 1 and the engine gets
                // one convention.
                engine.AddScrollWheel(static_cast<float>(
                    ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y));
                break;
            case SDL_FINGERMOTION: {
                int ww = 1, wh = 1;
                SDL_GetWindowSize(window_, &ww, &wh);
                // Finger positions are fractions of the window, so they are scaled up first: 0.5
                // across a window 1280 wide is 640. With several fingers down, the last one to
                // move sets the position.
                engine.input().pointerPosition = WindowToCanvas(ev.tfinger.x * static_cast<float>(ww),
                                                                ev.tfinger.y * static_cast<float>(wh));
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
                const Vec2 p =
                    WindowToCanvas(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
                engine.input().pointerPosition = p;
                // A press and release within one pump leave mouseHeld_ false at the end; the
                // pushed events keep both, each with its own position.
                engine.PushPointerEvent({p, down});
                mouseHeld_ = down;
                UpdateHeld(engine);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP: {
                const bool down = ev.type == SDL_FINGERDOWN;
                int ww = 1, wh = 1;
                SDL_GetWindowSize(window_, &ww, &wh);
                const Vec2 p = WindowToCanvas(ev.tfinger.x * static_cast<float>(ww),
                                              ev.tfinger.y * static_cast<float>(wh));
                engine.input().pointerPosition = p;
                engine.PushPointerEvent({p, down});
                if (down)
                    fingers_.insert(ev.tfinger.fingerId);
                else
                    fingers_.erase(ev.tfinger.fingerId);
                // Fingers are tracked by id, so lifting one of two keeps the pointer held. Lifting
                // a finger that a pause has already cleared erases nothing.
                UpdateHeld(engine);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace qv
