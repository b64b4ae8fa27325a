/*
 * Queues one delayed call, by the name registered in reflect, that destroys the whole object
 * rather than just this component.
 */
#include "world/Destroyer.h"

#include "platform/Object.h"
#include "platform/World.h"

LS_REGISTER_COMPONENT(Destroyer, ls::Behaviour)

void Destroyer::reflect(ls::TypeBuilder<Destroyer>& t) { t.op("Dest", &Destroyer::Dest); }

void Destroyer::start() { invoke("Dest", 15); }

void Destroyer::Dest() { world().destroy(object()); }
