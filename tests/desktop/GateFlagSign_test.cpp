// The gate flag as a player sees it: the real flag template drawn with the game's pictures and
// fonts, offscreen. Each gate distance of the game's table is written on the flag's sign and stays
// inside the sign's white panel.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/JsonCodec.h"
#include "platform/draw/Camera.h"
#include "platform/draw/WorldText.h"
#include "platform/sdl/SdlBackend.h"
#include "run/GameManager.h"
#include "run/LevelFlag.h"
#include "support/SceneFixture.h"
#include "support/TempFolder.h"

namespace qv::testing {
namespace {

namespace fs = std::filesystem;

// The white panel of the flag's picture, in the flag's own units (the picture is 3 x 5 units
// about its centre; the panel's inner edge, inside its outline).
constexpr float kPanelHalfWidth = 0.58f, kPanelHalfHeight = 0.26f;

// Finds the sign's text by difference: the flag is shot once before any distance is shown and once
// for each distance, and just the pixels that changed are judged. The flag's own picture therefore
// needs no masking.
class GateFlagSign : public SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        assets_ = fs::path(QV_BINARY_DIR) / "assets";
        // A skip in SetUp also keeps the test body from running, so the camera below is not needed
        // then.
        if (!fs::exists(assets_ / "atlas.json")) GTEST_SKIP() << "the sprite atlases are not built";
        GameObject* cam = engine->CreateObject("Main Camera");
        cam->transform.localPosition = {0, 0, -10};
        cam->AddComponent<Camera>()->orthographicSize = 5;  // as the game scene's camera
        GameManager::playerMoveSpeed = 0;
    }

    // One screenshot, row by row from the top without padding: pixel (x, y) is argb[y * w + x]. It
    // stays 0 x 0 when the picture could not be loaded.
    struct Pixels {
        int w = 0, h = 0;
        std::vector<Uint32> argb;
    };
    // Goes through a PNG that each call overwrites. A failed load returns empty pixels, which the
    // caller catches by the size comparison or, if both shots are empty, by the ink count of 0.
    Pixels Shoot(SdlBackend& b) {
        const fs::path png = temp_.path() / "flag.png";
        EXPECT_TRUE(b.SaveScreenshot(*engine, png));
        Pixels p;
        SDL_Surface* raw = IMG_Load(png.string().c_str());
        if (!raw) return p;
        // In this packed format the low byte is blue, which the ink test relies on.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        p.w = s->w;
        p.h = s->h;
        // The pitch is in bytes and may exceed the row's pixels, so rows are copied one at a time.
        for (int y = 0; y < s->h; ++y) {
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            p.argb.insert(p.argb.end(), row, row + s->w);
        }
        SDL_FreeSurface(s);
        return p;
    }

    fs::path assets_;
    test::TempFolder temp_;
};

TEST_F(GateFlagSign, EveryGateDistanceIsWrittenInsideTheSignsPanel) {
    const Json scene = ParseJsonFile(fs::path(QV_SOURCE_DATA_DIR) / "scenes" / "game.json");
    std::vector<float> gates;
    for (const Json& object : scene["objects"])
        for (const Json& c : object.value("components", Json::array()))
            if (c.value("type", "") == "GameManager") gates = c["nextGateDistance"].get<std::vector<float>>();
    // With no gates the loops below would check nothing and the test would pass.
    ASSERT_FALSE(gates.empty());

    for (const int height : {540, 720, 1080}) {
        BackendOptions o;
        o.width = height * 16 / 9;
        o.height = height;
        o.offscreen = true;
        o.audio = false;
        o.dataDir = QV_SOURCE_DATA_DIR;
        o.assetDir = assets_;
        std::string error;
        auto b = SdlBackend::Create(o, &error);
        ASSERT_TRUE(b) << error;
        b->Attach(*engine);
        GameObject* flag = engine->Instantiate("LevelFlag", {1, -1, 0});
        ASSERT_NE(flag, nullptr);
        WorldText* sign = flag->GetComponentInChildren<WorldText>();
        ASSERT_NE(sign, nullptr);
        const Pixels blank = Shoot(*b);
        // The camera shows 2 x 5 = 10 units of height, so 540 rows give 54 pixels a unit.
        const float k = static_cast<float>(height) / 10;  // pixels per world unit
        // The flag stands at (1, -1) and rows count downwards, so both offsets are added: at
        // 960x540 its centre is pixel (534, 324).
        const float cx = static_cast<float>(o.width) / 2 + 1 * k, cy = static_cast<float>(height) / 2 + 1 * k;
        for (const float gate : gates) {
            flag->GetComponent<LevelFlag>()->ShowDistance(gate);
            const Pixels written = Shoot(*b);
            ASSERT_EQ(written.argb.size(), blank.argb.size());
            int changed = 0, outside = 0, dark = 0;
            float x0 = 1e9f, x1 = -1e9f;
            for (int y = 0; y < written.h; ++y)
                for (int x = 0; x < written.w; ++x) {
                    const std::size_t i = static_cast<std::size_t>(y * written.w + x);
                    if (written.argb[i] == blank.argb[i]) continue;
                    ++changed;
                    // Measured at the pixel's centre. At 540p column 564 gives 30.5 / 54 = 0.565,
                    // inside the panel; column 565 gives 0.583, outside.
                    const float ux = (static_cast<float>(x) + 0.5f - cx) / k;
                    const float uy = (cy - static_cast<float>(y) - 0.5f) / k;
                    if (std::abs(ux) > kPanelHalfWidth || std::abs(uy) > kPanelHalfHeight) ++outside;
                    if ((written.argb[i] & 0xFF) < 80) ++dark;
                    x0 = std::min(x0, ux);
                    x1 = std::max(x1, ux);
                }
            const std::string what = sign->text + " at " + std::to_string(height) + "p";
            // Also guards the centring check, which passes when nothing changed: the starting 1e9
            // and -1e9 average to 0.
            EXPECT_GT(dark, 20) << what << ": the sign shows no ink";
            EXPECT_EQ(outside, 0) << what << ": " << outside << " of " << changed
                                  << " changed pixels lie outside the panel";
            EXPECT_NEAR(0.5f * (x0 + x1), 0, 0.05f) << what << ": the text is not centred on the panel";
        }
        // The next height creates its own flag at the same place, so this one has to be gone
        // first.
        engine->Destroy(flag);
        Step();
        b->Detach();
    }
}

}  // namespace
}  // namespace qv::testing
