/*
 * Registers a component that has no fields or operations to reflect.
 */
#include "world/rigidbodyTravel.h"

LS_REGISTER_COMPONENT(rigidbodyTravel, ls::Behaviour)

void rigidbodyTravel::reflect(ls::TypeBuilder<rigidbodyTravel>&) {}
