/*
 * Registers RawImage and names its texture and uvRect for reflection.
 */
#include "platform/ui/RawImage.h"

namespace ls {

LS_REGISTER_COMPONENT(RawImage, Graphic)

void RawImage::reflect(TypeBuilder<RawImage>& t) { t.field("texture", &RawImage::texture).field("uvRect", &RawImage::uvRect); }

}  // namespace ls
