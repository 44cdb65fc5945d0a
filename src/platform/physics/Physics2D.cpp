/*
 * Runs trigger contacts and simple body motion for one engine. Components add themselves to the
 * world's lists when enabled and are taken out when disabled or destroyed. Each Step moves the
 * bodies, searches for overlapping pairs, compares them with the pairs of the step before and then
 * calls OnTriggerEnter2D on both objects of each new pair. The pairs kept in previous_ serve
 * twice: as the base for that comparison and as the contacts through which force fields act in the
 * next step.
 */
#include "platform/physics/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Engine.h"

namespace qv {

QV_DEFINE_FIELDS(Collider2D);
QV_DEFINE_FIELDS(BoxCollider2D);
QV_DEFINE_FIELDS(CircleCollider2D);
QV_DEFINE_FIELDS(PointEffector2D);
QV_DEFINE_FIELDS(Rigidbody2D);

namespace {
constexpr float kOff = std::numeric_limits<float>::infinity();
}  // namespace

Collider2D::Shape CircleCollider2D::WorldShape() const {
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    Shape sh;
    sh.circle = true;
    Vec2 off = Rotate({offset.x * s.x, offset.y * s.y}, t.rotationZ());
    sh.center = t.position().xy() + off;
    // The larger axis scale wins, as the shape stays a circle: radius 0.5 under scale (2, -3)
    // gives 1.5.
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
    // Mirrored objects have negative scale, so fabs keeps the extents positive; rotation has only
    // moved the centre.
    sh.halfExtents = {std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f};
    return sh;
}

bool Overlaps(const Collider2D::Shape& a, const Collider2D::Shape& b) {
    if (a.circle && b.circle) {
        float r = a.radius + b.radius;
        // Compares squares to avoid a root. Shapes that just touch count as overlapping, here and
        // in the cases below.
        return (a.center - b.center).SqrLength() <= r * r;
    }
    if (!a.circle && !b.circle) {
        return std::fabs(a.center.x - b.center.x) <= a.halfExtents.x + b.halfExtents.x &&
               std::fabs(a.center.y - b.center.y) <= a.halfExtents.y + b.halfExtents.y;
    }
    const auto& c = a.circle ? a : b;
    const auto& box = a.circle ? b : a;
    // Clamping the circle's centre to the box gives the box's nearest point. For a box reaching x
    // = 1 and a circle at x = 3 on the same y, dx is -2, so radius 2 just touches.
    float dx = std::clamp(c.center.x, box.center.x - box.halfExtents.x, box.center.x + box.halfExtents.x) -
               c.center.x;
    float dy = std::clamp(c.center.y, box.center.y - box.halfExtents.y, box.center.y + box.halfExtents.y) -
               c.center.y;
    return dx * dx + dy * dy <= c.radius * c.radius;
}

void Collider2D::OnEnable() {
    // A new serial makes Step see a pair as new after a disable and enable, even if no search ran
    // in between.
    ++activationSerial_;
    engine().System<Physics2D>().Add(this);
}

void Collider2D::OnDisable() {
    if (Physics2D* world = engine().FindSystem<Physics2D>()) world->Leave(this);
}

void Collider2D::OnDestroy() {
    if (Physics2D* world = engine().FindSystem<Physics2D>()) world->Remove(this);
}

void Rigidbody2D::OnEnable() { engine().System<Physics2D>().AddBody(this); }

void Rigidbody2D::OnDisable() {
    if (Physics2D* world = engine().FindSystem<Physics2D>()) world->RemoveBody(this);
}

void PointEffector2D::OnEnable() { engine().System<Physics2D>().AddEffector(this); }

void PointEffector2D::OnDisable() {
    if (Physics2D* world = engine().FindSystem<Physics2D>()) world->RemoveEffector(this);
}

void Physics2D::Add(Collider2D* c) {
    if (c->inWorld_) return;
    c->inWorld_ = true;
    if (c->listed_) {
        --leaving_;  // disabled and enabled again before a search: its entry is still there
        return;
    }
    c->listed_ = true;
    // Infinite bounds put the new entry last, so the list stays sorted until the next search
    // computes its real shape.
    entries_.push_back({c, c->gameObject(), {}, kOff, kOff});
}

void Physics2D::Leave(Collider2D* c) {
    // The entry goes at the next search: a disable costs nothing however many colliders there are.
    if (!c->inWorld_) return;
    c->inWorld_ = false;
    ++leaving_;
}

void Physics2D::AddBody(Rigidbody2D* b) {
    // Binary search by serial keeps bodies_ in serial order and ignores a body that is already
    // listed.
    auto at = std::lower_bound(
        bodies_.begin(), bodies_.end(), b,
        [](const Rigidbody2D* x, const Rigidbody2D* y) { return x->serial() < y->serial(); });
    if (at == bodies_.end() || *at != b) bodies_.insert(at, b);
}

void Physics2D::Remove(Collider2D* c) {
    if (c->listed_) {
        // A disabled collider was counted in leaving_; its entry goes now, so the count must drop
        // with it or colliderCount would be off.
        if (!c->inWorld_) --leaving_;
        std::erase_if(entries_, [c](const Entry& e) { return e.collider == c; });
    }
    c->listed_ = c->inWorld_ = false;
    auto involves = [c](const Pair& p) { return p.ca == c || p.cb == c; };
    std::erase_if(current_, involves);
    std::erase_if(previous_, involves);
    std::erase_if(fresh_, involves);
}

void Physics2D::FindOverlaps() {
    // Entries must be purged before the shapes are read, and listed_ cleared so that a later Add
    // makes a new entry.
    if (leaving_ > 0) {
        std::erase_if(entries_, [](const Entry& e) {
            if (e.collider->inWorld_) return false;
            e.collider->listed_ = false;
            return true;
        });
        leaving_ = 0;
    }
    for (Entry& e : entries_) {
        if (!e.collider->isActiveAndEnabled()) {
            e.minX = e.maxX = kOff;
            continue;
        }
        e.shape = e.collider->WorldShape();
        e.minX = e.shape.center.x - e.shape.halfExtents.x;
        e.maxX = e.shape.center.x + e.shape.halfExtents.x;
    }
    // Insertion sort on last frame's order; a big shuffle (a scene load, many teleports) falls back.
    std::size_t moves = 0;
    // 100 entries allow 864 swaps before std::sort takes over, which bounds the quadratic cost of
    // insertion sort.
    const std::size_t budget = 8 * entries_.size() + 64;
    for (std::size_t i = 1; i < entries_.size() && moves <= budget; ++i) {
        for (std::size_t j = i; j > 0 && entries_[j].minX < entries_[j - 1].minX; --j, ++moves)
            std::swap(entries_[j], entries_[j - 1]);
    }
    if (moves > budget)
        std::sort(entries_.begin(), entries_.end(),
                  [](const Entry& a, const Entry& b) { return a.minX < b.minX; });

    current_.clear();
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n && entries_[i].minX != kOff; ++i) {
        const Entry& a = entries_[i];
        // Entries are sorted by minX, so the first one starting beyond a.maxX ends the search for
        // a; no later entry can reach it.
        for (std::size_t j = i + 1; j < n && entries_[j].minX <= a.maxX; ++j) {
            const Entry& b = entries_[j];
            if (std::fabs(a.shape.center.y - b.shape.center.y) >
                a.shape.halfExtents.y + b.shape.halfExtents.y)
                continue;
            // Colliders on the same object never make contact with each other.
            if (a.object == b.object || !Overlaps(a.shape, b.shape)) continue;
            Collider2D* ca = a.collider;
            Collider2D* cb = b.collider;
            if (ca->serial() > cb->serial()) std::swap(ca, cb);
            // Serials 7 and 3 are swapped first, giving (3 << 32) | 7, so a pair has the same key
            // whichever collider the sweep met first.
            const uint64_t key = (ca->serial() << 32) | (cb->serial() & 0xffffffffu);
            current_.push_back({key, ca->activationSerial_, cb->activationSerial_, ca, cb});
        }
    }
    // Step walks this list and previous_ side by side, which needs both in key order.
    std::sort(current_.begin(), current_.end());
}

