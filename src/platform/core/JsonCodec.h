#pragma once
// Raw JSON values as reflected fields (method arguments bound in data), kept as written.
#include <memory>

#include "platform/core/Reflection.h"

namespace qv {

template <>
struct Codec<Json> {
    static void Encode(const Json& j, Json& out);
    static void Decode(const Json& j, Json& v, LoadContext*);
};

// A JSON value held by a record or component whose header should not need the JSON library: the
// value lives behind a pointer (a copy copies it), so the class is complete with the library's
// forward declarations alone. Reading it needs the library. Empty reads as null.
class JsonValue {
  public:
    JsonValue();
    JsonValue(const Json& j);
    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept;
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue();

    const Json& get() const;
    bool is_null() const;

  private:
    std::unique_ptr<Json> value_;
};

template <>
struct Codec<JsonValue> {
    static void Encode(const JsonValue& v, Json& out);
    static void Decode(const Json& j, JsonValue& v, LoadContext*);
};

}  // namespace qv
