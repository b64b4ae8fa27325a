/*
 * Registers Selectable and exposes its one flag to reflection.
 */
#include "platform/ui/Selectable.h"

namespace ls {

LS_REGISTER_COMPONENT(Selectable, Component)

void Selectable::reflect(TypeBuilder<Selectable>& t) { t.field("selectable", &Selectable::selectable); }

}  // namespace ls
