/*
 * Connects an Engine to an SDL window: input goes in through PumpEvents, and Render or
 * SaveScreenshot draws the scene and presents it. Draw refits the letterbox and the software
 * frame, then paints world sprites and particles by sorting order and the interface canvases over
 * them. With a software renderer the picture is built in frame_, partly through SDL (soft_) and
 * partly by direct pixel writes (Blitter), and ShowFrame hands it to the window's renderer. draw_
 * is whichever renderer is the current target. An attached engine must stay alive until Detach has
 * run.
 */
#include "platform/sdl/SdlBackend.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/ui/Button.h"
#include "platform/draw/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/draw/ParticleSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/ui/Text.h"

namespace qv {

namespace {

// Rounds to nearest, so 0.5 gives 128; the clamp comes first because a value beyond 255 would not
// fit the byte.
Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }
SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Faces used when there is no fonts.json: the Debian fonts the setup script installs.
std::vector<FontFace> DefaultChain() {
    std::vector<FontFace> chain;
    for (const FontFace& f : {FontFace{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0},
                              FontFace{"/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf", 0},
                              FontFace{"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 2}})
        if (std::filesystem::exists(f.file)) chain.push_back(f);
    // Empty when none of the files is installed; otherwise the faces found, in the order listed
    // above.
    return chain;
}

// Point on the border of the square [-1, 1]^2 in the direction of an angle (degrees, counter-clockwise
// from +x): radial fills sweep the rectangle in this normalised space.
SDL_FPoint SquareBorder(float degrees) {
    const float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
    // Dividing by the larger component pushes the unit vector out to the border: 45 degrees gives
    // (1, 1), 30 degrees gives (1, 0.577). For a unit vector m is at least 0.707, so the division
    // cannot fail.
    const float m = std::max(std::fabs(c), std::fabs(s));
    return {c / m, s / m};
}

}  // namespace

// Canvas point p maps to origin + p * scale: pressed buttons shrink their subtree around their pivot.
struct SdlBackend::PressMap {
    Vec2 origin{0, 0};
    float scale = 1;
    Vec2 operator()(Vec2 p) const { return origin + p * scale; }
    Rect operator()(const Rect& r) const {
        return {origin.x + r.x * scale, origin.y + r.y * scale, r.w * scale, r.h * scale};
    }
    PressMap Around(Vec2 pivot, float s) const {
        // q -> pivot + (q - pivot) * s, then this map.
        PressMap inner{pivot * (1 - s), s};
        return {origin + inner.origin * scale, scale * s};
    }
};

// Builds the back end in stages and returns null at the first one it cannot do without, with the
// reason in *error when that is given. The half-built object is then destroyed in the ordinary
// way, so the destructor has to cope with members not yet made. Fonts, sprite pictures and sound
// are optional: their problems become notes kept until an engine's log is attached.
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
        if ((!x11 || !*x11) && (!wayland || !*wayland) && !SDL_getenv("SDL_VIDEODRIVER"))
            return fail("cannot open a display (no X11 or Wayland display is set)");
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
    // Set only once the video subsystem is up, so the destructor gives back just what was taken.
    b->ownsSdl_ = true;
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
    if (!options.offscreen) {
        b->renderer_ = SDL_CreateRenderer(
            b->window_, -1, SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
        if (!b->renderer_)
            b->startupNotes_.push_back(std::string("sdl: no accelerated renderer: ") + SDL_GetError());
    }
    // Reached with no renderer either because offscreen mode skipped the accelerated one or
    // because making it failed.
    if (!b->renderer_) b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!b->renderer_) return fail(std::string("cannot make a renderer: ") + SDL_GetError());
    SDL_SetRenderDrawBlendMode(b->renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(b->renderer_, &info);
    // Taken from the renderer actually made, not from the options: a desktop window that fell back
    // to software uses the software frame as well.
    b->software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    b->startupNotes_.push_back(std::string("sdl: renderer ") + (info.name ? info.name : "?") + ", video " +
                               SDL_GetCurrentVideoDriver());
    b->draw_ = b->renderer_;
    // Must precede FitSoftFrame, which sizes its frame from the letterbox.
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
    // For a software renderer this also makes the two caches, whether or not the frame succeeds.
    // For an accelerated one it returns at once and the caches are made below, on the window's
    // renderer.
    b->FitSoftFrame();
    if (!b->texts_) {
        b->texts_ = std::make_unique<TextCache>(b->draw_, b->fonts_);
        b->pictures_ = std::make_unique<PictureCache>(b->draw_);
    }

    std::string atlasError;
    if (options.assetDir.empty() ||
        !b->atlas_.Load(b->renderer_, options.assetDir, &atlasError, b->software_))
        b->startupNotes_.push_back("sdl: no sprite pictures (" +
                                   (options.assetDir.empty() ? std::string("no asset folder") : atlasError) +
                                   "): sprites draw as rectangles");

    b->audio_ = std::make_unique<SdlAudio>(
        options.dataDir.empty() ? std::filesystem::path() : options.dataDir / "sounds.json", options.audio);
    return b;
}

// Takes back what Attach gave the engine. A service is cleared only if it is still ours, so a
// replacement installed since then is left in place. The engine is used here, so it must not have
// been destroyed yet.
void SdlBackend::Detach() {
    if (!attached_) return;
    audio_->SetLog(nullptr);
    if (attached_->service<AudioSystem>() == audio_.get()) attached_->SetService<AudioSystem>(nullptr);
    if (attached_->service<Screen>() == &screen_) attached_->SetService<Screen>(nullptr);
    attached_ = logTo_ = nullptr;
}

// The order follows who uses what. The caches go before the renderers that own their textures, the
// fonts before TTF_Quit, and soft_ before the frame whose surface it draws on. The frame in turn
// goes before renderer_, because its pixels may lie in the memory of a texture that is destroyed
// with that renderer.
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
    if (ownsSdl_) {
        IMG_Quit();
        TTF_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

// Called at the start of each PumpEvents and Draw, so it returns at once for the engine already
// attached. For another engine it detaches the old one first, then installs the screen and audio
// services and writes out the start-up notes, which are cleared so that only the first engine gets
// them.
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
            if (!atlas_.Find(name)) {
                missing += (count++ ? ", " : "") + name;
                warned_.insert("sprite " + name);
            }
        if (count)
            engine.log().Write("sdl: " + std::to_string(count) + " sprite(s) without a picture: " + missing);
    }
    UpdateLetterbox();
}

void SdlBackend::WarnOnce(const std::string& what) {
    // Drawing meets the same problem again each frame; the set lets each distinct text through
    // once.
    if (!warned_.insert(what).second) return;
    if (logTo_) logTo_->log().Write("sdl: " + what);
}

void SdlBackend::UpdateLetterbox() {
    int w = 0, h = 0;
    // Asked of the renderer in pixels, which on a high-density display can be more than the
    // window's own units.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    letterbox_ = Letterbox(w, h);
    // The game sees the picture, not the window: its aspect stays 16:9 whatever the window.
    screen_.width = static_cast<int>(letterbox_.viewport().w);
    screen_.height = static_cast<int>(letterbox_.viewport().h);
}

// Keeps the software frame, its texture, its renderer and both caches fitted to the output size;
// an accelerated renderer needs none of it. When the size is unchanged it returns early unless
// forced, which LockFrame does to switch to own pixels at the same size. Afterwards draw_, texts_
// and pictures_ may all be new objects, so nothing taken from them earlier may be kept.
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
        // This lock only finds out where the texture's memory lies, so that the frame can be laid
        // over it. LockFrame checks each time that the address still holds. Once ownPixels_ is set
        // it stays set, and later frames get memory of their own.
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
        // The frame replaces the window's contents, so showing it needs no blending.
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
        // Stops the attempt from being repeated each frame; from now on all drawing goes through
        // renderer_.
        softFailed_ = true;
        draw_ = renderer_;
    }
    // The last argument says whether there is a frame to blit into. DrawText uses a text's picture
    // only when the cache supplies one.
    texts_ = std::make_unique<TextCache>(draw_, fonts_, 512, 16u << 20, frame_ != nullptr);
    pictures_ = std::make_unique<PictureCache>(draw_);
}

