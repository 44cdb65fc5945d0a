#pragma once
// Bursts and streams of sprite particles, simulated in the model so headless runs and tests see
// the same particles the back end draws. Random draws come from the engine's seeded source.
#include <vector>

#include "platform/core/Object.h"

namespace qv {

struct Particle {
    Vec2 position;  // world units: world space, or relative to the emitter when !worldSpace
    Vec2 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    Color color;
};

class ParticleSystem : public Component {
    QV_COMPONENT(ParticleSystem)
  public:
    SpriteRef sprite;
    QV_FIELD(sprite);
    bool looping = false;
    QV_FIELD(looping);
    float duration = 1;        // seconds of emission per cycle
    QV_FIELD(duration);
    bool playOnAwake = true;   // plays each time the object becomes active
    QV_FIELD(playOnAwake);
    Vec2 startLifetime{1, 1};  // min, max seconds
    QV_FIELD(startLifetime);
    Vec2 startSpeed{2, 2};     // min, max units per second
    QV_FIELD(startSpeed);
    float startSize = 0.3f;    // world units
    QV_FIELD(startSize);
    float endSize = 0.3f;
    QV_FIELD(endSize);
    Color startColor{1, 1, 1, 1};
    QV_FIELD(startColor);
    Color endColor{1, 1, 1, 1};
    QV_FIELD(endColor);
    Vec2 gravity{0, 0};       // units per second squared
    QV_FIELD(gravity);
    float rateOverTime = 0;   // particles per second while emitting
    QV_FIELD(rateOverTime, qv::InRange(0, 10000));
    int burstCount = 0;       // emitted at the start of each cycle
    QV_FIELD(burstCount, qv::InRange(0, 10000));
    float shapeRadius = 0;    // particles start inside this circle
    QV_FIELD(shapeRadius);
    float spreadAngle = 360;  // full cone, degrees, around direction
    QV_FIELD(spreadAngle);
    Vec2 direction{0, 1};
    QV_FIELD(direction);
    bool useRealTime = false;  // simulate during pauses
    QV_FIELD(useRealTime);
    int maxParticles = 100;
    QV_FIELD(maxParticles, qv::InRange(0, 10000));
    bool worldSpace = true;  // particles stay where emitted when the emitter moves
    QV_FIELD(worldSpace);
    int sortingOrder = 0;
    QV_FIELD(sortingOrder);
    bool destroyWhenDone = false;  // destroys the object once stopped and empty
    QV_FIELD(destroyWhenDone);

    void Play();   // starts a cycle with its burst; no effect while isPlaying()
    QV_METHOD(Play);
    void Stop();   // stops emitting; live particles finish their lives
    QV_METHOD(Stop);
    void Clear();  // removes every live particle
    QV_METHOD(Clear);
    void Emit(int count);
    QV_METHOD(Emit);
    // Emitting, or a finished non-looping cycle whose particles are still alive.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    float elapsed() const { return elapsed_; }
    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // World position of a particle, whichever space it is kept in.
    Vec2 WorldPosition(const Particle& p) const;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    // Advances the simulation by dt seconds; Update calls it with game or real frame time.
    void Simulate(float dt);

  private:
    void EmitOne();
    std::vector<Particle> particles_;
    float elapsed_ = 0;
    float emitDebt_ = 0;  // fractional particles owed by rateOverTime
    bool playing_ = false;
    bool emitting_ = false;
};

}  // namespace qv
