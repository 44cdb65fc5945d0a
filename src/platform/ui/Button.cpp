/*
 * Runs the calls that scene data binds to a button and keeps the engine's list of woken buttons.
 * Decoding rejects an empty method name at once and leaves the rest to CheckButtonCall, which
 * Click also uses, so both apply the same rules. Awake adds to a list held in the engine's memo,
 * and Awoken prunes it when asked.
 */
#include "platform/ui/Button.h"

#include "platform/core/Engine.h"

namespace qv {

QV_DEFINE_FIELDS(ButtonCall);

Json Codec<ButtonCall>::Encode(const ButtonCall& c) { return EncodeRecord(c); }

void Codec<ButtonCall>::Decode(const Json& j, ButtonCall& c, LoadContext* ctx) {
    DecodeRecord(j, c, ctx);
    if (c.method.empty()) throw DataError("method: missing");
    // Runs after the target reference is resolved (fix-ups run in the order they were made).
    if (ctx)
        ctx->Defer([&c] {
            // Holds c by reference, so the record must stay at the same address until the fix-ups
            // have run.
            std::string why = CheckButtonCall(c);
            if (!why.empty()) throw DataError("onClick: " + why);
        });
}

std::string CheckButtonCall(const ButtonCall& c) {
    GameObject* go = c.target.get();
    if (!go) return "no target object for " + c.component + "." + c.method;
    // A call carries at most one argument, so a method of arity 2 or more fails the check below.
    const int given = c.argument.is_null() ? 0 : 1;
    if (c.component == "GameObject") {
        if (c.method != "SetActive") return "GameObject has no method \"" + c.method + "\" (only SetActive)";
        if (!c.argument.is_boolean()) return "GameObject.SetActive needs a bool argument";
        return "";
    }
    const TypeInfo* type = TypeRegistry::Find(c.component);
    if (!type) return "unknown component type \"" + c.component + "\"";
    // Click dereferences this lookup without a null test, relying on this check.
    if (!go->GetComponent(c.component)) return "object \"" + go->Path() + "\" has no " + c.component;
    const MethodInfo* m = type->FindMethod(c.method);
    if (!m) return c.component + " has no method \"" + c.method + "\" callable by name";
    if (m->arity != given)
        return c.component + "." + c.method + " takes " + std::to_string(m->arity) + " argument(s), " +
               std::to_string(given) + " given";
    return "";
}

QV_DEFINE_FIELDS(Button);

namespace {
struct AwokenButtons {
    std::vector<CompRef<Button>> buttons;
};
}  // namespace

void Button::Awake() { engine().Memo<AwokenButtons>().buttons.emplace_back(this); }

const std::vector<CompRef<Button>>& Button::Awoken(const Engine& engine) {
    std::vector<CompRef<Button>>& buttons = engine.Memo<AwokenButtons>().buttons;
    // References to destroyed buttons stay in the list until this call drops them.
    std::erase_if(buttons, [](const CompRef<Button>& b) { return !b; });
    return buttons;
}

Color Button::tint() const {
    // Tested first, so a button disabled while held shows disabledColor.
    if (!interactable) return disabledColor;
    return pressed_ ? pressedColor : Color{1, 1, 1, 1};
}

void Button::Click() {
    Engine& e = engine();
    // Copies: a call may destroy this button, rebind it or remove its listeners.
    const std::vector<ButtonCall> calls = onClick;
    const std::vector<Listener> listeners = listeners_;
    const std::string path = gameObject()->Path();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const ButtonCall& c = calls[i];
        // Checked inside the loop because an earlier call may have destroyed this target; a
        // failure skips only this entry.
        if (std::string why = CheckButtonCall(c); !why.empty()) {
            e.log().Write("Button " + path + ": onClick[" + std::to_string(i) + "]: " + why);
            continue;
        }
        GameObject* go = c.target.get();
        if (c.component == "GameObject") {
            go->SetActive(c.argument.get<bool>());
            continue;
        }
        // An argument of 3 is passed as [3], null as [].
        e.CallMethod(*go->GetComponent(c.component), c.method,
                     c.argument.is_null() ? Json::array() : Json::array({c.argument}));
    }
    for (const auto& fn : listeners)
        if (fn) fn();
}

}  // namespace qv
