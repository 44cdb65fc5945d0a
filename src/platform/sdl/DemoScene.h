#pragma once
// A small lab scene with an interface, built in code, for screenshots, the renderer test and the
// drawing benchmark. Its marker elements sit at fixed places so a test can read their colours.
#include <filesystem>
#include <string>

namespace qv {

class Engine;

class DemoScene {
  public:
    // Marker places: world units for the sprite, canvas reference pixels (origin bottom-left) for the rest.
    static constexpr float kMarkerX = 6, kMarkerY = -2;  // red 1x1 sprite, no picture
    static constexpr float kGreenX = 100, kGreenY = 100, kGreenW = 200, kGreenH = 100;  // flat green image
    static constexpr float kBarX = 400, kBarY = 100, kBarW = 400,
                           kBarH = 60;  // red bar, half filled from the left
    static constexpr float kDialX = 900, kDialY = 60,
                           kDialSize = 200;  // cyan dial, a quarter clockwise from the top

    // Builds the scene into the engine (whose sprite manifest should be loaded); texts come from
    // dataDir/demo/texts.json in the language given ("eng", "kor", "rom" or "chs").
    static void Build(Engine& engine, const std::string& language, const std::filesystem::path& dataDir);
};

}  // namespace qv
