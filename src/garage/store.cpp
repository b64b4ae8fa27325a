/*
 * Registers a component that exposes no fields or operations.
 */
#include "garage/store.h"

LS_REGISTER_COMPONENT(store, ls::Behaviour)

void store::reflect(ls::TypeBuilder<store>&) {}
