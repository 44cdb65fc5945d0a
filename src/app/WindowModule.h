#pragma once
// The window back end as a module of its own: SDL and the hundred libraries it pulls in are loaded
// only by a program that opens a window (or draws a screenshot), so a headless start, a bot run or
// a server's replay does not pay for them. Programs that link the back end in (the tests, the
// tools, the browser build) register it at start; the game program loads quorvid-window.so from
// beside itself or from its installed library folder.
#include <memory>
#include <string>

#include "app/Window.h"

namespace qv {

struct WindowModule {
    // The module and the program must come from the same build: both share the engine's classes.
    int abi = 0;
    const char* build = "";
    std::unique_ptr<Window> (*open)(const WindowOptions& options, std::string* error) = nullptr;
    void (*showNotice)(const std::string& title, const std::string& text) = nullptr;
};

// What `abi` and `build` must be: a module that differs was built for another program.
inline constexpr int kWindowModuleAbi = 1;
#define QV_WINDOW_MODULE_BUILD QV_VERSION " " __VERSION__

// A back end linked into the program registers itself here (a static object's constructor).
void RegisterLinkedWindowModule(const WindowModule& module);

// The linked back end, else the module loaded once (kept for the program's life); null with the
// reason in *error when there is none.
const WindowModule* LoadWindowModule(std::string* error);

}  // namespace qv

// The module's one entry point, looked up by name after loading.
extern "C" const qv::WindowModule* quorvid_window_module();
