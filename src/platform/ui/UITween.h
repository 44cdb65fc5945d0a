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
    Vec2 closedPosition{0, -1200};  // anchored positions, Slide
    Vec2 openPosition{0, 0};
    Vec2 closedScale{0, 0};  // local scale x and y, Scale
    Vec2 openScale{1, 1};
    float duration = 0.3f;  // real seconds
    Ease ease = Ease::OutBack;
    bool startOpen = false;
    bool hideWhenClosed = true;

    static void Describe(TypeBuilder<UITween>& t);

    void Open();
    void Close();
    void Toggle() { isOpen() ? Close() : Open(); }
    // Jumps to the end state without animating.
    void SetOpenImmediate(bool open);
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
    bool animating_ = false;
    float from_ = 0, to_ = 0;  // progress at the start and end of the running animation
    double startReal_ = 0;
    float current_ = 0;
};

}  // namespace qv
