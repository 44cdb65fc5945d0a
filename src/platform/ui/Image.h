#pragma once
// A sprite in the interface stretched over its RectTransform's rect, with optional fill
// (bars, radial timers). A raycast target blocks clicks and the pointer beneath it.
#include "platform/core/Object.h"
#include "platform/core/UnitFloat.h"

namespace qv {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
// Simple stretches the whole sprite; Sliced keeps the corners at their size and stretches the
// edges and middle (nine-slice panels and buttons; the borders are not in the manifest).
enum class ImageType { Simple, Sliced };

}  // namespace qv

QV_ENUM_NAMES(qv::FillMethod, "None", "Horizontal", "Vertical", "Radial360")
QV_ENUM_NAMES(qv::ImageType, "Simple", "Sliced")

namespace qv {

class Image : public Component {
    QV_COMPONENT(Image)
  public:
    SpriteRef sprite;  // none: a flat rectangle in color
    QV_FIELD(sprite);
    Color color{1, 1, 1, 1};
    QV_FIELD(color);
    ImageType type = ImageType::Simple;
    QV_FIELD(type, qv::As("imageType"));
    float sliceBorder = 0;        // Sliced: border width in sprite pixels, the same on all four sides
    QV_FIELD(sliceBorder);
    float sliceScale = 1;         // Sliced: reference pixels per sprite pixel for the borders
    QV_FIELD(sliceScale);
    UnitFloat fillAmount = 1.0f;  // always within 0..1
    QV_FIELD(fillAmount);
    FillMethod fillMethod = FillMethod::None;
    QV_FIELD(fillMethod);
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    QV_FIELD(fillOrigin);
    bool fillClockwise = true;
    QV_FIELD(fillClockwise);
    bool raycastTarget = true;
    QV_FIELD(raycastTarget);
    bool preserveAspect = false;
    QV_FIELD(preserveAspect);

    void SetFillAmount(float v) { fillAmount = v; }
    QV_METHOD(SetFillAmount);
    float GetFillAmount() const { return fillAmount; }
};

}  // namespace qv
