#pragma once
// A second layout of an interface tree for a small screen (a phone held in landscape): field
// values that replace the tree's own while the 16:9 picture is less than `phoneBelowPoints` tall
// in points (CSS pixels in a browser, window points on a desktop), and go back when it grows
// again. A path is relative to this object ("" is the object itself, "*" any child); a field is
// "Component.field", the value what the data file would hold. Paths and fields are checked when
// the object wakes, so a typo fails at load with its object, path and field named.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/JsonCodec.h"
#include "platform/core/Object.h"

namespace qv {

struct LayoutOverride {
    QV_RECORD(LayoutOverride)
    std::string path;
    QV_FIELD(path);
    std::string field;
    QV_FIELD(field);
    Json value;
    QV_FIELD(value);
};

class ScreenLayout : public Component {
    QV_COMPONENT(ScreenLayout)
  public:
    float phoneBelowPoints = 480;  // above the tallest phone held sideways (430), below small windows (540)
    QV_FIELD(phoneBelowPoints, qv::AtLeast(0));
    std::vector<LayoutOverride> phone;
    QV_FIELD(phone);

    // Whether the engine's screen calls for the phone layout (the headless default does not).
    static bool PhoneScreen(const Engine& engine, float belowPoints);
    bool phoneApplied() const { return applied_; }

    void Awake() override;
    void OnEnable() override { Update(); }  // a panel shown after the screen changed
    void Update() override;

  private:
    struct Target {
        ObjRef object;
        std::string component;
        const FieldInfo* field = nullptr;
        Json value, own;
    };
    void Resolve();
    void Apply(bool phoneLayout);
    std::vector<Target> targets_;
    bool applied_ = false;
    QV_STATE(applied_, qv::As("phoneApplied"));
};

}  // namespace qv
