#pragma once
#include <cstdint>

#include "platform/core/Math.h"

namespace qv {

// A small, fast, seedable generator (xoshiro128**). One instance is the game-wide source;
// others can be made from a seed where a rule needs its own sequence (the card shuffle).
class Random {
  public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    // Uniform in [0, 1].
    float Value();
    // Float range with both ends included.
    float Range(float minInclusive, float maxInclusive);
    // Integer range, upper end excluded; returns min when max <= min.
    int Range(int minInclusive, int maxExclusive);
    // Integer range with both ends included.
    int RangeInclusive(int minInclusive, int maxInclusive);
    // A point inside the unit sphere (uniform by volume).
    Vec3 InsideUnitSphere();
    Vec2 InsideUnitCircle();

  private:
    uint32_t s_[4];
};

}  // namespace qv
