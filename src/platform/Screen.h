#pragma once
// The screen as the game sees it: size in pixels and the resolution the game asked for. The
// desktop back end sets the size; headless runs keep the default. Installed as an engine service.
namespace qv {

struct Screen {
    int width = 1920;
    int height = 1080;
    bool fullScreen = false;
    // The last resolution requested by the game. The desktop keeps its window and letterboxes to
    // 16:9 instead of switching the monitor's mode.
    int requestedWidth = 0;
    int requestedHeight = 0;
    bool requestedFullScreen = false;
    int resolutionRequests = 0;

    void SetResolution(int w, int h, bool full) {
        requestedWidth = w;
        requestedHeight = h;
        requestedFullScreen = full;
        ++resolutionRequests;
    }
};

}  // namespace qv
