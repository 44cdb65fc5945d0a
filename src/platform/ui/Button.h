#pragma once
// A clickable interface element. Clicks come from InterfaceInput (press and release on the same
// button) or from the driver; a click runs the calls bound in data, then the code listeners.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/JsonCodec.h"
#include "platform/core/Object.h"

namespace qv {

// A click call bound by name in scene data: {"target": "Canvas/Shop", "component": "ShopPanel",
// "method": "Open", "argument": 3}. The component "GameObject" offers SetActive(bool).
// Loading checks that the object, the component and the method exist and take the argument.
struct ButtonCall {
    QV_RECORD(ButtonCall)
    ObjRef target;
    QV_FIELD(target);
    std::string component;
    QV_FIELD(component);
    std::string method;
    QV_FIELD(method);
    Json argument;  // null: the method takes no argument
    QV_FIELD(argument);
};

template <>
struct Codec<ButtonCall> {
    static Json Encode(const ButtonCall& c);
    static void Decode(const Json& j, ButtonCall& c, LoadContext* ctx);
};
// Why a call cannot be made ("" when it can): checked at load and again before each call.
std::string CheckButtonCall(const ButtonCall& c);

class Button : public Component {
    QV_COMPONENT(Button)
  public:
    bool interactable = true;
    QV_FIELD(interactable);
    std::vector<ButtonCall> onClick;
    QV_FIELD(onClick);
    // The look while held and while not interactable; the back end multiplies the images of the
    // button's object by tint() and scales the object by pressScale() around its pivot.
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    QV_FIELD(pressedColor);
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.8f};
    QV_FIELD(disabledColor);
    float pressedScale = 0.95f;
    QV_FIELD(pressedScale);

    using Listener = std::function<void()>;
    void AddListener(Listener fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }
    // Runs the data calls, then the listeners, whatever the button's state; a listener may
    // destroy the button or change the listeners.
    void Click();
    QV_METHOD(Click);

    bool pressed() const { return pressed_; }
    void SetPressed(bool p) { pressed_ = p; }
    Color tint() const;
    float pressScale() const { return pressed_ && interactable ? pressedScale : 1.0f; }

    void Awake() override;
    void OnDisable() override { pressed_ = false; }

    // Every button of the engine that has woken (its object was active once) and whose object
    // still exists, in no particular order. A shown button has always woken.
    static const std::vector<CompRef<Button>>& Awoken(const Engine& engine);

  private:
    std::vector<Listener> listeners_;
    bool pressed_ = false;
};

}  // namespace qv
