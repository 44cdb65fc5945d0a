#include "app/Window.h"

#include "platform/core/Engine.h"

// The SDL back end joins the build with its header; until then the program runs headless only.
#if __has_include("platform/sdl/SdlBackend.h")
#define QV_HAVE_SDL_BACKEND 1
#include "platform/audio/SoundBank.h"
#include "platform/sdl/SdlBackend.h"
#endif

namespace qv {

#ifdef QV_HAVE_SDL_BACKEND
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
}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& o, std::string* error) {
    BackendOptions b;
    b.width = o.width;
    b.height = o.height;
    b.fullscreen = o.fullscreen;
    b.vsync = o.vsync;
    b.offscreen = o.offscreen;
    b.assetDir = o.assetDir.empty() ? DefaultAssetDir() : o.assetDir;
    b.dataDir = o.dataDir;
    b.audio = !o.offscreen;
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

void ShowNotice(const std::string& title, const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr);
}
#else
std::unique_ptr<Window> Window::Open(const WindowOptions&, std::string* error) {
    if (error) *error = "this build has no window back end yet";
    return nullptr;
}

void ShowNotice(const std::string&, const std::string&) {}
#endif

std::filesystem::path DefaultAssetDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto dir = exe.parent_path();
        for (auto candidate : {dir / "assets", dir / ".." / "share" / "quorvid" / "assets",
                               dir / ".." / "share" / "games" / "quorvid" / "assets"})
            if (std::filesystem::exists(candidate / "atlas.json", ec)) return candidate.lexically_normal();
    }
    return "assets";
}

}  // namespace qv
