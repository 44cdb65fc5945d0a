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
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/ButtonPress.h"
#include "app/FrameSteps.h"
#include "app/Script.h"
#include "persistence/DataManager.h"
#include "persistence/SaveAndLoad.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/ui/InterfaceMeasure.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenLayout.h"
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

// A text field is shown: the page keeps a text box of its own focused then, so a phone raises its
// keyboard and an input method's words arrive whole; what is typed there comes in through these.
extern "C" EMSCRIPTEN_KEEPALIVE int qv_web_wants_text() {
    qv::Session* s = qv::RunningSession();
    return s && s->started() && s->engine().textInputAsked() ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void qv_web_type(const char* utf8) {
    qv::Session* s = qv::RunningSession();
    if (s && s->started() && utf8) s->engine().TypeText(utf8);
}

extern "C" EMSCRIPTEN_KEEPALIVE void qv_web_composing(const char* utf8) {
    qv::Session* s = qv::RunningSession();
    if (s && s->started()) s->engine().SetTextComposing(utf8 ? utf8 : "");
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
           ",\"distance\":" + std::to_string(gm ? gm->distance : 0.0f) +
           ",\"heightPoints\":" + std::to_string(qv::Screen::Of(e).heightPoints());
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
// Every shown button and text under a path, for the page's tests to measure against a finger and
// an eye: canvas reference pixels (1920 x 1080), a text's drawn size, and whether the phone layout
// is on for that screen.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qv_web_layout(const char* path) {
    static std::string text;
    qv::Session* session = qv::RunningSession();
    if (!session || !session->started()) return "{\"found\":false}";
    qv::Engine& e = session->engine();
    qv::GameObject* go = e.FindPath(path ? path : "");
    if (!go) return "{\"found\":false}";
    qv::Json out = {{"found", true}, {"elements", qv::Json::array()}};
    if (const qv::ScreenLayout* layout = go->GetComponent<qv::ScreenLayout>())
        out["phoneLayout"] = layout->phoneApplied();
    for (const qv::ShownElement& el : qv::ShownElements(*go)) {
        qv::Json j = {{"path", el.path}, {"w", el.rect.w}, {"h", el.rect.h}, {"button", el.button}};
        if (!el.button) {
            j["fontSize"] = el.fontSize;
            j["text"] = el.text;
        }
        out["elements"].push_back(std::move(j));
    }
    text = out.dump();
    return text.c_str();
}

// One driver command that changes state without stepping ("set", "set-static", "call"): how the
// page's tests open a level-up or a box without playing up to one. "" when it ran, else why not.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qv_web_command(const char* line) {
    static std::string text;
    qv::Session* session = qv::RunningSession();
    if (!session || !session->started()) return "the game has not started";
    const std::string command = line ? line : "";
    const std::string verb = command.substr(0, command.find(' '));
    if (verb != "set" && verb != "set-static" && verb != "call") return "only set, set-static and call";
    std::ostringstream out, err;
    qv::Script script(*session, out, err);
    text.clear();
    if (!script.RunLine(command, &text) && text.empty()) text = "failed";
    return text.c_str();
}
#endif
