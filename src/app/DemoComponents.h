#pragma once
// A few components that move and collide, for the demo scene in data/demo and its test.
#include <string>

#include "platform/physics/Physics2D.h"

namespace qv::demo {

// Moves its object left at a steady speed in game time; gone once past the left edge.
class Scroller : public Component {
    QV_COMPONENT(Scroller)
  public:
    float speed = 8;
    QV_FIELD(speed, qv::InRange(-1000, 1000));
    float destroyBelowX = -12;
    QV_FIELD(destroyBelowX);
    void Update() override;
};

// Rises and sinks about where it started.
class Bobber : public Component {
    QV_COMPONENT(Bobber)
  public:
    float amplitude = 0.2f;
    QV_FIELD(amplitude);
    float periodSeconds = 2;
    QV_FIELD(periodSeconds);
    void Start() override;
    void Update() override;

  private:
    float baseY = 0;
    QV_STATE(baseY);
};

// Copies a template at its own position every few seconds of game time.
class Spawner : public Component {
    QV_COMPONENT(Spawner)
  public:
    TemplateRef prefab;
    QV_FIELD(prefab);
    double intervalSeconds = 1;
    QV_FIELD(intervalSeconds);
    int spawned = 0;
    QV_STATE(spawned);
    void Start() override;

  private:
    Routine Run();
};

// Counts trigger contacts and eats (destroys) the objects with the given tag.
class Eater : public Component {
    QV_COMPONENT(Eater)
  public:
    std::string eatTag = "Coin";
    QV_FIELD(eatTag);
    int contacts = 0;
    QV_STATE(contacts);
    int eaten = 0;
    QV_STATE(eaten);
    void OnTriggerEnter2D(Collider2D& other) override;
};

// The demo's component types, in one list, with the engine's physics types they use.
void RegisterDemoComponents();

}  // namespace qv::demo
