// Renders the demo scene without a display and writes it as PNG:
//   demo_screenshot OUT.png [language] [width height] [asset folder]
// The language is eng, kor, rom or chs; the asset folder holds atlas.json (the build's assets/).
// With QV_DEMO_WINDOW=1 it opens a real window on the display (the accelerated renderer) instead.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/sdl/DemoScene.h"
#include "platform/sdl/SdlBackend.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: demo_screenshot OUT.png [language] [width height] [asset folder]\n");
        return 2;
    }
    const std::string language = argc > 2 ? argv[2] : "eng";
    qv::BackendOptions options;
    const char* windowed = std::getenv("QV_DEMO_WINDOW");
    options.offscreen = !(windowed && std::string(windowed) == "1");
    options.audio = false;
    if (argc > 4) {
        options.width = std::atoi(argv[3]);
        options.height = std::atoi(argv[4]);
    }
    options.dataDir = QV_SOURCE_DATA_DIR;
    if (argc > 5) options.assetDir = argv[5];
    qv::Engine engine;
    engine.log().SetEcho(true);
    engine.assets().Load(options.dataDir);
    std::string error;
    auto backend = qv::SdlBackend::Create(options, &error);
    if (!backend) {
        std::fprintf(stderr, "demo_screenshot: %s\n", error.c_str());
        return 1;
    }
    backend->Attach(engine);
    qv::DemoScene::Build(engine, language, options.dataDir);
    const bool ok = backend->SaveScreenshot(engine, argv[1]);
    backend.reset();
    return ok ? 0 : 1;
}
