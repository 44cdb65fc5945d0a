#pragma once
// Raw JSON values as reflected fields (method arguments bound in data), kept as written.
#include "platform/core/Reflection.h"

namespace qv {

template <>
struct Codec<Json> {
    static Json Encode(const Json& j) { return j; }
    static void Decode(const Json& j, Json& v, LoadContext*) { v = j; }
};

}  // namespace qv
