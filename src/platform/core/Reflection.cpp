/*
 * Converts between JSON and C++ values for fields and records, words the errors for bad data, and
 * keeps the registry of reflected types. Decoders check kind and range and throw DataError; an
 * enclosing array or record catches it and puts its own index or key in front, so the final
 * message reads as a path to the bad value. TypeRegistry::Add stores pointers to type descriptions
 * and the values their static fields hold at that moment, which ResetStatics later writes back.
 * Both maps are shared by the whole program, so a type must be added before it can be found or
 * reset.
 */
#include "platform/core/Reflection.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace qv {

namespace {
constexpr std::size_t kMostQuotedBytes = 48;

// Where a long text is cut: at most `most` bytes, never inside a character.
std::size_t CutAt(const std::string& text, std::size_t most = kMostQuotedBytes) {
    // The text must be at least `most` bytes long, as text[cut] is read. UTF-8 continuation bytes
    // have the top bits 10, so the loop steps back to a byte that starts a character: with a
    // two-byte character at 47 and 48, the cut moves from 48 to 47.
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

std::string Quote(const std::string& text) {
    // Dumping as JSON escapes quotes and line breaks, which keeps the message on one line. The
    // replace handler swaps invalid UTF-8 for a replacement character; the default handler would
    // throw while an error is being worded.
    return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}
}  // namespace

std::string ShortText(const std::string& text, std::size_t mostBytes) {
    if (text.size() <= mostBytes) return text;
    // The limit covers the kept text only, the suffix comes on top. The size given is that of the
    // whole text.
    return text.substr(0, CutAt(text, mostBytes)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string ShortQuote(const std::string& text) {
    if (text.size() <= kMostQuotedBytes) return Quote(text);
    // Cut before quoting, so that an escape sequence is never split and the closing quote is kept.
    return Quote(text.substr(0, CutAt(text))) + "... (" + std::to_string(text.size()) + " bytes)";
}

// Scalars show their value, as in "bool true" or "integer 7", while arrays and objects show only
// their kind, so a large value cannot flood a message.
std::string JsonKind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "bool " + j.dump();
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "integer " + j.dump();
        case Json::value_t::number_float:
            return "number " + j.dump();
        case Json::value_t::string:
            return "text " + ShortQuote(j.get_ref<const std::string&>());
        case Json::value_t::array:
            return "array";
        case Json::value_t::object:
            return "object";
        default:
            return "value";
    }
}

void ThrowExpected(const std::string& what, const Json& got) {
    throw DataError("expected " + what + ", found " + JsonKind(got));
}

namespace {
std::string Number(double v) {
    char buf[32];
    // %g drops trailing zeros, so 0.5 prints as "0.5" and not "0.500000". It rounds to six
    // significant digits, which is fit for messages only.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
}  // namespace

std::string RangeText(const FieldRange& r) {
    // An infinite end means no limit on that side: 0 to infinity reads "at least 0".
    if (!std::isfinite(r.max)) return "at least " + Number(r.min);
    if (!std::isfinite(r.min)) return "at most " + Number(r.max);
    return Number(r.min) + " to " + Number(r.max);
}

// Both ends are allowed values. Arrays are checked element by element at any depth, and values
// that are neither numbers nor arrays pass, since their kind is the decoder's concern. With a
// range of 0 to 1 named volume, [0.5, 2] gives "[1]: out of range: 2 (volume allows 0 to 1)".
void CheckRange(const Json& j, const FieldRange& r, const std::string& name) {
    if (j.is_number()) {
        const double d = j.get<double>();
        if (d < r.min || d > r.max)
            throw DataError("out of range: " + j.dump() + " (" + name + " allows " + RangeText(r) + ")");
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                CheckRange(j[i], r, name);
            } catch (const DataError& e) {
                throw DataError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
    }
}

// ---- JSON access for the codecs
void JsonAssign(Json& out, bool v) { out = v; }
void JsonAssign(Json& out, int64_t v) { out = v; }
void JsonAssign(Json& out, uint64_t v) { out = v; }
void JsonAssign(Json& out, double v) { out = v; }
void JsonAssign(Json& out, const std::string& v) { out = v; }
void JsonAssignNull(Json& out) { out = nullptr; }
void JsonAssignArray(Json& out) { out = Json::array(); }
// The new element starts as null for the caller to fill. The reference holds only until the array
// grows again, so finish one element before appending the next.
Json& JsonAppend(Json& array) {
    array.push_back(nullptr);
    return array.back();
}
bool JsonIsNull(const Json& j) { return j.is_null(); }
bool JsonIsBool(const Json& j) { return j.is_boolean(); }
bool JsonIsNumber(const Json& j) { return j.is_number(); }
bool JsonIsString(const Json& j) { return j.is_string(); }
bool JsonIsArray(const Json& j) { return j.is_array(); }
std::size_t JsonSize(const Json& j) { return j.size(); }
// The index is not checked by the library here; the caller keeps i below JsonSize.
const Json& JsonAt(const Json& array, std::size_t i) { return array[i]; }
bool JsonBool(const Json& j) { return j.get<bool>(); }
// Refers to the text inside j, so it must not outlive j or a change to it.
const std::string& JsonText(const Json& j) { return j.get_ref<const std::string&>(); }
float JsonFloat(const Json& j) { return j.get<float>(); }

template <class T>
T CheckedReal(const Json& j) {
    const double d = j.get<double>();
    if constexpr (std::is_same_v<T, float>) {
        // Converting a double beyond the float range is undefined, so a number such as 1e39 is
        // refused before the cast.
        if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
            throw DataError("number " + j.dump() + " out of the range of a float");
    }
    return static_cast<T>(d);
}
// The template's body is in this source file, so the types other files use, such as float in
// ObjectProperties.cpp, must be instantiated here or they will not link.
template float CheckedReal<float>(const Json& j);
template double CheckedReal<double>(const Json& j);

namespace {
template <class Int>
[[noreturn]] void ThrowIntegerRange(const Json& j, Int lowest, Int highest) {
    throw DataError("integer " + j.dump() + " out of range " + std::to_string(lowest) + ".." +
                    std::to_string(highest));
}

// A fraction-free double within [lowest, pastHighest), else the integer's own refusal.
template <class Int>
Int WholeReal(const Json& j, Int lowest, Int highest) {
    const double d = j.get<double>();
    // Written as a negated equality because not-a-number equals nothing, itself included. Infinity
    // passes here and is stopped by the range test below.
    if (!(d == std::floor(d))) ThrowExpected("integer", j);  // fractions, and not-a-number
    // Bounds as doubles: the lowest is exact; the highest + 1 is a power of two, exact too.
    const double low = static_cast<double>(lowest);
    // Halving first avoids the overflow that highest + 1 would cause at the top of a 64-bit type.
    // For 255 it gives (127 + 1) * 2 = 256. This relies on highest being one less than a power of
    // two.
    const double pastHighest = static_cast<double>(highest / 2 + 1) * 2.0;
    if (d < low || d >= pastHighest) ThrowIntegerRange(j, lowest, highest);
    return static_cast<Int>(d);
}
}  // namespace

int64_t DecodeSigned(const Json& j, int64_t lowest, int64_t highest) {
    // Must come before the next test, since is_number_integer is true for unsigned values too, and
    // one above the int64_t maximum would turn negative there. Only the upper bound is compared,
    // so lowest must not be above zero, nor highest below it.
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(highest)) ThrowIntegerRange(j, lowest, highest);
        return static_cast<int64_t>(u);
    }
    if (j.is_number_integer()) {
        const int64_t i = j.get<int64_t>();
        if (i < lowest || i > highest) ThrowIntegerRange(j, lowest, highest);
        return i;
    }
    // A whole number written as a real is accepted: 3.0 decodes to 3, 3.5 is refused.
    if (j.is_number_float()) return WholeReal(j, lowest, highest);
    ThrowExpected("integer", j);
}

