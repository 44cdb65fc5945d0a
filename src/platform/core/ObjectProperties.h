#pragma once
// The properties every object has, of the object itself and of its transform, in one table. The
// scene builder reads object data through it, the template-copy check takes the keys a copy may
// set from it, and the dump, the digest and the driver read and write objects through it. Each
// row gives the property's name in each place that uses it, as they differ: the data key
// "position" is the driver's Transform.localPosition, the driver's Transform.position is world.
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Reflection.h"

namespace qv {

class GameObject;

enum class PropertyOwner { Object, Transform };

struct ObjectProperty {
    PropertyOwner owner;  // the driver's GameObject.NAME or Transform.NAME; nests the dump
    const char* name;     // the driver's name
    const char* alias;    // another name the driver takes, or nullptr
    const char* dataKey;  // the key in scene and template data, or nullptr
    bool copyMaySet;      // a template copy may set it in place of the template's value
    const char* dumpKey;  // the key in the dump and the digest, or nullptr
    Json (*get)(const GameObject& go);
    // From data, while the object is built and before it is placed: no notifications.
    void (*load)(GameObject& go, const Json& value);
    // At run time, as the game would change it; nullptr when read-only.
    void (*set)(GameObject& go, const Json& value);
    const char* readOnlyHint;  // added to the driver's "is read-only" message, or nullptr
};

class ObjectProperties {
public:
    static std::span<const ObjectProperty> All();
    // The property a key of object data sets, or nullptr (also for the builder's own keys).
    static const ObjectProperty* FromData(std::string_view key);
    // Keys of object data the builder reads itself: components, children, template.
    static bool IsStructureKey(std::string_view key);
    // The driver's GameObject.NAME / Transform.NAME, or nullptr.
    static const ObjectProperty* Find(PropertyOwner owner, std::string_view name);
    // "GameObject" or "Transform".
    static const char* OwnerName(PropertyOwner owner);
    // The names the driver takes for an owner, and the data keys a template copy may set,
    // as "a, b, c" for messages.
    static std::string Names(PropertyOwner owner);
    static std::string CopyKeys();
};

}  // namespace qv
