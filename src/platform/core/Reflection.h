#pragma once
// Field reflection: every component and record type declares its fields once; the scene loader,
// template copies, the driver's get/set/dump and the tests all go through these tables.
// Only the JSON library's forward declarations are needed here: the codecs read and write values
// through the few functions below (defined with the library in Reflection.cpp), so a component's
// source builds its type table without parsing the library. Code that makes or reads JSON values
// itself includes <nlohmann/json.hpp>.
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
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

#define QV_ENUM_NAMES(E, ...)                                         \
    template <>                                                       \
    struct qv::EnumNames<E> {                                         \
        static const std::vector<std::string>& Names() {              \
            static const std::vector<std::string> names{__VA_ARGS__}; \
            return names;                                             \
        }                                                             \
    };

// ---- field options ---------------------------------------------------------------------------
// The data name of a field when it differs from the member's (a trailing '_' is dropped anyway).
struct As {
    // A constructor, not an aggregate: As("x") must build with compilers that lack parenthesised
    // aggregate initialisation (the browser build's).
    constexpr explicit As(const char* n) : name(n) {}
    const char* name;
};

// A documented value range, inclusive; loading or setting a value outside it fails with a message
// that names the field and the range. Numbers, and each element of vectors, arrays and Vec2/Vec3.
struct FieldRange {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool active() const { return std::isfinite(min) || std::isfinite(max); }
};
constexpr FieldRange InRange(double min, double max) { return {min, max}; }
constexpr FieldRange AtLeast(double min) { return {min, std::numeric_limits<double>::infinity()}; }

std::string RangeText(const FieldRange& r);

// Throws when a number in the value (each element of an array, at any depth) is outside the range.
void CheckRange(const Json& j, const FieldRange& r, const std::string& name);

template <class T>
struct RangeType : std::bool_constant<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>> {};
template <>
struct RangeType<Vec2> : std::true_type {};
template <>
struct RangeType<Vec3> : std::true_type {};
template <class T>
struct RangeType<std::vector<T>> : RangeType<T> {};
template <class T, std::size_t N>
struct RangeType<std::array<T, N>> : RangeType<T> {};
template <class T>
concept RangeCheckable = RangeType<T>::value;

// Decodes a field's value, and with a range checks it before the member changes.
template <class M>
void DecodeField(const Json& j, M& member, LoadContext* ctx, const FieldRange& range,
                 const std::string& name);

// ---- records -------------------------------------------------------------------------------
struct RecordField {
    std::string name;
    FieldRange range;  // the documented range, if any (docs/data-ranges.md is made from these)
    std::function<void(const void*, Json&)> encode;
    std::function<void(void*, const Json&, LoadContext*)> set;
};

template <class T>
class RecordBuilder;

template <class T>
struct FieldTable;

template <class T>
concept Record = requires(RecordBuilder<T>& b) {
    T::Describe(b);
}
|| requires { requires T::qvIsRecord; };

template <class T, class Enable = void>
struct Codec;

// A value's kind and, for a scalar, the value itself, as messages quote it.
std::string JsonKind(const Json& j);
// A text as a message quotes it, in JSON quotes: a long one cut to its first characters (at a
// character's boundary) with its length, so one damaged value never floods the log.
std::string ShortQuote(const std::string& text);
// A text as a message shows it bare (an object's name in a path, a parser's own message), cut
// alike at `mostBytes`.
std::string ShortText(const std::string& text, std::size_t mostBytes = 48);
[[noreturn]] void ThrowExpected(const std::string& what, const Json& got);

