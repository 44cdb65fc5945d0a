/*
 * Fills an engine with a fixed scene in one pass. Build reads the texts, then creates the camera,
 * the world sprites, the sparks and at last the canvas with its interface. The small helpers each
 * make one object, give it its component and return it, so that Build can adjust it or hang
 * children on it. Interface rectangles count from the parent's bottom-left corner, not from the
 * canvas, once the parent is itself an image.
 */
#include "platform/sdl/DemoScene.h"

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/draw/Camera.h"
#include "platform/draw/ParticleSystem.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace qv {

namespace {

// The object takes its name from the sprite, so the five coins share one name.
GameObject* Sprite(Engine& e, const std::string& sprite, Vec2 at, int order, Color tint = {1, 1, 1, 1}) {
    GameObject* go = e.CreateObject(sprite);
    go->transform.localPosition = at;
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite.name = sprite;
    r->sortingOrder = order;
    r->color = tint;
    return go;
}

// An element placed by its bottom-left corner on the canvas (or inside its parent's rect).
RectTransform* Place(GameObject* go, float x, float y, float w, float h) {
    auto* rt = go->AddComponent<RectTransform>();
    // With both anchors and the pivot on the bottom-left corner, anchoredPosition is the element's
    // own bottom-left corner and sizeDelta its whole size.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = {x, y};
    rt->sizeDelta = {w, h};
    return rt;
}

// An empty sprite name gives a flat rectangle in colour c; the marker images rely on this for
// exact colours.
Image* AddImage(Engine& e, GameObject* parent, const std::string& name, const std::string& sprite, Rect r,
                Color c) {
    GameObject* go = e.CreateObject(name, parent);
    Place(go, r.x, r.y, r.w, r.h);
    auto* img = go->AddComponent<Image>();
    img->sprite.name = sprite;
    img->color = c;
    return img;
}

Text* AddText(Engine& e, GameObject* parent, const std::string& name, const std::string& text, Rect r,
              int size, const std::string& font) {
    GameObject* go = e.CreateObject(name, parent);
    Place(go, r.x, r.y, r.w, r.h);
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->font.name = font;
    return t;
}

}  // namespace

