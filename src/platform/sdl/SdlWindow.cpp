// The back end's window: opening SDL, the window and its renderer, the software frame it draws
// into, the letterbox, attaching to an engine, showing frames and screenshots.
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/sdl/SdlBackend.h"

namespace qv {

namespace {

// The GL renderer's name when the renderer draws through an OpenGL that the CPU rasterises
// (Mesa's llvmpipe, softpipe or swrast); empty otherwise.
std::string CpuDrawnGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get ? get(0x1F01) : nullptr;  // GL_RENDERER
    if (!name) return {};
    const std::string gl(reinterpret_cast<const char*>(name));
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (gl.find(cpu) != std::string::npos) return gl;
    return {};
}

// What decides which OpenGL a window gets, and what the probe found, kept in the cache folder:
// creating an OpenGL renderer that the CPU draws loads the driver and its LLVM (a tenth of a second
// or more at every start) only for the software renderer to be taken instead. The answer holds
// while the display, the GL settings of the environment and the driver files (and the folders they
// are in: a driver installed or updated changes them) are the same.
constexpr const char* kGlProbeHeader = "quorvid gl probe 1";

std::string GlEnvironment() {
    std::string env;
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "LIBGL_ALWAYS_SOFTWARE", "LIBGL_DRIVERS_PATH",
          "GALLIUM_DRIVER", "MESA_LOADER_DRIVER_OVERRIDE", "__GLX_VENDOR_LIBRARY_NAME",
          "__EGL_VENDOR_LIBRARY_FILENAMES", "LD_LIBRARY_PATH"}) {
        const char* value = SDL_getenv(name);
        env += std::string(name) + "=" + (value ? value : "") + ";";
    }
    for (char& c : env)
        if (c == '\n') c = ' ';
    return env;
}

// "size time" of a file or folder; empty when it is not there.
std::string FileStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "";
    return std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

// The OpenGL driver files this process has loaded, and their folders.
std::vector<std::string> LoadedGlFiles() {
    std::vector<std::string> files;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        const std::string name = std::filesystem::path(path).filename().string();
        bool gl = name.find("_dri.so") != std::string::npos;
        for (const char* part : {"libGL", "libEGL", "libglapi", "libgallium", "libLLVM", "nvidia"})
            gl = gl || name.find(part) != std::string::npos;
        if (!gl) continue;
        for (const std::string& p : {path, std::filesystem::path(path).parent_path().string()})
            if (std::find(files.begin(), files.end(), p) == files.end()) files.push_back(p);
    }
    return files;
}

// The CPU-drawn OpenGL remembered for this display and these drivers; empty when none is.
std::string RememberedCpuGl(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line, renderer;
    if (!std::getline(in, line) || line != kGlProbeHeader) return "";
    if (!std::getline(in, line) || line != "env " + GlEnvironment()) return "";
    int files = 0;
    while (std::getline(in, line)) {
        if (line.rfind("renderer ", 0) == 0) {
            renderer = line.substr(9);
            continue;
        }
        // "stamp<TAB>path"
        const auto tab = line.find('\t');
        if (tab == std::string::npos || FileStamp(line.substr(tab + 1)) != line.substr(0, tab)) return "";
        ++files;
    }
    return files > 0 ? renderer : "";
}

void RememberCpuGl(const std::filesystem::path& file, const std::string& renderer) {
    const std::vector<std::string> files = LoadedGlFiles();
    if (files.empty()) return;
    std::string text =
        std::string(kGlProbeHeader) + "\nenv " + GlEnvironment() + "\nrenderer " + renderer + "\n";
    for (const std::string& f : files) {
        const std::string stamp = FileStamp(f);
        if (stamp.empty() || f.find('\n') != std::string::npos) return;
        text += stamp + "\t" + f + "\n";
    }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::string temp = file.string() + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::trunc);
        out << text;
        if (!out.flush()) {
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) std::filesystem::remove(temp, ec);
}

