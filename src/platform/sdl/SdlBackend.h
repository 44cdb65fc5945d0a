#pragma once
// The desktop back end (SdlWindow.cpp, SdlInput.cpp, SdlDraw.cpp): a resizable window showing the engine's
// presentation models (world sprites and particles through the main camera, then the interface canvases),
// 16:9 letterboxed at any window size; the player's mouse, touch and keys as engine input; sound through
// SDL_mixer. Gamepads through SDL's game controller API, connected and removed while playing.
#include <SDL.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/core/Screen.h"
#include "platform/sdl/DrawGeometry.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/Letterbox.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SoftFrame.h"
#include "platform/sdl/SpriteAtlas.h"
#include "platform/sdl/TextCache.h"

namespace qv {

class Engine;
class GameObject;
class Image;
class Text;
class WorldText;

struct BackendOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool offscreen = false;  // no display needed: offscreen video, software renderer, silent audio device
    std::filesystem::path assetDir;  // atlas.json and its pages
    std::filesystem::path dataDir;   // fonts.json, sounds.json
    bool audio = true;               // false: no mixer at all (sounds are still recorded)
    std::filesystem::path cacheDir;  // the user's cache folder: decoded atlas pages (empty: none)
};

class SdlBackend {
  public:
    // Null with the reason in *error when no window can be opened (no display).
    static std::unique_ptr<SdlBackend> Create(const BackendOptions& options, std::string* error);
    // Takes its services back from the attached engine, which must still be alive (or Detach first).
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Installs the screen and audio services into the engine and logs the sprites without a
    // picture, once. PumpEvents and Render do it on first use; call it before loading scenes so
    // sounds of the first frame are heard.
    void Attach(Engine& engine);
    // Removes the screen and audio services from the attached engine.
    void Detach();
    // Window, mouse, touch and key events to the engine.
    void PumpEvents(Engine& engine);
    // Draws one frame and shows it.
    void Render(Engine& engine);
    // Draws one frame and writes it as PNG; false with the reason in the log on failure.
    bool SaveScreenshot(Engine& engine, const std::filesystem::path& png);
    bool quitRequested() const { return quit_; }
    // The player left (hidden page, lost focus) or came back: held inputs are let go and the
    // game hears its pause; a second call with the same state does nothing.
    void SetPaused(Engine& engine, bool paused);
    // What the text and picture caches hold, for the log.
    std::string CacheUsage() const;

    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    // Window pixels (y down) to canvas reference pixels (origin bottom-left).
    Vec2 WindowToCanvas(float x, float y) const;
    const Letterbox& letterbox() const { return letterbox_; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    FontLibrary& fonts() { return fonts_; }
    TextCache& textCache() { return *texts_; }
    SpriteAtlas& atlas() { return atlas_; }
    bool softwareRenderer() const { return software_; }
    // With the software renderer, 1:1 picture copies and fills go through our own blitter (on by
    // default); off, every draw takes SDL's own path, which the blitter must match.
    void SetBlitter(bool on) { blitter_ = on; }
    bool blitter() const { return blitter_; }
    PictureCache& pictures() { return *pictures_; }
    // The sound player; its records are kept even without a device.
    SdlAudio& audio() { return *audio_; }

  private:
    SdlBackend() = default;
    void Draw(Engine& engine);
    void UpdateLetterbox();
    // The software frame at the output's size, with SDL's software renderer drawing into it; the
    // texture caches are made anew with that renderer.
    void FitSoftFrame(bool force = false);
    // The frame for the blitter when it draws now, SDL's pending drawing done; else null.
    SoftFrame* Blitter();
    // A float rectangle filled the way SDL's software renderer fills it (whole pixels, truncated).
    void FillRect(ScreenRect rect, SDL_Color color);
    // Locks the frame's texture for this frame's drawing.
    void LockFrame();
    // The software frame into the window's renderer, ready to be presented or read back.
    void ShowFrame();
    void DrawWorld(Engine& engine);
    void DrawInterface(Engine& engine);
    // `map`: the scale of pressed buttons around their pivots, applied to their subtrees.
    void DrawElement(GameObject& go, const PressMap& map);
    void DrawImage(const Image& image, const PressMap& map);
    void DrawText(const Text& text, const PressMap& map);
    // A world-space quad: pivot at screen point, size in output pixels, picture or placeholder.
    void DrawQuad(const std::string& sprite, Vec2 pivotScreen, Vec2 size, Vec2 pivot, float angleDeg,
                  bool flipX, bool flipY, SDL_Color color);
    // A world text centred on its object, at the camera's scale.
    void DrawWorldText(const WorldText& text, const WorldView& view);
    void WarnOnce(const std::string& what);
    // The font a text names, or the default one (with a warning once) when it is empty or unknown.
    std::string FontOf(const std::string& name);
    void UpdateHeld(Engine& engine);
    // Gamepads: connected and gone, buttons, the triggers and the left stick as pad keys.
    void PadEvent(Engine& engine, const SDL_Event& ev);
    void SetPadDirection(Engine& engine, int direction, bool dpad, bool held);
    void ReleaseKeys(Engine& engine);

    BackendOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Renderer* draw_ = nullptr;  // what SDL draws with: soft_ when there is a software frame
    std::unique_ptr<SoftFrame> frame_;
    SDL_Renderer* soft_ = nullptr;         // SDL's software renderer on frame_
    SDL_Texture* frameTexture_ = nullptr;  // frame_ shown in the window
    bool softFailed_ = false;
    bool ownPixels_ = false;
    void* locked_ = nullptr;  // the texture's pixels while locked for drawing
    int lockedPitch_ = 0;     // the frame is not drawn in the texture's own memory: copied when shown
    bool blitter_ = true;
    bool ownsSdl_ = false;
    bool quit_ = false;
    bool fullscreen_ = false;
    Letterbox letterbox_;
    Screen screen_;
    FontLibrary fonts_;
    std::unique_ptr<TextCache> texts_;
    SpriteAtlas atlas_;
    bool software_ = false;  // the software renderer: pictures are made at their drawn size
    std::unique_ptr<PictureCache> pictures_;
    std::unique_ptr<SdlAudio> audio_;
    Engine* attached_ = nullptr;
    Engine* logTo_ = nullptr;
    uint64_t rendered_ = 0;
    std::set<std::string> warned_;
    std::vector<std::string> startupNotes_;
    // Pointer sources held now: any one keeps the pointer held.
    bool mouseHeld_ = false, spaceHeld_ = false;
    std::set<SDL_FingerID> fingers_;
    bool padsUp_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    // Up, down, left, right held on the D-pad and on the left stick; either holds the direction.
    std::array<bool, 4> dpad_{}, stick_{};
    std::array<bool, 2> triggers_{};
    bool paused_ = false;
    bool typing_ = false;  // the system's text input is on for a text field
};

}  // namespace qv
