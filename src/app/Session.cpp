#include "app/Session.h"

#include <cmath>
#include <thread>

#include "app/ButtonPress.h"
#include "app/Replay.h"
#include "app/Window.h"
#include "persistence/SaveAndLoad.h"
#include "platform/desktop/DesktopClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "presentation/GameText.h"

namespace qv {

namespace {
// Headless runs start on a fixed date so the game's timers come out the same every run.
constexpr int64_t kHeadlessStartTicks =
    Clock::kUnixEpochTicks + 1767225600LL * Clock::kTicksPerSecond;  // 2026-01-01
}  // namespace

Session::Session(SessionSettings settings) : settings_(std::move(settings)) {
    if (settings_.realClock) {
        clock_ = std::make_unique<DesktopClock>();
    } else {
        auto manual = std::make_unique<ManualClock>(kHeadlessStartTicks, 0);
        manualClock_ = manual.get();
        clock_ = std::move(manual);
    }
    settings_.game.clock = clock_.get();
    auto userSaveFailed = settings_.game.onSaveFailed;
    settings_.game.onSaveFailed = [this, userSaveFailed](const std::string& reason) {
        // The player is told once per sitting; later failures only reach the log.
        if (saveFailure_.empty()) {
            saveFailure_ = reason.size() > 200 ? reason.substr(0, 200) + "..." : reason;
            saveNoticeDue_ = true;
        }
        if (userSaveFailed) userSaveFailed(reason);
    };
    auto user = settings_.game.onEngineCreated;
    settings_.game.onEngineCreated = [this, user](Engine& e) {
        lastHeld_ = false;
        lastKeys_.reset();
        e.AddPhaseHook(Phase::Input, [this, &e] { ObserveInput(e); });
        // The caller's set-up first (the log file), so the window's start-up notes reach it.
        if (user) user(e);
        if (window_) window_->Attach(e);
    };
}

Session::~Session() {
    // The game goes first, since Shutdown detaches window_, which may point at ownedWindow_.
    Shutdown();
    ownedWindow_.reset();
}

Window* Session::RendererForScreenshots(std::string* error) {
    if (window_) return window_;
    WindowOptions o;
    o.offscreen = true;
    o.width = settings_.screenshotWidth;
    o.height = settings_.screenshotHeight;
    o.dataDir = settings_.game.dataDir;
    ownedWindow_ = Window::Open(o, error);
    if (ownedWindow_) SetWindow(ownedWindow_.get(), false);
    return window_;
}

bool Session::Start(std::string* error) {
    windowAway_ = false;
    game_ = Game::Create(settings_.game, error);
    if (game_) ++starts_;
    // The resume a phone's system gives at launch: a window that has its focus from the start
    // reports no change, and the game would take its first return after a pause for it.
    if (game_ && present_) game_->engine().RaiseApplicationPause(false);
    return game_ != nullptr;
}

void Session::Shutdown() {
    if (!game_) return;
    game_->Quit();
    // Detach while the engine still exists. window_ itself is kept, so the next Start attaches it
    // again.
    if (window_) window_->Detach();
    game_.reset();
}

void Session::SetWindow(Window* w, bool present) {
    window_ = w;
    present_ = w && present;
    nextFrame_ = std::chrono::steady_clock::now();
    if (window_ && game_) window_->Attach(game_->engine());
}

bool Session::quitRequested() const {
    // A game that did not start again after a restart asked for from inside it ends the sitting.
    if (!game_) return !restartFailure_.empty();
    return game_->engine().quitRequested() || (present_ && window_->quitRequested());
}

// The window's events, and its own focus changes into a recording as the driver's would go.
void Session::PumpWindow() {
    window_->PumpEvents(game_->engine());
    if (game_->engine().applicationPaused() != windowAway_) {
        windowAway_ = game_->engine().applicationPaused();
        Record(Json{{"input", windowAway_ ? "focus-lost" : "focus-gained"}});
    }
}

void Session::StepGame() {
    if (manualClock_) manualClock_->AdvanceSeconds(settings_.dt);
    // Away from the window the loop goes on (events, pacing, the clock) but the game does not:
    // no game time, and no real-time timer counts what the return will take off again.
    if (!game_->engine().applicationPaused()) game_->engine().Step(static_cast<float>(settings_.dt));
    ++frame_;
    if (saveNoticeDue_) ShowSaveNotice();
    if (game_->engine().restartRequested()) {
        // The game's own restart (a restored profile): the same path as the driver's restart-app,
        // unrecorded, since a replay's game asks for it again by itself.
        Shutdown();
        std::string why;
        if (!Start(&why)) restartFailure_ = why.empty() ? "the game did not start again" : why;
    }
}

void Session::Advance(int steps) {
    if (steps <= 0 || !game_) return;
    if (present_) PumpWindow();
    for (int i = 0; i < steps && !quitRequested() && !budgetExhausted(); ++i) StepGame();
    if (present_ && game_) window_->Render(game_->engine());
}

void Session::SetAway(bool away) {
    if (!game_) return;
    if (present_)
        window_->SetPaused(game_->engine(), away);
    else
        game_->engine().RaiseApplicationPause(away);
}

void Session::Step() {
    if (present_) PumpWindow();
    StepGame();
    if (present_ && game_) {
        window_->Render(game_->engine());
#ifndef __EMSCRIPTEN__
        // A slow frame does not make the next ones rush. (The browser paces its own frames.)
        using clock = std::chrono::steady_clock;
        nextFrame_ +=
            std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(settings_.dt));
        if (nextFrame_ < clock::now()) nextFrame_ = clock::now();
        std::this_thread::sleep_until(nextFrame_);
#endif
    }
}

