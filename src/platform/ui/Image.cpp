#include "platform/ui/Image.h"

namespace qv {

void Image::Describe(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("imageType", &Image::type)  // "type" names the component in data
        .field("sliceBorder", &Image::sliceBorder)
        .field("sliceScale", &Image::sliceScale)
        .field("fillAmount", &Image::fillAmount)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("raycastTarget", &Image::raycastTarget)
        .field("preserveAspect", &Image::preserveAspect)
        .method("SetFillAmount", &Image::SetFillAmount);
}

}  // namespace qv
