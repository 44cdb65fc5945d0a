/*
 * Turns a sprite's asset entry into world measurements: its unscaled size, and the box around its
 * four corners once they are flipped, scaled and rotated. The entry is looked up again on each
 * call, so nothing is cached here.
 */
#include "platform/draw/SpriteRenderer.h"

#include <utility>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"

namespace qv {

QV_DEFINE_FIELDS(SpriteRenderer);

Vec2 SpriteRenderer::SpriteSizeUnits() const {
    const SpriteInfo* info = sprite.empty() ? nullptr : engine().assets().Sprite(sprite.name);
    return info ? info->sizeUnits() : Vec2{};
}

Rect SpriteRenderer::WorldBounds() const {
    const Vec3 pos = transform().position();
    const SpriteInfo* info = sprite.empty() ? nullptr : engine().assets().Sprite(sprite.name);
    if (!info) return {pos.x, pos.y, 0, 0};
    const Vec2 size = info->sizeUnits();
    Vec2 pivot = info->pivot;
    // Flipping mirrors the sprite about its pivot.
    float x0 = -pivot.x * size.x, x1 = (1 - pivot.x) * size.x;
    float y0 = -pivot.y * size.y, y1 = (1 - pivot.y) * size.y;
    // The two edges swap and change sign together, which needs the old x1 after it is overwritten.
    // Pivot 0.25 on a width of 4 gives -1 to 3, flipped -3 to 1.
    if (flipX) x0 = -std::exchange(x1, -x0);
    if (flipY) y0 = -std::exchange(y1, -y0);
    const Vec3 s = transform().lossyScale();
    const float rot = transform().rotationZ();
    Vec2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
    for (Vec2 c : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x0, y1}, Vec2{x1, y1}}) {
        Vec2 w = Rotate({c.x * s.x, c.y * s.y}, rot) + pos.xy();
        mn = {std::min(mn.x, w.x), std::min(mn.y, w.y)};
        mx = {std::max(mx.x, w.x), std::max(mx.y, w.y)};
    }
    return Rect::FromMinMax(mn, mx);
}

}  // namespace qv