// A short notice over the game, once per sitting, in the player's language; closed by its button.
void Session::ShowSaveNotice() {
    Engine& e = game_->engine();
    GameObject* canvas = e.Find("Canvas");
    if (!canvas || !e.HasTemplate("SaveNotice")) return;  // tried again next frame
    saveNoticeDue_ = false;
    GameObject* notice = e.Instantiate("SaveNotice", {}, {}, canvas);
    const int language = SaveAndLoad::languageNum;
    auto set = [&](const char* path, const std::string& text) {
        if (GameObject* go = notice->transform.Find(path))
            if (Text* t = go->GetComponent<Text>()) {
                if (language == 3) t->font = FontRef("arialFont");
                t->text = text;
            }
    };
    set("Frame/Title", GameText(e, "saveFailedTitle", language));
    set("Frame/Body", FillText(FillText(GameText(e, "saveFailedNotice", language), "reason", saveFailure_),
                               "folder", settings_.game.saveDir.string()));
    set("Frame/Close/Label", GameText(e, "saveFailedClose", language));
    if (GameObject* close = notice->transform.Find("Frame/Close"))
        if (Button* button = close->GetComponent<Button>()) {
            ObjRef self(notice);
            button->AddListener([&e, self] {
                if (GameObject* n = self.get()) e.Destroy(n);
            });
        }
}

// Sees what the frame's input phase got, whoever gave it (driver, bot, window, replay).
void Session::ObserveInput(Engine& e) {
    const InputState& in = e.input();
    if (in.pointerHeld != lastHeld_) {
        lastHeld_ = in.pointerHeld;
        Record(Json{{"input", in.pointerHeld ? "hold" : "release"}});
    }
    // The back key's own event only when no key of the back action (recorded below) raised it.
    if (in.escapeDown && !in.ActionDown(InputAction::Back)) Record(Json{{"input", "escape"}});
    // Keys by name only when one went down or up (most frames none did).
    for (std::size_t i = 0; i < kInputKeyCount; ++i) {
        const auto name = [i] { return std::string(InputKeyName(static_cast<InputKey>(i))); };
        if (in.keysDown.test(i) && !in.keysHeld.test(i))
            Record(Json{{"input", "key"}, {"key", name()}, {"tap", true}});
        else if (in.keysHeld.test(i) != lastKeys_.test(i))
            Record(Json{{"input", "key"}, {"key", name()}, {"down", in.keysHeld.test(i)}});
    }
    lastKeys_ = in.keysHeld;
    if (!in.textTyped.empty()) Record(Json{{"input", "type"}, {"text", in.textTyped}});
    for (const PointerEvent& p : in.pointerEvents)
        Record(Json{{"input", "pointer"}, {"x", p.screen.x}, {"y", p.screen.y}, {"down", p.down}});
}

void Session::Record(const Json& event) {
    if (recorder_) recorder_->Event(frame_, event);
}

void Session::Hold() { engine().SetPointerHeld(true); }
void Session::Release() { engine().SetPointerHeld(false); }
void Session::PressEscape() { engine().PressEscape(); }
bool Session::TypeText(const std::string& utf8, std::string* why) {
    if (!engine().textInputAsked()) {
        if (why) *why = "no text field takes typing now";
        return false;
    }
    engine().TypeText(utf8);
    return true;
}
void Session::SetKey(InputKey key, bool down) { engine().SetKey(key, down); }

bool Session::Click(const std::string& path, std::string* why) {
    GameObject* go = engine().FindPath(path);
    if (!go) {
        if (why) *why = "no object at path \"" + path + "\"";
        return false;
    }
    // Recorded before the press and even if PressButton fails; a path that finds no object leaves
    // no record.
    Record(Json{{"input", "click"}, {"path", path}});
    return PressButton(engine(), *go, why);
}

void Session::PauseApp(bool paused) {
    Record(Json{{"input", paused ? "pause-app" : "resume-app"}});
    engine().RaiseApplicationPause(paused);
}

void Session::SetFocus(bool focused) {
    Engine& e = engine();
    if (focused != e.applicationPaused()) return;  // the window says it once per change too
    Record(Json{{"input", focused ? "focus-gained" : "focus-lost"}});
    windowAway_ = !focused;
    if (!focused) {
        // A release while away is never seen: let go of everything held, as the window does.
        e.SetPointerHeld(false);
        for (std::size_t i = 0; i < kInputKeyCount; ++i) e.SetKey(static_cast<InputKey>(i), false);
    }
    e.RaiseApplicationPause(!focused);
}

void Session::AdvanceClock(double seconds) {
    if (manualClock_) manualClock_->AdvanceSeconds(seconds);
}

// The frame count and clock carry on across the restart. If Start fails there is no game, and
// engine() must not be called.
bool Session::RestartApp(std::string* error) {
    Record(Json{{"input", "restart-app"}});
    Shutdown();
    return Start(error);
}

void Session::NoteScriptLine(const std::string& line) { Record(Json{{"script", line}}); }

}  // namespace qv