void DemoScene::Build(Engine& e, const std::string& language, const std::filesystem::path& dataDir) {
    Json texts = ParseJsonFile(dataDir / "demo" / "texts.json")["texts"];
    const Json& words = texts.contains(language) ? texts[language] : texts["eng"];
    // Looks in the chosen language first, then in "eng", then gives an empty string. The "eng"
    // lookup is the default argument, so it runs on every call: the file needs an "eng" object
    // even when the language has the key.
    auto say = [&](const char* key) { return words.value(key, texts["eng"].value(key, std::string())); };
    const std::string font = language == "chs" ? "arialFont" : "mainFont";

    auto* cam = e.CreateObject("Main Camera")->AddComponent<Camera>();
    // Half the view's height: the picture shows 10 world units from top to bottom.
    cam->orthographicSize = 5;
    cam->backgroundColor = {0.18f, 0.23f, 0.31f, 1};

    // The fifth argument of these calls is the sorting order: wall 0, floor 1, gate 2, shadow 3,
    // then the figures. The face shares the body's position and lies one order above it.
    Sprite(e, "lab_wall_pipes", {0, 0.3f}, 0);
    Sprite(e, "lab_floor_a", {0, -4.4f}, 1);
    Sprite(e, "lab_gate_flag", {9, -1.4f}, 2);
    Sprite(e, "creature_shadow", {-5, -3.7f}, 3);
    Sprite(e, "creature_body", {-5, -0.4f}, 4);
    Sprite(e, "creature_face_idle", {-5, -0.4f}, 5);
    Sprite(e, "enemy_soldier_olive_idle", {3.2f, -3.0f}, 4);
    GameObject* dog = Sprite(e, "enemy_dog_brown_idle", {0.5f, -3.2f}, 4);
    dog->GetComponent<SpriteRenderer>()->flipX = true;
    GameObject* rocket = Sprite(e, "enemy_rocket_red", {6.6f, 2.9f}, 6);
    rocket->transform.localEulerAngles = {0, 0, 20};
    // Coins 0.7 units apart, with x running from -7.6 to -4.8.
    for (int i = 0; i < 5; ++i) Sprite(e, "item_coin", {-7.6f + static_cast<float>(i) * 0.7f, 2.6f}, 4);
    Sprite(e, "item_meat_big_ham", {-3.2f, -2.6f}, 4);

    // The entry has no picture file; 100 pixels at 100 per unit make it one world unit square.
    // Order 50 on the next line is the highest in the scene, above the sparks' 10, so no other
    // sprite covers the marker.
    e.assets().AddSprite({"demo_marker", "", {100, 100}, 100, {0.5f, 0.5f}, true});
    Sprite(e, "demo_marker", {kMarkerX, kMarkerY}, 50, {1, 0, 0, 1});

    GameObject* sparks = e.CreateObject("Sparks");
    sparks->transform.localPosition = {-3.9f, -0.2f};
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->sprite.name = "fx_spark";
    ps->startColor = {1, 0.9f, 0.4f, 1};
    ps->endColor = {1, 0.5f, 0.2f, 0.6f};
    ps->startSize = ps->endSize = 0.25f;
    ps->startSpeed = {0, 0};
    ps->shapeRadius = 0.9f;
    ps->sortingOrder = 10;
    ps->Emit(24);

    GameObject* canvasGo = e.CreateObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    GameObject* canvas = canvasGo;
    AddImage(e, canvas, "GreenBox", "", {kGreenX, kGreenY, kGreenW, kGreenH}, {0, 1, 0, 1});
    auto* bar = AddImage(e, canvas, "HealthBar", "", {kBarX, kBarY, kBarW, kBarH}, {1, 0, 0, 1});
    bar->fillMethod = FillMethod::Horizontal;
    // Half of the 400 wide bar: red from x 400 to 600, nothing from 600 to 800.
    bar->fillAmount = 0.5f;
    auto* dial = AddImage(e, canvas, "Dial", "", {kDialX, kDialY, kDialSize, kDialSize}, {0, 1, 1, 1});
    dial->fillMethod = FillMethod::Radial360;
    // Origin 2 is the top. A quarter turn clockwise from there fills the upper right quarter, x
    // 1000 to 1100 and y 160 to 260 on the canvas.
    dial->fillOrigin = 2;
    dial->fillAmount = 0.25f;

    auto* hpFrame = AddImage(e, canvas, "HpFrame", "ui_hp_bar_frame", {40, 960, 560, 88}, {1, 1, 1, 1});
    auto* hpFill =
        AddImage(e, hpFrame->gameObject(), "HpFill", "ui_hp_bar_fill", {46, 24, 468, 40}, {1, 1, 1, 1});
    // The fill's rectangle is relative to the frame, so its corner lies at (86, 984) on the
    // canvas; 0.7 of its 468 width leaves 327.6.
    hpFill->fillMethod = FillMethod::Horizontal;
    hpFill->fillAmount = 0.7f;
    AddImage(e, canvas, "Gold", "ui_gold_plate", {1580, 970, 300, 80}, {1, 1, 1, 1});
    AddText(e, canvas, "GoldText", "1,024", {1650, 970, 220, 80}, 44, font);

    auto* panel = AddImage(e, canvas, "Panel", "ui_popup_unlock", {560, 420, 840, 560}, {1, 1, 1, 1});
    GameObject* p = panel->gameObject();
    AddText(e, p, "Title", say("title"), {40, 370, 760, 100}, 60, font);
    AddText(e, p, "Unlock", say("unlock"), {60, 270, 720, 100}, 48, font);
    // Falls back to "letters" when the "mixed" text is missing from both languages or is empty.
    Text* mixed = AddText(e, p, "Mixed", say("mixed").empty() ? say("letters") : say("mixed"),
                          {60, 170, 720, 100}, 34, font);
    mixed->color = {0.96f, 0.78f, 0.19f, 1};
    auto* button = AddImage(e, p, "OkButton", "ui_button_green", {300, 40, 240, 110}, {1, 1, 1, 1});
    // The label below is a child of the button's object, so it belongs to the subtree that shrinks
    // with a press.
    button->gameObject()->AddComponent<Button>();
    AddText(e, button->gameObject(), "OkText", "OK", {0, 8, 240, 100}, 52, font);
}

}  // namespace qv
