// One frame of the desktop back end at 1280x720 with the software renderer and no display: 500
// sprites, 100 particles and an interface of 30 images and 20 texts. The goal is under 4 ms a frame.
// Pictures come from the build's atlas when it is there (assets/ beside bench/), else placeholders.
// The software renderer is bound by blended pixels: "mixed" has game-sized sprites (about 5.6
// million pixels a frame), "coins" 500 small ones (about 1 million).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/draw/Camera.h"
#include "platform/draw/ParticleSystem.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

// Built piecewise: g++ 12 warns falsely on "literal" + std::string in optimised builds.
std::string Numbered(std::string prefix, int i) {
    prefix += std::to_string(i);
    return prefix;
}

std::filesystem::path BuildAssets() {
    std::error_code ec;
    // The error_code overload reports failure through ec instead of throwing, and the caller then
    // gets an empty path.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Going up twice drops the program name and its folder: /b/bench/render_bench gives /b/assets.
    return ec ? std::filesystem::path() : exe.parent_path().parent_path() / "assets";
}

// Fills the engine with the whole scene. Choosing small sprites changes only the picture names and
// draws no random numbers, so positions and rotations are identical in both variants.
void BuildScene(qv::Engine& e, bool smallSprites) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-9, 9), y(-5, 5), unit(0, 1);
    e.CreateObject("Camera")->AddComponent<qv::Camera>();
    const std::vector<std::string> world = {"item_coin",
                                            "item_meat_small_chop",
                                            "enemy_soldier_olive_idle",
                                            "enemy_dog_brown_idle",
                                            "enemy_bullet",
                                            "creature_body",
                                            "item_box",
                                            "lab_cell"};
    for (int i = 0; i < 500; ++i) {
        qv::GameObject* go = e.CreateObject(Numbered("s", i));
        go->transform.localPosition = {x(rng), y(rng)};
        // Every tenth sprite, 50 in all, gets a random angle, so the frame also contains rotated
        // drawing.
        if (i % 10 == 0) go->transform.localEulerAngles = {0, 0, unit(rng) * 360};
        auto* r = go->AddComponent<qv::SpriteRenderer>();
        r->sprite.name =
            smallSprites ? std::string("item_coin") : world[static_cast<std::size_t>(i) % world.size()];
        // Orders 0 to 6 repeat along the creation sequence, so creation order is not drawing order
        // and the sprites need sorting.
        r->sortingOrder = i % 7;
        r->flipX = i % 3 == 0;
    }
    qv::GameObject* fx = e.CreateObject("Sparks");
    auto* ps = fx->AddComponent<qv::ParticleSystem>();
    ps->sprite.name = "fx_spark";
    ps->maxParticles = 100;
    ps->shapeRadius = 4;
    ps->startSpeed = {0, 0};
    // Emitted at once, after the limit of 100 is set: the benchmark renders without stepping the
    // engine, so no later frame would fill the system.
    ps->Emit(100);

    qv::GameObject* canvas = e.CreateObject("Canvas");
    canvas->AddComponent<qv::Canvas>();
    // Creates a child of the canvas with both anchors and the pivot on the same corner, so callers
    // give a plain offset and size. It returns the object for the caller to add the visible
    // component.
    auto place = [&](const std::string& name, float px, float py, float w, float h) {
        qv::GameObject* go = e.CreateObject(name, canvas);
        auto* rt = go->AddComponent<qv::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {px, py};
        rt->sizeDelta = {w, h};
        return go;
    };
    const std::vector<std::string> ui = {"ui_panel_small", "ui_button_green", "ui_gold_icon",
                                         "ui_icon_lock",   "ui_hp_bar_fill",  ""};
    for (int i = 0; i < 30; ++i) {
        // Images are 160 wide but only 60 apart, so neighbours overlap and their pixels are
        // blended several times.
        auto* img = place(Numbered("i", i), 60.0f * static_cast<float>(i),
                          40.0f + 30.0f * static_cast<float>(i % 5), 160, 120)
                        ->AddComponent<qv::Image>();
        img->sprite.name = ui[static_cast<std::size_t>(i) % ui.size()];
        // Remainder 4 is the index of ui_hp_bar_fill in the six names, so images 4, 10, 16, 22 and
        // 28 are bars filled to 60%.
        if (i % 6 == 4) {
            img->fillMethod = qv::FillMethod::Horizontal;
            img->fillAmount = 0.6f;
        }
        // Hits images 9, 19 and 29, none of which is a bar, so no image has its horizontal fill
        // overwritten.
        if (i % 10 == 9) {
            img->fillMethod = qv::FillMethod::Radial360;
            img->fillAmount = 0.7f;
        }
    }
    const std::vector<std::string> words = {"SELECT MUTATION!", "돌연변이 선택!", "ALEGE EVOLUARE! ș ț",
                                            "选择变异！", "1,024 m"};
    for (int i = 0; i < 20; ++i) {
        // The integer division i / 10 makes two rows of ten, at y = 600 and y = 720.
        auto* t = place(Numbered("t", i), 90.0f * static_cast<float>(i % 10),
                        600.0f + 120.0f * static_cast<float>(i / 10), 600, 100)
                      ->AddComponent<qv::Text>();
        // The appended index makes all 20 strings different, so no text can reuse the picture of
        // another.
        t->text = Numbered(words[static_cast<std::size_t>(i) % words.size()] + " ", i);
        t->fontSize = 40;
        // Index 3 of the five phrases is the Chinese one; it alone uses arialFont.
        t->font.name = i % 5 == 3 ? "arialFont" : "mainFont";
    }
}

void BM_RenderFrame(benchmark::State& state, bool smallSprites) {
    qv::Engine engine;
    // Data is loaded before the scene is built, since the scene refers to sprites and fonts by
    // name.
    engine.assets().Load(QV_SOURCE_DATA_DIR);
    qv::BackendOptions o;
    o.offscreen = true;
    o.audio = false;
    o.dataDir = QV_SOURCE_DATA_DIR;
    o.assetDir = BuildAssets();
    std::string error;
    auto backend = qv::SdlBackend::Create(o, &error);
    // A missing back end marks the benchmark as skipped with the reason, and returning here keeps
    // the timed loop from running.
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    backend->Attach(engine);
    BuildScene(engine, smallSprites);
    backend->Render(engine);       // texts rasterised once, as in play
    backend->atlas().DecodeAll();  // no helper thread decoding pages beside the timed frames
    // No engine step in between: each iteration draws the same unchanged scene, so the time is
    // rendering alone.
    for (auto _ : state) backend->Render(engine);
    // The label tells the two picture sources apart, because their timings are not comparable.
    state.SetLabel(backend->atlas().spriteCount() > 0 ? "atlas pictures" : "placeholders (no atlas)");
    // Detached while the engine is still alive.
    backend->Detach();
}
BENCHMARK_CAPTURE(BM_RenderFrame, mixed, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderFrame, coins, true)->Unit(benchmark::kMillisecond);

}  // namespace