// ---- JSON access for the codecs ----------------------------------------------------------------
// Writing: each sets `out` to the value (a number keeps its kind: whole, unsigned or real).
void JsonAssign(Json& out, bool v);
void JsonAssign(Json& out, int64_t v);
void JsonAssign(Json& out, uint64_t v);
void JsonAssign(Json& out, double v);
void JsonAssign(Json& out, const std::string& v);
void JsonAssignNull(Json& out);
void JsonAssignArray(Json& out);  // empty
// Appends a null element to an array and returns it.
Json& JsonAppend(Json& array);
// Reading.
bool JsonIsNull(const Json& j);
bool JsonIsBool(const Json& j);
bool JsonIsNumber(const Json& j);
bool JsonIsString(const Json& j);
bool JsonIsArray(const Json& j);
std::size_t JsonSize(const Json& j);
const Json& JsonAt(const Json& array, std::size_t i);
bool JsonBool(const Json& j);                // a bool
const std::string& JsonText(const Json& j);  // a string
float JsonFloat(const Json& j);              // a number, as the library converts it

// A JSON number as a float or a double; one beyond the type's range is refused (a float
// field would otherwise hold infinity). Defined for float and double.
template <class T>
T CheckedReal(const Json& j);

// A whole number for an integer field of the given bounds: fractions, other kinds and values
// outside the bounds are refused, never wrapped.
int64_t DecodeSigned(const Json& j, int64_t lowest, int64_t highest);
uint64_t DecodeUnsigned(const Json& j, uint64_t highest);

// An enumeration by its data names (or index): the name of the value, or the number itself when
// it has none; reading refuses unknown names with the list of the known ones.
void EncodeEnum(int64_t value, const std::vector<std::string>& names, Json& out);
int64_t DecodeEnum(const Json& j, const std::vector<std::string>& names);