// Faces used when there is no fonts.json: the Debian fonts the setup script installs.
std::vector<FontFace> DefaultChain() {
    std::vector<FontFace> chain;
    for (const FontFace& f : {FontFace{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0},
                              FontFace{"/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf", 0},
                              FontFace{"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 2}})
        if (std::filesystem::exists(f.file)) chain.push_back(f);
    return chain;
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Create(const BackendOptions& options, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<SdlBackend> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (options.offscreen) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        // The window's pixels stay plain memory: no GL texture behind the software renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    // Touch gives its own events; synthesised mouse events would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

    std::unique_ptr<SdlBackend> b(new SdlBackend());
    b->options_ = options;
    bool videoUp = false;
    if (options.offscreen) {
        for (const char* driver : {"offscreen", "dummy"}) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
                videoUp = true;
                break;
            }
        }
    } else {
        // An earlier offscreen back end of this process leaves its hints behind.
        for (const char* h :
             {SDL_HINT_VIDEODRIVER, SDL_HINT_RENDER_DRIVER, SDL_HINT_FRAMEBUFFER_ACCELERATION})
            SDL_ResetHint(h);
        // Nothing to connect to: say so before SDL's own probes print their complaints.
        const char* x11 = SDL_getenv("DISPLAY");
        const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
#ifndef __EMSCRIPTEN__  // a browser page is always a display
        if ((!x11 || !*x11) && (!wayland || !*wayland) && !SDL_getenv("SDL_VIDEODRIVER"))
            return fail("cannot open a display (no X11 or Wayland display is set)");
#else
        (void)x11;
        (void)wayland;
#endif
        videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        // Without a display SDL quietly falls back to an invisible driver; a window nobody sees is
        // no window, unless the player chose that driver himself.
        const char* driver = videoUp ? SDL_GetCurrentVideoDriver() : nullptr;
        const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
        if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy") && !chosen) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return fail("cannot open a display (no X11 or Wayland display is set)");
        }
    }
    if (!videoUp) return fail(std::string("cannot open a display: ") + SDL_GetError());
    b->ownsSdl_ = true;
    // Gamepads for a player's window; connected ones and later ones arrive as device events.
    if (!options.offscreen) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
            b->padsUp_ = true;
        else
            b->startupNotes_.push_back(std::string("sdl: no gamepad support: ") + SDL_GetError());
    }
    if (TTF_Init() != 0) return fail(std::string("cannot start the font renderer: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG);

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen && !options.offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
    b->window_ = SDL_CreateWindow("Quorvid", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(options.width, 16), std::max(options.height, 9), flags);
    if (!b->window_) return fail(std::string("cannot open a window: ") + SDL_GetError());
    b->fullscreen_ = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowMinimumSize(b->window_, 320, 180);
    // SDL starts with text input on; it is turned on only while a text field asks for it.
    SDL_StopTextInput();
    // The software renderer's window shows its pixels through shared memory, not a GL texture: left
    // to decide, SDL loads the GL driver once to probe it, and the driver (about 60 MiB with a
    // software GL) stays loaded for nothing.
    auto softwareWindow = [] { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); };
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (forced && SDL_strcasecmp(forced, "software") == 0) softwareWindow();
    const std::filesystem::path glProbe =
        options.cacheDir.empty() ? std::filesystem::path() : options.cacheDir / "gl-probe";
    const std::string rememberedGl =
        !options.offscreen && !forced && !glProbe.empty() ? RememberedCpuGl(glProbe) : "";
    if (!rememberedGl.empty())
        b->startupNotes_.push_back("sdl: OpenGL here is drawn by the CPU (" + rememberedGl +
                                   ", found at an earlier start): using the software renderer");
    if (!options.offscreen && rememberedGl.empty()) {
        b->renderer_ = SDL_CreateRenderer(
            b->window_, -1, SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
        if (!b->renderer_)
            b->startupNotes_.push_back(std::string("sdl: no accelerated renderer: ") + SDL_GetError());
        // OpenGL drawn by the CPU (no GPU driver, a virtual display) costs several times what the
        // software renderer with its own blitter does for the same picture; unless the player chose
        // the renderer, take the software one.
        const std::string gl = b->renderer_ && !forced ? CpuDrawnGl(b->renderer_) : std::string();
        if (!gl.empty()) {
            b->startupNotes_.push_back("sdl: OpenGL here is drawn by the CPU (" + gl +
                                       "): using the software renderer");
            if (!glProbe.empty()) RememberCpuGl(glProbe, gl);
            SDL_DestroyRenderer(b->renderer_);
            b->renderer_ = nullptr;
        }
    }
    if (!b->renderer_) {
        softwareWindow();
        b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!b->renderer_) return fail(std::string("cannot make a renderer: ") + SDL_GetError());
    SDL_SetRenderDrawBlendMode(b->renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(b->renderer_, &info);
    b->software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    b->startupNotes_.push_back(std::string("sdl: renderer ") + (info.name ? info.name : "?") + ", video " +
                               SDL_GetCurrentVideoDriver());
    b->draw_ = b->renderer_;
    b->UpdateLetterbox();

    const auto fontsJson = options.dataDir / "fonts.json";
    if (!options.dataDir.empty() && std::filesystem::exists(fontsJson)) {
        try {
            b->fonts_.Load(fontsJson);
        } catch (const std::exception& e) {
            b->startupNotes_.push_back(std::string("sdl: fonts not loaded: ") + e.what());
        }
    }
    for (const auto& f : b->fonts_.missingFiles())
        b->startupNotes_.push_back("sdl: font file not found: " + f);
    if (b->fonts_.Chain(FontLibrary::kDefaultFont).empty())
        b->fonts_.SetChain(FontLibrary::kDefaultFont, DefaultChain());
    b->FitSoftFrame();
    if (!b->texts_) {
        b->texts_ = std::make_unique<TextCache>(b->draw_, b->fonts_);
        b->pictures_ = std::make_unique<PictureCache>(b->draw_);
    }

    std::string atlasError;
    if (!options.cacheDir.empty()) b->atlas_.SetPageCache(options.cacheDir / "pages");
    if (options.assetDir.empty() ||
        !b->atlas_.Load(b->renderer_, options.assetDir, &atlasError, b->software_))
        b->startupNotes_.push_back("sdl: no sprite pictures (" +
                                   (options.assetDir.empty() ? std::string("no asset folder") : atlasError) +
                                   "): sprites draw as rectangles");
    b->atlas_.SetNoteHandler([bp = b.get()](const std::string& note) { bp->WarnOnce(note); });

    b->audio_ = std::make_unique<SdlAudio>(
        options.dataDir.empty() ? std::filesystem::path() : options.dataDir / "sounds.json", options.audio);
    b->audio_->SetRecordLimit(0);  // window play reads no records; a long sitting keeps none
    return b;
}

void SdlBackend::Detach() {
    if (!attached_) return;
    audio_->SetLog(nullptr);
    if (attached_->service<AudioSystem>() == audio_.get()) attached_->SetService<AudioSystem>(nullptr);
    if (attached_->service<Screen>() == &screen_) attached_->SetService<Screen>(nullptr);
    attached_ = logTo_ = nullptr;
}

SdlBackend::~SdlBackend() {
    Detach();
    audio_.reset();
    texts_.reset();
    pictures_.reset();
    atlas_.Clear();
    fonts_.CloseAll();
    if (soft_) SDL_DestroyRenderer(soft_);
    frame_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    if (padsUp_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (ownsSdl_) {
        IMG_Quit();
        TTF_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

void SdlBackend::Attach(Engine& engine) {
    if (attached_ == &engine) return;
    Detach();
    attached_ = &engine;
    logTo_ = &engine;
    engine.SetService<Screen>(&screen_);
    engine.SetService<AudioSystem>(audio_.get());
    for (auto& note : startupNotes_) engine.log().Write(note);
    audio_->SetLog(&engine.log());
    startupNotes_.clear();
    if (!audio_->deviceOpen() && options_.audio)
        engine.log().Write("sdl: no sound device: sounds are only recorded");
    // Every manifest sprite the atlas lacks, in one line, so a missing picture is noticed once.
    if (atlas_.spriteCount() > 0) {
        std::string missing;
        int count = 0;
        for (const auto& [name, info] : engine.assets().sprites())
            if (!atlas_.Has(name)) {
                missing += (count++ ? ", " : "") + name;
                warned_.insert("sprite " + name);
            }
        if (count)
            engine.log().Write("sdl: " + std::to_string(count) + " sprite(s) without a picture: " + missing);
    }
    UpdateLetterbox();
}

void SdlBackend::WarnOnce(const std::string& what) {
    if (!warned_.insert(what).second) return;
    if (logTo_) logTo_->log().Write("sdl: " + what);
}

void SdlBackend::UpdateLetterbox() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    letterbox_ = Letterbox(w, h);
    // The game sees the picture, not the window: its aspect stays 16:9 whatever the window.
    screen_.width = static_cast<int>(letterbox_.viewport().w);
    screen_.height = static_cast<int>(letterbox_.viewport().h);
    // Points: the window's size as the system lays it out, against the pixels drawn.
    int pointsWide = 0, pointsHigh = 0;
    SDL_GetWindowSize(window_, &pointsWide, &pointsHigh);
    screen_.pixelsPerPoint =
        pointsWide > 0 && w > 0 ? static_cast<float>(w) / static_cast<float>(pointsWide) : 1.0f;
}

void SdlBackend::FitSoftFrame(bool force) {
    if (!software_ || softFailed_) return;
    const int w = letterbox_.outputWidth(), h = letterbox_.outputHeight();
    if (!force && frame_ && frame_->width() == w && frame_->height() == h) return;
    // Textures belong to the renderer that made them: the caches go with the old frame's renderer.
    texts_.reset();
    pictures_.reset();
    if (soft_) SDL_DestroyRenderer(soft_);
    soft_ = nullptr;
    frame_.reset();
    if (frameTexture_) SDL_DestroyTexture(frameTexture_);
    // In the window's own format when that is ARGB without alpha (the same bytes), so showing the
    // frame is a plain copy rather than a conversion.
    const Uint32 format = SDL_GetWindowPixelFormat(window_) == SDL_PIXELFORMAT_RGB888
                              ? SDL_PIXELFORMAT_RGB888
                              : SDL_PIXELFORMAT_ARGB8888;
    frameTexture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (frameTexture_) {
        // The frame is drawn straight into the texture's memory when it keeps its place between locks.
        void* pixels = nullptr;
        int pitch = 0;
        if (!ownPixels_ && SDL_LockTexture(frameTexture_, nullptr, &pixels, &pitch) == 0) {
            frame_ = std::make_unique<SoftFrame>(w, h, pixels, pitch);
            SDL_UnlockTexture(frameTexture_);
        } else {
            ownPixels_ = true;
            frame_ = std::make_unique<SoftFrame>(w, h);
        }
        if (frame_->surface()) soft_ = SDL_CreateSoftwareRenderer(frame_->surface());
    }
    if (soft_) {
        SDL_SetTextureBlendMode(frameTexture_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawBlendMode(soft_, SDL_BLENDMODE_BLEND);
        draw_ = soft_;
    } else {
        // Drawing straight into the window still works, only slower.
        const std::string why = std::string("sdl: no software frame, drawing through SDL: ") + SDL_GetError();
        if (logTo_)
            logTo_->log().Write(why);
        else
            startupNotes_.push_back(why);
        frame_.reset();
        if (frameTexture_) SDL_DestroyTexture(frameTexture_);
        frameTexture_ = nullptr;
        softFailed_ = true;
        draw_ = renderer_;
    }
    texts_ = std::make_unique<TextCache>(draw_, fonts_, 512, TextCache::kDefaultMaxBytes, frame_ != nullptr);
    pictures_ = std::make_unique<PictureCache>(draw_, PictureCache::BudgetFor(w, h));
}

void SdlBackend::LockFrame() {
    if (!frame_) return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(frameTexture_, nullptr, &pixels, &pitch) != 0) return;
    if (!ownPixels_ && pixels != frame_->surface()->pixels) {
        // The texture moved its memory: draw on our own from now on and copy each frame.
        SDL_UnlockTexture(frameTexture_);
        ownPixels_ = true;
        FitSoftFrame(true);
        if (frame_) SDL_LockTexture(frameTexture_, nullptr, &pixels, &pitch);
    }
    locked_ = pixels;
    lockedPitch_ = pitch;
}

void SdlBackend::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    UpdateLetterbox();
}

void SdlBackend::Render(Engine& engine) {
    audio_->Poll();  // music rendered ahead starts as soon as it is ready
    Draw(engine);

    SDL_RenderPresent(renderer_);
    // Once a minute at 60 frames a second, what the caches hold: the figures a long sitting is
    // checked by (they must level off at their budgets).
    if (++rendered_ % 3600 == 0) engine.log().Write(CacheUsage());
}

std::string SdlBackend::CacheUsage() const {
    char line[200];
    const auto mib = [](std::size_t bytes) { return static_cast<double>(bytes) / (1 << 20); };
    std::snprintf(line, sizeof line,
                  "window: %llu frames, %zu texts in %.1f MiB (%llu rasterised), %zu pictures in %.1f MiB "
                  "(%llu made)",
                  static_cast<unsigned long long>(rendered_), texts_ ? texts_->size() : 0,
                  texts_ ? mib(texts_->bytes()) : 0.0,
                  static_cast<unsigned long long>(texts_ ? texts_->rasterised() : 0),
                  pictures_ ? pictures_->size() : 0, pictures_ ? mib(pictures_->bytes()) : 0.0,
                  static_cast<unsigned long long>(pictures_ ? pictures_->made() : 0));
    return line;
}

void SdlBackend::ShowFrame() {
    if (!frame_ || !locked_) return;
    const SDL_Surface* s = frame_->surface();
    if (ownPixels_)
        for (int y = 0; y < s->h; ++y)
            std::memcpy(static_cast<Uint8*>(locked_) + y * lockedPitch_,
                        static_cast<const Uint8*>(s->pixels) + y * s->pitch,
                        static_cast<std::size_t>(s->w) * 4);
    SDL_UnlockTexture(frameTexture_);
    locked_ = nullptr;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, frameTexture_, nullptr, nullptr);
}

namespace {

// A PNG encoded into memory first, so every write of the file itself can be checked (the image
// library does not report a failed close, and /dev/full would pass for a saved picture).
struct PngBuffer {
    std::string bytes;
    std::size_t at = 0;
};

SDL_RWops* MemoryWriter(PngBuffer& buffer) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &buffer;
    rw->size = [](SDL_RWops* c) -> Sint64 {
        return static_cast<Sint64>(static_cast<PngBuffer*>(c->hidden.unknown.data1)->bytes.size());
    };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
        auto* b = static_cast<PngBuffer*>(c->hidden.unknown.data1);
        const Sint64 base = whence == RW_SEEK_SET   ? 0
                            : whence == RW_SEEK_CUR ? static_cast<Sint64>(b->at)
                                                    : static_cast<Sint64>(b->bytes.size());
        if (base + offset < 0) return -1;
        b->at = static_cast<std::size_t>(base + offset);
        return base + offset;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* data, size_t size, size_t count) -> size_t {
        auto* b = static_cast<PngBuffer*>(c->hidden.unknown.data1);
        const std::size_t n = size * count;
        if (b->bytes.size() < b->at + n) b->bytes.resize(b->at + n);
        std::memcpy(b->bytes.data() + b->at, data, n);
        b->at += n;
        return count;
    };
    rw->close = [](SDL_RWops* c) -> int {
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

// Every write and the close checked; the reason in `why`.
bool WriteWholeFile(const std::filesystem::path& file, const std::string& bytes, std::string& why) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        why = std::string("cannot create: ") + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = std::string("cannot write: ") + std::strerror(n < 0 ? errno : ENOSPC);
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) {
        why = std::string("cannot close: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

bool SdlBackend::SaveScreenshot(Engine& engine, const std::filesystem::path& png) {
    Draw(engine);
    const int w = letterbox_.outputWidth(), h = letterbox_.outputHeight();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = shot && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                           shot->pitch) == 0;
    std::string why;
    if (ok && png.has_parent_path()) {
        // A folder that cannot be made (a file in the way, no permission) fails the shot with a message.
        std::error_code ec;
        std::filesystem::create_directories(png.parent_path(), ec);
        if (ec) {
            ok = false;
            why = "cannot create folder " + png.parent_path().string() + ": " + ec.message();
        }
    }
    if (ok) {
        PngBuffer buffer;
        SDL_RWops* rw = MemoryWriter(buffer);
        ok = rw && IMG_SavePNG_RW(shot, rw, 1) == 0 && !buffer.bytes.empty();
        if (ok) ok = WriteWholeFile(png, buffer.bytes, why);
    }
    if (!ok)
        engine.log().Write("sdl: screenshot " + png.string() +
                           " failed: " + (why.empty() ? SDL_GetError() : why));
    if (shot) SDL_FreeSurface(shot);
    SDL_RenderPresent(renderer_);
    return ok;
}

}  // namespace qv
