#pragma once
// The program's view of the desktop back end: a window (or an offscreen target) that pumps input
// into the engine, draws it and saves screenshots. Keeps the rest of src/app free of SDL.
#include <filesystem>
#include <memory>
#include <string>

namespace qv {

class Engine;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool offscreen = false;          // no visible window: renders for screenshots only
    std::filesystem::path assetDir;  // the built sprite atlases
    std::filesystem::path dataDir;
    std::filesystem::path cacheDir;  // the user's cache folder, for what start-up keeps (empty: none)
};

class Window {
  public:
    virtual ~Window() = default;
    // Installs the screen and audio services into a new engine, before its scenes load.
    virtual void Attach(Engine& engine) = 0;
    // Takes them back before that engine goes (quit, restart).
    virtual void Detach() = 0;
    virtual void PumpEvents(Engine& engine) = 0;
    // The player left or came back (a hidden page): held inputs let go, the game's pause path.
    virtual void SetPaused(Engine& engine, bool paused) = 0;
    virtual bool quitRequested() const = 0;
    virtual void Render(Engine& engine) = 0;
    virtual bool SaveScreenshot(Engine& engine, const std::filesystem::path& file, std::string* error) = 0;

    // Null with the reason when no window or renderer can be made (no display, no back end).
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
};

// A message the player reads and closes before the program ends (a desktop message box); nothing
// when no display can show one.
void ShowNotice(const std::string& title, const std::string& text);

// The built atlases next to the program when present, else the build tree's.
std::filesystem::path DefaultAssetDir();

}  // namespace qv
