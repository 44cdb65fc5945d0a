#pragma once
// 2D trigger contacts: circle and box triggers, enter contacts once per overlap, a point force
// field acting on simple bodies. Overlaps are found first (sort and sweep on x), then delivered,
// so handlers may destroy or deactivate freely. Colliders, bodies and fields join their engine's
// physics world while they are enabled, and leave it when disabled or destroyed.
#include <cstdint>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"

namespace qv {

class Collider2D : public Component {
    QV_COMPONENT(Collider2D)
  public:
    Vec2 offset{};
    QV_FIELD(offset);
    bool isTrigger = true;
    QV_FIELD(isTrigger);

    struct Shape {
        Vec2 center;
        Vec2 halfExtents;  // box half size in world units (axis aligned)
        float radius = 0;  // > 0 for circles
        bool circle = false;
    };
    virtual Shape WorldShape() const = 0;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class Physics2D;
    uint32_t activationSerial_ = 0;
    bool listed_ = false;   // has an entry in the world's list
    bool inWorld_ = false;  // enabled: its entry takes part in the search
};

class CircleCollider2D : public Collider2D {
    QV_COMPONENT(CircleCollider2D, Collider2D)
  public:
    float radius = 0.5f;
    QV_FIELD(radius, qv::InRange(0, 1000));
    Shape WorldShape() const override;
};

// Boxes are axis aligned in world space; rotation of the object does not turn them.
class BoxCollider2D : public Collider2D {
    QV_COMPONENT(BoxCollider2D, Collider2D)
  public:
    Vec2 size{1, 1};
    QV_FIELD(size);
    Shape WorldShape() const override;
};

// A simple body: moved by its velocity in game time and pushed by force fields.
class Rigidbody2D : public Component {
    QV_COMPONENT(Rigidbody2D)
  public:
    Vec2 velocity{};
    QV_FIELD(velocity);
    float mass = 1;
    QV_FIELD(mass);
    float drag = 0;
    QV_FIELD(drag);
    bool simulated = true;
    QV_FIELD(simulated);
    void OnEnable() override;
    void OnDisable() override;
};

// Pulls (negative magnitude) or pushes the bodies inside the trigger of its own object.
class PointEffector2D : public Component {
    QV_COMPONENT(PointEffector2D)
  public:
    float forceMagnitude = -10;
    QV_FIELD(forceMagnitude);
    void OnEnable() override;
    void OnDisable() override;
};

bool Overlaps(const Collider2D::Shape& a, const Collider2D::Shape& b);

// The physics world of one engine (Engine::System<Physics2D>()), stepped in the contact phase.
class Physics2D : public EngineSystem {
  public:
    // An enabled collider takes part from the next search on.
    void Add(Collider2D* c);
    // A disabled one is left out of the searches; the overlaps of the last step it was in stay
    // until the next step replaces them, as they would for a collider found apart.
    void Leave(Collider2D* c);
    // A destroyed one goes with every overlap it was in.
    void Remove(Collider2D* c);
    // Bodies and fields are kept in lists so a frame never walks every object to find them.
    // Bodies move in the order they joined the engine, whenever they were enabled.
    void AddBody(Rigidbody2D* b);
    void RemoveBody(Rigidbody2D* b) { std::erase(bodies_, b); }
    void AddEffector(PointEffector2D* e) { effectors_.push_back(e); }
    void RemoveEffector(PointEffector2D* e) { std::erase(effectors_, e); }
    // Integrates bodies, finds new overlaps and delivers the enter contacts.
    void Step(float gameDelta) override;
    // The enabled colliders.
    std::size_t colliderCount() const { return entries_.size() - leaving_; }
    // The overlaps the last step found.
    std::size_t overlapCount() const { return previous_.size(); }

  private:
    struct Entry {
        Collider2D* collider;
        GameObject* object;
        Collider2D::Shape shape;
        float minX, maxX;  // +inf when the collider is off: such entries sort last
    };
    struct Pair {
        // The colliders' component serials a < b, as (a << 32) | b: contacts are delivered in the
        // order the colliders joined the engine, whenever they were enabled. (An engine would need
        // four billion components before two serials shared their low 32 bits.)
        uint64_t key;
        uint32_t sa, sb;  // activation serials at the time of the overlap
        Collider2D* ca;
        Collider2D* cb;
        bool operator<(const Pair& o) const { return key < o.key; }
    };
    void FindOverlaps();
    void ApplyFields(float gameDelta);

    // The enabled colliders (and those disabled since the last search), kept sorted by the last
    // frame's minX: objects move little between frames, so re-sorting is close to a single pass.
    std::vector<Entry> entries_;
    std::size_t leaving_ = 0;  // entries of colliders disabled since the last search
    std::vector<Rigidbody2D*> bodies_;
    std::vector<PointEffector2D*> effectors_;
    std::vector<Pair> current_, previous_, fresh_;
};

}  // namespace qv
