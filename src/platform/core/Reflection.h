#pragma once
// Field reflection: every component and record type declares its fields once; the scene loader,
// template copies, the driver's get/set/dump and the tests all go through these tables.
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"

namespace qv {

using Json = nlohmann::json;

// Bad data: the message names what was expected; loaders prefix file, object and field.
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class GameObject;
class Component;

enum class AssetKind { Sprite, Sound, Font, Template };

// Resolves references while data is decoded. Loaders defer reference fix-ups until every
// object of the file exists; the driver resolves them at once.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual GameObject* FindPath(const std::string& path) = 0;
    virtual bool HasAsset(AssetKind kind, const std::string& name) = 0;
    // Runs now or after the whole file is built, depending on the context.
    virtual void Defer(std::function<void()> fixup) = 0;
};

// ---- asset names ---------------------------------------------------------------------------
template <AssetKind K>
struct AssetName {
    std::string name;
    AssetName() = default;
    AssetName(std::string n) : name(std::move(n)) {}
    AssetName(const char* n) : name(n) {}
    bool empty() const { return name.empty(); }
    bool operator==(const AssetName&) const = default;
};
using SpriteRef = AssetName<AssetKind::Sprite>;
using SoundRef = AssetName<AssetKind::Sound>;
using FontRef = AssetName<AssetKind::Font>;
using TemplateRef = AssetName<AssetKind::Template>;

// ---- enums ---------------------------------------------------------------------------------
template <class E>
struct EnumNames;  // specialise with QV_ENUM_NAMES

#define QV_ENUM_NAMES(E, ...)                                        \
    template <>                                                      \
    struct qv::EnumNames<E> {                                        \
        static const std::vector<std::string>& Names() {             \
            static const std::vector<std::string> names{__VA_ARGS__}; \
            return names;                                            \
        }                                                            \
    };

// ---- records -------------------------------------------------------------------------------
struct RecordField {
    std::string name;
    std::function<Json(const void*)> get;
    std::function<void(void*, const Json&, LoadContext*)> set;
};

template <class T>
class RecordBuilder;

template <class T>
concept Record = requires(RecordBuilder<T>& b) { T::Describe(b); };

template <class T, class Enable = void>
struct Codec;

std::string JsonKind(const Json& j);
[[noreturn]] void ThrowExpected(const std::string& what, const Json& got);

// A JSON number as a float or a double; one beyond the type's range is refused (a float
// field would otherwise hold infinity).
template <class T>
T CheckedReal(const Json& j) {
    const double d = j.get<double>();
    if constexpr (std::is_same_v<T, float>) {
        if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
            throw DataError("number " + j.dump() + " out of the range of a float");
    }
    return static_cast<T>(d);
}

