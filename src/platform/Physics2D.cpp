/*
 * Moves bodies and reports when two colliders begin to overlap. Step first applies force fields,
 * drag and velocity, then FindOverlaps rebuilds the sorted pair list from the active colliders,
 * and pairs absent from the previous step's list are delivered to the components on both sides.
 * The fields use that previous list too, so a force starts one step after the overlap is found.
 * Pair lists hold raw collider pointers, so Remove must run before a collider dies.
 */
#include "platform/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"

namespace qv {

Collider2D::Shape CircleCollider2D::WorldShape() const {
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    Shape sh;
    sh.circle = true;
    Vec2 off = Rotate({offset.x * s.x, offset.y * s.y}, t.rotationZ());
    sh.center = t.position().xy() + off;
    // The larger axis scale wins: radius 1 under scale (2, -3) gives 3.
    sh.radius = radius * std::max(std::fabs(s.x), std::fabs(s.y));
    sh.halfExtents = {sh.radius, sh.radius};
    return sh;
}

Collider2D::Shape BoxCollider2D::WorldShape() const {
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    Shape sh;
    Vec2 off = Rotate({offset.x * s.x, offset.y * s.y}, t.rotationZ());
    sh.center = t.position().xy() + off;
    // fabs keeps the extents positive when a negative scale mirrors the object.
    sh.halfExtents = {std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f};
    return sh;
}

bool Overlaps(const Collider2D::Shape& a, const Collider2D::Shape& b) {
    if (a.circle && b.circle) {
        float r = a.radius + b.radius;
        return (a.center - b.center).SqrLength() <= r * r;
    }
    if (!a.circle && !b.circle) {
        return std::fabs(a.center.x - b.center.x) <= a.halfExtents.x + b.halfExtents.x &&
               std::fabs(a.center.y - b.center.y) <= a.halfExtents.y + b.halfExtents.y;
    }
    const auto& c = a.circle ? a : b;
    const auto& box = a.circle ? b : a;
    // Clamping the circle's centre to the box gives the box's nearest point. For a box from -1 to
    // 1 and a circle of radius 2 at x = 3, dx is -2, and 4 <= 4 counts as touching.
    float dx = std::clamp(c.center.x, box.center.x - box.halfExtents.x, box.center.x + box.halfExtents.x) - c.center.x;
    float dy = std::clamp(c.center.y, box.center.y - box.halfExtents.y, box.center.y + box.halfExtents.y) - c.center.y;
    return dx * dx + dy * dy <= c.radius * c.radius;
}

void Physics2D::Add(Collider2D* c) {
    c->colliderId_ = nextId_++;
    colliders_.push_back(c);
}

void Physics2D::Remove(Collider2D* c) {
    std::erase(colliders_, c);
    auto involves = [c](const Pair& p) { return p.ca == c || p.cb == c; };
    std::erase_if(current_, involves);
    std::erase_if(previous_, involves);
    std::erase_if(fresh_, involves);
}

void Physics2D::FindOverlaps() {
    entries_.clear();
    for (Collider2D* c : colliders_) {
        if (!c->isActiveAndEnabled()) continue;
        Collider2D::Shape s = c->WorldShape();
        entries_.push_back({c, s, s.center.x - s.halfExtents.x, s.center.x + s.halfExtents.x});
    }
    // With left edges in order, the inner loop can stop at the first collider that starts beyond
    // a.maxX.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.minX < b.minX; });
    current_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& a = entries_[i];
        for (std::size_t j = i + 1; j < entries_.size() && entries_[j].minX <= a.maxX; ++j) {
            const Entry& b = entries_[j];
            if (a.collider->gameObject() == b.collider->gameObject()) continue;
            if (std::fabs(a.shape.center.y - b.shape.center.y) > a.shape.halfExtents.y + b.shape.halfExtents.y) continue;
            if (!Overlaps(a.shape, b.shape)) continue;
            Collider2D* ca = a.collider;
            Collider2D* cb = b.collider;
            // The lower id goes first whatever the sweep order, so the same two colliders give the
            // same pair in each step.
            if (ca->colliderId_ > cb->colliderId_) std::swap(ca, cb);
            current_.push_back({ca->colliderId_, cb->colliderId_, ca->activationSerial_, cb->activationSerial_, ca, cb});
        }
    }
    std::sort(current_.begin(), current_.end());
}

void Physics2D::ApplyFields(float dt) {
    if (dt <= 0) return;
    // Force fields act on bodies inside their trigger (overlaps of the previous step).
    for (const Pair& p : previous_) {
        // Pairs are ordered by id, not by role, so each side is tried as the field.
        for (int k = 0; k < 2; ++k) {
            Collider2D* field = k == 0 ? p.ca : p.cb;
            Collider2D* body = k == 0 ? p.cb : p.ca;
            auto* eff = field->GetComponent<PointEffector2D>();
            if (!eff || !eff->isActiveAndEnabled()) continue;
            auto* rb = body->GetComponent<Rigidbody2D>();
            if (!rb || !rb->isActiveAndEnabled() || !rb->simulated) continue;
            Vec2 dir = (body->transform().position().xy() - field->transform().position().xy()).Normalized();
            // A positive force pushes away from the field and a negative one pulls: 10 on mass 2
            // for 0.02 s adds 0.1. The floor on mass avoids a division by zero.
            rb->velocity += dir * (eff->forceMagnitude / std::max(rb->mass, 1e-4f) * dt);
        }
    }
    Engine* e = Engine::Current();
    for (const auto& go : e->objects()) {
        if (!go->activeInHierarchy()) continue;
        auto* rb = go->GetComponent<Rigidbody2D>();
        if (!rb || !rb->enabled() || !rb->simulated) continue;
        // Dividing by 1 + drag * dt slows the body without ever reversing it, however long the
        // step.
        if (rb->drag > 0) rb->velocity = rb->velocity * (1.0f / (1.0f + rb->drag * dt));
        if (rb->velocity.x != 0 || rb->velocity.y != 0) go->transform.Translate(Vec3(rb->velocity * dt));
    }
}

void Physics2D::Step(float gameDelta) {
    ApplyFields(gameDelta);
    FindOverlaps();
    // New pairs: in current but not in previous, or re-activated since.
    fresh_.clear();
    std::size_t j = 0;
    for (const Pair& p : current_) {
        while (j < previous_.size() && previous_[j] < p) ++j;
        // Both lists are sorted, so one forward walk finds each match; differing serials make an
        // old pair count as new.
        bool known = j < previous_.size() && !(p < previous_[j]) && previous_[j].sa == p.sa && previous_[j].sb == p.sb;
        if (!known) fresh_.push_back(p);
    }
    previous_.swap(current_);
    // Deliver after the search; handlers may deactivate or destroy either side.
    for (std::size_t i = 0; i < fresh_.size(); ++i) {
        // A copy, because a handler that removes a collider makes Remove erase from fresh_.
        Pair p = fresh_[i];
        GameObject* a = p.ca->gameObject();
        GameObject* b = p.cb->gameObject();
        if (!a->activeInHierarchy() || !b->activeInHierarchy()) continue;
        for (std::size_t k = 0; k < a->components().size() && a->activeInHierarchy(); ++k)
            a->components()[k]->OnTriggerEnter2D(*p.cb);
        if (!b->activeInHierarchy()) continue;
        for (std::size_t k = 0; k < b->components().size() && b->activeInHierarchy(); ++k)
            b->components()[k]->OnTriggerEnter2D(*p.ca);
    }
    fresh_.clear();
}

}  // namespace qv
