#pragma once
// The browser build's frame loop: the page calls the loop once per animation frame, so the program
// hands what the loop uses over and returns to the browser instead of looping. Also small hooks
// the page calls (the page hidden or shown) and reads (`qv_web_status` for its tests).
#include <memory>

namespace qv {

class FolderLock;
class LogFile;
class Recorder;
class Session;
class Window;

// Everything the frame loop reaches. The browser unwinds the program's stack when it takes over,
// so nothing the loop uses may live there: it all lives here, for as long as the page runs.
struct BrowserProgram {
    std::shared_ptr<LogFile> log;
    std::unique_ptr<FolderLock> folderLock;
    std::unique_ptr<Window> window;
    std::unique_ptr<Recorder> recorder;
    std::unique_ptr<Session> session;  // last, so it goes first: it uses the others
    ~BrowserProgram();
};

#ifdef __EMSCRIPTEN__
// Never returns: the browser's event loop takes over.
[[noreturn]] void RunInBrowser(std::unique_ptr<BrowserProgram> program);
#endif

}  // namespace qv
