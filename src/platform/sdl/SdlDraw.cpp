// The back end's drawing: one frame of the world through the main camera and the interface
// canvases over it. Where things go is computed in DrawGeometry; this file makes the SDL and
// blitter calls.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/draw/Camera.h"
#include "platform/draw/ParticleSystem.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/draw/WorldText.h"
#include "platform/sdl/DrawGeometry.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace qv {

namespace {

// Rounds to the nearest step, so 0.5 becomes 128; values outside 0 to 1 are clamped and cannot
// wrap round in the byte.
Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }
SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
SDL_Rect ToSdl(PixelRect r) { return {r.x, r.y, r.w, r.h}; }
SDL_FRect ToSdl(ScreenRect r) { return {r.x, r.y, r.w, r.h}; }
SDL_FPoint ToSdl(Vec2 p) { return {p.x, p.y}; }
// True for the tint that leaves a picture unchanged. Callers pass the opposite to SpansFor, so it
// knows whether a tint will be applied.
bool Plain(SDL_Color c) { return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255; }

// A quad turned about `centre` (offset from its top-left, output pixels) by a clockwise screen angle,
// textured with the given texture coordinates (or flat when there is no texture).
void TurnedQuad(SDL_Renderer* renderer, SDL_Texture* texture, Vec2 at, Vec2 size, Vec2 centre, float angleDeg,
                SDL_Color color, float u0, float v0, float u1, float v1) {
    const std::array<Vec2, 4> corners = TurnedCorners(at, size, centre, angleDeg);
    // Texture corners are listed top-left, top-right, bottom-right, bottom-left, which must match
    // the order of TurnedCorners.
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    SDL_Vertex vx[4];
    for (std::size_t i = 0; i < 4; ++i) {
        vx[i].position = ToSdl(corners[i]);
        vx[i].color = color;
        vx[i].tex_coord = {us[i], vs[i]};
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, texture, vx, 4, idx, 6);
}

// The turn of an interface element on screen: its own and its parents' turns about z, in degrees
// (counter-clockwise positive).
float InterfaceTurn(const GameObject& go) {
    // Turns about one axis simply add up: a child at 10 degrees under a parent at 20 is drawn at
    // 30. Turns about x and y are not counted.
    float turn = 0;
    for (const GameObject* o = &go; o; o = o->transform.parentObject())
        turn += o->transform.localEulerAngles.z;
    return turn;
}

}  // namespace

// SDL queues its draws while the blitter writes pixels at once, and both work on the same frame.
// The flush puts the queued draws into the frame first, so later blits land over them. Callers ask
// only when they are about to blit, and take the SDL route on null.
SoftFrame* SdlBackend::Blitter() {
    if (!frame_ || !blitter_) return nullptr;
    SDL_RenderFlush(soft_);
    return frame_.get();
}