template <class T>
struct Codec<T, std::enable_if_t<std::is_same_v<T, bool>>> {
    static void Encode(const T& v, Json& out) { JsonAssign(out, v); }
    static void Decode(const Json& j, T& v, LoadContext*) {
        if (!JsonIsBool(j)) ThrowExpected("bool", j);
        v = JsonBool(j);
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Encode(const T& v, Json& out) {
        if constexpr (std::is_signed_v<T>)
            JsonAssign(out, static_cast<int64_t>(v));
        else
            JsonAssign(out, static_cast<uint64_t>(v));
    }
    static void Decode(const Json& j, T& v, LoadContext*) {
        using Limits = std::numeric_limits<T>;
        if constexpr (std::is_signed_v<T>)
            v = static_cast<T>(DecodeSigned(j, Limits::min(), Limits::max()));
        else
            v = static_cast<T>(DecodeUnsigned(j, Limits::max()));
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Encode(const T& v, Json& out) { JsonAssign(out, static_cast<double>(v)); }
    static void Decode(const Json& j, T& v, LoadContext*) {
        if (!JsonIsNumber(j)) ThrowExpected("number", j);
        v = CheckedReal<T>(j);
    }
};

template <>
struct Codec<std::string> {
    static void Encode(const std::string& v, Json& out) { JsonAssign(out, v); }
    static void Decode(const Json& j, std::string& v, LoadContext*) {
        if (!JsonIsString(j)) ThrowExpected("text", j);
        v = JsonText(j);
    }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Encode(const E& v, Json& out) {
        EncodeEnum(static_cast<int64_t>(v), EnumNames<E>::Names(), out);
    }
    static void Decode(const Json& j, E& v, LoadContext*) {
        v = static_cast<E>(DecodeEnum(j, EnumNames<E>::Names()));
    }
};

template <>
struct Codec<Vec2> {
    static void Encode(const Vec2& v, Json& out);
    static void Decode(const Json& j, Vec2& v, LoadContext*);
};
template <>
struct Codec<Vec3> {
    static void Encode(const Vec3& v, Json& out);
    static void Decode(const Json& j, Vec3& v, LoadContext*);
};
template <>
struct Codec<Color> {
    static void Encode(const Color& c, Json& out);
    // "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
    static void Decode(const Json& j, Color& c, LoadContext*);
};

// Checks a decoded asset name against the assets; throws naming the kind when there is none.
void CheckAssetName(AssetKind kind, const std::string& name, LoadContext* ctx);

template <AssetKind K>
struct Codec<AssetName<K>> {
    static void Encode(const AssetName<K>& v, Json& out) { JsonAssign(out, v.name); }
    static void Decode(const Json& j, AssetName<K>& v, LoadContext* ctx) {
        if (JsonIsNull(j)) {
            v.name.clear();
            return;
        }
        if (!JsonIsString(j)) ThrowExpected("asset name", j);
        std::string name = JsonText(j);
        CheckAssetName(K, name, ctx);
        v.name = std::move(name);
    }
};

// Prefixes a message with the element's place: "[i]: ...".
[[noreturn]] void ThrowAtElement(std::size_t i, const DataError& e);

template <class T>
struct Codec<std::vector<T>> {
    static void Encode(const std::vector<T>& v, Json& out) {
        JsonAssignArray(out);
        for (const auto& e : v) Codec<T>::Encode(e, JsonAppend(out));
    }
    static void Decode(const Json& j, std::vector<T>& v, LoadContext* ctx) {
        if (!JsonIsArray(j)) ThrowExpected("array", j);
        const std::size_t n = JsonSize(j);
        v.clear();
        v.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            try {
                Codec<T>::Decode(JsonAt(j, i), v[i], ctx);
            } catch (const DataError& e) {
                ThrowAtElement(i, e);
            }
        }
    }
};

// vector<bool> hands out proxies, not references: decode element by element into a bool.
template <>
struct Codec<std::vector<bool>> {
    static void Encode(const std::vector<bool>& v, Json& out);
    static void Decode(const Json& j, std::vector<bool>& v, LoadContext*);
};

template <class T, std::size_t N>
struct Codec<std::array<T, N>> {
    static void Encode(const std::array<T, N>& v, Json& out) {
        JsonAssignArray(out);
        for (const auto& e : v) Codec<T>::Encode(e, JsonAppend(out));
    }
    static void Decode(const Json& j, std::array<T, N>& v, LoadContext* ctx) {
        if (!JsonIsArray(j) || JsonSize(j) > N) ThrowExpected("array of at most " + std::to_string(N), j);
        for (std::size_t i = 0; i < JsonSize(j); ++i) Codec<T>::Decode(JsonAt(j, i), v[i], ctx);
    }
};

template <class M>
void DecodeField(const Json& j, M& member, LoadContext* ctx, const FieldRange& range,
                 const std::string& name) {
    if constexpr (RangeCheckable<M>)
        if (range.active()) CheckRange(j, range, name);
    Codec<M>::Decode(j, member, ctx);
}

template <class T>
class RecordBuilder {
  public:
    template <class M>
    RecordBuilder& field(std::string name, M T::*member, FieldRange range = {}) {
        fields_.push_back(
            {name, range,
             [member](const void* p, Json& out) { Codec<M>::Encode(static_cast<const T*>(p)->*member, out); },
             [member, range, name](void* p, const Json& j, LoadContext* ctx) {
                 DecodeField(j, static_cast<T*>(p)->*member, ctx, range, name);
             }});
        return *this;
    }
    std::vector<RecordField>& fields() { return fields_; }

