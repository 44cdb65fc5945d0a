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
    float dx = std::clamp(c.center.x, box.center.x - box.halfExtents.x, box.center.x + box.halfExtents.x) -
               c.center.x;
    float dy = std::clamp(c.center.y, box.center.y - box.halfExtents.y, box.center.y + box.halfExtents.y) -
               c.center.y;
    return dx * dx + dy * dy <= c.radius * c.radius;
}

void Physics2D::Add(Collider2D* c) {
    c->colliderId_ = nextId_++;
    order_.push_back({kOff, static_cast<uint32_t>(entries_.size())});
    entries_.push_back({c, c->gameObject(), {}, kOff, kOff});
}

void Physics2D::Remove(Collider2D* c) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [c](const Entry& e) { return e.collider == c; });
    if (it != entries_.end()) {
        const auto gone = static_cast<uint32_t>(it - entries_.begin());
        entries_.erase(it);
        std::erase_if(order_, [gone](const SortKey& k) { return k.entry == gone; });
        for (SortKey& k : order_)
            if (k.entry > gone) --k.entry;
    }
    auto involves = [c](const Pair& p) { return p.ca == c || p.cb == c; };
    std::erase_if(current_, involves);
    std::erase_if(previous_, involves);
    std::erase_if(fresh_, involves);
}

// Sorts the pairs by key without comparing them all: entries are kept in the order they were
// added, which is the order of their ids, so a pair's first id ranks as its first entry's index.
// A counting pass by that index, then the few pairs of each entry by their second id.
void Physics2D::SortPairs() {
    const std::size_t n = entries_.size();
    pairCounts_.assign(n + 1, 0);
    for (uint32_t first : pairFirst_) ++pairCounts_[first + 1];
    for (std::size_t i = 0; i < n; ++i) pairCounts_[i + 1] += pairCounts_[i];
    sortScratch_.resize(current_.size());
    for (std::size_t k = 0; k < current_.size(); ++k)
        sortScratch_[pairCounts_[pairFirst_[k]]++] = current_[k];
    current_.swap(sortScratch_);
    // pairCounts_[i] is now the end of entry i's run, and its start is the end of the one before.
    std::size_t begin = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t end = pairCounts_[i];
        for (std::size_t a = begin + 1; a < end; ++a)
            for (std::size_t b = a; b > begin && current_[b].key < current_[b - 1].key; --b)
                std::swap(current_[b], current_[b - 1]);
        begin = end;
    }
}

void Physics2D::FindOverlaps() {
    for (Entry& e : entries_) {
        if (!e.collider->isActiveAndEnabled()) {
            e.minX = e.maxX = kOff;
            continue;
        }
        e.shape = e.collider->WorldShape();
        e.minX = e.shape.center.x - e.shape.halfExtents.x;
        e.maxX = e.shape.center.x + e.shape.halfExtents.x;
    }
    for (SortKey& k : order_) k.minX = entries_[k.entry].minX;
    // Insertion sort on last frame's order; a big shuffle (a scene load, many teleports) falls back.
    std::size_t moves = 0;
    const std::size_t budget = 8 * order_.size() + 64;
    for (std::size_t i = 1; i < order_.size() && moves <= budget; ++i) {
        for (std::size_t j = i; j > 0 && order_[j].minX < order_[j - 1].minX; --j, ++moves)
            std::swap(order_[j], order_[j - 1]);
    }
    if (moves > budget)
        std::sort(order_.begin(), order_.end(),
                  [](const SortKey& a, const SortKey& b) { return a.minX < b.minX; });

    std::size_t n = 0;
    while (n < order_.size() && order_[n].minX != kOff) ++n;
    sweepMinX_.resize(n);
    sweepMaxX_.resize(n);
    sweepCenterY_.resize(n);
    sweepHalfY_.resize(n);
    sweep_.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        const Entry& e = sweep_[k] = entries_[order_[k].entry];
        sweepMinX_[k] = e.minX;
        sweepMaxX_[k] = e.maxX;
        sweepCenterY_[k] = e.shape.center.y;
        sweepHalfY_[k] = e.shape.halfExtents.y;
    }
    current_.clear();
    pairFirst_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const float maxX = sweepMaxX_[i], cy = sweepCenterY_[i], hy = sweepHalfY_[i];
        for (std::size_t j = i + 1; j < n && sweepMinX_[j] <= maxX; ++j) {
            if (std::fabs(cy - sweepCenterY_[j]) > hy + sweepHalfY_[j]) continue;
            const Entry& a = sweep_[i];
            const Entry& b = sweep_[j];
            if (a.object == b.object || !Overlaps(a.shape, b.shape)) continue;
            Collider2D* ca = a.collider;
            Collider2D* cb = b.collider;
            if (ca->colliderId_ > cb->colliderId_) std::swap(ca, cb);
            const uint64_t key = (static_cast<uint64_t>(ca->colliderId_) << 32) | cb->colliderId_;
            current_.push_back({key, ca->activationSerial_, cb->activationSerial_, ca, cb});
            pairFirst_.push_back(std::min(order_[i].entry, order_[j].entry));
        }
    }
    SortPairs();
}

void Physics2D::ApplyFields(float dt) {
    if (dt <= 0) return;
    // Force fields act on bodies inside their trigger (overlaps of the previous step).
    if (!effectors_.empty())
        for (const Pair& p : previous_) {
            for (int k = 0; k < 2; ++k) {
                Collider2D* field = k == 0 ? p.ca : p.cb;
                Collider2D* body = k == 0 ? p.cb : p.ca;
                auto* eff = field->GetComponent<PointEffector2D>();
                if (!eff || !eff->isActiveAndEnabled()) continue;
                auto* rb = body->GetComponent<Rigidbody2D>();
                if (!rb || !rb->isActiveAndEnabled() || !rb->simulated) continue;
                Vec2 dir =
                    (body->transform().position().xy() - field->transform().position().xy()).Normalized();
                rb->velocity += dir * (eff->forceMagnitude / std::max(rb->mass, 1e-4f) * dt);
            }
        }
    for (Rigidbody2D* rb : bodies_) {
        if (!rb->simulated || !rb->isActiveAndEnabled()) continue;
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
        bool known = j < previous_.size() && previous_[j].key == p.key && previous_[j].sa == p.sa &&
                     previous_[j].sb == p.sb;
        if (!known) fresh_.push_back(p);
    }
    previous_.swap(current_);
    // Deliver after the search; handlers may deactivate or destroy either side.
    for (std::size_t i = 0; i < fresh_.size(); ++i) {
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
