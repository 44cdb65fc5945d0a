/*
 * Binds a textual field path to a live value, then reads or writes that value as JSON. Binding
 * sets one of three targets: a static, a property of the object or its transform, or a component's
 * field; the later calls pick their accessor by which one is set. The whole value is fetched and
 * stored each time, with FieldPath selecting the part inside it. Binding failures come back as
 * false with a reason, while failures in reading or writing are thrown as DataError.
 */
#include "app/FieldAccess.h"

#include <nlohmann/json.hpp>

namespace qv {

namespace {
// Turns the parser's exception into the false-with-reason form of the binding functions. When
// parsing throws, out keeps what it held.
bool ParseField(const std::string& text, FieldPath& out, std::string& error) {
    try {
        out = FieldPath::Parse(text);
        return true;
    } catch (const DataError& e) {
        error = e.what();
        return false;
    }
}
}  // namespace

std::string ComponentNames(const GameObject& go) {
    std::string names;
    for (const auto& c : go.components()) names += (names.empty() ? "" : ", ") + c->Type().name;
    return names.empty() ? "none" : names;
}

bool FieldAccess::Resolve(Engine& engine, const std::string& path, const std::string& field, FieldAccess& out,
                          std::string& error) {
    // A bad field path is told before a missing object: it is wrong wherever the object is.
    FieldPath parsed;
    if (!ParseField(field, parsed, error)) return false;
    GameObject* go = engine.FindPath(path);
    if (!go) {
        error = "no object at path \"" + path + "\"";
        return false;
    }
    return Bind(*go, path, std::move(parsed), out, error);
}

bool FieldAccess::OnObject(GameObject& go, const std::string& path, const std::string& field,
                           FieldAccess& out, std::string& error) {
    FieldPath parsed;
    return ParseField(field, parsed, error) && Bind(go, path, std::move(parsed), out, error);
}

// Fills a local and moves it into out only on success, so a failed bind leaves the caller's handle
// as it was.
bool FieldAccess::Bind(GameObject& go, const std::string& path, FieldPath field, FieldAccess& out,
                       std::string& error) {
    FieldAccess a;
    a.path_ = std::move(field);
    a.label_ = path + " " + a.path_.text();
    a.objectPath_ = path;
    a.object_ = ObjRef(&go);
    const std::string& comp = a.path_.component();
    const std::string& name = a.path_.field();
    // The two owner names are tried before the components, and an unknown property under one of
    // them is an error at once, with no search for a component of that name.
    for (PropertyOwner owner : {PropertyOwner::Object, PropertyOwner::Transform}) {
        if (comp != ObjectProperties::OwnerName(owner)) continue;
        a.property_ = ObjectProperties::Find(owner, name);
        if (!a.property_) {
            error = comp + " has no field \"" + name + "\" (fields: " + ObjectProperties::Names(owner) + ")";
            return false;
        }
        out = std::move(a);
        return true;
    }
    a.component_ = go.GetComponent(comp);
    if (!a.component_) {
        error = "object \"" + path + "\" has no component " + comp + " (it has: " + ComponentNames(go) + ")";
        return false;
    }
    a.field_ = a.component_->Type().FindField(name);
    if (!a.field_) {
        error = comp + " has no field \"" + name + "\"";
        return false;
    }
    out = std::move(a);
    return true;
}

bool FieldAccess::OfStatic(const std::string& field, FieldAccess& out, std::string& error) {
    FieldAccess a;
    if (!ParseField(field, a.path_, error)) return false;
    a.label_ = field;
    const TypeInfo* type = TypeRegistry::Find(a.path_.component());
    if (!type) {
        error = "no component type " + a.path_.component();
        return false;
    }
    a.static_ = type->FindStatic(a.path_.field());
    if (!a.static_) {
        error = type->name + " has no static field \"" + a.path_.field() + "\"";
        return false;
    }
    out = std::move(a);
    return true;
}

Json FieldAccess::Whole() const {
    if (static_) return static_->get();
    // Tested before component_ is followed: that is a plain pointer and cannot tell that its
    // object is gone.
    if (!object_) throw DataError("object \"" + objectPath_ + "\" is gone");
    return property_ ? property_->get(*object_.get()) : field_->get(*component_);
}

void FieldAccess::SetWhole(const Json& whole) const {
    if (static_) return static_->set(whole);
    if (!object_) throw DataError("object \"" + objectPath_ + "\" is gone");
    if (property_) return property_->set(*object_.get(), whole);
    field_->set(*component_, whole, &object_.get()->engine().immediateContext());
}

// Get returns a reference into the temporary from Whole; returning Json by value copies the part
// before that temporary dies.
Json FieldAccess::Read() const { return path_.Get(Whole()); }

// A static is always writable, a property when it has a setter, a component's field when it is
// loadable. A handle that was never bound answers false.
bool FieldAccess::writable() const {
    if (static_) return true;
    return property_ ? property_->set != nullptr : field_ && field_->loadable;
}

std::string FieldAccess::readOnlyWhy() const {
    const std::string name = path_.component() + "." + path_.field();
    if (property_) {
        const char* hint = property_->readOnlyHint;
        return name + " is read-only" + (hint ? std::string(" (") + hint + ")" : "");
    }
    return name + " is private state (read-only)";
}

void FieldAccess::Write(const Json& part) const {
    if (!writable()) throw DataError(readOnlyWhy());
    // Kept so that a refused array can be undone below. The path is applied to a copy, so a step
    // that does not exist throws before the field is touched.
    const Json before = Whole();
    Json whole = before;
    path_.Set(whole, part);
    SetWhole(whole);
    // A list of fixed length takes exactly its length: a shorter one is refused, never padded
    // with what was there or with zeros.
    if (part.is_array()) {
        // Reading back shows the length the field really kept. If two values are written to a list
        // of three, now has 3 entries and part has 2, so the old value is restored and the error
        // says 3 were expected. The result of Whole needs a name here because now refers into it.
        const Json after = Whole();
        const Json& now = path_.Get(after);
        if (now.is_array() && now.size() != part.size()) {
            SetWhole(before);
            throw DataError("expects an array of " + std::to_string(now.size()) + " values, got " +
                            std::to_string(part.size()));
        }
    }
}

std::optional<Json> ReadField(Engine& engine, const std::string& path, const std::string& field,
                              std::string* why) {
    auto fail = [&](const std::string& w) {
        if (why) *why = w;
        return std::optional<Json>();
    };
    FieldAccess a;
    std::string error;
    // The word stands in place of an object path, so it is tested before any lookup in the scenes.
    if (path == "static") {
        if (!FieldAccess::OfStatic(field, a, error)) return fail(error);
    } else {
        GameObject* go = engine.FindPath(path);
        if (!go) return fail("no object \"" + path + "\"");
        if (!FieldAccess::OnObject(*go, path, field, a, error)) return fail(error);
    }
    // A bound field can still fail to read, for example when an index lies past the end of the
    // array.
    try {
        return a.Read();
    } catch (const DataError& e) {
        return fail(field + ": " + e.what());
    }
}

}  // namespace qv
