#pragma once
// A float that stays within 0..1 however it is set (fill amounts, volumes), so game code can
// assign freely and data out of range is clamped rather than drawn wrong.
#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace qv {

class UnitFloat {
  public:
    constexpr UnitFloat() = default;
    UnitFloat(float v) : v_(Clean(v)) {}
    UnitFloat& operator=(float v) {
        v_ = Clean(v);
        return *this;
    }
    operator float() const { return v_; }
    float value() const { return v_; }

  private:
    static float Clean(float v) { return std::isnan(v) ? 0.0f : Clamp01(v); }
    float v_ = 1;
};

template <>
struct Codec<UnitFloat> {
    static void Encode(const UnitFloat& v, Json& out) { JsonAssign(out, static_cast<double>(v.value())); }
    static void Decode(const Json& j, UnitFloat& v, LoadContext*) {
        if (!JsonIsNumber(j)) ThrowExpected("number", j);
        v = JsonFloat(j);
    }
};

}  // namespace qv
