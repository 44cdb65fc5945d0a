#pragma once
// One sitting of the program: the game, the fixed frame step, the clock that outlives restarts,
// the frame limit, and the inputs a player gives. Every input passes through here or through the
// engine's input phase, where the recorder sees it.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/Game.h"
#include "platform/services/ManualClock.h"

namespace qv {

class Recorder;
class Window;

struct SessionSettings {
    GameSettings game;  // clock and onEngineCreated are filled in by the session
    double dt = 1.0 / 60.0;
    std::optional<uint64_t> frameBudget;
    bool realClock = false;  // the wall clock (window play) instead of one that follows the frames
    int screenshotWidth = 1280, screenshotHeight = 720;  // a renderer made for a script's screenshot
};

class Session {
  public:
    explicit Session(SessionSettings settings);
    ~Session();

    bool Start(std::string* error);
    // Ends the application as a quit does and destroys the game.
    void Shutdown();

    bool started() const { return game_ != nullptr; }
    // How many games this session has started (the first, each restart-app, each restart the game
    // asked for itself).
    int starts() const { return starts_; }
    Engine& engine() { return game_->engine(); }
    Game& game() { return *game_; }
    const SessionSettings& settings() const { return settings_; }
    double dt() const { return settings_.dt; }
    uint64_t frame() const { return frame_; }  // frames stepped in this session, across restarts
    bool budgetExhausted() const { return settings_.frameBudget && frame_ >= *settings_.frameBudget; }
    // A new frame budget: `frames` more from now.
    void AllowFrames(uint64_t frames) { settings_.frameBudget = frame_ + frames; }
    bool quitRequested() const;

    void Step();
    // STEPS fixed steps between one look at the player's events and one drawn frame: the browser's
    // frame loop, which turns the screen's frame times into steps. Nothing happens for 0.
    void Advance(int steps);
    // The player left the window or page, or came back: the window's pause (held input let go)
    // and the game's pause path, which saves.
    void SetAway(bool away);

    // A player's inputs.
    void Hold();
    void Release();
    void PressEscape();
    // Types text into the text field shown now (as the keyboard or an input method would); fails
    // with a reason when none takes typing.
    bool TypeText(const std::string& utf8, std::string* why);
    // A key or pad button down or up (both before a frame: a press inside that frame).
    void SetKey(InputKey key, bool down);
    bool Click(const std::string& path, std::string* why);
    void PauseApp(bool paused);
    // The window's focus as the real window reports it: lost (or minimised) lets go of what is
    // held and pauses the application; gained resumes it. A repeat of the same state is ignored.
    void SetFocus(bool focused);
    // Headless: the clock moves on without frames, as a phone's clock does while the app is frozen.
    void AdvanceClock(double seconds);
    bool RestartApp(std::string* error);
    // A driver command that changes state; recorded so a replay repeats it.
    void NoteScriptLine(const std::string& line);

    // Why the profile could not be saved in this sitting (the first failure); empty while every
    // save worked.
    const std::string& saveFailure() const { return saveFailure_; }
    // Why the game did not start again when it asked to restart itself; empty otherwise. The
    // sitting then ends (quitRequested).
    const std::string& restartFailure() const { return restartFailure_; }

    void SetRecorder(Recorder* r) { recorder_ = r; }
    // Attaches to every engine the session makes. A presenting window also gets the player's
    // events and a drawn frame at every step, paced to the frame time.
    void SetWindow(Window* w, bool present);
    Window* window() const { return window_; }
    // The window, or a renderer without a display made now (for a script's screenshot).
    Window* RendererForScreenshots(std::string* error);

  private:
    void PumpWindow();
    void StepGame();
    void ObserveInput(Engine& e);
    void ShowSaveNotice();
    void Record(const Json& event);

    SessionSettings settings_;
    std::unique_ptr<Clock> clock_;
    ManualClock* manualClock_ = nullptr;
    std::unique_ptr<Game> game_;
    uint64_t frame_ = 0;
    bool lastHeld_ = false;
    InputKeySet lastKeys_;
    Recorder* recorder_ = nullptr;
    std::string saveFailure_;
    std::string restartFailure_;
    int starts_ = 0;
    bool saveNoticeDue_ = false;
    Window* window_ = nullptr;
    std::unique_ptr<Window> ownedWindow_;
    bool present_ = false;
    bool windowAway_ = false;  // the last focus state recorded
    std::chrono::steady_clock::time_point nextFrame_;
};

}  // namespace qv
