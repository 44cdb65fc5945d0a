#include "app/Browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/ButtonPress.h"
#include "app/Session.h"
#include "app/Window.h"
#include "persistence/DataManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "run/GameManager.h"

namespace qv {

namespace {

struct BrowserLoop {
    std::unique_ptr<Session> session;
    std::unique_ptr<Window> window;
};
BrowserLoop* loop = nullptr;

void StepOnce() {
    Session& s = *loop->session;
    if (s.quitRequested() || s.budgetExhausted()) {
        emscripten_cancel_main_loop();
        s.Shutdown();
        EM_ASM(if (Module.onGameQuit) Module.onGameQuit(););
        return;
    }
    s.Step();
}

}  // namespace

void RunInBrowser(std::unique_ptr<Session> session, std::unique_ptr<Window> window) {
    loop = new BrowserLoop{std::move(session), std::move(window)};
    emscripten_set_main_loop(StepOnce, 0, 1);
    std::abort();  // not reached: the call above hands control to the browser
}

}  // namespace qv

// One line of JSON with what the page's tests check; the text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qv_web_status() {
    static std::string text;
    using qv::GameManager;
    if (!qv::loop || !qv::loop->session || !qv::loop->session->started()) return "{\"started\":false}";
    qv::Session& s = *qv::loop->session;
    qv::Engine& e = s.engine();
    const GameManager* gm = nullptr;
    if (qv::GameObject* o = e.Find("GameManager")) gm = o->GetComponent<GameManager>();
    text = "{\"started\":true,\"frame\":" + std::to_string(s.frame()) +
           ",\"scene\":" + std::to_string(e.activeSceneIndex()) +
           ",\"held\":" + (e.input().pointerHeld ? "true" : "false") +
           ",\"gameStart\":" + (GameManager::gameStart ? "true" : "false") +
           ",\"gameOver\":" + (gm && gm->gameOver ? "true" : "false") +
           ",\"distance\":" + std::to_string(gm ? gm->distance : 0.0f);
    if (const qv::DataManager* d = qv::DataManager::Instance())
        text += ",\"playNumber\":" + std::to_string(d->playNumber) + ",\"gold\":" + std::to_string(d->currentGold);
    std::error_code ec;
    const bool saved = std::filesystem::exists(s.settings().game.saveDir / "prefs.dat", ec);
    text += std::string(",\"profileFile\":") + (saved ? "true" : "false") + "}";
    return text.c_str();
}

// Where an interface element is, for the page's tests to touch it: its centre in canvas
// reference pixels (1920 x 1080, origin bottom-left) and whether a press would reach its button.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qv_web_locate(const char* path) {
    static std::string text;
    if (!qv::loop || !qv::loop->session || !qv::loop->session->started()) return "{\"found\":false}";
    qv::Engine& e = qv::loop->session->engine();
    qv::GameObject* go = e.FindPath(path ? path : "");
    if (!go) return "{\"found\":false}";
    const qv::Rect r = qv::RectTransform::CanvasRectOf(*go);
    text = "{\"found\":true,\"x\":" + std::to_string(r.x + r.w / 2) + ",\"y\":" + std::to_string(r.y + r.h / 2) +
           ",\"pressable\":" + (qv::ButtonPressable(e, *go) ? "true" : "false") + "}";
    return text.c_str();
}
#endif
