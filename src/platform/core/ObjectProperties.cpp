/*
 * Keeps one fixed table that ties each object or transform property to the functions that read it,
 * load it from data and change it at run time, and answers lookups over it. A row's get reads the
 * live object; its load writes plain fields where it writes at all, while its set may go through a
 * method such as SetActive or SetPosition. A null load or set means the property cannot be written
 * by that route. Lookups scan the rows in table order and return pointers into the table, so data
 * keys, driver names and the name lists for messages all come from the same rows.
 */
#include "platform/core/ObjectProperties.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace qv {

namespace {
Json EncodeVec3(Vec3 v) {
    Json j;
    Codec<Vec3>::Encode(v, j);
    return j;
}
// Gives SetPosition a finished value, where the local vector rows decode straight into the
// transform's field. A wrong shape throws before the object is moved.
Vec3 DecodeVec3(const Json& j) {
    Vec3 v;
    Codec<Vec3>::Decode(j, v, nullptr);
    return v;
}
// The state is decoded into a local so that activeSelf_ is still the old one when SetActive runs.
bool DecodeBool(const Json& j) {
    bool v;
    Codec<bool>::Decode(j, v, nullptr);
    return v;
}
}  // namespace

std::span<const ObjectProperty> ObjectProperties::All() {
    using O = PropertyOwner;
    using G = GameObject;
    // Messages list the names in this order: the object's own first, as a reader of the data knows them.
    static const ObjectProperty kAll[] = {
        {O::Object, "name", nullptr, "name", true, nullptr, [](const G& go) { return Json(go.name); },
         // The builder names the object before it reads the rest; here the key is only checked.
         [](G&, const Json& j) {
             if (!j.is_string()) ThrowExpected("text", j);
         },
         nullptr, nullptr},
        {O::Object, "tag", nullptr, "tag", true, "tag", [](const G& go) { return Json(go.tag); },
         [](G& go, const Json& j) {
             Codec<std::string>::Decode(j, go.tag, nullptr);
             // Engine::FindGameObjectsWithTag keeps its tag lists until the structure version
             // changes, so a new tag has to count as a structure change or the object would stay
             // listed under its old one.
             go.engine().TouchStructure();
         },
         [](G& go, const Json& j) {
             Codec<std::string>::Decode(j, go.tag, nullptr);
             go.engine().TouchStructure();
         },
         nullptr},
        {O::Object, "activeSelf", "active", "active", true, "active",
         [](const G& go) { return Json(go.activeSelf()); },
         [](G& go, const Json& j) { Codec<bool>::Decode(j, go.activeSelf_, nullptr); },
         [](G& go, const Json& j) { go.SetActive(DecodeBool(j)); }, nullptr},
        {O::Object, "survive", nullptr, "survive", true, "survive",
         [](const G& go) { return Json(go.surviveLoads()); },
         [](G& go, const Json& j) { Codec<bool>::Decode(j, go.surviveLoads_, nullptr); }, nullptr,
         "only the object's data sets it"},
        {O::Object, "activeInHierarchy", nullptr, nullptr, false, "activeInHierarchy",
         [](const G& go) { return Json(go.activeInHierarchy()); }, nullptr, nullptr,
         "set GameObject.activeSelf"},
        {O::Object, "path", nullptr, nullptr, false, "path", [](const G& go) { return Json(go.Path()); },
         nullptr, nullptr, nullptr},
        {O::Object, "parent", nullptr, nullptr, false, nullptr,
         [](const G& go) {
             const GameObject* p = go.transform.parentObject();
             // A root object reads as null, not as an empty path.
             return p ? Json(p->Path()) : Json();
         },
         nullptr, nullptr, nullptr},
        // In data, children are objects nested under "children"; the builder makes them.
        {O::Object, "children", nullptr, nullptr, false, "children",
         [](const G& go) {
             // Made an array up front so that an object without children gives [] and not null.
             Json names = Json::array();
             for (const GameObject* child : go.transform.children()) names.push_back(child->name);
             return names;
         },
         nullptr, nullptr, nullptr},
        {O::Transform, "localPosition", nullptr, "position", true, "localPosition",
         [](const G& go) { return EncodeVec3(go.transform.localPosition); },
         [](G& go, const Json& j) { Codec<Vec3>::Decode(j, go.transform.localPosition, nullptr); },
         [](G& go, const Json& j) { Codec<Vec3>::Decode(j, go.transform.localPosition, nullptr); }, nullptr},
        // Data may give a rotation as one number, the angle about z.
        {O::Transform, "localEulerAngles", nullptr, "rotation", true, "localEulerAngles",
         [](const G& go) { return EncodeVec3(go.transform.localEulerAngles); },
         [](G& go, const Json& j) {
             // 90 becomes (0, 0, 90). Only load takes this short form; set wants an array.
             if (j.is_number())
                 go.transform.localEulerAngles = {0, 0, CheckedReal<float>(j)};
             else
                 Codec<Vec3>::Decode(j, go.transform.localEulerAngles, nullptr);
         },
         [](G& go, const Json& j) { Codec<Vec3>::Decode(j, go.transform.localEulerAngles, nullptr); },
         nullptr},
        // Data may give a scale as one number, the same in x and y.
        {O::Transform, "localScale", nullptr, "scale", true, "localScale",
         [](const G& go) { return EncodeVec3(go.transform.localScale); },
         [](G& go, const Json& j) {
             // 2 becomes (2, 2, 1): z stays 1, since the single number speaks for x and y only.
             if (j.is_number())
                 go.transform.localScale = {CheckedReal<float>(j), CheckedReal<float>(j), 1};
             else
                 Codec<Vec3>::Decode(j, go.transform.localScale, nullptr);
         },
         [](G& go, const Json& j) { Codec<Vec3>::Decode(j, go.transform.localScale, nullptr); }, nullptr},
        {O::Transform, "position", nullptr, nullptr, false, nullptr,
         [](const G& go) { return EncodeVec3(go.transform.position()); }, nullptr,
         [](G& go, const Json& j) { go.transform.SetPosition(DecodeVec3(j)); }, nullptr},
    };
    // The table is static, so row pointers handed out by the lookups stay valid for the rest of
    // the program.
    return kAll;
}

