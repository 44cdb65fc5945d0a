#include "platform/core/Reflection.h"

#include <cstdio>

namespace qv {

namespace {
constexpr std::size_t kMostQuotedBytes = 48;

// Where a long text is cut: at most `most` bytes, never inside a character.
std::size_t CutAt(const std::string& text, std::size_t most = kMostQuotedBytes) {
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

std::string Quote(const std::string& text) {
    return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}
}  // namespace

std::string ShortText(const std::string& text, std::size_t mostBytes) {
    if (text.size() <= mostBytes) return text;
    return text.substr(0, CutAt(text, mostBytes)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string ShortQuote(const std::string& text) {
    if (text.size() <= kMostQuotedBytes) return Quote(text);
    return Quote(text.substr(0, CutAt(text))) + "... (" + std::to_string(text.size()) + " bytes)";
}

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
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
}  // namespace

std::string RangeText(const FieldRange& r) {
    if (!std::isfinite(r.max)) return "at least " + Number(r.min);
    if (!std::isfinite(r.min)) return "at most " + Number(r.max);
    return Number(r.min) + " to " + Number(r.max);
}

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

void Codec<Vec2>::Decode(const Json& j, Vec2& v, LoadContext*) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) ThrowExpected("[x, y]", j);
    v = {CheckedReal<float>(j[0]), CheckedReal<float>(j[1])};
}

void Codec<Vec3>::Decode(const Json& j, Vec3& v, LoadContext*) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) ThrowExpected("[x, y, z]", j);
    for (const auto& e : j)
        if (!e.is_number()) ThrowExpected("[x, y, z]", j);
    v = {CheckedReal<float>(j[0]), CheckedReal<float>(j[1]), j.size() == 3 ? CheckedReal<float>(j[2]) : 0.0f};
}

Json Codec<Color>::Encode(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }

void Codec<Color>::Decode(const Json& j, Color& c, LoadContext*) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        if (s.size() == 7 && s[0] == '#' && std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3) {
        } else if (s.size() == 9 && s[0] == '#' &&
                   std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a) == 4) {
        } else {
            ThrowExpected("colour \"#rrggbb\" or \"#rrggbbaa\"", j);
        }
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
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

namespace {
std::map<std::string, const TypeInfo*>& Types() {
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
    Types()[t.name] = &t;
    for (const StaticFieldInfo& s : t.statics) StaticStarts().try_emplace(&s, s.get());
}

void TypeRegistry::ResetStatics() {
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