  private:
    std::vector<RecordField> fields_;
};

// ---- field declarations next to the members ----------------------------------------------------
// A component or record lists its reflected fields and by-name methods right where they are
// declared, one line each, after the member:
//
//     int maxParticles = 100;
//     QV_FIELD(maxParticles, qv::InRange(0, 10000));   // data may set it, within the range
//     bool playing_ = false;
//     QV_STATE(playing_);                              // dumped as "playing", never loaded
//     void Play();
//     QV_METHOD(Play);                                 // callable by name from data and the driver
//     static bool gameStart;
//     QV_STATIC(gameStart);                            // a static field: dumped, set by the driver
//
// The codec comes from the member's type; the data name is the member's name without a trailing
// '_', or qv::As("name"). An overloaded method is named with its signature:
// QV_METHOD_SIGNATURE(ClickShopTap, void(int)).
//
// Value ranges: qv::InRange(min, max) and qv::AtLeast(min), inclusive, document what a field
// allows (spawn rates, pool sizes, particle counts ...). Scene data and the driver's set refuse a
// value outside, with a message naming the field and the range, and leave the field unchanged.
// Numbers, Vec2/Vec3 (each component) and vectors or arrays of them (each element) take a range.
//
// The class starts with QV_COMPONENT(Type) or QV_COMPONENT(Type, Base) (the base's fields come
// first), or QV_RECORD(Type) for a record, and its source file says QV_DEFINE_FIELDS(Type) once.
// Entries are kept in line order; one entry per line.
//
// How it works: each entry is an overload of qvDescribe tagged with its line within the class.
// FieldLine<N> derives from FieldLine<N + 1>, so a call with FieldLine<N> picks the nearest
// entry at or after line N; the table is read entry by entry up to the end marker.
inline constexpr int kFieldLines = 640;  // longest class body, in lines, that may hold entries

template <int N>
struct FieldLine : FieldLine<N + 1> {};
template <>
struct FieldLine<kFieldLines> {};

template <int N>
struct FieldLineTag {
    static constexpr int line = N;
};

template <class... B>
struct BaseTypes {};

template <class C, class F>
using MemberFunction = F C::*;

namespace field_entry {
inline std::string DataName(const char* member) {
    std::string n = member;
    if (!n.empty() && n.back() == '_') n.pop_back();
    return n;
}
struct Options {
    std::string name;
    FieldRange range;
};
inline void Apply(Options& o, As a) { o.name = a.name; }
inline void Apply(Options& o, FieldRange r) { o.range = r; }
template <class... O>
Options Make(const char* member, O... opts) {
    Options o{DataName(member), {}};
    (Apply(o, opts), ...);
    return o;
}
template <class M, class... O>
constexpr void CheckOptions() {
    constexpr bool ranged = (std::is_same_v<O, FieldRange> || ...);
    static_assert(!ranged || RangeCheckable<M>, "a range needs a number, a Vec2/Vec3 or a list of them");
    static_assert(((std::is_same_v<O, FieldRange> || std::is_same_v<O, As>)&&...),
                  "field options: qv::As, qv::InRange, qv::AtLeast");
}

template <class B, class M, class C, class... O>
void Field(B& b, const char* member, M C::*ptr, O... opts) {
    CheckOptions<M, O...>();
    Options o = Make(member, opts...);
    b.field(std::move(o.name), ptr, o.range);
}
template <class B, class M, class C, class... O>
void State(B& b, const char* member, M C::*ptr, O... opts) {
    static_assert(((std::is_same_v<O, As>)&&...), "state takes only qv::As: it is never loaded");
    b.state(Make(member, opts...).name, ptr);
}
template <class B, class M, class... O>
void Static(B& b, const char* member, M* ptr, O... opts) {
    static_assert(((std::is_same_v<O, As>)&&...), "a static field takes only qv::As");
    b.staticField(Make(member, opts...).name, ptr);
}
template <class B, class F, class... O>
void Method(B& b, const char* member, F fn, O... opts) {
    static_assert(((std::is_same_v<O, As>)&&...), "a method takes only qv::As");
    b.method(Make(member, opts...).name, fn);
}
}  // namespace field_entry

// Reads a class's entries in line order into a builder (TypeBuilder or RecordBuilder).
template <class T>
struct FieldTable {
    // True when the class lists entries; looks at declarations only, no codec is instantiated.
    template <class B>
    static constexpr bool HasEntries() {
        if constexpr (requires { T::qvFirstLine; })
            return decltype(T::qvDescribe(FieldLine<1>{}, static_cast<B*>(nullptr)))::line < kFieldLines;
        else
            return false;
    }

    template <class B>
    static void Collect(B& b) {
        if constexpr (HasEntries<B>()) CollectFrom<1>(b);
    }