uint64_t DecodeUnsigned(const Json& j, uint64_t highest) {
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u > highest) ThrowIntegerRange(j, uint64_t{0}, highest);
        return u;
    }
    if (j.is_number_integer()) {
        const int64_t i = j.get<int64_t>();
        // The sign is tested first, because a negative number cast to unsigned would become a huge
        // one.
        if (i < 0 || static_cast<uint64_t>(i) > highest) ThrowIntegerRange(j, uint64_t{0}, highest);
        return static_cast<uint64_t>(i);
    }
    if (j.is_number_float()) return WholeReal(j, uint64_t{0}, highest);
    ThrowExpected("integer", j);
}

void EncodeEnum(int64_t value, const std::vector<std::string>& names, Json& out) {
    // A negative value turns into a huge index, so one comparison sends values off either end to
    // the plain number.
    const auto i = static_cast<std::size_t>(value);
    if (i < names.size())
        out = names[i];
    else
        out = value;
}

// A name's position in the list is its value, so the list must follow the enumerators from 0
// without gaps. An integer is taken as well if it is a valid position.
int64_t DecodeEnum(const Json& j, const std::vector<std::string>& names) {
    if (j.is_string()) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == j.get<std::string>()) return static_cast<int64_t>(i);
        std::string all;
        for (auto& n : names) all += (all.empty() ? "" : ", ") + n;
        throw DataError("unknown value " + ShortQuote(j.get<std::string>()) + " (expected one of " + all +
                        ")");
    }
    if (j.is_number_integer() && j.get<int64_t>() >= 0 && j.get<std::size_t>() < names.size())
        return j.get<int>();
    ThrowExpected("enumeration name", j);
}

