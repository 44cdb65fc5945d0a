/*
 * Passes raw JSON through reflected fields unchanged and gives JsonValue its copying and
 * ownership. A null pointer is the one form JSON null takes inside JsonValue, so testing the
 * pointer is enough.
 */
#include "platform/core/JsonCodec.h"

#include <nlohmann/json.hpp>

namespace qv {

void Codec<Json>::Encode(const Json& j, Json& out) { out = j; }
void Codec<Json>::Decode(const Json& j, Json& v, LoadContext*) { v = j; }

JsonValue::JsonValue() = default;
JsonValue::JsonValue(const Json& j) : value_(j.is_null() ? nullptr : std::make_unique<Json>(j)) {}
JsonValue::JsonValue(const JsonValue& other) : JsonValue(other.get()) {}
JsonValue::JsonValue(JsonValue&& other) noexcept = default;
JsonValue& JsonValue::operator=(const JsonValue& other) {
    if (this != &other) value_ = other.value_ ? std::make_unique<Json>(*other.value_) : nullptr;
    return *this;
}
JsonValue& JsonValue::operator=(JsonValue&& other) noexcept = default;
// Defined here, where Json is complete, because unique_ptr needs the full type to delete it.
JsonValue::~JsonValue() = default;

const Json& JsonValue::get() const {
    static const Json null;
    // The shared static null lets callers hold a reference even when nothing is stored.
    return value_ ? *value_ : null;
}

bool JsonValue::is_null() const { return !value_; }

void Codec<JsonValue>::Encode(const JsonValue& v, Json& out) { out = v.get(); }
void Codec<JsonValue>::Decode(const Json& j, JsonValue& v, LoadContext*) { v = JsonValue(j); }

}  // namespace qv