  private:
    template <int From, class B>
    static void CollectFrom(B& b) {
        using Next = decltype(T::qvDescribe(FieldLine<From>{}, static_cast<B*>(nullptr)));
        if constexpr (Next::line < kFieldLines) {
            T::qvDescribe(FieldLine<From>{}, &b);
            CollectFrom<Next::line + 1>(b);
        }
    }
};

struct TypeInfo;
template <class T>
struct TypeInfoMaker;

// The start of a class's entries (inside QV_COMPONENT and QV_RECORD). qvCollect (and a
// component's type table, qvTypeInfo) are defined by QV_DEFINE_FIELDS in the class's source file,
// so the codecs are built there, where the types the
// fields refer to are complete, and only there.
#define QV_FIELD_TABLE_(T, Builder)                                                                    \
    using qvSelf = T;                                                                                  \
    using qvBuilder = Builder;                                                                         \
    static void qvCollect(qvBuilder& qvBuilderArg);                                                    \
    static const ::qv::TypeInfo* qvTypeInfo();                                                         \
    static constexpr int qvFirstLine = __LINE__;                                                       \
    template <class QvB>                                                                               \
    static ::qv::FieldLineTag<::qv::kFieldLines> qvDescribe(const ::qv::FieldLine<::qv::kFieldLines>&, \
                                                            QvB*) {                                    \
        return {};                                                                                     \
    }                                                                                                  \
    template <class>                                                                                   \
    friend struct ::qv::FieldTable;

#define QV_FIELD_ENTRY_(kind, member, ...) \
    QV_FIELD_ENTRY_AT_(kind, #member, &qvSelf::member __VA_OPT__(, ) __VA_ARGS__)
#define QV_FIELD_ENTRY_AT_(kind, ...)                                                        \
    static_assert(__LINE__ - qvFirstLine > 0 && __LINE__ - qvFirstLine < ::qv::kFieldLines,  \
                  "a field entry belongs inside its class, at most kFieldLines lines down"); \
    template <class QvB>                                                                     \
    static ::qv::FieldLineTag<__LINE__ - qvFirstLine> qvDescribe(                            \
        const ::qv::FieldLine<__LINE__ - qvFirstLine>&, QvB* qvBuilder) {                    \
        if (qvBuilder) ::qv::field_entry::kind(*qvBuilder, __VA_ARGS__);                     \
        return {};                                                                           \
    }                                                                                        \
    static_assert(true, "")

// A field that data may set; options qv::As, qv::InRange, qv::AtLeast.
#define QV_FIELD(member, ...) QV_FIELD_ENTRY_(Field, member __VA_OPT__(, ) __VA_ARGS__)
// Private state: dumped and read by tests and the driver, never set from data.
#define QV_STATE(member, ...) QV_FIELD_ENTRY_(State, member __VA_OPT__(, ) __VA_ARGS__)
// A static data member of a component.
#define QV_STATIC(member, ...) QV_FIELD_ENTRY_(Static, member __VA_OPT__(, ) __VA_ARGS__)
// A member function callable by name (buttons, delayed calls, the driver).
#define QV_METHOD(member, ...) QV_FIELD_ENTRY_(Method, member __VA_OPT__(, ) __VA_ARGS__)

// An overloaded member function, by its signature: QV_METHOD_SIGNATURE(ClickShopTap, void(int)).
#define QV_METHOD_SIGNATURE(member, ...) \
    QV_FIELD_ENTRY_AT_(Method, #member,  \
                       static_cast<::qv::MemberFunction<qvSelf, __VA_ARGS__>>(&qvSelf::member))

// Put first in a record's body; its fields then follow as QV_FIELD entries.
#define QV_RECORD(T)                         \
  public:                                    \
    static constexpr bool qvIsRecord = true; \
    QV_FIELD_TABLE_(T, ::qv::RecordBuilder<T>)

// Builds the table of a component or record from its entries; once, in the class's source file
// (QV_DEFINE_FIELDS_INLINE for a class that lives in a header only).
#define QV_DEFINE_FIELDS(T)                                                                             \
    [[maybe_unused]] void T::qvCollect(T::qvBuilder& qvBuilderArg) {                                    \
        ::qv::FieldTable<T>::Collect(qvBuilderArg);                                                     \
    }                                                                                                   \
    [[maybe_unused]] const ::qv::TypeInfo* T::qvTypeInfo() { return ::qv::TypeInfoMaker<T>::Make(#T); } \
    static_assert(true, "")
#define QV_DEFINE_FIELDS_INLINE(T)                                          \
    [[maybe_unused]] inline void T::qvCollect(T::qvBuilder& qvBuilderArg) { \
        ::qv::FieldTable<T>::Collect(qvBuilderArg);                         \
    }                                                                       \
    [[maybe_unused]] inline const ::qv::TypeInfo* T::qvTypeInfo() {         \
        return ::qv::TypeInfoMaker<T>::Make(#T);                            \
    }                                                                       \
    static_assert(true, "")

template <Record T>
const std::vector<RecordField>& RecordFields() {
    static const std::vector<RecordField> fields = [] {
        RecordBuilder<T> b;
        if constexpr (requires { T::Describe(b); }) T::Describe(b);
        if constexpr (FieldTable<T>::template HasEntries<RecordBuilder<T>>()) T::qvCollect(b);
        return std::move(b.fields());
    }();
    return fields;
}

// A record through its field table: an object of the fields; reading refuses unknown fields and
// prefixes a field's message with its name.
void EncodeRecordFields(const void* record, const std::vector<RecordField>& fields, Json& out);
void DecodeRecordFields(const Json& j, void* record, const std::vector<RecordField>& fields,
                        LoadContext* ctx);

// A record's fields by their table; codecs with checks of their own build on these.
template <Record T>
void EncodeRecord(const T& v, Json& out) {
    EncodeRecordFields(&v, RecordFields<T>(), out);
}

template <Record T>
void DecodeRecord(const Json& j, T& v, LoadContext* ctx) {
    DecodeRecordFields(j, &v, RecordFields<T>(), ctx);
}

template <Record T>
struct Codec<T> {
    static void Encode(const T& v, Json& out) { EncodeRecord(v, out); }
    static void Decode(const Json& j, T& v, LoadContext* ctx) { DecodeRecord(j, v, ctx); }
};

// ---- component type tables -------------------------------------------------------------------
// The value functions write into a JSON value they are given; get() and call() return one.
struct FieldInfo {
    std::string name;
    bool loadable = true;  // false for private state: dumped, never set from data
    FieldRange range;      // the documented range, if any
    std::function<void(const Component&, Json&)> encode;
    std::function<void(Component&, const Json&, LoadContext*)> set;

    Json get(const Component& c) const;
};

struct StaticFieldInfo {
    std::string name;
    std::function<void(Json&)> encode;
    std::function<void(const Json&)> set;

    Json get() const;
};

struct MethodInfo {
    std::string name;
    int arity = 0;
    // Leaves `result` null for a method that returns nothing.
    std::function<void(Component&, const Json& args, Json& result, LoadContext*)> invoke;

    Json call(Component& c, const Json& args, LoadContext* ctx) const;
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

// A record has no type table; a component's (Object.h) is built once, where QV_DEFINE_FIELDS is.
template <class T>
struct TypeInfoMaker {
    static const TypeInfo* Make(const char*) { return nullptr; }
};

// Every registered component type, by name (one registration function per layer).
class TypeRegistry {
  public:
    // The first registration of a type also notes the values its static fields start from.
    static void Add(const TypeInfo& t);
    // Sets every registered static field back to the value it had when its type was first
    // registered, as a fresh start of the program has them (a new game, every test's set-up).
    static void ResetStatics();
    static const TypeInfo* Find(const std::string& name);
    static const std::map<std::string, const TypeInfo*>& All();
};

}  // namespace qv
