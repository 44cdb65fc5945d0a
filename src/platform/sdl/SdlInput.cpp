// The back end's input: window events, mouse, touch and keys to the engine, through the letterbox.
#include "platform/core/Engine.h"
#include "platform/sdl/DrawGeometry.h"
#include "platform/sdl/SdlBackend.h"

namespace qv {

Vec2 SdlBackend::WindowToCanvas(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    return qv::WindowToCanvas(letterbox_, {x, y}, ww, wh);
}

void SdlBackend::UpdateHeld(Engine& engine) {
    engine.SetPointerHeld(mouseHeld_ || spaceHeld_ || !fingers_.empty());
}

void SdlBackend::SetPaused(Engine& engine, bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        // A release while away is never seen: let go of everything held.
        mouseHeld_ = spaceHeld_ = false;
        fingers_.clear();
        UpdateHeld(engine);
    }
    engine.RaiseApplicationPause(paused);
}

void SdlBackend::PumpEvents(Engine& engine) {
    Attach(engine);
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
                if (ev.key.repeat) break;
                if (ev.key.keysym.sym == SDLK_SPACE) {
                    spaceHeld_ = true;
                    UpdateHeld(engine);
                } else if (ev.key.keysym.sym == SDLK_ESCAPE) {
                    engine.PressEscape();
                } else if (ev.key.keysym.sym == SDLK_F11) {
                    SetFullscreen(!fullscreen_);
                }
                break;
            case SDL_KEYUP:
                if (ev.key.keysym.sym == SDLK_SPACE) {
                    spaceHeld_ = false;
                    UpdateHeld(engine);
                }
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                engine.input().pointerPosition =
                    WindowToCanvas(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
                break;
            case SDL_MOUSEWHEEL:
                engine.AddScrollWheel(static_cast<float>(ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y));
                break;
            case SDL_FINGERMOTION: {
                int ww = 1, wh = 1;
                SDL_GetWindowSize(window_, &ww, &wh);
                engine.input().pointerPosition =
                    WindowToCanvas(ev.tfinger.x * static_cast<float>(ww), ev.tfinger.y * static_cast<float>(wh));
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
                const Vec2 p =
                    WindowToCanvas(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
                engine.input().pointerPosition = p;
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
                UpdateHeld(engine);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace qv