// Locks the frame's texture for the drawing that follows; ShowFrame unlocks it. It must run after
// FitSoftFrame, which may replace the texture, and before anything is drawn. If the lock fails,
// locked_ stays null and ShowFrame does nothing.
void SdlBackend::LockFrame() {
    if (!frame_) return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(frameTexture_, nullptr, &pixels, &pitch) != 0) return;
    if (!ownPixels_ && pixels != frame_->surface()->pixels) {
        // The texture moved its memory: draw on our own from now on and copy each frame.
        SDL_UnlockTexture(frameTexture_);
        ownPixels_ = true;
        // Forced because the size has not changed, only where the pixels live. The new texture
        // then has to be locked in place of the old one, which is gone.
        FitSoftFrame(true);
        if (frame_) SDL_LockTexture(frameTexture_, nullptr, &pixels, &pitch);
    }
    locked_ = pixels;
    lockedPitch_ = pitch;
}

// Gives the frame for direct pixel writes, or null when the caller must draw through draw_. SDL
// queues its draw commands, so they are flushed first; otherwise something drawn earlier through
// soft_ could land on top of pixels written directly after it.
SoftFrame* SdlBackend::Blitter() {
    if (!frame_ || !blitter_) return nullptr;
    SDL_RenderFlush(soft_);
    return frame_.get();
}

void SdlBackend::FillRect(const SDL_FRect& r, SDL_Color c) {
    // Position and size are cut to whole pixels and neither side drops below 1: a bar 0.4 pixels
    // high at y 10.7 fills row 10.
    if (SoftFrame* f = Blitter()) {
        f->Fill({static_cast<int>(r.x), static_cast<int>(r.y), std::max(static_cast<int>(r.w), 1),
                 std::max(static_cast<int>(r.h), 1)},
                c);
        return;
    }
    SDL_SetRenderDrawColor(draw_, c.r, c.g, c.b, c.a);
    // Opaque fills need no blending, which the software renderer does pixel by pixel.
    SDL_SetRenderDrawBlendMode(draw_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderFillRectF(draw_, &r);
    // Flat turned quads have no texture and take the renderer's blend mode, so it must be left on
    // blending.
    SDL_SetRenderDrawBlendMode(draw_, SDL_BLENDMODE_BLEND);
}

// Mouse events use window units while the letterbox works in output pixels. In a window 1280 wide
// with an output of 2560, x = 100 becomes 200 before the letterbox turns it into canvas units. The
// lower limit of 1 keeps a zero-sized window from dividing by zero.
Vec2 SdlBackend::WindowToCanvas(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const float sx = static_cast<float>(letterbox_.outputWidth()) / static_cast<float>(std::max(ww, 1));
    const float sy = static_cast<float>(letterbox_.outputHeight()) / static_cast<float>(std::max(wh, 1));
    return letterbox_.OutputToCanvas({x * sx, y * sy});
}

void SdlBackend::SetFullscreen(bool on) {
    // fullscreen_ changes only when SDL agreed, so the next F11 toggles from the real state.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    UpdateLetterbox();
}

void SdlBackend::UpdateHeld(Engine& engine) {
    // The mouse, the space bar and the fingers count together: letting go of one keeps the pointer
    // held while another is still down.
    engine.SetPointerHeld(mouseHeld_ || spaceHeld_ || !fingers_.empty());
}

void SdlBackend::SetPaused(Engine& engine, bool paused) {
    // Minimising can bring both a focus loss and a minimise event; only the first one reaches the
    // engine. The same holds for the two events on return.
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        // A release while away is never seen: let go of everything held.
        mouseHeld_ = spaceHeld_ = false;
        fingers_.clear();
        UpdateHeld(engine);
    }
    engine.RaiseApplicationPause(paused);
}

