/*
 * Emits and moves particles held in one vector limited by maxParticles. Simulate ages the live
 * ones first and then emits, so new particles start at age 0. emitting_ says whether new ones
 * appear, while playing_ stays set after a natural end until the last particle is gone; Stop
 * clears both, and particles already out live on.
 */
#include "platform/draw/ParticleSystem.h"

#include "platform/core/Engine.h"

namespace qv {

QV_DEFINE_FIELDS(ParticleSystem);

void ParticleSystem::Awake() { particles_.reserve(static_cast<std::size_t>(std::max(0, maxParticles))); }

void ParticleSystem::OnEnable() {
    // Shown again: a fresh effect, not the leftovers of the last one.
    if (!playOnAwake) return;
    Stop();
    Clear();
    Play();
}

void ParticleSystem::Play() {
    if (playing_) return;  // already running: keeps going, as Stop() then Play() restarts
    // maxParticles may have grown since Awake; reserving here avoids reallocation during emission.
    if (particles_.capacity() < static_cast<std::size_t>(std::max(0, maxParticles)))
        particles_.reserve(static_cast<std::size_t>(maxParticles));
    playing_ = emitting_ = true;
    elapsed_ = 0;
    emitDebt_ = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop() { playing_ = emitting_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // At the limit, requests are dropped and not saved for later.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Random& rng = engine().random();
    Particle p;
    // Direction within the cone, then a start point inside the shape circle.
    const float baseAngle = std::atan2(direction.y, direction.x) / kDegToRad;
    // spreadAngle is the full width of the cone: 30 gives up to 15 degrees to either side.
    const float angle = baseAngle + rng.Range(-spreadAngle / 2, spreadAngle / 2);
    const Vec2 dir = Rotate({1, 0}, angle);
    Vec2 offset = shapeRadius > 0 ? rng.InsideUnitCircle() * shapeRadius : Vec2{};
    const Vec3 s = transform().lossyScale();
    offset = Rotate({offset.x * s.x, offset.y * s.y}, transform().rotationZ());
    p.position = worldSpace ? transform().position().xy() + offset : offset;
    p.velocity = dir * rng.Range(startSpeed.x, startSpeed.y);
    // The floor keeps the age fraction in Simulate from dividing by zero.
    p.lifetime = std::max(1e-4f, rng.Range(startLifetime.x, startLifetime.y));
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
}

Vec2 ParticleSystem::WorldPosition(const Particle& p) const {
    // Local particles follow the emitter's position only; its scale and rotation were applied to
    // the start offset in EmitOne.
    return worldSpace ? p.position : transform().position().xy() + p.position;
}

void ParticleSystem::Update() {
    const TimeState& t = engine().time();
    Simulate(useRealTime ? t.unscaledDeltaTime : t.deltaTime);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Age and move; expired particles are removed in place (swap with the last) so steady
    // state never allocates.
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The index stays put, so the particle moved into this slot is still aged in this
            // pass.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        const float f = p.age / p.lifetime;
        p.size = Lerp(startSize, endSize, f);
        p.color = Color::Lerp(startColor, endColor, f);
        ++i;
    }
    if (emitting_) {
        float remaining = dt;
        while (remaining > 0 && emitting_) {
            // Steps stop at the end of the duration. With duration 1, elapsed_ 0.9 and dt 0.3, the
            // loop runs 0.1, restarts with a burst if looping, then runs 0.2.
            const float step = std::min(remaining, std::max(0.0f, duration - elapsed_));
            emitDebt_ += rateOverTime * step;
            // The fraction is carried over: at rate 10 and steps of 0.25, the first emits 2 and
            // keeps 0.5, the next emits 3.
            const int n = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(n);
            Emit(n);
            elapsed_ += step;
            remaining -= step;
            if (elapsed_ >= duration) {
                // A duration of 0 must not loop, as remaining would never shrink.
                if (looping && duration > 0) {
                    elapsed_ = 0;
                    Emit(burstCount);
                } else {
                    emitting_ = false;
                }
            }
        }
    }
    if (!emitting_ && playing_ && particles_.empty()) playing_ = false;
    if (!playing_ && particles_.empty() && destroyWhenDone) engine().Destroy(gameObject());
}

}  // namespace qv
