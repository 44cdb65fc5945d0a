#include "app/Browser.h"

#include "app/Replay.h"
#include "app/Session.h"
#include "app/Window.h"
#include "platform/desktop/FolderLock.h"
#include "platform/desktop/LogFile.h"

namespace qv {
BrowserProgram::~BrowserProgram() = default;
}  // namespace qv

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/heap.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/ButtonPress.h"
#include "app/FrameSteps.h"
#include "persistence/DataManager.h"
#include "persistence/SaveAndLoad.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "run/GameManager.h"

namespace qv {

namespace {

struct BrowserLoop {
    std::unique_ptr<BrowserProgram> program;
    FrameSteps steps;
    bool away = false;
    bool stopped = false;  // another tab took the game over: this one never steps or saves again
    uint64_t drawnFrames = 0;
};
BrowserLoop* loop = nullptr;

Session* RunningSession() { return loop && loop->program->session ? loop->program->session.get() : nullptr; }

void StepOnce() {
    Session& s = *loop->program->session;
    if (s.quitRequested() || s.budgetExhausted()) {
        emscripten_cancel_main_loop();
        s.Shutdown();
        EM_ASM(if (Module.onGameQuit) Module.onGameQuit(););
        return;
    }
    // Away (hidden page, the turn-your-phone prompt) the game stands still.
    if (loop->away || loop->stopped) return;
    const int steps = loop->steps.StepsAt(emscripten_get_now() / 1000.0);
    if (steps > 0) ++loop->drawnFrames;
    s.Advance(steps);
}

}  // namespace

void RunInBrowser(std::unique_ptr<BrowserProgram> program) {
    const double dt = program->session->dt();
    loop = new BrowserLoop{std::move(program), FrameSteps(dt)};
    emscripten_set_main_loop(StepOnce, 0, 1);
    std::abort();  // not reached: the call above hands control to the browser
}

}  // namespace qv

// The page is hidden or shown, or the turn-your-phone prompt covers it: the game's pause path
// (which saves) on the way out, and a fresh frame clock on the way back.
extern "C" EMSCRIPTEN_KEEPALIVE void qv_web_set_away(int away) {
    qv::Session* s = qv::RunningSession();
    if (!s || !s->started() || qv::loop->stopped || qv::loop->away == (away != 0)) return;
    qv::loop->away = away != 0;
    s->SetAway(qv::loop->away);
    if (!qv::loop->away) qv::loop->steps.Restart();
}

// Another tab plays now: after the pause (which saved) this page's game never steps again.
extern "C" EMSCRIPTEN_KEEPALIVE void qv_web_stop() {
    if (qv::loop) qv::loop->stopped = true;
}

// Presses a button by its path, as a script's click does (the page's tests reach panels that a
// first-run tutorial covers); 1 when it was pressed.
extern "C" EMSCRIPTEN_KEEPALIVE int qv_web_click(const char* path) {
    qv::Session* s = qv::RunningSession();
    std::string why;
    return s && s->started() && s->Click(path ? path : "", &why) ? 1 : 0;
}

// One line of JSON with what the page's tests check; the text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qv_web_status() {
    static std::string text;
    using qv::GameManager;
    qv::Session* session = qv::RunningSession();
    if (!session || !session->started()) return "{\"started\":false}";
    qv::Session& s = *session;
    qv::Engine& e = s.engine();
    const GameManager* gm = nullptr;
    if (qv::GameObject* o = e.Find("GameManager")) gm = o->GetComponent<GameManager>();
    text = "{\"started\":true,\"frame\":" + std::to_string(s.frame()) +
           ",\"drawn\":" + std::to_string(qv::loop->drawnFrames) +
           ",\"away\":" + (qv::loop->away ? "true" : "false") +
           ",\"heapBytes\":" + std::to_string(emscripten_get_heap_size()) +
           ",\"scene\":" + std::to_string(e.activeSceneIndex()) +
           ",\"language\":" + std::to_string(qv::SaveAndLoad::languageNum) +
           ",\"held\":" + (e.input().pointerHeld ? "true" : "false") +
           ",\"gameStart\":" + (GameManager::gameStart ? "true" : "false") +
           ",\"gameOver\":" + (gm && gm->gameOver ? "true" : "false") +
           ",\"distance\":" + std::to_string(gm ? gm->distance : 0.0f);
    if (const qv::DataManager* d = qv::DataManager::Instance())
        text += ",\"playNumber\":" + std::to_string(d->playNumber) +
                ",\"gold\":" + std::to_string(d->currentGold);
    std::error_code ec;
    const bool saved = std::filesystem::exists(s.settings().game.saveDir / "prefs.dat", ec);
    text += std::string(",\"profileFile\":") + (saved ? "true" : "false") + "}";
    return text.c_str();
}

// Where an interface element is, for the page's tests to touch it: its centre in canvas
// reference pixels (1920 x 1080, origin bottom-left) and whether a press would reach its button.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qv_web_locate(const char* path) {
    static std::string text;
    qv::Session* session = qv::RunningSession();
    if (!session || !session->started()) return "{\"found\":false}";
    qv::Engine& e = session->engine();
    qv::GameObject* go = e.FindPath(path ? path : "");
    if (!go) return "{\"found\":false}";
    const qv::Rect r = qv::RectTransform::CanvasRectOf(*go);
    text = "{\"found\":true,\"x\":" + std::to_string(r.x + r.w / 2) +
           ",\"y\":" + std::to_string(r.y + r.h / 2) +
           ",\"pressable\":" + (qv::ButtonPressable(e, *go) ? "true" : "false") + "}";
    return text.c_str();
}
#endif
