#pragma once
// The browser build's frame loop: the page calls one step per animation frame, so the program
// hands its session over and returns to the browser instead of looping. Also a small status hook
// (`qv_web_status`) that the page's tests read.
#include <memory>

namespace qv {

class Session;
class Window;

#ifdef __EMSCRIPTEN__
// Never returns: the browser's event loop takes over.
[[noreturn]] void RunInBrowser(std::unique_ptr<Session> session, std::unique_ptr<Window> window);
#endif

}  // namespace qv