void Physics2D::ApplyFields(float dt) {
    // With no game time nothing moves, though Step still searches for overlaps and delivers
    // contacts.
    if (dt <= 0) return;
    // Force fields act on bodies inside their trigger (overlaps of the previous step).
    if (!effectors_.empty())
        for (const Pair& p : previous_) {
            // Either collider may carry the field, so both roles are tried; two objects with
            // fields and bodies push each other.
            for (int k = 0; k < 2; ++k) {
                Collider2D* field = k == 0 ? p.ca : p.cb;
                Collider2D* body = k == 0 ? p.cb : p.ca;
                auto* eff = field->GetComponent<PointEffector2D>();
                if (!eff || !eff->isActiveAndEnabled()) continue;
                auto* rb = body->GetComponent<Rigidbody2D>();
                if (!rb || !rb->isActiveAndEnabled() || !rb->simulated) continue;
                Vec2 dir =
                    (body->transform().position().xy() - field->transform().position().xy()).Normalized();
                // dir points away from the field, so a negative magnitude pulls: -10 on mass 2
                // over 0.1 s changes the speed by -0.5. The floor on mass prevents division by
                // zero.
                rb->velocity += dir * (eff->forceMagnitude / std::max(rb->mass, 1e-4f) * dt);
            }
        }
    for (Rigidbody2D* rb : bodies_) {
        if (!rb->simulated || !rb->isActiveAndEnabled()) continue;
        // Dividing by 1 + drag * dt slows the body without ever reversing it, however long the
        // frame: drag 2 over 0.5 s halves the velocity.
        if (rb->drag > 0) rb->velocity = rb->velocity * (1.0f / (1.0f + rb->drag * dt));
        if (rb->velocity.x != 0 || rb->velocity.y != 0) rb->transform().Translate(Vec3(rb->velocity * dt));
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
        // A matching key is not enough: a changed activation serial on either side makes the pair
        // new again.
        bool known = j < previous_.size() && previous_[j].key == p.key && previous_[j].sa == p.sa &&
                     previous_[j].sb == p.sb;
        if (!known) fresh_.push_back(p);
    }
    // Swapped before delivery, so the new overlaps are what overlapCount reports to handlers and
    // what the next ApplyFields uses.
    previous_.swap(current_);
    // Deliver after the search; handlers may deactivate or destroy either side.
    for (std::size_t i = 0; i < fresh_.size(); ++i) {
        Pair p = fresh_[i];
        GameObject* a = p.ca->gameObject();
        GameObject* b = p.cb->gameObject();
        // An earlier handler may have deactivated either object, in which case neither side is
        // told.
        if (!a->activeInHierarchy() || !b->activeInHierarchy()) continue;
        // The size and active state are read again on each pass, as a handler may change the
        // components or switch the object off.
        for (std::size_t k = 0; k < a->components().size() && a->activeInHierarchy(); ++k)
            a->components()[k]->OnTriggerEnter2D(*p.cb);
        if (!b->activeInHierarchy()) continue;
        for (std::size_t k = 0; k < b->components().size() && b->activeInHierarchy(); ++k)
            b->components()[k]->OnTriggerEnter2D(*p.ca);
    }
    fresh_.clear();
}

}  // namespace qv