void SdlBackend::FillRect(ScreenRect r, SDL_Color c) {
    if (SoftFrame* f = Blitter()) {
        f->Fill(ToSdl(FillPixels(r)), c);
        return;
    }
    SDL_SetRenderDrawColor(draw_, c.r, c.g, c.b, c.a);
    // Opaque fills need no blending, which the software renderer does pixel by pixel.
    SDL_SetRenderDrawBlendMode(draw_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_FRect sr = ToSdl(r);
    SDL_RenderFillRectF(draw_, &sr);
    // Other draws count on blending being on, so it is put back after an opaque fill.
    SDL_SetRenderDrawBlendMode(draw_, SDL_BLENDMODE_BLEND);
}

// The order of the first steps matters. The letterbox is brought up to date before the frame is
// fitted, and fitting may make the texture caches anew, so pictures_ is used only after it. The
// frame is then locked, drawn into, and handed to the window by ShowFrame at the very end.
void SdlBackend::Draw(Engine& engine) {
    Attach(engine);
    UpdateLetterbox();
    FitSoftFrame();
    LockFrame();
    if (pictures_) pictures_->BeginFrame();
    const SDL_Rect vp = ToSdl(PictureRect(letterbox_));
    const Camera* cam = Camera::main(engine);
    SDL_Color bg = ToSdl(cam ? cam->backgroundColor : Color{0, 0, 0, 1});
    // The camera's alpha is ignored: the background always covers what the last frame left.
    bg.a = 255;
    // The bars lie outside the picture, so clearing them needs the whole output.
    SDL_RenderSetClipRect(draw_, nullptr);
    if (SoftFrame* f = Blitter()) {
        // Bars black, picture in the camera's colour: each pixel written once.
        f->SetClip(nullptr);
        for (const PixelRect& bar : BarRects(PictureRect(letterbox_), f->width(), f->height()))
            f->Fill(ToSdl(bar), {0, 0, 0, 255});
        f->Fill(vp, bg);
    } else {
        SDL_SetRenderDrawColor(draw_, 0, 0, 0, 255);
        SDL_RenderClear(draw_);
        SDL_SetRenderDrawColor(draw_, bg.r, bg.g, bg.b, 255);
        SDL_SetRenderDrawBlendMode(draw_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(draw_, &vp);
        SDL_SetRenderDrawBlendMode(draw_, SDL_BLENDMODE_BLEND);
    }
    // The clip is set on both SDL and the frame, because one frame may mix draws of the two.
    // Without it, sprites reaching past the picture would show on the bars.
    SDL_RenderSetClipRect(draw_, &vp);
    if (frame_) frame_->SetClip(&vp);
    DrawWorld(engine);
    DrawInterface(engine);
    SDL_RenderSetClipRect(draw_, nullptr);
    if (frame_) frame_->SetClip(nullptr);
    // Draws still queued in SDL must be in the frame before it is shown.
    SDL_RenderFlush(draw_);
    ShowFrame();
}

// Takes one of three routes: a picture made at the drawn size for the software renderer, a copy
// straight from the atlas page otherwise, or a flat quad in the given colour when there is no
// picture. `at` is where the pivot lands on screen, and `angleDeg` is clockwise.
void SdlBackend::DrawQuad(const std::string& sprite, Vec2 at, Vec2 size, Vec2 pivot, float angleDeg,
                          bool flipX, bool flipY, SDL_Color color) {
    const QuadPlacement q = PlaceQuad(at, size, pivot, flipX, flipY);
    const SDL_FRect dst = ToSdl(q.dst);
    const AtlasSprite* a = sprite.empty() ? nullptr : atlas_.Find(sprite);
    if (a && software_) {
        // A picture made at this size with its flips, then a 1:1 copy (or a turned quad).
        PictureRequest req;
        // A picture has whole pixels, so a size of 63.6 by 20.2 asks for one of 64 by 20.
        // RoundedQuad gets the same whole numbers, which keeps the copy 1:1.
        req.width = static_cast<int>(std::lround(size.x));
        req.height = static_cast<int>(std::lround(size.y));
        req.flipX = flipX;
        req.flipY = flipY;
        const SDL_Rect d = ToSdl(RoundedQuad(q.dst, req.width, req.height));
        if (SoftFrame* f = Blitter()) {
            // Without spans nothing is drawn, and the routes below are not tried.
            const SpanPicture* p = pictures_->SpansFor(sprite, *a, req, !Plain(color));
            if (p && angleDeg == 0)
                f->Blit(*p, {0, 0, req.width, req.height}, {d.x, d.y}, color);
            else if (p)
                f->BlitTurned(*p, ToSdl(at), ToSdl(size), ToSdl(q.centre), angleDeg, color);
            return;
        }
        SDL_Texture* t = pictures_->Get(sprite, *a, req);
        if (!t) return;
        // Modulation stays on a texture between draws and textures are shared, so each draw sets
        // its own colour and alpha.
        SDL_SetTextureColorMod(t, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(t, color.a);
        if (angleDeg == 0)
            SDL_RenderCopy(draw_, t, nullptr, &d);
        else
            // Geometry ignores the texture's modulation: the tint goes on the vertices.
            TurnedQuad(draw_, t, at, size, q.centre, angleDeg, color, 0, 0, 1, 1);
        return;
    }
    if (a) {
        SDL_SetTextureColorMod(a->texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(a->texture, color.a);
        // The atlas page holds the picture unflipped, so here the flips are done while copying;
        // the software route has them in the made picture already.
        const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        const SDL_FPoint centre = ToSdl(q.centre);
        if (angleDeg == 0 && flip == 0)
            SDL_RenderCopyF(draw_, a->texture, &a->rect, &dst);
        else
            SDL_RenderCopyExF(draw_, a->texture, &a->rect, &dst, angleDeg, &centre,
                              static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // An empty name asks for a flat quad on purpose and gives no warning.
    if (!sprite.empty()) WarnOnce("sprite " + sprite + " has no picture");
    if (angleDeg == 0) {
        FillRect(q.dst, color);
        return;
    }
    TurnedQuad(draw_, nullptr, at, size, q.centre, angleDeg, color, 0, 0, 0, 0);
}

// Gathers everything visible in the world into one list, sorts it by sorting order and draws it
// from back to front. Without a main camera there is nothing to place things by, so only the
// background is seen.
void SdlBackend::DrawWorld(Engine& engine) {
    const Camera* cam = Camera::main(engine);
    if (!cam) return;
    const WorldView view(letterbox_.viewport(), cam->orthographicSize, cam->transform().position().xy());
    const float k = view.k;

    // Exactly one of the three pointers is set; the drawing loop tells the kinds apart by it.
    struct Item {
        int order;
        const SpriteRenderer* sprite;
        const ParticleSystem* particles;
        const WorldText* text;
    };
    std::vector<Item> items;
    for (const SpriteRenderer* s : engine.FindObjectsOfType<SpriteRenderer>())
        if (s->enabled() && !s->sprite.name.empty()) items.push_back({s->sortingOrder, s, nullptr, nullptr});
    for (const ParticleSystem* p : engine.FindObjectsOfType<ParticleSystem>())
        if (p->enabled() && p->particleCount() > 0) items.push_back({p->sortingOrder, nullptr, p, nullptr});
    for (const WorldText* t : engine.FindObjectsOfType<WorldText>())
        if (t->enabled() && !t->text.empty() && t->color.a > 0)
            items.push_back({t->sortingOrder, nullptr, nullptr, t});
    // The sort is stable so that equal orders do not flicker between frames for want of a rule: at
    // the same order sprites come first, then particles, then texts, each in the order they were
    // found.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.order < b.order; });

    const Assets& assets = engine.assets();
    for (const Item& it : items) {
        if (const SpriteRenderer* s = it.sprite) {
            const std::string& name = s->sprite.name;
            Vec2 sizeUnits, pivot{0.5f, 0.5f};
            // The manifest's size and pivot win over the atlas. A sprite listed there but lacking
            // a picture still goes to DrawQuad, which shows a flat quad of the right size.
            if (const SpriteInfo* info = assets.Sprite(name)) {
                sizeUnits = info->sizeUnits();
                pivot = info->pivot;
            } else if (const AtlasSprite* a = atlas_.Find(name)) {
                // Taken at 100 pixels to a world unit with the pivot in the middle: a 250 by 100
                // picture is 2.5 by 1 units.
                sizeUnits = {static_cast<float>(a->rect.w) / 100.0f, static_cast<float>(a->rect.h) / 100.0f};
            } else {
                WarnOnce("sprite " + name + " is not in the manifest");
                continue;
            }
            const Transform& t = s->transform();
            const Vec3 scale = t.lossyScale();
            // Sizes stay positive here; a negative scale is turned into a flip below.
            const Vec2 size{sizeUnits.x * std::fabs(scale.x), sizeUnits.y * std::fabs(scale.y)};
            const Vec2 pos = t.position().xy();
            // Width plus height is at least the diagonal, so a turned sprite is covered too: 3 by
            // 4 passes 7, while its diagonal is 5.
            if (!view.Visible(pos, size.x + size.y)) continue;
            // A flip and a negative scale cancel out, so the picture is mirrored only when one of
            // them holds.
            const bool fx = s->flipX != (scale.x < 0), fy = s->flipY != (scale.y < 0);
            // The angle is negated because world turns run counter-clockwise and DrawQuad takes
            // clockwise ones.
            DrawQuad(name, view.ToScreen(pos), {size.x * k, size.y * k}, pivot, -t.rotationZ(), fx, fy,
                     ToSdl(s->color));
        } else if (it.text) {
            DrawWorldText(*it.text, view);
        } else {
            const ParticleSystem* p = it.particles;
            const std::string& name = p->sprite.name;
            const AtlasSprite* a = name.empty() ? nullptr : atlas_.Find(name);
            // Particles keep the picture's shape at their size (their height in world units).
            const float aspect =
                a && a->rect.h > 0 ? static_cast<float>(a->rect.w) / static_cast<float>(a->rect.h) : 1.0f;
            // With a 64 by 32 picture the aspect is 2, so a particle of size 0.5 is drawn 1 unit
            // wide and 0.5 high.
            for (const Particle& q : p->particles()) {
                const Vec2 pos = p->WorldPosition(q);
                if (!view.Visible(pos, q.size)) continue;
                // When the picture is unknown an empty name is passed, which gives flat squares
                // without a warning.
                DrawQuad(a ? name : std::string(), view.ToScreen(pos), {q.size * aspect * k, q.size * k},
                         {0.5f, 0.5f}, 0, false, false, ToSdl(q.color));
            }
        }
    }
}

// Warns only when the library lacks the font looked up, so an empty name quietly becomes the
// default as long as that one is there.
std::string SdlBackend::FontOf(const std::string& name) {
    const std::string font = name.empty() ? FontLibrary::kDefaultFont : name;
    if (fonts_.Has(font)) return font;
    WarnOnce("font " + font + " is not in fonts.json; using " + FontLibrary::kDefaultFont);
    return FontLibrary::kDefaultFont;
}

void SdlBackend::DrawWorldText(const WorldText& text, const WorldView& view) {
    TextStyle style;
    style.font = FontOf(text.font.name);
    style.text = text.text;
    // Rasterised at the size it is seen at (kept within what a glyph cache can hold); the object's
    // scale stretches that picture.
    style.pixelSize = std::clamp(static_cast<int>(std::lround(text.fontSize * view.k)), 1, 1024);
    // An outline that is switched on keeps at least one pixel: a width that rounds to 0 when seen
    // from afar still becomes 1. Zero means no outline.
    style.outlinePixels =
        text.outline ? std::clamp(static_cast<int>(std::lround(text.outlineWidth * view.k)), 1, 64) : 0;
    style.outlineColor = ToSdl(text.outlineColor);
    const TextTexture& t = texts_->Get(style);
    if (!t.texture) return;
    const Transform& tr = text.transform();
    const Vec3 scale = tr.lossyScale();
    const float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
    // A scale of zero on either axis leaves nothing to draw.
    if (sx <= 0 || sy <= 0) return;
    const Vec2 size{static_cast<float>(t.width) * sx, static_cast<float>(t.height) * sy};
    const Vec2 pos = tr.position().xy();
    // The size is in output pixels by now, while Visible is asked in world units as in DrawWorld,
    // hence the division.
    if (!view.Visible(pos, (size.x + size.y) / view.k)) return;
    const QuadPlacement q = PlaceQuad(view.ToScreen(pos), size, {0.5f, 0.5f}, false, false);
    const float angle = -tr.rotationZ();
    const SDL_Color c = ToSdl(text.color);
    // The blitter copies 1:1 only, so a scaled or turned text goes through SDL below. Blitter() is
    // called only when the other conditions hold, which avoids a needless flush.
    if (SoftFrame* f = t.picture && sx == 1 && sy == 1 && angle == 0 ? Blitter() : nullptr) {
        f->Blit(*t.picture, {0, 0, t.width, t.height}, {static_cast<int>(q.dst.x), static_cast<int>(q.dst.y)},
                c);
        return;
    }
    SDL_SetTextureColorMod(t.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t.texture, c.a);
    const SDL_FRect dst = ToSdl(q.dst);
    const SDL_FPoint centre = ToSdl(q.centre);
    SDL_RenderCopyExF(draw_, t.texture, nullptr, &dst, angle, &centre, SDL_FLIP_NONE);
}

void SdlBackend::DrawInterface(Engine& engine) {
    for (Canvas* c : Canvas::InDrawOrder(engine)) {
        if (!c->isActiveAndEnabled()) continue;
        // Each canvas starts with a map that changes nothing; pressed buttons add to it on the way
        // down.
        DrawElement(*c->gameObject(), PressMap{});
    }
}

// Draws the element's image, then its text, then its children in order, so children cover their
// parent and later siblings cover earlier ones.
void SdlBackend::DrawElement(GameObject& go, const PressMap& outer) {
    // A copy, so a button's press reaches its own subtree and not its siblings.
    PressMap map = outer;
    const Button* button = go.GetComponent<Button>();
    if (button && button->isActiveAndEnabled() && button->pressScale() != 1.0f) {
        if (const RectTransform* rt = go.GetComponent<RectTransform>()) {
            const Rect r = rt->CanvasRect();
            // Shrinks around the pivot's point on the canvas: a rect at x 100, 200 wide, with a
            // pivot of 0.5 keeps x 200 in place. It builds on the outer map, so a button inside a
            // pressed button gets both scales.
            map = outer.Around({r.x + rt->pivot.x * r.w, r.y + rt->pivot.y * r.h}, button->pressScale());
        }
    }
    if (const Image* image = go.GetComponent<Image>(); image && image->enabled()) DrawImage(*image, map);
    if (const Text* text = go.GetComponent<Text>(); text && text->enabled()) DrawText(*text, map);
    for (GameObject* child : go.transform.children()) {
        // The element's own flag is enough, because the walk never gets below an inactive parent.
        // Skipping a child skips its whole subtree.
        if (!child->activeSelf() || child->destroyed()) continue;
        // A switched-off nested canvas hides everything under it, even elements that are
        // themselves enabled.
        if (const Canvas* nested = child->GetComponent<Canvas>(); nested && !nested->enabled()) continue;
        DrawElement(*child, map);
    }
}

// Works out the rect, tint and source first, then takes the first route that fits: a radial sweep,
// a turned quad, nine slices, a plain copy, or a flat rectangle when there is no picture. The
// software renderer has its made picture from early on, and the later steps treat it as a texture
// of its own.
void SdlBackend::DrawImage(const Image& image, const PressMap& map) {
    const RectTransform* rt = image.gameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    Color color = image.color;
    // The button's tint multiplies the image's colour, alpha included, so a tint with zero alpha
    // hides the image.
    if (const Button* b = image.gameObject()->GetComponent<Button>(); b && b->enabled())
        color = Multiply(color, b->tint());
    if (color.a <= 0) return;
    Rect r = map(rt->CanvasRect());
    const std::string& name = image.sprite.name;
    const AtlasSprite* a = name.empty() ? nullptr : atlas_.Find(name);
    if (!name.empty() && !a) WarnOnce("sprite " + name + " has no picture");
    // Done before the sizes below are taken from the rect, so the made picture, the cut and the
    // copy all use the corrected shape.
    if (image.preserveAspect && a && a->rect.w > 0 && a->rect.h > 0)
        r = PreserveAspect(r, static_cast<float>(a->rect.w) / static_cast<float>(a->rect.h));
    const float f = image.fillAmount;
    // The amount counts only with a fill method; without one an amount of 0 still draws the whole
    // image.
    if (image.fillMethod != FillMethod::None && f <= 0) return;
    const SDL_Color c = ToSdl(color);
    // Slicing and filling exclude each other: a sliced image with a fill method is stretched whole
    // and then cut.
    const bool sliced =
        a && image.type == ImageType::Sliced && image.sliceBorder > 0 && image.fillMethod == FillMethod::None;
    // Corners of a sliced image keep their size: border x its scale, in output pixels.
    const Vec2 border = SliceBorderPixels(image.sliceBorder, image.sliceScale, letterbox_.canvasScale(),
                                          map.scale, rt->CanvasScale());

    // The texture, the picture's rect on it (pixels, top-left origin) and the texture's size.
    SDL_Texture* tex = a ? a->texture : nullptr;
    // Without a picture a 1 by 1 source keeps the cutting and fan arithmetic valid.
    ScreenRect src = a ? ScreenRect{static_cast<float>(a->rect.x), static_cast<float>(a->rect.y),
                                    static_cast<float>(a->rect.w), static_cast<float>(a->rect.h)}
                       : ScreenRect{0, 0, 1, 1};
    float texW = a ? static_cast<float>(a->pageWidth) : 1, texH = a ? static_cast<float>(a->pageHeight) : 1;
    // A full sweep needs no fan and goes on as an ordinary rectangle.
    const bool radial = image.fillMethod == FillMethod::Radial360 && f < 1;
    const SpanPicture* spans = nullptr;  // the picture for the software blitter, when it draws
    SoftFrame* blit = nullptr;
    if (a && software_) {
        // The picture is made for the whole rect, before the fill cuts it. A bar that fills up
        // therefore asks for the same picture each frame and only the part copied from it changes.
        const OutputCorners whole = ToOutput(letterbox_, r);
        PictureRequest req;
        req.width = static_cast<int>(std::lround(whole.br.x - whole.tl.x));
        req.height = static_cast<int>(std::lround(whole.br.y - whole.tl.y));
        // The slices go into the made picture itself, which is why the nine-slice route further
        // down is left to the other renderer.
        if (sliced) {
            req.sliceSource = image.sliceBorder;
            req.sliceX = static_cast<int>(std::lround(border.x));
            req.sliceY = static_cast<int>(std::lround(border.y));
        }
        // spans is set only together with blit, so the later code tests spans alone before using
        // blit.
        if ((blit = Blitter())) {
            spans = pictures_->SpansFor(name, *a, req, !Plain(c));
            if (!spans) return;
        } else {
            tex = pictures_->Get(name, *a, req);
            if (!tex) return;
        }
        // From here the source is the made picture, no longer a rect on the atlas page.
        src = {0, 0, static_cast<float>(req.width), static_cast<float>(req.height)};
        texW = src.w;
        texH = src.h;
    }
    // Cuts the source along with the drawn rect, so a partly filled image is cropped and not
    // squeezed.
    const FillCut cut = CutFill(r, src, image.fillMethod, image.fillOrigin, f);
    src = cut.src;
    const OutputCorners corners = ToOutput(letterbox_, cut.rect);
    if (tex) {
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
    }
    if (radial && spans) {
        // The picture copied 1:1, row by row, only where the sweep covers it.
        const SDL_Rect d = ToSdl(RoundedQuad(corners.rect(), spans->width(), spans->height()));
        for (int y = 0; y < spans->height(); ++y) {
            // A row can be covered in more than one run, as the sweep may leave a gap in it. x1 is
            // the first column not copied: a run from 10 to 25 copies 15 pixels.
            const ColumnRuns runs =
                SweptColumns(spans->width(), spans->height(), y, image.fillOrigin, image.fillClockwise, f);
            for (int i = 0; i < runs.count; ++i) {
                const int x0 = runs.x0[static_cast<std::size_t>(i)],
                          x1 = runs.x1[static_cast<std::size_t>(i)];
                blit->Blit(*spans, {x0, y, x1 - x0, 1}, {d.x + x0, d.y + y}, c);
            }
        }
        return;
    }
    if (radial) {
        // Serves SDL textures and flat colours alike; with a null texture the fan shows the vertex
        // colour alone.
        const Fan fan = RadialFan(corners, src, texW, texH, image.fillOrigin, image.fillClockwise, f);
        // Geometry ignores the texture's modulation: the tint goes on the vertices.
        std::vector<SDL_Vertex> vx;
        vx.reserve(fan.vertices.size());
        for (const FanVertex& v : fan.vertices) vx.push_back({ToSdl(v.position), c, ToSdl(v.texCoord)});
        SDL_RenderGeometry(draw_, tex, vx.data(), static_cast<int>(vx.size()), fan.indices.data(),
                           static_cast<int>(fan.indices.size()));
        return;
    }
    const ScreenRect dst = corners.rect();
    // A turned element (a spinning badge or glow) is drawn whole, turned about its pivot.
    if (const float turn = InterfaceTurn(*image.gameObject());
        turn != 0 && a && !sliced && !radial && image.fillMethod == FillMethod::None) {
        // The pivot counts from the bottom while the screen counts from the top: a pivot y of 0.25
        // on a height of 100 lies 75 pixels below the top edge.
        const Vec2 at{dst.x + rt->pivot.x * dst.w, dst.y + (1 - rt->pivot.y) * dst.h};
        // DrawQuad finds the picture again by name and asks for one of its own size. The turn is
        // negated since it takes clockwise angles.
        DrawQuad(name, at, {dst.w, dst.h}, rt->pivot, -turn, false, false, c);
        return;
    }
    if (sliced && !software_) {
        // The source border is in picture pixels and the drawn one in output pixels, so the
        // corners keep their size while edges and middle stretch.
        const SlicePatches patches = NineSlice(src, dst, image.sliceBorder, border);
        for (int i = 0; i < patches.count; ++i) {
            const SlicePatch& p = patches.patch[static_cast<std::size_t>(i)];
            const SDL_Rect sr = ToSdl(p.src);
            const SDL_FRect dr = ToSdl(p.dst);
            SDL_RenderCopyF(draw_, tex, &sr, &dr);
        }
        return;
    }
    if (tex || spans) {
        const SDL_Rect sr = ToSdl(SourcePixels(src));
        if (software_) {
            // Whole pixels of the made picture, so the copy stays 1:1.
            const SDL_Rect d = ToSdl(RoundedQuad(dst, sr.w, sr.h));
            if (spans)
                blit->Blit(*spans, sr, {d.x, d.y}, c);
            else
                SDL_RenderCopy(draw_, tex, &sr, &d);
        } else {
            // Here the destination keeps its fractions, as the renderer scales the picture anyway.
            const SDL_FRect d = ToSdl(dst);
            SDL_RenderCopyF(draw_, tex, &sr, &d);
        }
    } else {
        FillRect(dst, c);
    }
}

// Builds a style in output pixels, gets its picture from the text cache, and places that in the
// element's box. Everything that changes the glyphs goes into the style; scale, position and
// colour are applied when drawing, so animating those asks for the same picture again.
void SdlBackend::DrawText(const Text& text, const PressMap& map) {
    if (text.text.empty() || text.color.a <= 0) return;
    const RectTransform* rt = text.gameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    const float s = letterbox_.canvasScale();
    TextStyle style;
    style.font = FontOf(text.font.name);
    style.text = text.text;
    // Rasterised at the window's scale; element scales (tweens, presses) stretch the cached picture.
    style.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * s)));
    // Wraps at the unscaled width, so lines do not break differently while an element is scaled:
    // 300 units at a canvas scale of 1.5 wrap at 450 pixels. Zero means no wrapping.
    style.wrapWidth = text.wrap ? std::max(1, static_cast<int>(std::lround(rt->LocalRect().w * s))) : 0;
    style.outlinePixels =
        text.outline ? std::max(1, static_cast<int>(std::lround(text.outlineWidth * s))) : 0;
    style.outlineColor = ToSdl(text.outlineColor);
    style.lineSpacing = text.lineSpacing;
    // The nine alignments are numbered row by row, three to a row: 5 gives column 2 and row 1.
    const int column = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
    style.alignment = column;
    if (text.minFontSize > 0) {
        const Rect box = rt->LocalRect();
        const int boxWidth = std::max(1, static_cast<int>(std::lround(box.w * s)));
        const int boxHeight = std::max(1, static_cast<int>(std::lround(box.h * s)));
        const int least =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(text.minFontSize) * s)));
        // Comes after the other style fields are set, as the text is measured with them. The size
        // set above goes in with the style, and least is the scaled minimum.
        style.pixelSize = texts_->FitPixelSize(style, boxWidth, boxHeight, least);
        if (text.wrap) style.wrapWidth = boxWidth;
    }
    const TextTexture& t = texts_->Get(style);
    if (!t.texture) return;

    const Vec2 scale = rt->CanvasScale();
    // Joins the element's scale with that of pressed buttons around it. The sign is dropped, so a
    // mirrored element still shows readable text.
    const float sx = std::fabs(scale.x) * map.scale, sy = std::fabs(scale.y) * map.scale;
    if (sx <= 0 || sy <= 0) return;
    // The box goes through the same press map as the text's scale, so both shrink together.
    const OutputCorners box = ToOutput(letterbox_, map(rt->CanvasRect()));
    const float w = static_cast<float>(t.width) * sx, h = static_cast<float>(t.height) * sy;
    // The outline's margin is scaled like the picture it belongs to, so PlaceText gets all its
    // sizes in drawn pixels.
    const float ox = static_cast<float>(t.outlinePixels) * sx, oy = static_cast<float>(t.outlinePixels) * sy;
    const Vec2 at = PlaceText(box, w, h, ox, oy, column, row);
    const SDL_FRect dst{at.x, at.y, w, h};
    const SDL_Color c = ToSdl(text.color);
    // Unscaled texts are a 1:1 copy at whole pixels (truncated, as SDL's software renderer places them).
    if (SoftFrame* f = t.picture && sx == 1 && sy == 1 ? Blitter() : nullptr) {
        f->Blit(*t.picture, {0, 0, t.width, t.height}, {static_cast<int>(at.x), static_cast<int>(at.y)}, c);
        return;
    }
    SDL_SetTextureColorMod(t.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t.texture, c.a);
    // Stretches the cached picture to the scaled size; unscaled texts also come this way when the
    // blitter is off.
    SDL_RenderCopyF(draw_, t.texture, nullptr, &dst);
}

}  // namespace qv
