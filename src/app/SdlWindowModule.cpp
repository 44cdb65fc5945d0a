// The SDL back end behind the program's Window: built into quorvid-window.so for the game program,
// and linked in directly by the tests, the tools and the browser build.
#include "app/WindowModule.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Engine.h"
#include "platform/sdl/SdlBackend.h"

namespace qv {
namespace {

class SdlWindow : public Window {
  public:
    explicit SdlWindow(std::unique_ptr<SdlBackend> b) : backend_(std::move(b)) {}
    ~SdlWindow() override { Detach(); }
    void Attach(Engine& engine) override {
        Detach();
        backend_->Attach(engine);
        attached_ = true;
        // The music loops are long: made on helper threads from now on, so neither start-up nor the
        // first play waits for them.
        if (const SoundBank* bank = backend_->audio().bank())
            for (const std::string& loop : bank->MusicNames()) backend_->audio().PrepareAhead(loop);
    }
    void Detach() override {
        if (attached_) backend_->Detach();
        attached_ = false;
    }
    void PumpEvents(Engine& engine) override { backend_->PumpEvents(engine); }
    void SetPaused(Engine& engine, bool paused) override { backend_->SetPaused(engine, paused); }
    bool quitRequested() const override { return backend_->quitRequested(); }
    void Render(Engine& engine) override { backend_->Render(engine); }
    bool SaveScreenshot(Engine& engine, const std::filesystem::path& file, std::string* error) override {
        std::size_t before = engine.log().Lines().size();
        if (backend_->SaveScreenshot(engine, file)) return true;
        // The back end logs the reason; hand back its last word.
        const auto& lines = engine.log().Lines();
        if (error) *error = lines.size() > before ? lines.back() : "cannot write " + file.string();
        return false;
    }

  private:
    std::unique_ptr<SdlBackend> backend_;
    bool attached_ = false;
};

std::unique_ptr<Window> OpenSdlWindow(const WindowOptions& o, std::string* error) {
    BackendOptions b;
    b.width = o.width;
    b.height = o.height;
    b.fullscreen = o.fullscreen;
    b.vsync = o.vsync;
    b.offscreen = o.offscreen;
    b.assetDir = o.assetDir.empty() ? DefaultAssetDir() : o.assetDir;
    b.dataDir = o.dataDir;
    b.audio = !o.offscreen;
    b.cacheDir = o.cacheDir;
    auto backend = SdlBackend::Create(b, error);
    if (!backend) return nullptr;
    // Without a display SDL falls back to its offscreen driver: that is no window for a player.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!o.offscreen && (driver == "offscreen" || driver == "dummy")) {
        if (error) *error = "no display (only SDL's " + driver + " video driver is available)";
        return nullptr;
    }
    return std::make_unique<SdlWindow>(std::move(backend));
}

void ShowSdlNotice(const std::string& title, const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr);
}

const WindowModule kSdlWindowModule{kWindowModuleAbi, QV_WINDOW_MODULE_BUILD, OpenSdlWindow, ShowSdlNotice};

// Linked into a program, the back end is there from the start. (Loaded as the module, this also
// runs, and registers the same back end the entry point hands out.)
[[maybe_unused]] const bool kRegistered = (RegisterLinkedWindowModule(kSdlWindowModule), true);

}  // namespace
}  // namespace qv

extern "C" const qv::WindowModule* quorvid_window_module() { return &qv::kSdlWindowModule; }
