/*
 * Picks the first enabled camera and converts between screen pixels and world units. Both
 * conversions go through WorldView, so they follow the camera's position, orthographicSize and the
 * current screen size.
 */
#include "platform/draw/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"

namespace qv {

QV_DEFINE_FIELDS(Camera);

Camera* Camera::main() {
    Engine* e = Engine::Current();
    return e ? main(*e) : nullptr;
}

Camera* Camera::main(const Engine& engine) {
    for (Camera* c : engine.FindObjectsOfType<Camera>())
        if (c->enabled()) return c;
    return nullptr;
}

Rect Camera::WorldView() const {
    // With orthographicSize 5 and an aspect of 2, h is 10 and w is 20; a camera at the origin then
    // sees {-10, -5, 20, 10}.
    const float h = orthographicSize * 2, w = h * Screen::Of(engine()).aspect();
    const Vec3 p = transform().position();
    return {p.x - w / 2, p.y - h / 2, w, h};
}

Vec2 Camera::ScreenToWorldPoint(Vec2 px) const {
    const Screen& s = Screen::Of(engine());
    const Rect v = WorldView();
    return {v.x + px.x / static_cast<float>(s.width) * v.w, v.y + px.y / static_cast<float>(s.height) * v.h};
}

Vec2 Camera::WorldToScreenPoint(Vec2 world) const {
    const Screen& s = Screen::Of(engine());
    const Rect v = WorldView();
    return {(world.x - v.x) / v.w * static_cast<float>(s.width),
            (world.y - v.y) / v.h * static_cast<float>(s.height)};
}

}  // namespace qv
