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
    float destroyBelowX = -12;
    static void Describe(TypeBuilder<Scroller>& t) {
        t.field("speed", &Scroller::speed).field("destroyBelowX", &Scroller::destroyBelowX);
    }
    void Update() override;
};

// Rises and sinks about where it started.
class Bobber : public Component {
    QV_COMPONENT(Bobber)
public:
    float amplitude = 0.2f;
    float periodSeconds = 2;
    static void Describe(TypeBuilder<Bobber>& t) {
        t.field("amplitude", &Bobber::amplitude)
            .field("periodSeconds", &Bobber::periodSeconds)
            .state("baseY", &Bobber::baseY);
    }
    void Start() override;
    void Update() override;

private:
    float baseY = 0;
};

// Copies a template at its own position every few seconds of game time.
class Spawner : public Component {
    QV_COMPONENT(Spawner)
public:
    TemplateRef prefab;
    double intervalSeconds = 1;
    int spawned = 0;
    static void Describe(TypeBuilder<Spawner>& t) {
        t.field("prefab", &Spawner::prefab)
            .field("intervalSeconds", &Spawner::intervalSeconds)
            .state("spawned", &Spawner::spawned);
    }
    void Start() override;

private:
    Routine Run();
};

// Counts trigger contacts and eats (destroys) the objects with the given tag.
class Eater : public Component {
    QV_COMPONENT(Eater)
public:
    std::string eatTag = "Coin";
    int contacts = 0;
    int eaten = 0;
    static void Describe(TypeBuilder<Eater>& t) {
        t.field("eatTag", &Eater::eatTag).state("contacts", &Eater::contacts).state("eaten", &Eater::eaten);
    }
    void OnTriggerEnter2D(Collider2D& other) override;
};

// The demo's component types, in one list.
void RegisterDemoComponents();

}  // namespace qv::demo