template <class T>
struct Codec<T, std::enable_if_t<std::is_same_v<T, bool>>> {
    static Json Encode(const T& v) { return v; }
    static void Decode(const Json& j, T& v, LoadContext*) {
        if (!j.is_boolean()) ThrowExpected("bool", j);
        v = j.get<bool>();
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static Json Encode(const T& v) { return v; }
    // Whole numbers only, and only those the field can hold: a value past its range is refused,
    // never wrapped.
    static void Decode(const Json& j, T& v, LoadContext*) {
        using Limits = std::numeric_limits<T>;
        auto outOfRange = [&j] {
            throw DataError("integer " + j.dump() + " out of range " + std::to_string(Limits::min()) + ".." +
                            std::to_string(Limits::max()));
        };
        if (j.is_number_unsigned()) {
            const uint64_t u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(Limits::max())) outOfRange();
            v = static_cast<T>(u);
        } else if (j.is_number_integer()) {
            const int64_t i = j.get<int64_t>();
            if constexpr (std::is_signed_v<T>) {
                if (i < static_cast<int64_t>(Limits::min()) || i > static_cast<int64_t>(Limits::max())) outOfRange();
            } else {
                if (i < 0 || static_cast<uint64_t>(i) > static_cast<uint64_t>(Limits::max())) outOfRange();
            }
            v = static_cast<T>(i);
        } else if (j.is_number_float()) {
            const double d = j.get<double>();
            if (!(d == std::floor(d))) ThrowExpected("integer", j);  // fractions, and not-a-number
            // Bounds as doubles: the lowest is exact; the highest + 1 is a power of two, exact too.
            const double lowest = static_cast<double>(Limits::min());
            const double pastHighest = static_cast<double>(Limits::max() / 2 + 1) * 2.0;
            if (d < lowest || d >= pastHighest) outOfRange();
            v = static_cast<T>(d);
        } else {
            ThrowExpected("integer", j);
        }
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static Json Encode(const T& v) { return v; }
    static void Decode(const Json& j, T& v, LoadContext*) {
        if (!j.is_number()) ThrowExpected("number", j);
        v = CheckedReal<T>(j);
    }
};

template <>
struct Codec<std::string> {
    static Json Encode(const std::string& v) { return v; }
    static void Decode(const Json& j, std::string& v, LoadContext*) {
        if (!j.is_string()) ThrowExpected("text", j);
        v = j.get<std::string>();
    }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static Json Encode(const E& v) {
        const auto& names = EnumNames<E>::Names();
        auto i = static_cast<std::size_t>(v);
        if (i < names.size()) return names[i];
        return static_cast<int64_t>(v);
    }
    static void Decode(const Json& j, E& v, LoadContext*) {
        const auto& names = EnumNames<E>::Names();
        if (j.is_string()) {
            for (std::size_t i = 0; i < names.size(); ++i)
                if (names[i] == j.get<std::string>()) {
                    v = static_cast<E>(i);
                    return;
                }
            std::string all;
            for (auto& n : names) all += (all.empty() ? "" : ", ") + n;
            throw DataError("unknown value \"" + j.get<std::string>() + "\" (expected one of " + all + ")");
        }
        if (j.is_number_integer() && j.get<int64_t>() >= 0 && j.get<std::size_t>() < names.size()) {
            v = static_cast<E>(j.get<int>());
            return;
        }
        ThrowExpected("enumeration name", j);
    }
};

template <>
struct Codec<Vec2> {
    static Json Encode(const Vec2& v) { return Json::array({v.x, v.y}); }
    static void Decode(const Json& j, Vec2& v, LoadContext*);
};
template <>
struct Codec<Vec3> {
    static Json Encode(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
    static void Decode(const Json& j, Vec3& v, LoadContext*);
};
template <>
struct Codec<Color> {
    static Json Encode(const Color& c);
    // "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
    static void Decode(const Json& j, Color& c, LoadContext*);
};

template <AssetKind K>
struct Codec<AssetName<K>> {
    static Json Encode(const AssetName<K>& v) { return v.name; }
    static void Decode(const Json& j, AssetName<K>& v, LoadContext* ctx) {
        if (j.is_null()) {
            v.name.clear();
            return;
        }
        if (!j.is_string()) ThrowExpected("asset name", j);
        std::string name = j.get<std::string>();
        if (!name.empty() && ctx && !ctx->HasAsset(K, name)) {
            static const char* kinds[] = {"sprite", "sound", "font", "template"};
            throw DataError(std::string("unknown ") + kinds[static_cast<int>(K)] + " \"" + name + "\"");
        }
        v.name = std::move(name);
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static Json Encode(const std::vector<T>& v) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(Codec<T>::Encode(e));
        return a;
    }
    static void Decode(const Json& j, std::vector<T>& v, LoadContext* ctx) {
        if (!j.is_array()) ThrowExpected("array", j);
        v.clear();
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                Codec<T>::Decode(j[i], v[i], ctx);
            } catch (const DataError& e) {
                throw DataError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
    }
};

// vector<bool> hands out proxies, not references: decode element by element into a bool.
template <>
struct Codec<std::vector<bool>> {
    static Json Encode(const std::vector<bool>& v) {
        Json a = Json::array();
        for (bool e : v) a.push_back(e);
        return a;
    }
    static void Decode(const Json& j, std::vector<bool>& v, LoadContext*) {
        if (!j.is_array()) ThrowExpected("array", j);
        v.assign(j.size(), false);
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_boolean()) throw DataError("[" + std::to_string(i) + "]: expected bool, found " + JsonKind(j[i]));
            v[i] = j[i].get<bool>();
        }
    }
};

