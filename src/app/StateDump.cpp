/*
 * Builds JSON from reflected state, from the inside out: fields make a component, components and
 * properties an object, objects a scene. The digest hashes that scene together with the static
 * fields. A change to what the dumps emit therefore changes the digests too.
 */
#include "app/StateDump.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/ObjectProperties.h"

namespace qv {

namespace {
// A getter that throws a std::exception yields its message as the value, so the remaining fields
// still get dumped.
Json SafeGet(const std::function<Json()>& get) {
    try {
        return get();
    } catch (const std::exception& e) {
        return Json{{"unreadable", e.what()}};
    }
}
}  // namespace

Json DumpComponent(const Component& c) {
    Json fields = Json::object();
    for (const auto& f : c.Type().fields) fields[f.name] = SafeGet([&] { return f.get(c); });
    return Json{{"type", c.Type().name}, {"enabled", c.enabled()}, {"fields", std::move(fields)}};
}

Json DumpObject(const GameObject& go) {
    Json out = Json::object();
    Json transform = Json::object();
    // Properties with a null dumpKey are left out; the owner decides whether a value lands under
    // "transform" or on the object itself.
    for (const ObjectProperty& p : ObjectProperties::All())
        if (p.dumpKey) (p.owner == PropertyOwner::Transform ? transform : out)[p.dumpKey] = p.get(go);
    out["transform"] = std::move(transform);
    Json comps = Json::array();
    for (const auto& c : go.components()) comps.push_back(DumpComponent(*c));
    out["components"] = std::move(comps);
    return out;
}

Json DumpScene(const Engine& engine) {
    Json objects = Json::array();
    for (const auto& go : engine.objects())
        if (!go->destroyed()) objects.push_back(DumpObject(*go));
    return Json{{"scene", engine.activeSceneIndex()}, {"objects", std::move(objects)}};
}

Json DumpStatics() {
    Json out = Json::object();
    for (const auto& [name, type] : TypeRegistry::All()) {
        // Types without statics get no entry, not an empty one.
        if (type->statics.empty()) continue;
        Json fields = Json::object();
        for (const auto& s : type->statics) fields[s.name] = SafeGet([&] { return s.get(); });
        out[name] = std::move(fields);
    }
    return out;
}

uint64_t Fnv1a64(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull;
    // Unsigned, so bytes above 127 are not sign-extended into the upper bits of the hash.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string StateDigest(const Engine& engine) {
    // Object keys are sorted by the JSON library, so the text is canonical for a given state.
    Json state{{"scene", DumpScene(engine)}, {"statics", DumpStatics()}};
    // Sixteen digits plus the terminating null; a hash of 0x1f is zero-padded to 000000000000001f.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a64(state.dump())));
    return hex;
}

}  // namespace qv
