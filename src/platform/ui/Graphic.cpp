/*
 * Registers the drawn-widget base as abstract and exposes its colour and raycast flag by name.
 */
#include "platform/ui/Graphic.h"

namespace ls {

LS_REGISTER_ABSTRACT(Graphic, Component)

void Graphic::reflect(TypeBuilder<Graphic>& t) { t.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget); }

}  // namespace ls
