#pragma once
// 2D trigger contacts: circle and box triggers, enter contacts once per overlap, a point force
// field acting on simple bodies. Overlaps are found first (sort and sweep on x), then delivered,
// so handlers may destroy or deactivate freely.
#include <cstdint>
#include <vector>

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
    void OnEnable() override { ++activationSerial_; }

    uint32_t colliderId() const { return colliderId_; }

  private:
    friend class Physics2D;
    uint32_t colliderId_ = 0;
    uint32_t activationSerial_ = 0;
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
};

// Pulls (negative magnitude) or pushes the bodies inside the trigger of its own object.
class PointEffector2D : public Component {
    QV_COMPONENT(PointEffector2D)
  public:
    float forceMagnitude = -10;
    QV_FIELD(forceMagnitude);
};

bool Overlaps(const Collider2D::Shape& a, const Collider2D::Shape& b);

class Physics2D {
  public:
    void Add(Collider2D* c);
    void Remove(Collider2D* c);
    // Bodies and fields are kept in lists so a frame never walks every object to find them.
    void AddBody(Rigidbody2D* b) { bodies_.push_back(b); }
    void RemoveBody(Rigidbody2D* b) { std::erase(bodies_, b); }
    void AddEffector(PointEffector2D* e) { effectors_.push_back(e); }
    void RemoveEffector(PointEffector2D* e) { std::erase(effectors_, e); }
    // Integrates bodies, finds new overlaps and delivers the enter contacts.
    void Step(float gameDelta);
    std::size_t colliderCount() const { return entries_.size(); }
    std::size_t overlapCount() const { return current_.size(); }

  private:
    struct Entry {
        Collider2D* collider;
        GameObject* object;
        Collider2D::Shape shape;
        float minX, maxX;  // +inf when the collider is off: such entries sort last
    };
    struct Pair {
        uint64_t key;     // collider ids a < b, as (a << 32) | b
        uint32_t sa, sb;  // activation serials at the time of the overlap
        Collider2D* ca;
        Collider2D* cb;
        bool operator<(const Pair& o) const { return key < o.key; }
    };
    void FindOverlaps();
    void ApplyFields(float gameDelta);

    uint32_t nextId_ = 1;
    // Every collider, kept sorted by the last frame's minX: objects move little between frames,
    // so re-sorting is close to a single pass.
    std::vector<Entry> entries_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<PointEffector2D*> effectors_;
    std::vector<Pair> current_, previous_, fresh_;
};

}  // namespace qv
