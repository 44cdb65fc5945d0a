#pragma once
// The game's picture (the window letterboxed to 16:9) in pixels. The desktop back end installs one
// with engine.SetService<qv::Screen> and keeps it current on resize; headless runs read the
// 1920x1080 default.
namespace qv {

class Engine;

class Screen {
  public:
    int width = 1920;
    int height = 1080;
    float dpi = 96;
    // Device pixels per point (a browser's CSS pixel, a window's point on a high-density display):
    // what a finger's size is measured in.
    float pixelsPerPoint = 1;

    // The last resolution the game asked for. The desktop keeps its window and letterboxes to
    // 16:9 instead of switching the monitor's mode.
    int requestedWidth = 0, requestedHeight = 0;
    bool requestedFullScreen = false;
    int resolutionRequests = 0;
    void SetResolution(int w, int h, bool fullScreen) {
        requestedWidth = w;
        requestedHeight = h;
        requestedFullScreen = fullScreen;
        ++resolutionRequests;
    }

    float aspect() const {
        return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    }
    float heightPoints() const {
        return pixelsPerPoint > 0 ? static_cast<float>(height) / pixelsPerPoint : 0.0f;
    }
    // The installed screen, or the headless default when none is installed.
    static const Screen& Of(const Engine& engine);
};

}  // namespace qv
