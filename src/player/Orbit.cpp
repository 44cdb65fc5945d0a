/*
 * Enabling snaps the body onto its circle along its present direction from the center. Each later
 * frame rotates its offset, then corrects the distance gradually, so a changed radius is
 * approached smoothly.
 */
#include "player/Orbit.h"

#include "player/CompanionHit.h"

namespace qv {

QV_DEFINE_FIELDS(Orbit);

namespace {

Vec3 OnCircle(Vec3 c, Vec3 p, float radius) { return c + (p - c).Normalized() * radius; }

}  // namespace

void Orbit::OnEnable() {
    GameObject* c = center.get();
    if (!c) return;
    const Vec3 cp = c->transform.position();
    transform().SetPosition(OnCircle(cp, transform().position(), radius));
    transform().localEulerAngles.z = FacingAngle(cp, transform().position());
}

void Orbit::Update() {
    GameObject* c = center.get();
    if (!c) return;
    const float dt = engine().time().deltaTime;
    const Vec3 cp = c->transform.position();
    // Turn about the screen axis through the centre; the body keeps facing outwards.
    const float degrees = rotationSpeed * dt * (axis.z < 0 ? -1.0f : 1.0f);
    const Vec2 offset = Rotate((transform().position() - cp).xy(), degrees);
    Vec3 p = cp + Vec3(offset);
    p.z = transform().position().z;
    desiredPosition = OnCircle(cp, p, radius);
    desiredPosition.z = p.z;
    const Vec3 gap = desiredPosition - p;
    const float step = radiusSpeed * dt;
    // Snapping when the gap fits in one step prevents overshoot. With radiusSpeed 0.5 and a frame
    // of 0.02 s the step is 0.01, so a gap of 0.1 closes in about ten frames.
    p = gap.Length() <= step ? desiredPosition : p + gap.Normalized() * step;
    transform().SetPosition(p);
    transform().localEulerAngles.z += degrees;
}

}  // namespace qv
