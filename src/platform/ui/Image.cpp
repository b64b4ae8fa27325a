/*
 * Registers the image widget under Graphic and lists by name the fields that choose its picture,
 * its partial fill and its fit.
 */
#include "platform/ui/Image.h"

namespace ls {

LS_REGISTER_COMPONENT(Image, Graphic)

void Image::reflect(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite)
        .field("filled", &Image::filled)
        .field("fillMethod", &Image::fillMethod)
        .field("fillAmount", &Image::fillAmount)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect);
}

}  // namespace ls
