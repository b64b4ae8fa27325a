/*
 * Registers a component with nothing to reflect and no per-frame work.
 */
#include "world/sideStaticObjects.h"

LS_REGISTER_COMPONENT(sideStaticObjects, ls::Behaviour)

void sideStaticObjects::reflect(ls::TypeBuilder<sideStaticObjects>&) {}