// An empty name means no asset and passes. Without a context there is nothing to look the name up
// in, so it passes too.
void CheckAssetName(AssetKind kind, const std::string& name, LoadContext* ctx) {
    if (!name.empty() && ctx && !ctx->HasAsset(kind, name)) {
        // Indexed by the AssetKind value, so the order must match that enumeration.
        static const char* kinds[] = {"sprite", "sound", "font", "template"};
        throw DataError(std::string("unknown ") + kinds[static_cast<int>(kind)] + " " + ShortQuote(name));
    }
}

// Nested arrays add one index per level, outermost first, as in "[2]: [0]: ...".
void ThrowAtElement(std::size_t i, const DataError& e) {
    throw DataError("[" + std::to_string(i) + "]: " + e.what());
}

void Codec<std::vector<bool>>::Encode(const std::vector<bool>& v, Json& out) {
    out = Json::array();
    for (bool e : v) out.push_back(e);
}

void Codec<std::vector<bool>>::Decode(const Json& j, std::vector<bool>& v, LoadContext*) {
    if (!j.is_array()) ThrowExpected("array", j);
    // Resized before the elements are checked, so a failure part way leaves the earlier elements
    // set and the rest false.
    v.assign(j.size(), false);
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_boolean())
            throw DataError("[" + std::to_string(i) + "]: expected bool, found " + JsonKind(j[i]));
        v[i] = j[i].get<bool>();
    }
}

void EncodeRecordFields(const void* record, const std::vector<RecordField>& fields, Json& out) {
    // Set first so that a record without fields still gives {} and not null.
    out = Json::object();
    for (const auto& f : fields) f.encode(record, out[f.name]);
}

// Goes through the keys in the data, not the declared fields, so a field the data leaves out keeps
// the value the record already had. Fields set before a failure stay set.
void DecodeRecordFields(const Json& j, void* record, const std::vector<RecordField>& fields,
                        LoadContext* ctx) {
    if (!j.is_object()) ThrowExpected("object", j);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const RecordField* f = nullptr;
        for (const auto& rf : fields)
            if (rf.name == it.key()) f = &rf;
        if (!f) throw DataError("unknown field " + ShortQuote(it.key()));
        try {
            f->set(record, it.value(), ctx);
        } catch (const DataError& e) {
            // The key is cut short because it comes from the data and may be of any length.
            throw DataError(ShortText(it.key()) + ": " + e.what());
        }
    }
}

Json FieldInfo::get(const Component& c) const {
    Json out;
    encode(c, out);
    return out;
}

Json StaticFieldInfo::get() const {
    Json out;
    encode(out);
    return out;
}