template <class T, std::size_t N>
struct Codec<std::array<T, N>> {
    static Json Encode(const std::array<T, N>& v) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(Codec<T>::Encode(e));
        return a;
    }
    static void Decode(const Json& j, std::array<T, N>& v, LoadContext* ctx) {
        if (!j.is_array() || j.size() > N) ThrowExpected("array of at most " + std::to_string(N), j);
        for (std::size_t i = 0; i < j.size(); ++i) Codec<T>::Decode(j[i], v[i], ctx);
    }
};

template <class T>
class RecordBuilder {
public:
    template <class M>
    RecordBuilder& field(std::string name, M T::*member) {
        fields_.push_back({std::move(name),
                           [member](const void* p) { return Codec<M>::Encode(static_cast<const T*>(p)->*member); },
                           [member](void* p, const Json& j, LoadContext* ctx) {
                               Codec<M>::Decode(j, static_cast<T*>(p)->*member, ctx);
                           }});
        return *this;
    }
    std::vector<RecordField>& fields() { return fields_; }

private:
    std::vector<RecordField> fields_;
};

template <Record T>
const std::vector<RecordField>& RecordFields() {
    static const std::vector<RecordField> fields = [] {
        RecordBuilder<T> b;
        T::Describe(b);
        return std::move(b.fields());
    }();
    return fields;
}

// A record's fields by their table; codecs with checks of their own build on these.
template <Record T>
Json EncodeRecord(const T& v) {
    Json o = Json::object();
    for (const auto& f : RecordFields<T>()) o[f.name] = f.get(&v);
    return o;
}

template <Record T>
void DecodeRecord(const Json& j, T& v, LoadContext* ctx) {
    if (!j.is_object()) ThrowExpected("object", j);
    const auto& fields = RecordFields<T>();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const RecordField* f = nullptr;
        for (const auto& rf : fields)
            if (rf.name == it.key()) f = &rf;
        if (!f) throw DataError("unknown field \"" + it.key() + "\"");
        try {
            f->set(&v, it.value(), ctx);
        } catch (const DataError& e) {
            throw DataError(it.key() + ": " + e.what());
        }
    }
}

template <Record T>
struct Codec<T> {
    static Json Encode(const T& v) { return EncodeRecord(v); }
    static void Decode(const Json& j, T& v, LoadContext* ctx) { DecodeRecord(j, v, ctx); }
};

// ---- component type tables -------------------------------------------------------------------
struct FieldInfo {
    std::string name;
    bool loadable = true;  // false for private state: dumped, never set from data
    std::function<Json(const Component&)> get;
    std::function<void(Component&, const Json&, LoadContext*)> set;
};

struct StaticFieldInfo {
    std::string name;
    std::function<Json()> get;
    std::function<void(const Json&)> set;
};

struct MethodInfo {
    std::string name;
    int arity = 0;
    std::function<Json(Component&, const Json& args, LoadContext*)> call;
};

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<StaticFieldInfo> statics;
    std::map<std::string, MethodInfo> methods;
    bool hasUpdate = false;
    const TypeInfo* base = nullptr;

    const FieldInfo* FindField(const std::string& n) const;
    const StaticFieldInfo* FindStatic(const std::string& n) const;
    const MethodInfo* FindMethod(const std::string& n) const;
    bool IsA(const TypeInfo& other) const;
};

// Every registered component type, by name (one explicit registration list in the program).
class TypeRegistry {
public:
    static void Add(const TypeInfo& t);
    static const TypeInfo* Find(const std::string& name);
    static const std::map<std::string, const TypeInfo*>& All();
};

}  // namespace qv
