#include "platform/ui/ScreenLayout.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"

namespace qv {

QV_DEFINE_FIELDS(LayoutOverride);
QV_DEFINE_FIELDS(ScreenLayout);

namespace {

// Every object the path names below `from`: segments split at '/', "*" for each child.
void Collect(GameObject& from, const std::string& path, std::size_t at, std::vector<GameObject*>& out) {
    if (at >= path.size()) {
        out.push_back(&from);
        return;
    }
    const std::size_t slash = path.find('/', at);
    const std::string segment = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    const std::size_t next = slash == std::string::npos ? path.size() : slash + 1;
    for (GameObject* child : from.transform.children())
        if (segment == "*" || child->name == segment) Collect(*child, path, next, out);
}

}  // namespace

bool ScreenLayout::PhoneScreen(const Engine& engine, float belowPoints) {
    const Screen& s = Screen::Of(engine);
    return s.heightPoints() < belowPoints;
}

void ScreenLayout::Resolve() {
    targets_.clear();
    const std::string where = "ScreenLayout on \"" + gameObject()->name + "\": phone";
    for (std::size_t i = 0; i < phone.size(); ++i) {
        const LayoutOverride& o = phone[i];
        const std::string entry =
            where + "[" + std::to_string(i) + "] (\"" + o.path + "\", \"" + o.field + "\"): ";
        const std::size_t dot = o.field.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == o.field.size())
            throw DataError(entry + "the field must read Component.field");
        const std::string component = o.field.substr(0, dot), name = o.field.substr(dot + 1);
        std::vector<GameObject*> objects;
        Collect(*gameObject(), o.path, 0, objects);
        if (objects.empty()) throw DataError(entry + "no object at that path");
        for (GameObject* go : objects) {
            Component* c = go->GetComponent(component);
            if (!c) throw DataError(entry + "\"" + go->name + "\" has no " + component);
            const FieldInfo* field = c->Type().FindField(name);
            if (!field || !field->loadable)
                throw DataError(entry + component + " has no field \"" + name + "\"");
            Target t{ObjRef(go), component, field, o.value, field->get(*c)};
            // A value the field cannot take is refused now, not when the screen first turns small.
            try {
                field->set(*c, o.value, nullptr);
                field->set(*c, t.own, nullptr);
            } catch (const DataError& e) {
                throw DataError(entry + e.what());
            }
            targets_.push_back(std::move(t));
        }
    }
}

void ScreenLayout::Apply(bool phoneLayout) {
    // Forwards on the way in, backwards on the way out, so a field that two entries name (a row
    // that differs from the others) gets its own value back.
    const std::size_t n = targets_.size();
    for (std::size_t k = 0; k < n; ++k) {
        Target& t = targets_[phoneLayout ? k : n - 1 - k];
        GameObject* go = t.object.get();
        Component* c = go ? go->GetComponent(t.component) : nullptr;
        if (!c) continue;
        if (phoneLayout) t.own = t.field->get(*c);  // what the code set since, for the way back
        t.field->set(*c, phoneLayout ? t.value : t.own, nullptr);
    }
    applied_ = phoneLayout;
}

void ScreenLayout::Awake() {
    Resolve();
    if (PhoneScreen(engine(), phoneBelowPoints)) Apply(true);
}

void ScreenLayout::Update() {
    const bool want = PhoneScreen(engine(), phoneBelowPoints);
    if (want != applied_) Apply(want);
}

}  // namespace qv
