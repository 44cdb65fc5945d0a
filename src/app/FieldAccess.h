#pragma once
// One reflected value read or written by name, for the driver and the bot. On an object,
// "COMPONENT.FIELD" names a component's field (a base type's name works too) or, with GameObject
// or Transform, a property of the object or its transform (see ObjectProperties.h); a static is
// "COMPONENT.FIELD" of its type. FIELD may index arrays and records; a write changes that part and
// decodes the whole value back through its setter, so a wrong type is refused with the codec's
// message.
#include <optional>
#include <string>

#include "app/FieldPath.h"
#include "platform/core/Engine.h"
#include "platform/core/ObjectProperties.h"

namespace qv {

class FieldAccess {
public:
    // The field on the object at path (from a scene root, active or not). False with the reason
    // ("no object at path ...", "GameManager has no field ...") when it cannot be reached.
    static bool Resolve(Engine& engine, const std::string& path, const std::string& field, FieldAccess& out,
                        std::string& error);
    // The same on an object already found; `path` names it in messages.
    static bool OnObject(GameObject& go, const std::string& path, const std::string& field, FieldAccess& out,
                         std::string& error);
    static bool OfStatic(const std::string& field, FieldAccess& out, std::string& error);

    // "PATH COMPONENT.FIELD", or "COMPONENT.FIELD" for a static.
    const std::string& label() const { return label_; }
    // The part the path names. Throws DataError naming the step that does not exist, or when the
    // object is gone.
    Json Read() const;
    bool writable() const;
    // Why a write is refused: "DriverProbe.secret is private state (read-only)".
    std::string readOnlyWhy() const;
    // Throws DataError when the value does not decode (or is read-only).
    void Write(const Json& part) const;

private:
    static bool Bind(GameObject& go, const std::string& path, FieldPath field, FieldAccess& out,
                     std::string& error);
    Json Whole() const;
    void SetWhole(const Json& whole) const;

    std::string label_;
    std::string objectPath_;
    FieldPath path_;
    ObjRef object_;
    Component* component_ = nullptr;
    const FieldInfo* field_ = nullptr;
    const ObjectProperty* property_ = nullptr;
    const StaticFieldInfo* static_ = nullptr;
};

// "A, B" of the object's component types, or "none", for messages.
std::string ComponentNames(const GameObject& go);

// One read in one call: PATH of an object, or "static" for a static field, and COMPONENT.FIELD.
// Nothing when it cannot be read, with the reason in `why`.
std::optional<Json> ReadField(Engine& engine, const std::string& path, const std::string& field,
                              std::string* why);

}  // namespace qv