const ObjectProperty* ObjectProperties::FromData(std::string_view key) {
    // Rows without a data key must be skipped first, as comparing a string_view with a null
    // pointer is undefined.
    for (const ObjectProperty& p : All())
        if (p.dataKey && key == p.dataKey) return &p;
    return nullptr;
}

// FromData gives nullptr for these keys too, so a caller that takes nullptr to mean an unknown key
// must ask here as well.
bool ObjectProperties::IsStructureKey(std::string_view key) {
    return key == "components" || key == "children" || key == "template";
}

const ObjectProperty* ObjectProperties::Find(PropertyOwner owner, std::string_view name) {
    // The owner must match as well as the name: "active" under Object reaches the activeSelf row
    // through its alias, under Transform it finds nothing.
    for (const ObjectProperty& p : All())
        if (p.owner == owner && (name == p.name || (p.alias && name == p.alias))) return &p;
    return nullptr;
}

const char* ObjectProperties::OwnerName(PropertyOwner owner) {
    return owner == PropertyOwner::Object ? "GameObject" : "Transform";
}

std::string ObjectProperties::Names(PropertyOwner owner) {
    std::string out;
    // Aliases are left out. The std::string is needed because two character pointers cannot be
    // added.
    for (const ObjectProperty& p : All())
        if (p.owner == owner) out += (out.empty() ? "" : ", ") + std::string(p.name);
    return out;
}

std::string ObjectProperties::CopyKeys() {
    std::string out;
    // With the present rows this gives "name, tag, active, survive, position, rotation, scale".
    for (const ObjectProperty& p : All())
        if (p.dataKey && p.copyMaySet) out += (out.empty() ? "" : ", ") + std::string(p.dataKey);
    return out;
}

}  // namespace qv
