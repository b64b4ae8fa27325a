/*
 * Has the world destroy this object once its seconds have passed after start.
 */
#include "run/Lifetime.h"

#include "platform/World.h"

LS_REGISTER_COMPONENT(Lifetime, ls::Behaviour)

void Lifetime::reflect(ls::TypeBuilder<Lifetime>& t) { t.field("seconds", &Lifetime::seconds); }

void Lifetime::start() { world().destroy(object(), seconds); }
