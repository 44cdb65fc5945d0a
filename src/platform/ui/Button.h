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
    ObjRef target;
    std::string component;
    std::string method;
    Json argument;  // null: the method takes no argument
    static void Describe(RecordBuilder<ButtonCall>& b) {
        b.field("target", &ButtonCall::target)
            .field("component", &ButtonCall::component)
            .field("method", &ButtonCall::method)
            .field("argument", &ButtonCall::argument);
    }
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
    std::vector<ButtonCall> onClick;
    // The look while held and while not interactable; the back end multiplies the images of the
    // button's object by tint() and scales the object by pressScale() around its pivot.
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.8f};
    float pressedScale = 0.95f;

    static void Describe(TypeBuilder<Button>& t);

    using Listener = std::function<void()>;
    void AddListener(Listener fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }
    // Runs the data calls, then the listeners, whatever the button's state; a listener may
    // destroy the button or change the listeners.
    void Click();

    bool pressed() const { return pressed_; }
    void SetPressed(bool p) { pressed_ = p; }
    Color tint() const;
    float pressScale() const { return pressed_ && interactable ? pressedScale : 1.0f; }

    void OnDisable() override { pressed_ = false; }

  private:
    std::vector<Listener> listeners_;
    bool pressed_ = false;
};

}  // namespace qv