// Empties SDL's event queue into the engine. Positions are converted to canvas units and stored
// before the press or release that belongs to them is pushed. A press and a release in the same
// call both arrive as events, although the held state at the end shows only the release.
void SdlBackend::PumpEvents(Engine& engine) {
    Attach(engine);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        SetPaused(engine, true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                        SetPaused(engine, false);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // Only the letterbox changes here; the software frame follows at the next
                        // Draw.
                        UpdateLetterbox();
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        quit_ = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                // Key repeats are dropped, or holding F11 would flip full screen back and forth
                // and holding Escape would press it again and again.
                if (ev.key.repeat) break;
                if (ev.key.keysym.sym == SDLK_SPACE) {
                    spaceHeld_ = true;
                    UpdateHeld(engine);
                } else if (ev.key.keysym.sym == SDLK_ESCAPE) {
                    engine.PressEscape();
                } else if (ev.key.keysym.sym == SDLK_F11) {
                    SetFullscreen(!fullscreen_);
                }
                break;
            case SDL_KEYUP:
                if (ev.key.keysym.sym == SDLK_SPACE) {
                    spaceHeld_ = false;
                    UpdateHeld(engine);
                }
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                engine.input().pointerPosition =
                    WindowToCanvas(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
                break;
            case SDL_MOUSEWHEEL:
                // With a flipped wheel direction SDL reports the opposite sign, which is turned
                // back here.
                engine.AddScrollWheel(static_cast<float>(ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y));
                break;
            case SDL_FINGERMOTION: {
                int ww = 1, wh = 1;
                SDL_GetWindowSize(window_, &ww, &wh);
                // Finger positions arrive as fractions of the window: 0.5 in a window 1280 wide is
                // 640 window units, which WindowToCanvas then takes like a mouse position.
                engine.input().pointerPosition =
                    WindowToCanvas(ev.tfinger.x * static_cast<float>(ww), ev.tfinger.y * static_cast<float>(wh));
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
                const Vec2 p =
                    WindowToCanvas(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
                engine.input().pointerPosition = p;
                engine.PushPointerEvent({p, down});
                mouseHeld_ = down;
                UpdateHeld(engine);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP: {
                const bool down = ev.type == SDL_FINGERDOWN;
                int ww = 1, wh = 1;
                SDL_GetWindowSize(window_, &ww, &wh);
                const Vec2 p = WindowToCanvas(ev.tfinger.x * static_cast<float>(ww),
                                              ev.tfinger.y * static_cast<float>(wh));
                engine.input().pointerPosition = p;
                engine.PushPointerEvent({p, down});
                // Fingers are kept by id, so with two down, lifting one leaves the pointer held.
                // Erasing an id that SetPaused has already cleared does nothing.
                if (down)
                    fingers_.insert(ev.tfinger.fingerId);
                else
                    fingers_.erase(ev.tfinger.fingerId);
                UpdateHeld(engine);
                break;
            }
            default:
                break;
        }
    }
}

void SdlBackend::Render(Engine& engine) {
    Draw(engine);
    SDL_RenderPresent(renderer_);
}

// Ends what LockFrame began: it completes the texture's pixels, unlocks it and copies it over the
// whole window renderer. Without a frame there is nothing to do, as the drawing went straight to
// renderer_.
void SdlBackend::ShowFrame() {
    if (!frame_ || !locked_) return;
    const SDL_Surface* s = frame_->surface();
    // Own pixels are copied row by row because the surface and the texture may pad their rows
    // differently. A row 800 pixels wide is 3200 bytes, whatever the two pitches are.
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

bool SdlBackend::SaveScreenshot(Engine& engine, const std::filesystem::path& png) {
    // The pixels are read after drawing but before presenting, since the back buffer's contents
    // are not defined after a present. The picture covers the whole output, black bars included.
    Draw(engine);
    const int w = letterbox_.outputWidth(), h = letterbox_.outputHeight();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = shot && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                           shot->pitch) == 0;
    if (ok) {
        if (png.has_parent_path()) std::filesystem::create_directories(png.parent_path());
        ok = IMG_SavePNG(shot, png.string().c_str()) == 0;
    }
    // Written before the surface is freed, so SDL's error text is still that of the failed step.
    if (!ok) engine.log().Write("sdl: screenshot " + png.string() + " failed: " + SDL_GetError());
    if (shot) SDL_FreeSurface(shot);
    SDL_RenderPresent(renderer_);
    return ok;
}

// Makes one whole frame and leaves it in renderer_, not yet presented. The first four calls depend
// on each other in this order: the letterbox gives the size, the frame is fitted to it, and only a
// fitted frame can be locked. A change of window size is thus picked up here even without an
// event.
void SdlBackend::Draw(Engine& engine) {
    Attach(engine);
    UpdateLetterbox();
    FitSoftFrame();
    LockFrame();
    const Rect v = letterbox_.viewport();
    const SDL_Rect vp{static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.w),
                      static_cast<int>(v.h)};
    const Camera* cam = Camera::main(engine);
    SDL_Color bg = ToSdl(cam ? cam->backgroundColor : Color{0, 0, 0, 1});
    // A camera colour with some transparency would let the previous frame show through.
    bg.a = 255;
    SDL_RenderSetClipRect(draw_, nullptr);
    if (SoftFrame* f = Blitter()) {
        // Bars black, picture in the camera's colour: each pixel written once.
        const int w = f->width(), h = f->height();
        f->SetClip(nullptr);
        // Top, bottom, left and right, in that order. In a frame 800 high with the picture at y
        // 119 and 562 high, the top bar covers rows 0 to 118 and the bottom bar starts at 681; if
        // the picture spans the full width, the side bars have no width.
        for (const SDL_Rect& bar :
             {SDL_Rect{0, 0, w, vp.y}, SDL_Rect{0, vp.y + vp.h, w, h - vp.y - vp.h},
              SDL_Rect{0, vp.y, vp.x, vp.h}, SDL_Rect{vp.x + vp.w, vp.y, w - vp.x - vp.w, vp.h}})
            f->Fill(bar, {0, 0, 0, 255});
        f->Fill(vp, bg);
    } else {
        SDL_SetRenderDrawColor(draw_, 0, 0, 0, 255);
        SDL_RenderClear(draw_);
        SDL_SetRenderDrawColor(draw_, bg.r, bg.g, bg.b, 255);
        SDL_SetRenderDrawBlendMode(draw_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(draw_, &vp);
        SDL_SetRenderDrawBlendMode(draw_, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderSetClipRect(draw_, &vp);
    // Direct writes do not pass through SDL's clip, so the frame needs the same limits set
    // separately.
    if (frame_) frame_->SetClip(&vp);
    DrawWorld(engine);
    DrawInterface(engine);
    SDL_RenderSetClipRect(draw_, nullptr);
    if (frame_) frame_->SetClip(nullptr);
    // Commands still queued in the software renderer must reach the frame before ShowFrame copies
    // or unlocks its pixels.
    SDL_RenderFlush(draw_);
    ShowFrame();
}

// A quad turned about `centre` (offset from its top-left, output pixels) by a clockwise screen angle,
// textured with the given texture coordinates (or flat when there is no texture).
static void TurnedQuad(SDL_Renderer* renderer, SDL_Texture* texture, SDL_FPoint at, SDL_FPoint size,
                       SDL_FPoint centre, float angleDeg, SDL_Color color, float u0, float v0, float u1,
                       float v1) {
    // The sum is done with y up, where positive angles turn counter-clockwise, hence the minus. At
    // 90 degrees c is 0 and s is -1, so a corner one pixel right of the centre lands one pixel
    // below it: a clockwise turn on screen.
    const float r = -angleDeg * kDegToRad, c = std::cos(r), s = std::sin(r);
    const float cx[4] = {0, size.x, size.x, 0}, cy[4] = {0, 0, size.y, size.y};
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    SDL_Vertex vx[4];
    for (int i = 0; i < 4; ++i) {
        const float dx = cx[i] - centre.x, dy = -(cy[i] - centre.y);  // y up for the turn
        vx[i].position = {at.x + dx * c - dy * s, at.y - (dx * s + dy * c)};
        vx[i].color = color;
        vx[i].tex_coord = {us[i], vs[i]};
    }
    // Two triangles that share the diagonal from the top left to the bottom right corner.
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, texture, vx, 4, idx, 6);
}

// Draws a picture so that its pivot lies at the output point `at`. Pivots count from the bottom
// left, output pixels from the top left. For a size of 100 x 40 and pivot (0.25, 0) the rectangle
// starts at at.x - 25, at.y - 40; with flipX it starts at at.x - 75. A turned picture rotates
// about that same point.
void SdlBackend::DrawQuad(const std::string& sprite, SDL_FPoint at, SDL_FPoint size, Vec2 pivot,
                          float angleDeg, bool flipX, bool flipY, SDL_Color color) {
    // Flipping mirrors the picture about its pivot, so the pivot point moves to the other side.
    const float px = flipX ? 1 - pivot.x : pivot.x, py = flipY ? pivot.y : 1 - pivot.y;
    const SDL_FRect dst{at.x - px * size.x, at.y - py * size.y, size.x, size.y};
    const SDL_FPoint centre{px * size.x, py * size.y};
    const AtlasSprite* a = sprite.empty() ? nullptr : atlas_.Find(sprite);
    if (a && software_) {
        // A picture made at this size with its flips, then a 1:1 copy (or a turned quad).
        PictureRequest req;
        req.width = static_cast<int>(std::lround(size.x));
        req.height = static_cast<int>(std::lround(size.y));
        req.flipX = flipX;
        req.flipY = flipY;
        const SDL_Rect d{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)),
                         req.width, req.height};
        if (SoftFrame* f = Blitter()) {
            // Size and flips are already part of the cached picture, so only position, turn and
            // colour are left for the blit.
            const RunPicture* p = pictures_->Runs(sprite, *a, req);
            if (p && angleDeg == 0)
                f->Blit(*p, {0, 0, req.width, req.height}, {d.x, d.y}, color);
            else if (p)
                f->BlitTurned(*p, at, size, centre, angleDeg, color);
            return;
        }
        SDL_Texture* t = pictures_->Get(sprite, *a, req);
        if (!t) return;
        SDL_SetTextureColorMod(t, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(t, color.a);
        if (angleDeg == 0)
            SDL_RenderCopy(draw_, t, nullptr, &d);
        else
            // Geometry ignores the texture's modulation: the tint goes on the vertices.
            TurnedQuad(draw_, t, at, size, centre, angleDeg, color, 0, 0, 1, 1);
        return;
    }
    if (a) {
        // Modulation stays on a texture after the call, so it is set before each copy.
        SDL_SetTextureColorMod(a->texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(a->texture, color.a);
        const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        if (angleDeg == 0 && flip == 0)
            SDL_RenderCopyF(draw_, a->texture, &a->rect, &dst);
        else
            SDL_RenderCopyExF(draw_, a->texture, &a->rect, &dst, angleDeg, &centre,
                              static_cast<SDL_RendererFlip>(flip));
        return;
    }
    if (!sprite.empty()) WarnOnce("sprite " + sprite + " has no picture");
    // Without a picture the quad becomes a flat rectangle in its colour. An empty name is a
    // request for just that and raises no warning.
    if (angleDeg == 0) {
        FillRect(dst, color);
        return;
    }
    TurnedQuad(draw_, nullptr, at, size, centre, angleDeg, color, 0, 0, 0, 0);
}

// Gathers the visible sprites and particle systems, sorts them and draws them back to front
// through DrawQuad. Without a main camera there is no view, and only the background is left.
void SdlBackend::DrawWorld(Engine& engine) {
    const Camera* cam = Camera::main(engine);
    if (!cam) return;
    const Rect v = letterbox_.viewport();
    // A viewport 720 high with an orthographic size of 5 shows 10 units, so one unit is 72 pixels.
    // In a 1280 x 720 viewport at the origin, with the camera at (0, 0), the world point (1, 2)
    // then lands at (712, 216).
    const float k = v.h / (cam->orthographicSize * 2);  // output pixels per world unit
    const Vec2 eye = cam->transform().position().xy();
    const float halfW = v.w / 2 / k, halfH = v.h / 2 / k;
    auto toScreen = [&](Vec2 w) {
        return SDL_FPoint{v.x + v.w / 2 + (w.x - eye.x) * k, v.y + v.h / 2 - (w.y - eye.y) * k};
    };
    auto visible = [&](Vec2 c, float radius) {
        return std::fabs(c.x - eye.x) <= halfW + radius && std::fabs(c.y - eye.y) <= halfH + radius;
    };

    // One thing to draw: one of the two pointers is set and the other is null. The pointers are
    // used only during this call.
    struct Item {
        int order;
        const SpriteRenderer* sprite;
        const ParticleSystem* particles;
    };
    std::vector<Item> items;
    for (const SpriteRenderer* s : engine.FindObjectsOfType<SpriteRenderer>())
        if (s->enabled() && !s->sprite.name.empty()) items.push_back({s->sortingOrder, s, nullptr});
    for (const ParticleSystem* p : engine.FindObjectsOfType<ParticleSystem>())
        if (p->enabled() && p->particleCount() > 0) items.push_back({p->sortingOrder, nullptr, p});
    // Stable, so equal orders keep the order of insertion: particle systems were added after the
    // sprites and are drawn over sprites of the same order.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.order < b.order; });

    const Assets& assets = engine.assets();
    for (const Item& it : items) {
        if (const SpriteRenderer* s = it.sprite) {
            const std::string& name = s->sprite.name;
            Vec2 sizeUnits, pivot{0.5f, 0.5f};
            // The manifest decides size and pivot. A sprite known only to the atlas is taken at
            // 100 pixels per unit, so 50 x 200 pixels become 0.5 x 2 units, with its pivot at the
            // centre. One known to neither is skipped.
            if (const SpriteInfo* info = assets.Sprite(name)) {
                sizeUnits = info->sizeUnits();
                pivot = info->pivot;
            } else if (const AtlasSprite* a = atlas_.Find(name)) {
                sizeUnits = {static_cast<float>(a->rect.w) / 100.0f, static_cast<float>(a->rect.h) / 100.0f};
            } else {
                WarnOnce("sprite " + name + " is not in the manifest");
                continue;
            }
            const Transform& t = s->transform();
            const Vec3 scale = t.lossyScale();
            const Vec2 size{sizeUnits.x * std::fabs(scale.x), sizeUnits.y * std::fabs(scale.y)};
            const Vec2 pos = t.position().xy();
            // Width plus height is at least the diagonal, so a picture is not dropped too early
            // however it is turned and wherever inside it the pivot lies: at 3 x 4 units the
            // farthest corner is 5 away and the radius is 7.
            if (!visible(pos, size.x + size.y)) continue;
            // A negative scale mirrors the picture just as a flip does, so the two together cancel
            // out. The size above uses absolute values for that reason.
            const bool fx = s->flipX != (scale.x < 0), fy = s->flipY != (scale.y < 0);
            DrawQuad(name, toScreen(pos), {size.x * k, size.y * k}, pivot, -t.rotationZ(), fx, fy,
                     ToSdl(s->color));
        } else {
            const ParticleSystem* p = it.particles;
            const std::string& name = p->sprite.name;
            const AtlasSprite* a = name.empty() ? nullptr : atlas_.Find(name);
            // Particles keep the picture's shape at their size (their height in world units).
            const float aspect =
                a && a->rect.h > 0 ? static_cast<float>(a->rect.w) / static_cast<float>(a->rect.h) : 1.0f;
            for (const Particle& q : p->particles()) {
                const Vec2 pos = p->WorldPosition(q);
                if (!visible(pos, q.size)) continue;
                // Passing an empty name when the picture is missing gives plain squares and keeps
                // DrawQuad from warning.
                DrawQuad(a ? name : std::string(), toScreen(pos), {q.size * aspect * k, q.size * k},
                         {0.5f, 0.5f}, 0, false, false, ToSdl(q.color));
            }
        }
    }
}

void SdlBackend::DrawInterface(Engine& engine) {
    for (Canvas* c : Canvas::InDrawOrder(engine)) {
        if (!c->isActiveAndEnabled()) continue;
        // The default map changes nothing: origin zero and scale 1.
        DrawElement(*c->gameObject(), PressMap{});
    }
}

// Draws an element's image, then its text, then its children, so later siblings and deeper
// elements lie on top. The map is copied for each element: a pressed button shrinks itself and
// what is below it, while its siblings keep the outer map.
void SdlBackend::DrawElement(GameObject& go, const PressMap& outer) {
    PressMap map = outer;
    const Button* button = go.GetComponent<Button>();
    if (button && button->isActiveAndEnabled() && button->pressScale() != 1.0f) {
        if (const RectTransform* rt = go.GetComponent<RectTransform>()) {
            const Rect r = rt->CanvasRect();
            // The pivot is given in canvas units before any press scaling, because Around applies
            // the outer map afterwards. A rectangle at (100, 100), 200 x 50 with a centred pivot,
            // shrinks around (200, 125).
            map = outer.Around({r.x + rt->pivot.x * r.w, r.y + rt->pivot.y * r.h}, button->pressScale());
        }
    }
    if (const Image* image = go.GetComponent<Image>(); image && image->enabled()) DrawImage(*image, map);
    if (const Text* text = go.GetComponent<Text>(); text && text->enabled()) DrawText(*text, map);
    for (GameObject* child : go.transform.children()) {
        // Skipping a child skips its whole subtree.
        if (!child->activeSelf() || child->destroyed()) continue;
        if (const Canvas* nested = child->GetComponent<Canvas>(); nested && !nested->enabled()) continue;
        DrawElement(*child, map);
    }
}

// Works out the image's canvas rectangle, then cuts both it and the part of the picture shown down
// to the fill amount, and finally draws in one of four ways: a radial fan, nine slices, a single
// copy or a flat rectangle. In software mode the picture is first made at its full output size,
// slices included, so the later copy needs no scaling.
void SdlBackend::DrawImage(const Image& image, const PressMap& map) {
    const RectTransform* rt = image.gameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    Color color = image.color;
    if (const Button* b = image.gameObject()->GetComponent<Button>(); b && b->enabled())
        color = Multiply(color, b->tint());
    if (color.a <= 0) return;
    Rect r = map(rt->CanvasRect());
    const std::string& name = image.sprite.name;
    const AtlasSprite* a = name.empty() ? nullptr : atlas_.Find(name);
    if (!name.empty() && !a) WarnOnce("sprite " + name + " has no picture");
    // Shrinks the rectangle to the picture's shape and centres it: a square picture in 200 x 100
    // becomes 100 x 100, moved 50 to the right.
    if (image.preserveAspect && a && a->rect.w > 0 && a->rect.h > 0) {
        const float aspect = static_cast<float>(a->rect.w) / static_cast<float>(a->rect.h);
        if (r.w / r.h > aspect) {
            const float w = r.h * aspect;
            r = {r.x + (r.w - w) / 2, r.y, w, r.h};
        } else {
            const float h = r.w / aspect;
            r = {r.x, r.y + (r.h - h) / 2, r.w, h};
        }
    }
    const float f = image.fillAmount;
    // The fill amount counts only when there is a fill method; an unfilled image ignores it.
    if (image.fillMethod != FillMethod::None && f <= 0) return;
    const SDL_Color c = ToSdl(color);
    const bool sliced =
        a && image.type == ImageType::Sliced && image.sliceBorder > 0 && image.fillMethod == FillMethod::None;
    // Corners of a sliced image keep their size: border x its scale, in output pixels.
    const Vec2 es = rt->CanvasScale();
    // A border of 10 at slice scale 1, canvas scale 0.5 and press scale 0.9 is 4.5 output pixels,
    // before the element's own scale is applied for each axis.
    const float unit = image.sliceBorder * image.sliceScale * letterbox_.canvasScale() * map.scale;
    const float borderX = unit * std::fabs(es.x), borderY = unit * std::fabs(es.y);

    // The texture, the picture's rect on it (pixels, top-left origin) and the texture's size.
    SDL_Texture* tex = a ? a->texture : nullptr;
    SDL_FRect src = a ? SDL_FRect{static_cast<float>(a->rect.x), static_cast<float>(a->rect.y),
                                  static_cast<float>(a->rect.w), static_cast<float>(a->rect.h)}
                      : SDL_FRect{0, 0, 1, 1};
    float texW = a ? static_cast<float>(a->pageWidth) : 1, texH = a ? static_cast<float>(a->pageHeight) : 1;
    const bool radial = image.fillMethod == FillMethod::Radial360 && f < 1;
    const RunPicture* runs = nullptr;  // the picture for the software blitter, when it draws
    SoftFrame* blit = nullptr;
    if (a && software_) {
        const Vec2 tl0 = letterbox_.CanvasToOutput({r.x, r.yMax()}),
                   br0 = letterbox_.CanvasToOutput({r.xMax(), r.y});
        PictureRequest req;
        // The size comes from the whole rectangle, before the fill cuts it. A progress bar
        // therefore crops one cached picture instead of asking for another at each step, and the
        // picture is not squeezed.
        req.width = static_cast<int>(std::lround(br0.x - tl0.x));
        req.height = static_cast<int>(std::lround(br0.y - tl0.y));
        if (sliced) {
            req.sliceSource = image.sliceBorder;
            req.sliceX = static_cast<int>(std::lround(borderX));
            req.sliceY = static_cast<int>(std::lround(borderY));
        }
        // A radial fill is drawn as triangles through SDL and needs a texture, so it passes the
        // blitter by.
        if ((blit = radial ? nullptr : Blitter())) {
            runs = pictures_->Runs(name, *a, req);
            if (!runs) return;
        } else {
            tex = pictures_->Get(name, *a, req);
            if (!tex) return;
        }
        // From here on src and the texture size refer to the made picture instead of the atlas
        // page.
        src = {0, 0, static_cast<float>(req.width), static_cast<float>(req.height)};
        texW = src.w;
        texH = src.h;
    }
    if (image.fillMethod == FillMethod::Horizontal && f < 1) {
        if (image.fillOrigin == 1) {
            // Origin 1 keeps the right-hand part: at a fill of 0.25, a rectangle at x 100 and 200
            // wide becomes x 250 and 50 wide, and the source is cut the same way.
            r = {r.x + r.w * (1 - f), r.y, r.w * f, r.h};
            src = {src.x + src.w * (1 - f), src.y, src.w * f, src.h};
        } else {
            r = {r.x, r.y, r.w * f, r.h};
            src.w *= f;
        }
    } else if (image.fillMethod == FillMethod::Vertical && f < 1) {
        if (image.fillOrigin == 1) {  // from the top
            // Canvas y runs up and source rows run down, so the two are cut at opposite ends. For
            // a height of 100 and a fill of 0.3, filling from the top raises r.y by 70 and keeps
            // the first 30 rows; filling from the bottom leaves r.y alone and takes the last 30.
            r = {r.x, r.y + r.h * (1 - f), r.w, r.h * f};
            src.h *= f;
        } else {
            r = {r.x, r.y, r.w, r.h * f};
            src = {src.x, src.y + src.h * (1 - f), src.w, src.h * f};
        }
    }
    // The top edge on screen is the largest canvas y, hence yMax for the top left corner.
    const Vec2 tl = letterbox_.CanvasToOutput({r.x, r.yMax()}),
               br = letterbox_.CanvasToOutput({r.xMax(), r.y});
    if (tex) {
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
    }
    if (radial) {
        static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
        const float start = kStart[std::clamp(image.fillOrigin, 0, 3)];
        // Negative angles run clockwise, since the angles are measured with y up.
        const float sweep = (image.fillClockwise ? -360.0f : 360.0f) * f;
        std::vector<float> angles{start};
        // Corners of the square lie on odd multiples of 45 degrees; each one inside the sweep is a vertex.
        for (int i = 1; i <= 8; ++i) {
            const float step =
                image.fillClockwise ? -45.0f * static_cast<float>(i) : 45.0f * static_cast<float>(i);
            const float cand = start + step;
            const float corner = std::fmod(std::fabs(cand - 45.0f), 90.0f);
            // Without corner vertices the fan would cut straight across the corners. For a
            // clockwise half from the bottom, start is -90 and sweep -180: -135 and -225 are
            // corners and are added, -180 is the middle of a side, and -270 is the end, added
            // after the loop. The fan then covers the left half.
            if (std::fabs(step) < std::fabs(sweep) && corner < 0.01f) angles.push_back(cand);
        }
        angles.push_back(start + sweep);
        std::vector<SDL_Vertex> vx;
        const SDL_Color vc =
            tex ? SDL_Color{255, 255, 255, 255} : c;  // textures carry the colour as modulation
        // Maps the normalised square to the output rectangle and to the same spot on the picture;
        // (0, 0) is the middle of both. v is turned over because it points up while output and
        // texture rows run down.
        auto vertex = [&](float u, float v) {         // u, v in [-1, 1], v up
            const float fx = (u + 1) / 2, fy = (v + 1) / 2;
            SDL_Vertex out;
            out.position = {tl.x + (br.x - tl.x) * fx, br.y - (br.y - tl.y) * fy};
            out.color = vc;
            out.tex_coord = {(src.x + src.w * fx) / texW, (src.y + src.h * (1 - fy)) / texH};
            return out;
        };
        vx.push_back(vertex(0, 0));
        for (float ang : angles) {
            const SDL_FPoint p = SquareBorder(ang);
            vx.push_back(vertex(p.x, p.y));
        }
        std::vector<int> idx;
        // Each triangle joins the centre, vertex 0, to two neighbouring border points; five
        // vertices give three triangles.
        for (int i = 1; i + 1 < static_cast<int>(vx.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
        SDL_RenderGeometry(draw_, tex, vx.data(), static_cast<int>(vx.size()), idx.data(),
                           static_cast<int>(idx.size()));
        return;
    }
    const SDL_FRect dst{tl.x, tl.y, br.x - tl.x, br.y - tl.y};
    if (sliced && !software_) {
        // Both borders stop at half the size so that opposite corners do not overlap. A border of
        // 30 on a target 40 wide becomes 20 on each side, and the middle piece, now without width,
        // is skipped below.
        const float bs = std::min(image.sliceBorder, std::min(src.w, src.h) / 2);
        const float bx = std::min(borderX, dst.w / 2), by = std::min(borderY, dst.h / 2);
        const float sx[4] = {src.x, src.x + bs, src.x + src.w - bs, src.x + src.w};
        const float sy[4] = {src.y, src.y + bs, src.y + src.h - bs, src.y + src.h};
        const float dx[4] = {dst.x, dst.x + bx, dst.x + dst.w - bx, dst.x + dst.w};
        const float dy[4] = {dst.y, dst.y + by, dst.y + dst.h - by, dst.y + dst.h};
        // Rows, then columns. Corners keep their size, edge pieces stretch along one axis and the
        // middle stretches along both.
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                const SDL_Rect sr{static_cast<int>(std::lround(sx[i])), static_cast<int>(std::lround(sy[j])),
                                  static_cast<int>(std::lround(sx[i + 1] - sx[i])),
                                  static_cast<int>(std::lround(sy[j + 1] - sy[j]))};
                const SDL_FRect dr{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
                if (sr.w > 0 && sr.h > 0 && dr.w > 0 && dr.h > 0) SDL_RenderCopyF(draw_, tex, &sr, &dr);
            }
        return;
    }
    if (tex || runs) {
        // At least one pixel each way, so a very small fill still shows: 0.001 of 200 pixels would
        // round to nothing.
        const SDL_Rect sr{static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)),
                          std::max(1, static_cast<int>(std::lround(src.w))),
                          std::max(1, static_cast<int>(std::lround(src.h)))};
        if (software_) {
            // Whole pixels of the made picture, so the copy stays 1:1.
            const SDL_Rect d{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), sr.w,
                             sr.h};
            if (runs)
                blit->Blit(*runs, sr, {d.x, d.y}, c);
            else
                SDL_RenderCopy(draw_, tex, &sr, &d);
        } else {
            SDL_RenderCopyF(draw_, tex, &sr, &dst);
        }
    } else {
        FillRect(dst, c);
    }
}

// Gets the text as a ready picture from the cache and places it in the element's rectangle by its
// alignment. The style holds what changes the rasterised picture. Text colour, element scale and
// press scale stay outside it and are applied while drawing, so a fading or growing text reuses
// the same picture.
void SdlBackend::DrawText(const Text& text, const PressMap& map) {
    if (text.text.empty() || text.color.a <= 0) return;
    const RectTransform* rt = text.gameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    const float s = letterbox_.canvasScale();
    TextStyle style;
    style.font = text.font.name.empty() ? FontLibrary::kDefaultFont : text.font.name;
    if (!fonts_.Has(style.font)) {
        WarnOnce("font " + style.font + " is not in fonts.json; using " + FontLibrary::kDefaultFont);
        style.font = FontLibrary::kDefaultFont;
    }
    style.text = text.text;
    // Rasterised at the window's scale; element scales (tweens, presses) stretch the cached picture.
    style.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * s)));
    // Wrapping uses the element's unscaled width, so line breaks do not move while the element is
    // being scaled. Zero stands for no wrapping.
    style.wrapWidth = text.wrap ? std::max(1, static_cast<int>(std::lround(rt->LocalRect().w * s))) : 0;
    style.outlinePixels =
        text.outline ? std::max(1, static_cast<int>(std::lround(text.outlineWidth * s))) : 0;
    style.outlineColor = ToSdl(text.outlineColor);
    style.lineSpacing = text.lineSpacing;
    // The alignment value counts through a 3 x 3 grid row by row, starting at the top left: 5 is
    // column 2, row 1, so right and middle.
    const int column = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
    style.alignment = column;
    const TextTexture& t = texts_->Get(style);
    if (!t.texture) return;

    const Vec2 scale = rt->CanvasScale();
    const float sx = std::fabs(scale.x) * map.scale, sy = std::fabs(scale.y) * map.scale;
    // A text scaled down to nothing has no area to draw.
    if (sx <= 0 || sy <= 0) return;
    const Rect r = map(rt->CanvasRect());
    const Vec2 tl = letterbox_.CanvasToOutput({r.x, r.yMax()}),
               br = letterbox_.CanvasToOutput({r.xMax(), r.y});
    const float w = static_cast<float>(t.width) * sx, h = static_cast<float>(t.height) * sy;
    // The picture has an outline margin around its letters. Moving it outwards by that margin puts
    // the letters themselves, not the outline, on the rectangle's edge. Centred text needs no
    // shift because the margins balance: between 100 and 300, a picture 80 wide starts at 160.
    const float ox = static_cast<float>(t.outlinePixels) * sx, oy = static_cast<float>(t.outlinePixels) * sy;
    const float x = column == 0 ? tl.x - ox : column == 2 ? br.x - w + ox : (tl.x + br.x - w) / 2;
    const float y = row == 0 ? tl.y - oy : row == 2 ? br.y - h + oy : (tl.y + br.y - h) / 2;
    const SDL_FRect dst{x, y, w, h};
    const SDL_Color c = ToSdl(text.color);
    // Unscaled texts are a 1:1 copy at whole pixels (truncated, as SDL's software renderer places them).
    if (SoftFrame* f = t.picture && sx == 1 && sy == 1 ? Blitter() : nullptr) {
        f->Blit(*t.picture, {0, 0, t.width, t.height}, {static_cast<int>(x), static_cast<int>(y)}, c);
        return;
    }
    // Texts that differ only in colour share one cached texture, so the colour is set again for
    // each draw.
    SDL_SetTextureColorMod(t.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t.texture, c.a);
    SDL_RenderCopyF(draw_, t.texture, nullptr, &dst);
}

}  // namespace qv
