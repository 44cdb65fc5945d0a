#include "app/Window.h"

namespace qv {

// WINDOW BACK END: once platform/sdl/SdlBackend.h is on main, wrap SdlBackend::Create here
// (BackendOptions from WindowOptions; PumpEvents, quitRequested, Render, SaveScreenshot forward).
std::unique_ptr<Window> Window::Open(const WindowOptions&, std::string* error) {
    if (error) *error = "this build has no window back end yet";
    return nullptr;
}

}  // namespace qv
