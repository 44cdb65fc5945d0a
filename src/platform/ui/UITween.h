#pragma once
// The open and close animation of a panel, on real time so it runs while the game is paused.
// Opening shows the object first; a finished close hides it when hideWhenClosed.
#include "platform/core/Object.h"

namespace qv {

enum class TweenMode { Scale, Slide };
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InBack, OutBack };

}  // namespace qv

QV_ENUM_NAMES(qv::TweenMode, "Scale", "Slide")
QV_ENUM_NAMES(qv::Ease, "Linear", "InQuad", "OutQuad", "InOutQuad", "InCubic", "OutCubic", "InOutCubic",
              "InBack", "OutBack")

namespace qv {

// Maps progress 0..1 to eased progress (OutBack overshoots past 1 before settling).
float Evaluate(Ease ease, float t);

class UITween : public Component {
    QV_COMPONENT(UITween)
  public:
    TweenMode mode = TweenMode::Scale;
    QV_FIELD(mode);
    Vec2 closedPosition{0, -1200};  // anchored positions, Slide
    QV_FIELD(closedPosition);
    Vec2 openPosition{0, 0};
    QV_FIELD(openPosition);
    Vec2 closedScale{0, 0};  // local scale x and y, Scale
    QV_FIELD(closedScale);
    Vec2 openScale{1, 1};
    QV_FIELD(openScale);
    float duration = 0.3f;  // real seconds
    QV_FIELD(duration);
    Ease ease = Ease::OutBack;
    QV_FIELD(ease);
    bool startOpen = false;
    QV_FIELD(startOpen);
    bool hideWhenClosed = true;
    QV_FIELD(hideWhenClosed);

    void Open();
    QV_METHOD(Open);
    void Close();
    QV_METHOD(Close);
    void Toggle() { isOpen() ? Close() : Open(); }
    QV_METHOD(Toggle);
    // Jumps to the end state without animating.
    void SetOpenImmediate(bool open);
    QV_METHOD(SetOpenImmediate);
    bool isOpen() const { return open_; }
    bool animating() const { return animating_; }
    float progress() const;  // 0 closed .. 1 open, uneased

    void Awake() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Init();
    void ApplyProgress(float p);  // 0 closed, 1 open (eased value applied)
    bool initialised_ = false;
    bool open_ = false;
    QV_STATE(open_, qv::As("isOpen"));
    bool animating_ = false;
    QV_STATE(animating_);
    float from_ = 0, to_ = 0;  // progress at the start and end of the running animation
    double startReal_ = 0;
    float current_ = 0;
};

}  // namespace qv