Json MethodInfo::call(Component& c, const Json& args, LoadContext* ctx) const {
    // Stays null if invoke writes no result.
    Json result;
    invoke(c, args, result, ctx);
    return result;
}

void Codec<Vec2>::Encode(const Vec2& v, Json& out) { out = Json::array({v.x, v.y}); }

void Codec<Vec3>::Encode(const Vec3& v, Json& out) { out = Json::array({v.x, v.y, v.z}); }

void Codec<Vec2>::Decode(const Json& j, Vec2& v, LoadContext*) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) ThrowExpected("[x, y]", j);
    v = {CheckedReal<float>(j[0]), CheckedReal<float>(j[1])};
}

void Codec<Vec3>::Decode(const Json& j, Vec3& v, LoadContext*) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) ThrowExpected("[x, y, z]", j);
    for (const auto& e : j)
        if (!e.is_number()) ThrowExpected("[x, y, z]", j);
    // Two numbers are enough: [3, 4] gives (3, 4, 0). All three are converted before v is
    // assigned, so an out-of-range number leaves v as it was.
    v = {CheckedReal<float>(j[0]), CheckedReal<float>(j[1]), j.size() == 3 ? CheckedReal<float>(j[2]) : 0.0f};
}

void Codec<Color>::Encode(const Color& c, Json& out) { out = Json::array({c.r, c.g, c.b, c.a}); }

void Codec<Color>::Decode(const Json& j, Color& c, LoadContext*) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length test matters, as %2x also accepts a single digit: "#12345" would otherwise
        // parse as 12, 34 and 5. This form leaves alpha at 255, which is opaque.
        if (s.size() == 7 && s[0] == '#' && std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3) {
        } else if (s.size() == 9 && s[0] == '#' &&
                   std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a) == 4) {
        } else {
            ThrowExpected("colour \"#rrggbb\" or \"#rrggbbaa\"", j);
        }
        // Bytes 0 to 255 map to 0 to 1, so "#ff0000" becomes (1, 0, 0, 1).
        c = {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
             static_cast<float>(a) / 255.0f};
        return;
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4) ThrowExpected("colour", j);
    for (const auto& e : j)
        if (!e.is_number()) ThrowExpected("colour", j);
    c = {CheckedReal<float>(j[0]), CheckedReal<float>(j[1]), CheckedReal<float>(j[2]),
         j.size() == 4 ? CheckedReal<float>(j[3]) : 1.0f};
}

const FieldInfo* TypeInfo::FindField(const std::string& n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const StaticFieldInfo* TypeInfo::FindStatic(const std::string& n) const {
    for (const auto& f : statics)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& n) const {
    auto it = methods.find(n);
    return it == methods.end() ? nullptr : &it->second;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    // Compares addresses, not names, so each type needs a single TypeInfo object. A type counts as
    // its own kind.
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

namespace {
std::map<std::string, const TypeInfo*>& Types() {
    // Made at first use, so Add also works when called while another file's static objects are
    // being set up.
    static std::map<std::string, const TypeInfo*> types;
    return types;
}
}  // namespace

namespace {
std::map<const StaticFieldInfo*, Json>& StaticStarts() {
    static std::map<const StaticFieldInfo*, Json> starts;
    return starts;
}
}  // namespace

void TypeRegistry::Add(const TypeInfo& t) {
    // Only the address is kept, so t must live as long as the registry is used. A later type of
    // the same name replaces the earlier one.
    Types()[t.name] = &t;
    // Keyed by the field's address, so the statics must not move after this. try_emplace keeps the
    // first value, so adding a type again does not take a changed value as its start.
    for (const StaticFieldInfo& s : t.statics) StaticStarts().try_emplace(&s, s.get());
}

void TypeRegistry::ResetStatics() {
    // A static field with no recorded start is left as it is.
    for (const auto& [name, type] : Types())
        for (const StaticFieldInfo& s : type->statics)
            if (auto it = StaticStarts().find(&s); it != StaticStarts().end()) s.set(it->second);
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : it->second;
}

const std::map<std::string, const TypeInfo*>& TypeRegistry::All() { return Types(); }

}  // namespace qv
